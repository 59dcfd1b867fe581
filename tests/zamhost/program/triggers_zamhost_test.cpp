// End to end: the triggers fire from what a user does in the host program, and the
// run log and the saved models show that they ran.
#include <gtest/gtest.h>

#include <string>

#include "session/builder.h"
#include "session/model_files.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using zamtest::HostRun;
using zamtest::occurrences;

// A package folder with std.zpk holding run.xml (one body action that leaves a trace in
// the run log), a configuration with `triggerLines` added, and bolt.prt in work/.
class ZamhostTriggers : public ::testing::Test {
 protected:
  void configure(const std::string& triggerLines) {
    const std::string cfg = zamtest::readFile(root() + "conf/zam_main.cfg");
    session_.dir.write("conf/zam_main.cfg", cfg + triggerLines);
    session_.writePackage({{"run.xml",
                            "<list><head/><body><a type=\"isInstance\"/></body>"
                            "<filter/><foot/></list>"}});
    host::ModelBuilder(u"bolt", host::kPart).writeFile(session_.work);
  }
  HostRun run(const std::string& arguments) { return session_.run(arguments); }
  std::string script(const std::string& text) { return session_.dir.write("steps.zhs", text); }
  const std::string& root() const { return session_.root; }
  // Every run log of the temporary folder, one after the other.
  std::string runLogs() const {
    std::string text;
    for (const auto& name : sys::listDirectory(root() + "tmp"))
      if (name.find("log") != std::string::npos && name.find(".txt") != std::string::npos)
        text += zamtest::readFile(root() + "tmp/" + name);
    return text;
  }
  zamtest::ZamhostSession session_;
};

// A model opened in the host program starts the after-open trigger, by --open and by a
// script's open, as a window the plug-in opens does.
TEST_F(ZamhostTriggers, OpeningAModelStartsTheAfterOpenTrigger) {
  configure("zam_start_zpk_after_open=std run\nzam_start_zpk_after_open_conf=11100\n");
  const HostRun byOption = run("--batch --open bolt.prt");
  ASSERT_EQ(byOption.exitCode, 0) << byOption.output;
  EXPECT_EQ(occurrences(byOption.output, "<ZAM> start trigger after open"), 1) << byOption.output;
  EXPECT_NE(runLogs().find("work now on BOLT.PRT"), std::string::npos) << runLogs();

  const HostRun byScript = run("--batch --script " + script("open bolt.prt\n"));
  ASSERT_EQ(byScript.exitCode, 0) << byScript.output;
  EXPECT_EQ(occurrences(byScript.output, "<ZAM> start trigger after open"), 1) << byScript.output;
}

// The main dialog's list refresh and the after-create trigger both need notification
// 41: opening and closing the dialog leaves the trigger's in place, and takes only the
// dialog's own notifications away.
TEST_F(ZamhostTriggers, ClosingTheMainDialogKeepsTheAfterCreateTrigger) {
  configure("zam_start_zpk_after_create=std run\nzam_start_zpk_after_create_conf=11100\n");
  const HostRun after = run("--script " + script("open bolt.prt\n"
                                                 "menu VELMORMenubarMenu pbVisitParameters\n"
                                                 "press velmorrunner velmorCancel\n"
                                                 "notify 41\n"
                                                 "notify 24\n"));
  // The last step fails: the dialog's own notification went with it.
  EXPECT_EQ(after.exitCode, 3) << after.output;
  EXPECT_NE(after.output.find("steps.zhs:5: no callback is set for notification 24"), std::string::npos)
      << after.output;
  EXPECT_EQ(occurrences(after.output, "<ZAM> start trigger after create 1"), 1) << after.output;
  EXPECT_NE(runLogs().find("work now on BOLT.PRT"), std::string::npos) << runLogs();
}

// The before-erase trigger fires from a script's erase step and from a notify step
// that names the model the notification is about.
TEST_F(ZamhostTriggers, EraseAndNotifyWithAModelReachTheBeforeEraseTrigger) {
  configure("zam_start_zpk_before_erase=std run\nzam_start_zpk_before_erase_conf=11100\n");
  const HostRun erased = run("--batch --script " + script("open bolt.prt\nerase bolt.prt\n"));
  ASSERT_EQ(erased.exitCode, 0) << erased.output;
  EXPECT_EQ(occurrences(erased.output, "<ZAM> start trigger before erase"), 1) << erased.output;
  EXPECT_NE(runLogs().find("work now on BOLT.PRT"), std::string::npos) << runLogs();

  const HostRun notified =
      run("--batch --script " + script("open bolt.prt\nnotify 9 bolt.prt\n"));
  ASSERT_EQ(notified.exitCode, 0) << notified.output;
  EXPECT_EQ(occurrences(notified.output, "<ZAM> start trigger before erase"), 1) << notified.output;
  EXPECT_EQ(occurrences(runLogs(), "work now on BOLT.PRT"), 2) << runLogs();

  // A model that is not in session is an error of the script, as is a bad step.
  const struct {
    const char* step;
    const char* says;
  } cases[] = {{"erase nut.prt", "nut.prt is not in session"},
               {"notify 9 nut.prt", "nut.prt is not in session"},
               {"erase bolt", "bolt is not name.prt, name.asm or name.drw"}};
  for (const auto& c : cases) {
    const HostRun bad = run("--batch --script " + script(std::string(c.step) + "\n"));
    EXPECT_EQ(bad.exitCode, 3) << bad.output;
    EXPECT_NE(bad.output.find(c.says), std::string::npos) << bad.output;
  }
}

// The after-open trigger's run opens the main dialog without showing it and closes it at
// its end; a run the host starts afterwards has no dialog, and its start and end must
// not set the log view's text area of a dialog that is gone.
TEST_F(ZamhostTriggers, ARunAfterTheTriggersRunSetsNoComponentOfTheClosedDialog) {
  const struct {
    const char* name;
    const char* logView;  // as a tree or as text
    const char* mode;
  } cases[] = {{"tree, graphics", "1", ""},
               {"text, graphics", "0", ""},
               {"tree, batch", "1", "--batch "},
               {"text, batch", "0", "--batch "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    configure("zam_start_zpk_after_open=std run\nzam_start_zpk_after_open_conf=11100\nzam_log_as_tree=" +
              std::string(c.logView) + "\n");
    const size_t before = occurrences(runLogs(), "work now on BOLT.PRT");
    const HostRun ran = run(std::string(c.mode) + "--open bolt.prt --run std.zpk run.xml --tick bolt.prt");
    ASSERT_EQ(ran.exitCode, 0) << ran.output;
    EXPECT_EQ(occurrences(ran.output, "<ZAM> end trigger after open"), 1u) << ran.output;
    EXPECT_NE(ran.output.find("zamhost: run std.zpk run.xml: 0"), std::string::npos) << ran.output;
    EXPECT_EQ(ran.output.find("Failure while ProUITextarea"), std::string::npos) << ran.output;
    // Both runs were written: the trigger's and the one the host started.
    EXPECT_EQ(occurrences(runLogs(), "work now on BOLT.PRT") - before, 2u) << runLogs();
  }
}

}  // namespace
