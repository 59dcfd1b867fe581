// End to end: the mistakes a new user makes first, each met by the line the system has
// always written and, right after it, a line that says what to fix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text/text.h"
#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

// A list whose body holds `actions`.
std::string listWithBody(const std::string& actions) {
  return "<list>\n <head/>\n <body>" + actions + "</body>\n <filter/>\n <foot/>\n</list>\n";
}

// Decides which entries the loop writes into zpk/std.zpk. The archive keeps its name and place in
// each case, so one command line can meet all three shapes.
enum class Package {
  kWhole,            // the required entries and run.xml
  kWithoutRequired,  // run.xml alone
  kInAFolder,        // everything one folder deeper: an archive of the folder around it
};

// Lines that follow one another, each holding its text, in zamhost's output or in the
// run log.
struct ExpectedLines {
  // True looks in the run logs of the case, false in what zamhost printed.
  bool inLog;
  // One text per line, in order and without gaps. A text may be just a piece of its line, and ROOT
  // in it becomes the case's folder before the comparison. An empty list would match at once and
  // check nothing.
  std::vector<std::string> texts;
};

// One row of the table below. Rows are filled by position, so the order of the fields is part of
// the table: a field put in the middle shifts the values of the rows, while one added at the end
// with a default leaves them valid.
struct Mistake {
  const char* name;
  std::string list;  // run.xml
  Package package = Package::kWhole;
  // Appended as it stands, so each line has to bring its own newline. Empty leaves the written
  // configuration as it is.
  std::string configuration;  // lines added to zam_main.cfg
  // Blank-separated NAME=value pairs. Empty keeps the environment that belongs to the
  // configuration written for the case.
  std::string environment;    // in place of the one that reads the configuration
  std::string arguments;
  // Each group is searched from the start of its text, so groups have no order among themselves;
  // lines that must be neighbours belong in one group.
  std::vector<ExpectedLines> expected;
  // Compared literally: ROOT is not replaced in these texts.
  std::vector<std::string> absent = {};  // from the output
};

// Whether `texts` are held by lines that follow one another in `text`.
bool holdsInSequence(const std::string& text, const std::vector<std::string>& texts) {
  // Copies the pieces into strings of their own, so that each can be reached by index in the
  // search below.
  std::vector<std::string> lines;
  for (const std::string_view line : zam::splitLines(text)) lines.emplace_back(line);
  // Tries each line as the start of the sequence. The sum stands on the left because both sizes
  // are unsigned: lines.size() - texts.size() would wrap round with 2 lines and 3 texts, whereas 0
  // + 3 <= 2 is simply false and the loop ends.
  for (size_t first = 0; first + texts.size() <= lines.size(); ++first) {
    bool all = true;
    // Stops at the first text that is not held, and the search moves on one line. For the lines A,
    // B, A, C and the texts A, C, start 0 fails at B and start 2 succeeds.
    for (size_t i = 0; all && i < texts.size(); ++i)
      all = lines[first + i].find(texts[i]) != std::string::npos;
    if (all) return true;
  }
  return false;
}

