// End to end: the host program loads the real plug-in library and starts it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "session/builder.h"
#include "support/zip_builder.h"
#include "system/files.h"
#include "support/command_runner.h"
#include "support/test_support.h"

namespace {

using zamtest::HostRun;
using zamtest::runZamhost;

// The built zamhost is run as a separate process and judged by its exit status and its printed
// lines. The tests go from a bare start, through registration files that cannot work and exported
// functions called by name, to a scripted session in the main dialog. Those that need models,
// registrations or packages write them into a temporary folder first and pass its path on the
// command line or in the environment. Expected texts include line breaks where the order of
// neighbouring lines matters.
TEST(Zamhost, StartsThePluginWithAndWithoutGraphics) {
  HostRun graphics = runZamhost("");
  EXPECT_EQ(graphics.exitCode, 0) << graphics.output;
  EXPECT_NE(graphics.output.find("<ZAM> Velmora User 11.0.1.0 started\n"), std::string::npos) << graphics.output;
  EXPECT_EQ(graphics.output.find("No Graphics Mode"), std::string::npos);

  HostRun batch = runZamhost("--batch");
  EXPECT_EQ(batch.exitCode, 0) << batch.output;
  EXPECT_NE(batch.output.find("<ZAM> No Graphics Mode detected\n"), std::string::npos) << batch.output;
}

TEST(Zamhost, BadRegistrationsGiveAClearMessageAndANonZeroExit) {
  zamtest::TempDir dir;
  // This library exists and loads but has no initializePlugin, so its case gets past loading and
  // fails at the next step.
  const std::string lib = zamtest::binaryDir() + "/lib/libzamtk.so";
  const struct {
    std::string registration;
    std::string says;
  } cases[] = {
      {"exec_file missing/libnothing.so\nend\n", "cannot load the plug-in library"},
      {"exec_file " + lib + "\nend\n", "has no initializePlugin"},
      {"name only\nend\n", "names no library"},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same bad.reg, so the file has to be written before its own run.
    const std::string reg = dir.write("bad.reg", c.registration);
    HostRun run = runZamhost("--reg " + reg);
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
  // The path is only formed here and the file is not written, which makes reading the registration
  // itself fail.
  HostRun missing = runZamhost("--reg " + dir.file("none.reg"));
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.output.find("cannot read the registration file"), std::string::npos);
}

}  // namespace

namespace {

TEST(Zamhost, CallsExportedFunctionsByNameWithLabelledArguments) {
  zamtest::TempDir dir;
  // The model carries a generic's name, and the answer 1 expected from isInstance below goes with
  // it.
  host::ModelBuilder(u"box", host::kPart).content("genericName", "GEN").writeFile(dir.path());
  const std::string xml = dir.write("action.xml", "<list><action type=\"isInstance\"/></list>");
  // The -- separates the first call, which has no arguments, from the second. The @ before the
  // path passes the file's content as the XML argument in place of the path.
  HostRun run = runZamhost("--batch --workdir " + dir.path() + " --open box.prt --call getVersion -- --call runFunction MDL_NAME=box MDL_TYPE=.PRT XML=@" + xml);
  // The status is 0 although runFunction answers 1: a function's answer is printed and does not
  // count as a failure of the host.
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("zamhost: getVersion answered 0\nzamhost: output VERSION = 11.0.1.0\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("zamhost: runFunction answered 1\n"), std::string::npos) << run.output;

  HostRun unknown = runZamhost("--call noSuchFunction");
  EXPECT_NE(unknown.exitCode, 0);
  EXPECT_NE(unknown.output.find("exports no function noSuchFunction"), std::string::npos) << unknown.output;
}

}  // namespace

namespace {

// The main dialog from the menu: a package and a list chosen, Start refused for a
// model the table was not built for, then a run, its log tree at two levels, and
// the close that takes the refresh notifications away.
TEST(Zamhost, ScriptRunsAListFromTheMainDialogAndReadsTheLogTree) {
  zamtest::TempDir dir;
  // The file goes into conf/ below the folder that ZAM_CONF_DIR names later. The log is switched
  // to a tree because the script reads it from velmorLogTT.
  dir.write("conf/zam_main.cfg", "zam_zpk_path=" + dir.path() + "/zpk/\nzam_temp_path=" +
                                     dir.path() + "/tmp/\nzam_log_as_tree=1\n");
  sys::createDirectory(dir.path() + "/zpk");
  // Rename.xml has to be chosen by the script, as Check.xml is in the package too. Its unknown
  // head action is there to produce an error in the log tree, and the text of Rename.xmlinfo is
  // what velmorALInfoTa shows.
  zamtest::writeZip(
      dir.path() + "/zpk/Standard.zpk",
      zamtest::packageEntries(
          {{"Check.xml", "<list><head/><body/></list>"},
           {"Rename.xml", "<list><head><action type=\"noSuchAction\"/></head><body/><filter/>"
                          "<foot/></list>"},
           {"Rename.xmlinfo", "Renames models"}}));
  host::ModelBuilder(u"bolt", host::kPart).writeFile(dir.path());
  host::ModelBuilder(u"nut", host::kPart).writeFile(dir.path());
  const std::string script = dir.write("run.zhs",
                                       "open bolt.prt\n"
                                       "menu VELMORMenubarMenu pbVisitParameters\n"
                                       "notify 24\n"
                                       "choose velmorrunner velmorActionlistChooser Rename.xml\n"
                                       "show velmorrunner velmorALInfoTa\n"
                                       "open nut.prt\n"
                                       "press velmorrunner velmorStart\n"
                                       "messages\n"
                                       "notify 24\n"
                                       "press velmorrunner velmorStart\n"
                                       "show velmorrunner velmorLogTT\n"
                                       "choose velmorrunner velmorLayerLogFilterChooser 2\n"
                                       "show velmorrunner velmorLogTT\n"
                                       "press velmorrunner velmorCancel\n"
                                       "notify 24\n");
  HostRun run = runZamhost("--workdir " + dir.path() + " --script " + script, "ZAM_CONF_DIR=" +
                                                                              dir.path() + "/");
  const std::string& out = run.output;
  // The last line fails: closing the dialog took the notification away.
  EXPECT_EQ(run.exitCode, 3) << out;
  // Status 3 says that some step failed; the line number pins it to the last one.
  EXPECT_NE(out.find("run.zhs:15: no callback is set for notification 24"), std::string::npos) << out;
  EXPECT_NE(out.find("| Renames models"), std::string::npos) << out;
  // The refusal names bolt, the model the table was built for, not nut, which is current by then.
  EXPECT_NE(out.find("<ZAM> Model that should worked is not current model\nBOLT\nprt\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("message box \"Warning\": \"Model that should worked is not current model\""),
            std::string::npos)
      << out;
  // The error in the head action marks its parents as well, up to the root node.
  EXPECT_NE(out.find("velmorRootNode velmorParentErr \"root\""), std::string::npos) << out;
  // The child below the head node is expected directly on the next line, so the tree has to be
  // shown down to the second level.
  EXPECT_NE(out.find("velmorn0 velmorParentErr \"Run Head actions\"\n"
                     "        velmorn1 velmorChildErr"),
            std::string::npos)
      << out;
  // The body names NUT, which shows that the second notify moved the table to the new current
  // model.
  EXPECT_NE(out.find("velmorChild \"Run Body actions for NUT.prt\""), std::string::npos) << out;
  EXPECT_NE(out.find("velmorChild \"Run finished\""), std::string::npos) << out;
}

}  // namespace
