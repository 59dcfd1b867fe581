// End to end: zamhost drives the filter dialog over the model table of an assembly and saves
// the information dialog's text through the file chooser.
#include <gtest/gtest.h>

#include <string>

#include "system/files.h"
#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"

namespace {

struct Fixture : zamtest::ZamhostSession {
  // FRAME holds BOLT, NUT and BRACKET; the package's filter keeps the models whose file
  // name starts with "b", and a second "filter" is no XML at all.
  Fixture() {
    zamtest::ZipEntries entries =
        zamtest::packageEntries({{"run.xml", "<list><head/><body/><foot/></list>"},
                                 // Its list filter misspells a condition's type.
                                 {"typo_list.xml", "<list><head/><body/><filter><filter>"
                                                   "<c type=\"isInstnce\" filtertype=\"true\"/>"
                                                   "</filter></filter><foot/></list>"}});
    entries.emplace_back("filters/only_b.xml",
                         "<?xml version=\"1.0\"?>\n<zam>\n <filter>\n"
                         "  <c type=\"filename\" filename=\"b*\" filtertype=\"true\"/>\n"
                         " </filter>\n</zam>\n");
    entries.emplace_back("filters/broken.xml", "this is no filter <<<");
    // The document element "filter" is the group itself; a "filter" that holds nothing
    // but groups is read as their holder.
    entries.emplace_back("filters/parts.xml",
                         "<filter><c type=\"filename\" filename=\"*.prt\" filtertype=\"true\"/></filter>");
    entries.emplace_back("filters/nested.xml",
                         "<filter><filter><c type=\"filename\" filename=\"*.prt\" filtertype=\"true\"/>"
                         "</filter></filter>");
    // A typing error in a condition's type: the filter lets no model through.
    entries.emplace_back("filters/typo.xml",
                         "<filter><c type=\"filenme\" filename=\"*.prt\" filtertype=\"true\"/></filter>");
    zamtest::writeZip(root + "zpk/std.zpk", entries);
    for (const char16_t* name : {u"bolt", u"nut", u"bracket"})
      host::ModelBuilder(name, host::kPart).writeFile(work);
    host::ModelBuilder(u"frame", host::kAssembly)
        .component(7, u"bolt", host::kPart)
        .component(8, u"nut", host::kPart)
        .component(9, u"bracket", host::kPart)
        .writeFile(work);
  }