// Runs zamhost once for each row, in a folder made for that row, and searches output and logs for
// the expected groups. Because a group must sit on neighbouring lines, a cause that is written
// somewhere else in the log does not pass. The exit code is not compared; the rows are judged by
// text alone.
TEST(ZamhostUserMistakes, EachKnownLineIsFollowedByTheLineThatNamesTheCause) {
  // The command shared by the rows that run the packaged list on a part. ROOT is a placeholder,
  // since the folder does not exist yet when the table is built.
  const std::string run = "--workdir ROOT/work --run std.zpk run.xml --tick bolt.prt";
  // A row holds the wrong input and the lines it must lead to. Where a row has several groups,
  // other lines may stand between them. Texts that end in a blank or a colon leave the rest of
  // their line open.
  const Mistake mistakes[] = {
      {"a version that is not the handler's",
       listWithBody("<a type=\"exportStep\" version=\"3\" forPRT=\"true\" file=\"bolt\"/>"),
       Package::kWhole, "", "", run,
       {{true,
         {"Function isn't used because false version code, please update Velmora User and Velmora "
          "to the newest version",
          "The action exportStep accepts version=\"4\"; the list gives version=\"3\""}}}},
      {"an action without a version", listWithBody("<a type=\"exportStep\" forPRT=\"true\"/>"),
       Package::kWhole, "", "", run,
       {{true,
         {"Function isn't used because false version code",
          "The action exportStep accepts version=\"4\"; the list gives no version"}}}},
      {"a typing error in an action type",
       listWithBody("<a type=\"exportStpe\" version=\"4\" forPRT=\"true\" file=\"bolt\"/>"),
       Package::kWhole, "", "", run,
       {{true,
         {"Filter not found: exportStpe", "CAN'T FIND THIS FUNCTION, FAILURE IN DLL",
          "\"exportStpe\" is no action or condition type; the nearest known type is \"exportStep\""}}}},
      {"a typing error in a condition of an action's filter",
       listWithBody("<a type=\"exportStep\" version=\"4\" forPRT=\"true\" forEF=\"true\">"
                    "<filter><c type=\"isInstanse\"/></filter></a>"),
       Package::kWhole, "", "", run,
       {{true, {"Filter not found: isInstanse"}},
        {true,
         {"Action canceled, because filter returns false",
          "\"isInstanse\" is no condition type; the nearest known condition type is \"isInstance\""}}}},
      {"an element left open",
       "<list>\n <head/>\n <body><a type=\"isInstance\"></body>\n <filter/>\n <foot/>\n</list>\n",
       Package::kWhole, "", "", run,
       {{true,
         {"The action list run.xml has an XML problem at line 3, column 29: </body> comes while <a> "
          "of line 3, column 8 is still open"}},
        {true,
         {"Filter not found: ", "CAN'T FIND THIS FUNCTION, FAILURE IN DLL",
          "The element <filter> has no type attribute, so it names no action or condition"}}}},
      {"a blank after = in a version",
       listWithBody("<a type=\"exportStep\" version = \"4\" forPRT=\"true\" file=\"bolt\"/>"),
       Package::kWhole, "", "", run,
       {{true,
         {"The action list run.xml has an XML problem at line 3, column 38: a blank after \"=\" of the "
          "attribute version: this reader takes name=\"value\" only; it loses the attribute and reads "
          "the value as part of the next name"}},
        {true,
         {"Function isn't used because false version code",
          "The action exportStep accepts version=\"4\"; the list gives no version"}}}},
      {"a plain-text file", "just some words\n", Package::kWhole, "", "", run,
       {{true,
         {"The action list has no head and body section: ",
          "The action list run.xml has an XML problem at line 1, column 1: text where the document "
          "element should begin"}}}},
      {"sections that are not head, body, filter and foot",
       "<list><head/><body/><foot><a type=\"isInstance\"/></foot></list>", Package::kWhole, "", "",
       run,
       {{true,
         {"The sections of the action list run.xml are taken by position, not by name: found <head> "
          "<body> <foot>; read as head <head>, body <body>, list filter <foot>, foot -; not read: -"}}}},
      {"a package without its required folders", listWithBody(""), Package::kWithoutRequired, "", "",
       run,
       {{false,
         {"ZAM: FAILURE WHILE EXTRACT ZPK FILE, TRY AGAIN.",
          "<ZAM> the package std.zpk lacks system/index.velmor, models/readme.txt, "
          "reports/readme.txt, checklist/readme.txt"}},
        {true,
         {"The package std.zpk lacks the required entries system/index.velmor, models/readme.txt, "
          "reports/readme.txt, checklist/readme.txt"}}}},
      {"an archive of the folder around the package", listWithBody(""), Package::kInAFolder, "", "",
       run,
       {{false,
         {"ZAM: FAILURE WHILE EXTRACT ZPK FILE, TRY AGAIN.", "<ZAM> the package std.zpk lacks ",
          "<ZAM> its entries lie in the folder Standard/ of the archive"}},
        {false, {"<ZAM> NO ACTIONLISTS", "<ZAM> no action list (.xml) in ROOT/tmp/open_zpk_std/actionlists/"}},
        {true,
         {"The package std.zpk lacks the required entries ",
          "The entries of the package std.zpk lie in its folder Standard/: the archive must hold the "
          "package's folders at its top, not a folder around them"}}}},
      {"a report without a file",
       "<list>\n <head><a type=\"openCSVReport\" version=\"3\" name=\"R\"/></head>\n"
       " <body><a type=\"reportModeldata\" version=\"3\" reporter=\"R\" forPRT=\"true\" "
       "mdlname=\"true\"/></body>\n <filter/>\n <foot/>\n</list>\n",
       Package::kWhole, "", "", run,
       {{true,
         {"Failure while open report.",
          "The report R names no file: its openCSVReport action has no file attribute"}}}},
      {"an information PDF with an empty folder",
       listWithBody("<a type=\"writeInformationPDF\" version=\"3\" forPRT=\"true\" folder=\"\" file=\"info\"/>"),
       Package::kWhole, "", "", run,
       {{true,
         {"The path is not existing",
          "The information PDF names no folder: its folder attribute is empty and folderFromModel is "
          "not \"true\""}}}},
      // Without a folder the sheet goes where the frame starts, the model's folder.
      {"an information PDF without a folder",
       listWithBody("<a type=\"writeInformationPDF\" version=\"3\" forPRT=\"true\" file=\"info\"/>"),
       Package::kWhole, "", "", run, {{true, {"save the report to file", "ROOT/work/info.pdf"}}}},
      {"an information PDF into a missing folder",
       listWithBody("<a type=\"writeInformationPDF\" version=\"3\" forPRT=\"true\" "
                    "folder=\"ROOT/missing\" file=\"info\"/>"),
       Package::kWhole, "", "", run,
       {{true, {"The path is not existing", "The folder ROOT/missing does not exist"}}}},
      {"an export into a missing folder",
       listWithBody("<a type=\"exportStep\" version=\"4\" forPRT=\"true\" folder=\"ROOT/missing\" "
                    "file=\"bolt\"/>"),
       Package::kWhole, "", "", run,
       {{true, {"Failure occured while export to step"}},
        {true, {"ROOT/missing/bolt", "The folder ROOT/missing/ does not exist"}}}},
      {"a 2-D PDF into a missing folder",
       listWithBody("<a type=\"exportpdf2d\" version=\"3\" forPRT=\"true\" folder=\"ROOT/missing\" "
                    "file=\"bolt\"/>"),
       Package::kWhole, "", "", run,
       {{true, {"Failure -", "The folder ROOT/missing/ does not exist"}}}},
      {"a configuration folder without zam_main.cfg", listWithBody(""), Package::kWhole, "",
       "ZAM_CONF_DIR=ROOT/elsewhere/ APPDATA=ROOT", "--batch",
       {{false,
         {"<ZAM> zam_main.cfg file not found",
          "<ZAM> looked for ROOT/elsewhere/conf/zam_main.cfg; the configuration folder is conf/ in "
          "ZAM_CONF_DIR (ROOT/elsewhere/)"}}}},
      {"ZAM_CONF_DIR without its separator", listWithBody("<a type=\"isInstance\"/>"),
       Package::kWhole, "", "ZAM_CONF_DIR=ROOT APPDATA=ROOT", run,
       {{false, {"zamhost: run std.zpk run.xml: 0"}}, {true, {"work now on BOLT.PRT"}}},
       {"zam_main.cfg file not found"}},
      {"a trigger that names a list the package lacks", listWithBody(""), Package::kWhole,
       "zam_start_zpk_after_open=std missing\nzam_start_zpk_after_open_conf=11101\n", "",
       "--workdir ROOT/work --open bolt.prt",
       {{false,
         {"<ZAM> Can't find the described actionlist",
          "<ZAM> no action list missing.xml in the package std.zpk"}}}},
      {"a trigger that names a package that is not there", listWithBody(""), Package::kWhole,
       "zam_start_zpk_after_open=nosuch run\nzam_start_zpk_after_open_conf=11101\n", "",
       "--workdir ROOT/work --open bolt.prt",
       {{false, {"<ZAM> Can't find the described zpk file", "<ZAM> no package nosuch.zpk in ROOT/zpk/"}}}},
      {"a save, whose event names no model", listWithBody("<a type=\"isInstance\"/>"), Package::kWhole,
       "zam_start_zpk_before_save=std run\n", "", "--workdir ROOT/work --open bolt.prt --save bolt.prt",
       {{false,
         {"zamhost: saved bolt.prt", "can't read name", "<ZAM> start trigger before save",
          "<ZAM> the event names no model (hence \"can't read name\"): the trigger works on the "
          "current model BOLT"}}}},
  };
  for (const auto& m : mistakes) {
    // The rows share the same expectations, so a failure message needs the row's name to tell
    // which mistake it belongs to.
    SCOPED_TRACE(m.name);
    // A new folder per row keeps the logs, package and saved models of one row from satisfying the
    // expectations of the next.
    zamtest::TempDir dir;
    const std::string root = dir.path() + "/";
    // Puts in the path without a final separator, so ROOT/work turns into a proper path. The row
    // that sets ZAM_CONF_DIR=ROOT depends on this as well, because the lacking separator is its
    // mistake. Each occurrence of ROOT is replaced, so a row cannot use those four letters for
    // anything else.
    const auto rooted = [&](const std::string& text) {
      return zamtest::replaceAll(text, "ROOT", dir.path());
    };
    // Has to come before the next step, which reads conf/zam_main.cfg back. It also runs for rows
    // with an environment of their own, as one of them still expects its configuration to be
    // found.
    std::string environment = zamtest::writeZamhostConfiguration(dir);
    // Writes the old content together with the added lines, so the settings made above stay in
    // force.
    if (!m.configuration.empty())
      dir.write("conf/zam_main.cfg", zamtest::readFile(root + "conf/zam_main.cfg") + m.configuration);
    // Replaces the whole environment, not single variables, so such a row must name each variable
    // it needs.
    if (!m.environment.empty()) environment = rooted(m.environment);
    zamtest::ZipEntries entries = zamtest::packageEntries({{"run.xml", rooted(m.list)}});
    // Drops the required entries by building the list anew; run.xml has to name its folder
    // actionlists/ itself here.
    if (m.package == Package::kWithoutRequired) entries = {{"actionlists/run.xml", rooted(m.list)}};
    // Puts a folder in front of each entry name, so system/index.velmor becomes
    // Standard/system/index.velmor. Nothing is removed, yet the required names are no longer found
    // at the top of the archive.
    if (m.package == Package::kInAFolder)
      for (auto& entry : entries) entry.first = "Standard/" + entry.first;
    // Written after both changes to the entries, and under the name that the commands and trigger
    // settings use.
    zamtest::writeZip(root + "zpk/std.zpk", entries);
    // The part that the commands tick, open or save as bolt.prt. Messages show its name in
    // capitals, as in "work now on BOLT.PRT".
    host::ModelBuilder(u"bolt", host::kPart).writeFile(root + "work");

    const zamtest::HostRun result = zamtest::runZamhost(rooted(m.arguments), environment);
    // Read after the run has ended, so that the logs it wrote are there to be searched.
    const std::string log = zamtest::zamhostRunLogs(dir);
    for (const auto& e : m.expected) {
      std::vector<std::string> texts;
      for (const auto& t : e.texts) texts.push_back(rooted(t));
      // The first text marks which group failed, and both sources are printed, since a line
      // missing from one may have gone to the other.
      EXPECT_TRUE(holdsInSequence(e.inLog ? log : result.output, texts))
          << texts.front() << "\n--- output:\n" << result.output << "\n--- log:\n" << log;
    }
    for (const auto& text : m.absent) EXPECT_EQ(result.output.find(text), std::string::npos) << text;
  }
}

}  // namespace
