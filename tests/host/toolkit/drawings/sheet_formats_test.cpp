// The host's sheet formats: a format or a drawing's sheet given to a sheet with the tables
// it brings, hidden and shown formats kept with the drawing, and formats read from the
// folder "pro_format_dir" names.
#include <gtest/gtest.h>

#include <string>

#include "session/builder.h"
#include "session/session.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

// PLAN: two sheets with the format A4 and a table of its own on sheet 1. TITLE has two
// sheets, a table on each; LENDER lends its sheet 2 (format B) with one format table
// and one table of its own there.
class HostSheetFormatsTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The plan's one table has id 3, so the first table a format brings is numbered 4. Sheet 2
    // starts without a format.
    plan_ = &host::ModelBuilder(u"plan", host::kDrawing)
                 .content("sheets", json::array({{{"size", "A4"}, {"format", "A4"}}, {{"size", "A4"}}}))
                 .content("tables", json::parse(R"([{"id": 3, "columns": [10], "rows": [5],
                     "segments": [{"sheet": 1, "origin": [0, 0, 0]}]}])"))
                 .add();
    // The first table names no sheet and counts as lying on sheet 1, while the second says sheet
    // 2. Their origins and cells differ, so a test can tell which one was brought.
    title_ = &host::ModelBuilder(u"title", host::kFormat)
                  .content("sheetCount", 2)
                  .content("tables", json::parse(R"([
                     {"origin": [1, 2, 0], "columns": [10], "rows": [5], "cells": [["T1"]]},
                     {"sheet": 2, "origin": [3, 4, 0], "columns": [10], "rows": [5], "cells": [["T2"]]}])"))
                  .add();
    // Both tables lie on sheet 2 at the same origin; what separates them for lending is the
    // fromFormat mark on the first.
    lender_ = &host::ModelBuilder(u"lender", host::kDrawing)
                   .content("sheets", json::array({{{"size", "A4"}}, {{"size", "A4"}, {"format", "B"}}}))
                   .content("tables", json::parse(R"([
                     {"id": 1, "fromFormat": true, "columns": [10], "rows": [5], "cells": [["LENT"]],
                      "segments": [{"sheet": 2, "origin": [5, 6, 0]}]},
                     {"id": 2, "columns": [10], "rows": [5], "cells": [["OWN"]],
                      "segments": [{"sheet": 2, "origin": [5, 6, 0]}]}])"))
                   .add();
  }
  // Turns a fixture model into the handle the toolkit calls take; the handle is the model's own
  // address.
  ProMdl h(host::Model* m) const { return reinterpret_cast<ProMdl>(m); }
  host::Model* plan_ = nullptr;
  host::Model* title_ = nullptr;
  host::Model* lender_ = nullptr;
};

TEST_F(HostSheetFormatsTest, FormatAddGivesTheFormatAndItsTables) {
  // The target drawing and sheet come first, the source and its sheet last. T2 lands on the plan's
  // sheet 2 at the origin it had in the format, and the sheet's format becomes the source's name.
  ASSERT_EQ(ProDrawingFormatAdd(h(plan_), 2, nullptr, h(title_), 2), PRO_TK_NO_ERROR);
  EXPECT_EQ(plan_->content["sheets"][1]["format"], "TITLE");
  // This is a reference into the plan's content, so it follows the later calls: its size goes from
  // 2 to 3 to 4 without being fetched again.
  const json& tables = plan_->content["tables"];
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[1]["id"], 4);
  EXPECT_EQ(tables[1]["fromFormat"], true);
  EXPECT_EQ(tables[1]["cells"], json::parse(R"([["T2"]])"));
  EXPECT_EQ(tables[1]["segments"], json::parse(R"([{"sheet": 2, "origin": [3, 4, 0]}])"));
  ProDwgtable added{PRO_DRAW_TABLE, 4, h(plan_)};
  ProBoolean fromFormat = PRO_B_FALSE;
  ASSERT_EQ(ProDwgtableIsFromFormat(&added, &fromFormat), PRO_TK_NO_ERROR);
  EXPECT_EQ(fromFormat, PRO_B_TRUE);

  // Sheet 0 is the first; the sheet's own table stays.
  ASSERT_EQ(ProDrawingFormatAdd(h(plan_), 1, nullptr, h(title_), 0), PRO_TK_NO_ERROR);
  // The three are the plan's own table, T2 on sheet 2 and now T1 on sheet 1.
  EXPECT_EQ(tables.size(), 3u);
  EXPECT_EQ(tables[2]["cells"], json::parse(R"([["T1"]])"));

  // A drawing lends its sheet's format and only the tables that came with it.
  ASSERT_EQ(ProDrawingFormatAdd(h(plan_), 1, nullptr, h(lender_), 2), PRO_TK_NO_ERROR);
  // The sheet gets "B", the format on the lender's sheet 2, and not the lender's own name.
  EXPECT_EQ(plan_->content["sheets"][0]["format"], "B");
  // The plan's table, T2, T1 and LENT make four. T1 stays although B takes the place of TITLE on
  // sheet 1: giving a format adds tables and takes none away.
  ASSERT_EQ(tables.size(), 4u);
  EXPECT_EQ(tables[3]["cells"], json::parse(R"([["LENT"]])"));
  EXPECT_EQ(tables[3]["segments"][0]["origin"], json({5, 6, 0}));

  // This is a copy, unlike tables, so it can show that the six refused calls below change nothing
  // in the plan.
  const json before = plan_->content;
  EXPECT_EQ(ProDrawingFormatAdd(h(plan_), 3, nullptr, h(title_), 1), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProDrawingFormatAdd(h(plan_), 1, nullptr, h(title_), 3), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProDrawingFormatAdd(h(plan_), 1, nullptr, h(lender_), 3), PRO_TK_BAD_INPUTS);
  // The lender's sheet 1 exists but has no format to lend, which is "not found"; the sheet numbers
  // past the end above are bad inputs.
  EXPECT_EQ(ProDrawingFormatAdd(h(plan_), 1, nullptr, h(lender_), 1), PRO_TK_E_NOT_FOUND);
  // The plan's sheet 1 does have a format, so the refusal is about a drawing being its own source.
  // The next call is refused because its target is a format.
  EXPECT_EQ(ProDrawingFormatAdd(h(plan_), 1, nullptr, h(plan_), 1), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProDrawingFormatAdd(h(title_), 1, nullptr, h(title_), 1), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(plan_->content, before);
}

