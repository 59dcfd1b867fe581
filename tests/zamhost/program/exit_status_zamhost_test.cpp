// End to end: zamhost for scripts and CI. Its exit status tells a run with errors from a
// clean one (--strict), a ticked model that is not there stops the run before it
// starts, a failed script step does not end the script unless asked to, and a dialog
// the plug-in shows and destroys within one step can still be read.
#include <gtest/gtest.h>

#include <string>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

struct Session : zamtest::ZamhostSession {
  Session() {
    writePackage({{"clean.xml", "<list><head/><body><a type=\"isInstance\"/></body><filter/><foot/></list>"},
                  {"typo.xml", "<list><head/><body><a type=\"exportStpe\"/></body><filter/><foot/></list>"}});
    host::ModelBuilder(u"bolt", host::kPart)
        .content("familyTable", {{"columns", nlohmann::json::array()},
                                 {"instances", {{{"name", "BOLT_M8"}}}}})
        .writeFile(work);
  }

  std::string runLogs() const { return zamtest::zamhostRunLogs(dir); }
};

TEST(ZamhostExitStatus, SaysWhetherTheRunWentCleanlyOrWhatStoppedIt) {
  const struct {
    const char* name;
    std::string arguments;
    int status;
    const char* says;      // in the output
    bool runs;             // the body ran on a model
  } cases[] = {
      {"a clean run, strict", "--strict --run std.zpk clean.xml --tick bolt.prt", 0,
       "zamhost: run std.zpk clean.xml: 0\n", true},
      {"a run with error lines", "--run std.zpk typo.xml --tick bolt.prt", 0,
       "zamhost: error lines in the run log: 3\n", true},
      {"a run with error lines, strict", "--strict --run std.zpk typo.xml --tick bolt.prt", 4,
       "zamhost: error lines in the run log: 3\n", true},
      // An instance has no file of its own: its generic's table in the folder lists it.
      {"an instance of a generic in the folder", "--strict --run std.zpk clean.xml --tick bolt_m8.prt",
       0, "zamhost: run std.zpk clean.xml: 0\n", true},
      {"a ticked model that is not there", "--run std.zpk clean.xml --tick bolt.prt --tick nosuch.prt", 2,
       "zamhost: --tick nosuch.prt: no model nosuch.prt in session or in the working directory ", false},
      {"a ticked model that is not there, strict",
       "--strict --run std.zpk clean.xml --tick nosuch.prt", 2,
       "zamhost: run std.zpk clean.xml: not started\n", false},
      {"a ticked file that is no model", "--run std.zpk clean.xml --tick bolt", 2,
       "zamhost: bolt is not name.prt, name.asm or name.drw\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    const zamtest::HostRun run = s.run(c.arguments);
    EXPECT_EQ(run.exitCode, c.status) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_EQ(s.runLogs().find("9 work now on ") != std::string::npos, c.runs) << s.runLogs();
    // The plug-in is stopped properly whatever the status.
    EXPECT_NE(run.output.find("zamhost: plug-in stopped\n"), std::string::npos) << run.output;
  }
}

TEST(ZamhostScript, AFailedStepSaysWhyAndTheScriptGoesOnUnlessToldToStop) {
  const std::string steps =
      "open bolt.prt\n"
      "notify 99\n"
      "menu VELMORMenubarMenu pbVisitParameters\n"
      "show velmorrunner velmorZPKChooser\n"
      "frobnicate\n"
      "press velmorrunner velmorCancel\n";
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stop on error" : "go on");
    Session s;
    const std::string script = s.dir.write("run.zhs", steps);
    const zamtest::HostRun run =
        s.run(std::string(stop ? "--script-stop-on-error " : "") + "--script " + script);
    const std::string& out = run.output;
    EXPECT_EQ(run.exitCode, 3) << out;
    EXPECT_NE(out.find("zamhost: " + script + ":2: no callback is set for notification 99\n"),
              std::string::npos)
        << out;
    const bool wentOn = out.find("velmorZPKChooser: \"std.zpk\"*") != std::string::npos;
    EXPECT_EQ(wentOn, !stop) << out;
    EXPECT_EQ(out.find("run.zhs:5: unknown command 'frobnicate'") != std::string::npos, !stop) << out;
    if (stop)
      EXPECT_NE(out.find("zamhost: the script stops at line 2 (--script-stop-on-error)\n"),
                std::string::npos)
          << out;
    else
      EXPECT_NE(out.find("zamhost: 2 script step(s) failed\n"), std::string::npos) << out;
    EXPECT_NE(out.find("zamhost: plug-in stopped\n"), std::string::npos) << out;
  }
}

// The history dialog lives only inside the press that opens it: it is created, shown and
// destroyed before control returns. `show` reads it as it was when it went.
TEST(ZamhostScript, ShowReadsADialogThePluginDestroyedWithinTheStep) {
  Session s;
  const std::string script = s.dir.write("history.zhs",
                                         "open bolt.prt\n"
                                         "menu VELMORMenubarMenu pbVisitParameters\n"
                                         "notify 24\n"
                                         "select-rows velmorrunner LargeTable BOLT.PRT\n"
                                         "press velmorrunner HistoryBtn_MenuRMBChooser\n"
                                         "show velmorhistory\n"
                                         "show velmorhistory velmorHistoryTA\n"
                                         "press velmorrunner velmorCancel\n");
  const zamtest::HostRun run = s.run("--script " + script);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("dialog velmorhistory "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("(destroyed)\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("textarea velmorHistoryTA:\n    | No history found\n"), std::string::npos)
      << run.output;
}

}  // namespace