  zamtest::HostRun run(const std::string& steps, const std::string& extra = "") const {
    const std::string script = dir.write("run.zhs",
                                         "open frame.asm\n"
                                         "menu VELMORMenubarMenu pbVisitParameters\n"
                                         "notify 24\n"
                                         "choose velmorrunner velmorZPKChooser std.zpk\n" +
                                             steps);
    return ZamhostSession::run("--script " + script + " " + extra);
  }
};

// The n-th listing of the model table as `show` prints it: its heading and the indented
// row lines below it.
std::string tableListing(const std::string& output, int n) {
  size_t start = std::string::npos;
  for (size_t from = 0; n-- >= 0; from = start + 1)
    if ((start = output.find("table LargeTable:", from)) == std::string::npos) return {};
  size_t end = output.find('\n', start);
  while (end != std::string::npos && output.compare(end + 1, 4, "    ") == 0)
    end = output.find('\n', end + 1);
  return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(ZamhostSatelliteDialogs, AFilterChosenInTheFilterDialogNarrowsTheModelTable) {
  Fixture f;
  const zamtest::HostRun run = f.run(
      "show velmorrunner LargeTable\n"
      "press velmorrunner velmorExtFilter\n"
      "show velmorfilter velmorFilterChooser\n"
      "choose velmorfilter velmorFilterChooser only_b.xml\n"
      "show velmorrunner LargeTable\n"
      "choose velmorfilter velmorFilterChooser broken.xml\n"
      "show velmorrunner LargeTable\n"
      "choose velmorfilter velmorFilterChooser \"no Filter\"\n"
      "show velmorrunner LargeTable\n"
      "press velmorfilter velmorFilterOkBtn\n"
      "show velmorfilter\n"
      "press velmorrunner velmorCancel\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string& out = run.output;
  EXPECT_NE(out.find("\"no Filter\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"only_b.xml\""), std::string::npos) << out;

  const std::string all = tableListing(out, 0);
  for (const char* row : {"BOLT.PRT", "NUT.PRT", "BRACKET.PRT", "FRAME.ASM"})
    EXPECT_NE(all.find(row), std::string::npos) << row << "\n" << out;
  EXPECT_EQ(tableListing(out, 1),
            "table LargeTable: 2 rows\n"
            "    BOLT.PRT 1=[BOLT.PRT_cb x] 2=[BOLT.PRT_type part.gif] 3=\"BOLT.PRT\" "
            "5=[BOLT.PRT_lock -]\n"
            "    BRACKET.PRT 1=[BRACKET.PRT_cb x] 2=[BRACKET.PRT_type part.gif] "
            "3=\"BRACKET.PRT\" 5=[BRACKET.PRT_lock -]")
      << out;
  // A filter file that cannot be read filters nothing, and "no Filter" brings every row back.
  EXPECT_EQ(tableListing(out, 2), all) << out;
  EXPECT_EQ(tableListing(out, 3), all) << out;
  // OK hides the filter dialog; it is not destroyed.
  EXPECT_NE(out.find("dialog velmorfilter \"Filter\" (hidden)"), std::string::npos) << out;
}

TEST(ZamhostSatelliteDialogs, AFilterFileWhoseDocumentElementIsTheFilterGroupFilters) {
  Fixture f;
  const zamtest::HostRun run = f.run("press velmorrunner velmorExtFilter\n"
                                     "choose velmorfilter velmorFilterChooser parts.xml\n"
                                     "show velmorrunner LargeTable\n"
                                     "choose velmorfilter velmorFilterChooser nested.xml\n"
                                     "show velmorrunner LargeTable\n"
                                     "choose velmorfilter velmorFilterChooser typo.xml\n"
                                     "show velmorrunner LargeTable\n"
                                     "press velmorfilter velmorFilterOkBtn\n"
                                     "press velmorrunner velmorCancel\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (int listing : {0, 1}) {
    SCOPED_TRACE(listing);
    const std::string table = tableListing(run.output, listing);
    EXPECT_NE(table.find("table LargeTable: 3 rows"), std::string::npos) << run.output;
    for (const char* row : {"BOLT.PRT", "NUT.PRT", "BRACKET.PRT"})
      EXPECT_NE(table.find(row), std::string::npos) << row << "\n" << run.output;
    EXPECT_EQ(table.find("FRAME.ASM"), std::string::npos) << run.output;
  }
  EXPECT_EQ(tableListing(run.output, 2), "table LargeTable: 0 rows") << run.output;
}

TEST(ZamhostSatelliteDialogs, AListFilterWithAMisspeltConditionLetsNoModelIntoTheTable) {
  Fixture f;
  const zamtest::HostRun run = f.run("show velmorrunner LargeTable\n"
                                     "choose velmorrunner velmorActionlistChooser typo_list.xml\n"
                                     "show velmorrunner LargeTable\n"
                                     "press velmorrunner velmorCancel\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(tableListing(run.output, 0).find("table LargeTable: 4 rows"), std::string::npos) << run.output;
  EXPECT_EQ(tableListing(run.output, 1), "table LargeTable: 0 rows") << run.output;
}

// The table's pop-up highlights the selected row's model in the assembly's window, and the
// checked rows' models one after another.
TEST(ZamhostSatelliteDialogs, ThePopUpHighlightsTheRowsModelsInTheAssemblysWindow) {
  Fixture f;
  const zamtest::HostRun run = f.run("select-rows velmorrunner LargeTable NUT.PRT\n"
                                     "press velmorrunner HighlightFileBtn_MenuRMBChooser\n"
                                     "highlights\n"
                                     "tick velmorrunner NUT.PRT_cb off\n"
                                     "tick velmorrunner FRAME.ASM_cb off\n"
                                     "press velmorrunner HighlightSelectedBtn_MenuRMBChooser\n"
                                     "highlights\n"
                                     "press velmorrunner velmorCancel\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // A component is highlighted as its feature in the assembly that holds it.
  EXPECT_NE(run.output.find("highlight FRAME.ASM FRAME.ASM feature 8 colour 1\n"
                            "highlight FRAME.ASM FRAME.ASM feature 7 colour 1\n"
                            "highlight FRAME.ASM FRAME.ASM feature 9 colour 1\n"),
            std::string::npos)
      << run.output;
}

TEST(ZamhostSatelliteDialogs, TheInformationDialogSavesItsTextWhereTheChooserSays) {
  Fixture f;
  sys::createDirectory(f.root + "out");
  const std::string file = f.root + "out/info.txt";
  const zamtest::HostRun run = f.run("tick velmorrunner velmorInfo on\n"
                                     "show velmorinfo\n"
                                     "choose-file " + file + "\n"
                                     "press velmorinfo velmorInfoSaveBtn\n"
                                     "cancel-chooser\n"
                                     "press velmorinfo velmorInfoSaveBtn\n"
                                     "press velmorinfo velmorInfoOkBtn\n"
                                     "press velmorrunner velmorCancel\n",
                                     "--list-files " + f.root + "out");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Each key with where its value came from: the test's main file or the built-in default.
  EXPECT_NE(run.output.find("\"cfg: zam_zpk_path: " + f.root + "zpk/\""), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("\"std: zam_no_user_cfg: 0\""), std::string::npos) << run.output;
  // The second save, its chooser cancelled, leaves the one file.
  EXPECT_NE(run.output.find("files written under " + f.root + "out: 1\n  " + file + "\n"),
            std::string::npos)
      << run.output;
  const auto text = sys::readWholeFile(file);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->rfind("Installed ZAM Version: ", 0), 0u) << *text;
  EXPECT_NE(text->find("Configuration path: " + f.root + "conf/zam_main.cfg\r\n"),
            std::string::npos)
      << *text;
  // APPDATA is set by the configuration and no setting turns the user file off.
  EXPECT_NE(text->find("Configuration user path: "), std::string::npos) << *text;
  EXPECT_NE(text->find("\r\n\r\ncfg: zam_zpk_path: " + f.root + "zpk/\r\n"), std::string::npos)
      << *text;
  EXPECT_NE(text->find("std: zam_no_user_cfg: 0\r\n"), std::string::npos) << *text;
}

}  // namespace
