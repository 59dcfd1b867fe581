// End to end: zamhost drives a small plug-in's dialog, menu and commands from a
// script, and refuses script lines it cannot carry out.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/command_runner.h"
#include "support/test_support.h"

namespace {

using zamtest::HostRun;
using zamtest::runZamhost;

class ZamhostScript : public ::testing::Test {
 protected:
  // Lays out a message file, a dialog, a model and a registration in a fresh temporary folder, so
  // tests share no files. The text folder stands beside demo.reg, not inside the work folder.
  void SetUp() override {
    dir_.write("text/zamsermsg.txt",
               zamtest::readFile(zamtest::sourceDir() + "/resources/text/zamsermsg.txt"));
    // The last two lines define a layout that is not visible and a button within it; the first
    // test relies on them to check that hidden parts are not printed.
    dir_.write("text/ask.res",
               "dialog title=\"Ask\"\n"
               "inputpanel name\n"
               "checkbutton loud text=Loud\n"
               "label greeting\n"
               "table rows columns=1|2\n"
               "tree tree\n"
               "nodetype plain tree=tree\n"
               "progressbar bar max=2\n"
               "pushbutton ok text=OK\n"
               "pushbutton done text=Done\n"
               "layout templates visible=0\n"
               "checkbutton template in=templates checked=1\n");
    dir_.write("work/bolt.prt.1",
               R"({"format": "zam-model", "formatVersion": 1, "name": "BOLT", "type": "part"})");
    registration_ = dir_.write("demo.reg", "name demo\nexec_file " + zamtest::binaryDir() +
                                               "/lib/libzam_ui_fixture_plugin.so\ntext_dir text\nend\n");
  }

  // Each call overwrites run.zhs. The file name matters, because script errors are reported with
  // it and the line number.
  HostRun run(const std::string& script) {
    const std::string path = dir_.write("run.zhs", script);
    return runZamhost("--reg " + registration_ + " --workdir " + dir_.file("work") + " --script " + path);
  }

  // Each search starts where the previous match ended, so other output may lie between the parts
  // but their order is fixed. A text listed twice must therefore occur twice.
  static void expectInOrder(const std::string& output, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const auto& p : parts) {
      const size_t found = output.find(p, at);
      ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << p << "\n" << output;
      at = found + p.size();
    }
  }

  zamtest::TempDir dir_;
  std::string registration_;
};

TEST_F(ZamhostScript, DrivesADialogThroughAMenuAndPrintsWhatItShows) {
  // The typing, ticking and pressing of ok stand before the menu line, so those steps must be kept
  // until the dialog can take them. An answer line likewise precedes the press of done that raises
  // the message box: no for the first, yes for the second.
  HostRun r = run(
      "# open a model, use the dialog, leave it\n"
      "open bolt.prt\n"
      "notify 24\n"
      "type ask name \"Ada Lovelace\"\n"
      "tick ask loud on\n"
      "press ask ok\n"
      "menu DemoMenu askButton\n"
      "show ask\n"
      "answer no\n"
      "press ask done\n"
      "answer yes\n"
      "press ask done\n"
      "messages\n"
      "pump\n"
      "pump\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  expectInOrder(r.output, {
      "current BOLT\n",
      "hello Ada Lovelace!\n",
      "ask answered -7\n",
      "dialog ask \"Ask\" (displayed)\n",
      "  inputpanel name: \"Ada Lovelace\"\n",
      "  checkbutton loud \"Loud\" [x]\n",
      "  label greeting \"hello Ada Lovelace!\"\n",
      "  table rows: 1 rows\n",
      "    R1 1=[R1_cb x] 2=\"hello Ada Lovelace!\"\n",
      "  tree tree:\n",
      "    top plain \"top\"\n",
      "      leaf plain \"hello Ada Lovelace!\"\n",
      "  progressbar bar 1 of 2 (from 0)\n",
      "message box \"Leave\": \"Leave the dialog?\" -> no\n",
      "message box \"Leave\": \"Leave the dialog?\" -> yes\n",
      "watch 1\n",
      "watch 2\n",
      "demo stopped\n",
      "zamhost: plug-in stopped\n",
  });
  // The searched word is also part of the layout's name, "templates", so this covers both the
  // layout and its button.
  EXPECT_EQ(r.output.find("template"), std::string::npos) << "a hidden template was shown";
}

TEST_F(ZamhostScript, ALineThatCannotBeCarriedOutEndsTheScriptButStopsThePlugin) {
  const struct {
    std::string script;
    std::string says;
  } cases[] = {
      {"pump\nfrobnicate\n", "run.zhs:2: unknown command 'frobnicate'"},
      {"command NoSuchCmd\n", "run.zhs:1: no command NoSuchCmd"},
      {"command WatchCmd\n", "run.zhs:1: command WatchCmd is not available"},
      {"open missing.prt\n", "run.zhs:1: cannot retrieve missing.prt"},
      {"open bolt\n", "run.zhs:1: open needs name.ext"},
      {"notify 99\n", "run.zhs:1: no callback is set for notification 99"},
      {"show nothing\n", "run.zhs:1: no dialog nothing"},
      {"tick a b maybe\n", "run.zhs:1: usage: tick DIALOG COMPONENT on|off"},
      {"type ask name \"open\n", "run.zhs:1: unterminated quoted text"},
  };
  for (const auto& c : cases) {
    HostRun r = run(c.script);
    // A script error gives exit code 3, yet the plug-in's stop function must still run, as its
    // "demo stopped" shows.
    EXPECT_EQ(r.exitCode, 3) << r.output;
    // "run.zhs:" is eight characters long, so substr(8) leaves the part from the line number on,
    // such as "2: unknown command 'frobnicate'".
    EXPECT_NE(r.output.find("run.zhs:" + c.says.substr(8)), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("demo stopped"), std::string::npos) << r.output;
  }
}

// Unlike a bad script line, a step for a missing component is only reported, and the exit code
// stays 0. That step counts as used, so the one left over is the press meant for nodialog, which
// never opens.
TEST_F(ZamhostScript, StepsForMissingComponentsAndUnusedStepsAreReported) {
  HostRun r = run("command AskCmd\npress ask nosuchbutton\nclose ask\npress nodialog ok\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  expectInOrder(r.output, {"ask answered -7\n", "zamhost: dialog: ask.nosuchbutton: no such component\n",
                           "zamhost: 1 queued step(s) were never used\n"});
}

}  // namespace