TEST_F(HostSheetFormatsTest, HiddenFormatsAreKeptWithTheDrawing) {
  // Starting from true proves that the call writes the false expected next.
  ProBoolean blanked = PRO_B_TRUE;
  ASSERT_EQ(ProDrawingSheetFormatIsBlanked(h(plan_), 1, &blanked), PRO_TK_NO_ERROR);
  EXPECT_EQ(blanked, PRO_B_FALSE);
  // Sheet 2 has no format in this fixture and can still be hidden, so the state belongs to the
  // sheet.
  ASSERT_EQ(ProDrawingSheetFormatHide(h(plan_), 2), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDrawingSheetFormatHide(h(plan_), 1), PRO_TK_NO_ERROR);
  // Sheet 1 is hidden and shown again while sheet 2 stays hidden, so the reloaded drawing must
  // tell the two apart.
  ASSERT_EQ(ProDrawingSheetFormatShow(h(plan_), 1), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDrawingSheetFormatIsBlanked(h(plan_), 3, &blanked), PRO_TK_BAD_INPUTS);
  // Sheet 0 is refused here, although ProDrawingFormatAdd takes 0 for the first sheet of its
  // source.
  EXPECT_EQ(ProDrawingSheetFormatShow(h(plan_), 0), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProDrawingSheetFormatShow(h(title_), 1), PRO_TK_BAD_INPUTS);

  ASSERT_EQ(ProMdlSave(h(plan_)), PRO_TK_NO_ERROR);
  // Erasing the drawing makes the retrieve below read the saved file; plan_ must not be used after
  // it.
  ASSERT_EQ(ProMdlErase(h(plan_)), PRO_TK_NO_ERROR);
  ProMdl again = nullptr;
  ASSERT_EQ(ProMdlRetrieve(u"PLAN", PRO_MDL_DRAWING, &again), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProDrawingSheetFormatIsBlanked(again, 1, &blanked), PRO_TK_NO_ERROR);
  EXPECT_EQ(blanked, PRO_B_FALSE);
  ASSERT_EQ(ProDrawingSheetFormatIsBlanked(again, 2, &blanked), PRO_TK_NO_ERROR);
  EXPECT_EQ(blanked, PRO_B_TRUE);
}

TEST_F(HostSheetFormatsTest, FormatsComeFromTheFormatFolder) {
  const std::string folder = temp_.path() + "/formats";
  // The small text file puts the formats folder in place for the model files written next.
  temp_.write("formats/keep.txt", "\n");
  // A3 and OLD go into the format folder and A5 beside it, so each retrieve below tells which
  // folder was searched.
  host::ModelBuilder(u"a3", host::kFormat).writeFile(folder);
  host::ModelBuilder(u"old", host::kDrawing).content("sheets", json::array({{{"size", "A4"}}})).writeFile(folder);
  host::ModelBuilder(u"a5", host::kFormat).writeFile(temp_.path());
  ProMdl found = nullptr;
  // Without the option a format is read from the working folder.
  EXPECT_EQ(ProMdlnameRetrieve(u"A3", PRO_MDL_DWGFORM, &found), PRO_TK_E_NOT_FOUND);
  host::session().configOptions[u"pro_format_dir"] = host::ConfigOption{sys::utf8ToUtf16(folder), true};
  ASSERT_EQ(ProMdlnameRetrieve(u"A3", PRO_MDL_DWGFORM, &found), PRO_TK_NO_ERROR);
  EXPECT_EQ(reinterpret_cast<host::Model*>(found)->type, host::kFormat);
  // A5 lies outside the format folder. Once the option names a folder, a format missing there is
  // not looked for elsewhere.
  EXPECT_EQ(ProMdlnameRetrieve(u"A5", PRO_MDL_DWGFORM, &found), PRO_TK_E_NOT_FOUND);
  // The request for a drawing succeeds too, though its file lies in the format folder.
  ASSERT_EQ(ProMdlnameRetrieve(u"OLD", PRO_MDL_DRAWING, &found), PRO_TK_NO_ERROR);
  EXPECT_EQ(reinterpret_cast<host::Model*>(found)->name, u"OLD");
}

}  // namespace
