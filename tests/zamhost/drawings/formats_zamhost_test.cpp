// End to end through the host program: a list exchanges the formats of a three-sheet
// drawing for formats from a folder and adds a 3D note to a part; read back from the
// saved drawing and part.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using nlohmann::json;

// One 40 by 8 cell at 10, 10 on the given sheet, marked fromFormat as a table that came with a
// format. Sheets count from 1, so table(2, "LENT") sits on the second sheet.
json table(int sheet, const char* text) {
  return {{"fromFormat", true}, {"displayed", true},
          {"segments", json::array({{{"sheet", sheet}, {"origin", {10.0, 10.0, 0.0}}}})},
          {"columns", {40}}, {"rows", {8}}, {"cells", json::array({json::array({text})})}};
}

TEST(ZamhostFormats, FormatsFromAFolderPerSheetAndANoteInAPart) {
  const zamtest::ZamhostSession session;
  const std::string formats = session.root + "formats";
  // The pairs share an index: namef_ selects sheets by their present format, namet_ names the file
  // and, after the colon, the sheet to take the new format from. A4* hits sheets 1 and 3, which
  // get A3_NEW; A3_FORMAT hits sheet 2, which gets B_FORMAT from sheet 2 of the old drawing.
  const std::string list = zamtest::actionList(
      "<a type=\"replaceFormat\" version=\"3\" forDRW=\"true\" path=\"" + formats + "\" "
      "namef_0=\"A4*\" namet_0=\"A3_NEW.frm:1\" namef_1=\"A3_FORMAT\" namet_1=\"OLD_DRAWING.drw:2\"/>"
      "<a type=\"add3dannotation\" version=\"3\" forPRT=\"true\" featName=\"MAKER\" viewc=\"2\" "
      "view_0=\"made by\" view=\"the shop\" stdkoord=\"true\"/>");
  std::filesystem::create_directories(formats);
  session.writePackage({{"formats.xml", list}});

  host::ModelBuilder(u"a3_new", host::kFormat)
      .content("tables", json::parse(R"([{"origin": [5, 5, 0], "columns": [30], "rows": [6], "cells": [["NEW"]]}])"))
      .writeFile(formats);
  // Its first sheet has no format, so taking the wrong sheet would show: B_FORMAT and the table
  // LENT both belong to sheet 2.
  host::ModelBuilder(u"old_drawing", host::kDrawing)
      .content("sheets", json::parse(R"([{"size": "A3"}, {"size": "A3", "format": "B_FORMAT"}])"))
      .content("tables", json::array({table(2, "LENT")}))
      .writeFile(formats);
  host::ModelBuilder(u"a4_format", host::kFormat).writeFile(session.work);
  host::ModelBuilder(u"a3_format", host::kFormat).writeFile(session.work);
  // Tables of the formats in place before the run. Each has its own text, so one left behind can
  // be told by its sheet.
  json tables = json::array({table(1, "OLD1"), table(2, "OLD2"), table(3, "OLD3")});
  for (size_t i = 0; i < tables.size(); ++i) tables[i]["id"] = static_cast<int>(i) + 1;
  // Sheet 3 hides its format, to show that the flag outlives the exchange.
  host::ModelBuilder(u"plan", host::kDrawing)
      .content("sheets", json::parse(R"([{"size": "A4", "format": "A4_FORMAT"},
                                         {"size": "A3", "format": "A3_FORMAT"},
                                         {"size": "A4", "format": "A4_FORMAT", "formatHidden": true}])"))
      .content("tables", tables)
      .writeFile(session.work);
  host::ModelBuilder(u"bracket", host::kPart)
      .content("coordinateSystems", json::parse(R"([{"name": "CS0", "id": 8}])"))
      .writeFile(session.work);

  const zamtest::HostRun run = session.run(
      "--open a4_format.frm --open a3_format.frm --run std.zpk formats.xml "
      "--tick plan.drw --tick bracket.prt --save plan.drw --save bracket.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // Version 2 is what the save wrote; the builder's own file would still show the old formats.
  const json plan = json::parse(zamtest::readFile(session.work + "/plan.drw.2"))["content"];
  const json& sheets = plan["sheets"];
  EXPECT_EQ(sheets[0]["format"], "A3_NEW") << run.output;
  EXPECT_EQ(sheets[1]["format"], "B_FORMAT");
  EXPECT_EQ(sheets[2]["format"], "A3_NEW");
  EXPECT_EQ(sheets[2].value("formatHidden", false), true);
  // Comparing the joined text checks the number, order and sheet of the tables at once; a leftover
  // OLD table or a second NEW on one sheet would lengthen it.
  std::string perSheet;
  for (const auto& t : plan["tables"])
    perSheet += std::to_string(t["segments"][0]["sheet"].get<int>()) + ":" + t["cells"][0][0].get<std::string>() + " ";
  EXPECT_EQ(perSheet, "1:NEW 2:LENT 3:NEW ");

  const json part = json::parse(zamtest::readFile(session.work + "/bracket.prt.2"))["content"];
  // Stops here on any other count, since notes[0] below needs an element.
  ASSERT_EQ(part["notes"].size(), 1u) << run.output;
  EXPECT_EQ(part["notes"][0]["name"], "MAKER");
  EXPECT_EQ(part["notes"][0]["lines"], json({"made by", "the shop"}));
}

}  // namespace
