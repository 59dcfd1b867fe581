// End to end through the host program: a packaged list saves and sets configuration
// options, plays a mapkey that runs a command of the session and stores a script's
// variable that a later action writes to a file.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/text/text.h"
#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/run_log_reader.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

// The actions in the head run before the body works on the part, so the line written at the end
// shows the state that all of them left behind.
TEST(ZamhostMacros, OptionsMapkeyAndScriptOfOneRunShowInTheFilesTheLogAndTheMacros) {
  const zamtest::ZamhostSession session;
  // pen_color goes from black to red and back: black is saved under orig, red replaces it, and the
  // last action restores black from orig. The line break in the script is written as &#10; because
  // an XML parser turns a plain one inside an attribute into a blank. The script sets 'colour' and
  // reads 'COLOUR', so names of variables must be found without case.
  const std::string list =
      "<?xml version=\"1.0\"?>\n<list>\n <head>\n"
      "  <a type=\"setConfigOption\" version=\"3\"><o name_0=\"pen_color\" value_0=\"black\"/></a>\n"
      "  <a type=\"saveConfigOptions\" version=\"3\" savename=\"orig\"><o name_0=\"pen_color\"/></a>\n"
      "  <a type=\"setConfigOption\" version=\"3\"><o name_0=\"pen_color\" value_0=\"red\"/></a>\n"
      "  <a type=\"runMapkey\" version=\"3\" zapmode=\"true\" rfe=\"0\" mapkeyc=\"2\" "
      "mapkey0=\"~ Command `ZAMHelpCmd`;\" mapkey1=\"~ Note `done`;\"/>\n"
      "  <a type=\"runJavascript\" version=\"3\" JS=\"setUserVar('colour', 'blue');&#10;"
      "alert('stored', getUserVar('COLOUR'))\"/>\n"
      "  <a type=\"setConfigOption\" version=\"3\" safename=\"orig\"/>\n"
      " </head>\n <body>\n"
      "  <a type=\"writeToFile\" version=\"3\" forPRT=\"true\" file=\"" + session.root + "out.txt\" "
      "text=\"@mdln@ colour %user:COLOUR% pen %conf:pen_color%\"/>\n"
      " </body>\n <filter/>\n <foot/>\n</list>\n";
  session.writePackage({{"run.xml", list}});

  host::ModelBuilder(u"bolt", host::kPart).writeFile(session.work);
  const zamtest::HostRun run = session.run("--run std.zpk run.xml --tick bolt.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // The mapkey's command ran: the help program was opened; both macros are on record.
  EXPECT_NE(run.output.find("open with its program: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("help/kq_zam_help_en.exe"), std::string::npos) << run.output;
  // The two mapkey parts have to arrive as one macro, joined in order with nothing between them.
  EXPECT_NE(run.output.find("zamhost: executed macro: ~ Command `ZAMHelpCmd`;~ Note `done`;\n"),
            std::string::npos)
      << run.output;

  const std::string logName = session.runLogName();
  // Stops here without a log name, since the path below would otherwise point at the folder.
  ASSERT_FALSE(logName.empty()) << run.output;
  const std::string log = zamtest::readFile(session.root + "tmp/" + logName);
  const std::vector<std::string> lines = zamtest::textLines(log);
  // These texts must appear in this order, though other lines may stand between them. "stored
  // blue" comes from the script's alert and proves that the variable could be read back at once.
  const std::vector<std::string> expected = {
      "set config option", "Configuration option 'pen_color' is set to 'black'",
      "save Config Options", "Save configuration options to orig", "Save pen_color",
      "set config option", "Configuration option 'pen_color' is set to 'red'",
      "Run Mapkey", "Run JavaScript", "stored blue",
      "set config option", "Reset saved configuration options from orig",
      "Found 1 configuration values for the option 'pen_color'",
      "Set pen_color to black", "9 work now on BOLT.PRT", "Write to file", "9 Run finished"};
  // The helper returns the first text it did not find in its place, so a failure names the step
  // that is missing.
  ASSERT_EQ(zamtest::firstMissingInOrder(lines, expected), "") << "missing in order\n" << log;
  // The whole file is compared, so a line break or a second line would fail. "black" proves that
  // the option was restored before the body ran.
  EXPECT_EQ(zamtest::readFile(session.root + "out.txt"), "BOLT colour blue pen black");
}

}  // namespace
