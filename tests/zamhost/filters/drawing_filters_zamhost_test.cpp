// End to end: zamhost runs a packaged list whose file-writing action carries a filter
// group over the sheet size, the sheet format and a title table; of two drawings only
// the A3 one with its format and table gets its file.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/text/text.h"
#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using nlohmann::json;

// The size condition has to allow for small deviations: frame measures 419.97 by 297.02 mm,
// divided by 25.4 into inches, against the 420 by 297 asked for.
TEST(ZamhostDrawingFilters, OnlyTheA3DrawingWithItsFormatAndTitleTableGetsItsFile) {
  const zamtest::ZamhostSession session;
  const std::string out = session.root + "out";
  std::filesystem::create_directories(out);
  // The group joins its three conditions: sheet size, format name, and a cell matching TITLE* in
  // the table at -180, 40. A negative position counts from the right edge, so on a sheet 420 wide
  // it means x = 420 - 180 = 240, where the title table has its origin.
  const std::string list = zamtest::actionList(
      "  <a type=\"writeToFile\" version=\"3\" forDRW=\"true\" forEF=\"true\" file=\"" + out +
      "/@mdln@.txt\" text=\"@mdln@ passed\">\n"
      "   <filter>\n"
      "    <c type=\"sheetsize\" he=\"297\" we=\"420\" filtertype=\"true\" opand=\"true\"/>\n"
      "    <c type=\"formatName\" value=\"A3*\" filtertype=\"true\" opand=\"true\"/>\n"
      "    <c type=\"tableOnDrawing\" pos-x=\"-180\" pos-y=\"40\" cell-s=\"TITLE*\" filterand=\"true\" "
      "filtertype=\"true\"/>\n"
      "   </filter>\n"
      "  </a>\n");
  session.writePackage({{"check.xml", list}});

  host::ModelBuilder(u"a3_format", host::kFormat).writeFile(session.work);
  const json title = {{"id", 1},
                      {"columns", {180}},
                      {"rows", {10, 10}},
                      {"cells", json::array({json::array({"TITLE BLOCK"}), json::array({"ZAM"})})},
                      {"segments", json::array({{{"origin", {240, 40, 0}}, {"sheet", 1}}})}};
  // An A3 landscape sheet as a plotter measures it.
  host::ModelBuilder(u"frame", host::kDrawing)
      .content("sheets", json::array({{{"size", "variable"},
                                       {"width", 419.97 / 25.4},
                                       {"height", 297.02 / 25.4},
                                       {"format", "A3_FORMAT"}}}))
      .content("tables", json::array({title}))
      .writeFile(session.work);
  // Fails on its A4 sheet without a format, although it carries the same title table as frame.
  host::ModelBuilder(u"detail", host::kDrawing)
      .content("sheets", json::array({{{"size", "A4"}}}))
      .content("tables", json::array({title}))
      .writeFile(session.work);

  const zamtest::HostRun run = session.run(
      "--open a3_format.frm --run std.zpk check.xml --tick frame.drw --tick detail.drw"
      " --list-files " + out);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The count is part of the text searched for, so a second file, such as DETAIL.txt, would fail
  // the check too.
  EXPECT_NE(run.output.find("files written under " + out + ": 1\n  " + out + "/FRAME.txt\n"), std::string::npos)
      << run.output;
  EXPECT_EQ(zamtest::readFile(out + "/FRAME.txt"), "FRAME passed");

  const std::string logName = session.runLogName();
  // Without a name the path below would be the tmp folder itself.
  ASSERT_FALSE(logName.empty()) << run.output;
  const std::string log = zamtest::readFile(session.root + "tmp/" + logName);
  std::vector<std::string> seen;
  // Picks the lines that tell each model's outcome. (ERR) is among the marks so that an unexpected
  // error ends up in seen and breaks the comparison.
  for (const std::string_view line : zam::splitLines(log))
    if (line.find("work now on") != std::string_view::npos || line.find("Text written to file") != std::string_view::npos ||
        line.find("Action canceled") != std::string_view::npos || line.find("(ERR)") != std::string_view::npos)
      seen.emplace_back(line);
  // In the order ticked. The refusal is a warning, not an error, which fits the exit code of 0
  // asserted above.
  const std::vector<std::string> expected = {
      "9 work now on FRAME.DRW",
      "0     Text written to file",
      "9 work now on DETAIL.DRW",
      "1(WAR) B0 Write to file - DETAIL.DRW - Action canceled, because filter returns false",
  };
  EXPECT_EQ(seen, expected) << log;
}

}  // namespace
