// addTable, moveTable and deleteTable through the dispatcher's action table, on a
// drawing of three sheets (drawing_fixture.h).
#include <gtest/gtest.h>

#include "support/drawing_fixture.h"
#include "engine/frame/dispatcher.h"
#include "foundation/text/text.h"
#include "session/session.h"
#include "system/environment.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using zamtest::ActionXml;
using zamtest::hasLineEndingWith;

// A table of two columns and two rows: "POS" and "NAME" above "1" and two lines.
const char* kTitleTable = R"({"format": "zam-table", "columns": [20, 60], "rows": [8, 8],
  "cells": [["POS", "NAME"], ["1", ["BRACKET", "STEEL"]]]})";

// Runs the three table actions from XML text against a drawing held as JSON and compares the sheet
// and origin of its tables afterwards. SetUp writes title.tbl to a temporary directory and stores
// the drawing; placeTable puts tables on it directly, run dispatches one action, and placements
// reads the result in list order, so expected values must follow the order in which the tables
// were added. Outcomes that leave no trace in the drawing are checked through the run log. Tests
// that loop over cases erase the table list themselves, because the fixture is set up once per
// test.
class DrawingTablesTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    tables_ = temp_.path() + "/tables";
    temp_.write("tables/title.tbl", kTitleTable);
    drawing_ = &zamtest::addThreeSheetDrawing();
  }
  // Dispatches one action element against the drawing, or against `model` when one is given. Name
  // and type stay PLAN and DRW in both cases, so for a part just the handle differs. The result is
  // the dispatcher's: 0 for an action that ran, even when its work failed, 1 or 2 for one held
  // back by its version or filter.
  int run(const std::u16string& xml, host::Model* model = nullptr) {
    ActionXml doc(xml);
    ProMdl handle = zamtest::handle(model ? *model : *drawing_);
    std::u16string name = u"PLAN", type = u"DRW";
    return zam::dispatchAction(doc.action(), &handle, name, type);
  }
  // `slots` is pasted in as raw attributes, numbered _0, _1 and so on, so its values must already
  // be fit for XML. The table is named without its ending: title stands for title.tbl in tables_.
  std::u16string addXml(const std::u16string& slots) {
    return u"<a type=\"addTable\" version=\"3\" forDRW=\"true\" tablename=\"title\" tablepath=\"" +
           zam::fromUtf8(tables_) + u"\" " + slots + u"/>";
  }
  // Needs the "tables" key to exist: operator[] on a const json does not insert a missing key, and
  // reading one is undefined. That is why tableCount and placements ask contains first.
  const json& tables() const { return drawing_->content["tables"]; }
  size_t tableCount() const { return drawing_->content.contains("tables") ? tables().size() : 0; }
  // Puts a table of the title form on `sheet` at `origin` (drawing coordinates).
  void placeTable(int sheet, double x, double y, json cells = nullptr) {
    // Starting from the text of the table file gives the same columns, rows and cells that
    // addTable would read. A null `cells` keeps the two title rows.
    json t = json::parse(kTitleTable);
    t.erase("format");
    // Ids count up from 1 within a test and are not reused after a table is deleted.
    t["id"] = nextId_++;
    t["displayed"] = true;
    t["segments"] = json::array({{{"sheet", sheet}, {"origin", {x, y, 0.0}}}});
    if (!cells.is_null()) t["cells"] = cells;
    if (!drawing_->content.contains("tables")) drawing_->content["tables"] = json::array();
    drawing_->content["tables"].push_back(t);
  }
  // Takes the first segment of a table as its place. A missing list and an empty one both give an
  // empty result, so a test need not know whether the key was ever created.
  std::vector<std::pair<int, std::vector<double>>> placements() const {
    std::vector<std::pair<int, std::vector<double>>> out;
    if (!drawing_->content.contains("tables")) return out;
    for (const auto& t : tables())
      out.push_back({t["segments"][0]["sheet"].get<int>(), t["segments"][0]["origin"].get<std::vector<double>>()});
    return out;
  }

  std::string tables_;
  host::Model* drawing_ = nullptr;
  int nextId_ = 1;
};

// The working directory as the plug-in reads it.
std::u16string workingDirectory() {
  // Zeroed first, so a call that writes nothing yields an empty string instead of stray
  // characters.
  ProPath path{};
  ProDirectoryCurrentGet(path);
  return path;
}

using Placements = std::vector<std::pair<int, std::vector<double>>>;

// The tables come slot by slot, and within a slot sheet by sheet. Negative positions count back
// from the right and upper edge of the sheet: -20 gives 420 - 20 = 400 and 297 - 20 = 277 on A3,
// but 297 - 20 = 277 and 210 - 20 = 190 on sheet 2, which is A4.
TEST_F(DrawingTablesTest, AddTableWithTwoSlotsOnThreeSheetsPlacesSix) {
  // The last table goes on sheet 3, so starting from sheet 2 lets the check below notice an action
  // that does not switch back.
  drawing_->content["currentSheet"] = 2;
  const std::u16string before = workingDirectory();
  EXPECT_EQ(run(addXml(u"posx_0=\"10\" posy_0=\"12\" fn_0=\"\" posx_1=\"-20\" posy_1=\"-20\" fn_1=\"\"")), 0);
  EXPECT_EQ(placements(), (Placements{{1, {10, 12, 0}},
                                      {2, {10, 12, 0}},
                                      {3, {10, 12, 0}},
                                      {1, {400, 277, 0}},
                                      {2, {277, 190, 0}},
                                      {3, {400, 277, 0}}}));
  for (const auto& t : tables()) {
    EXPECT_TRUE(t["displayed"].get<bool>());
    EXPECT_EQ(t["file"], "title.tbl");
  }
  EXPECT_EQ(workingDirectory(), before) << "the working directory is restored";
  EXPECT_EQ(drawing_->content["currentSheet"], 2) << "the current sheet is restored";
  const auto lines = zamtest::runLogLines();
  EXPECT_EQ(zamtest::linesEndingWith(lines, "Table is retrieved and displayed"), 6u);
  EXPECT_TRUE(hasLineEndingWith(lines, "Check Sheet 3 = 0"));
  EXPECT_TRUE(hasLineEndingWith(lines, "Sheet 3 is worked"));
}

// The number is read from the leading digits: "3rd" is 3, and "12abc" is 12, a sheet this drawing
// lacks, so nothing is placed. Zero, a negative number, an empty value and a missing attribute
// mean all sheets. Placeholders are filled in before the number is read.
TEST_F(DrawingTablesTest, AddTableSheetChoice) {
  const struct {
    std::u16string sheet;
    std::vector<int> sheets;
  } cases[] = {
      {u"sheet_0=\"2\"", {2}},       {u"sheet_0=\"0\"", {1, 2, 3}}, {u"sheet_0=\"-1\"", {1, 2, 3}},
      {u"sheet_0=\"\"", {1, 2, 3}},  {u"", {1, 2, 3}},             {u"sheet_0=\"3rd\"", {3}},
      {u"sheet_0=\"12abc\"", {}},      {u"sheet_0=\"\u00A7PLAN_SHEET\u00A7\"", {3}},
      {u"sheet_0=\"%NO_SUCH_PARAMETER%\"", {}},  // a failed substitution chooses no sheet
  };
  sys::setEnvironment("PLAN_SHEET", "3");
  for (const auto& c : cases) {
    // Tables from the previous case would otherwise be counted in this one.
    drawing_->content.erase("tables");
    run(addXml(u"posx_0=\"10\" posy_0=\"10\" fn_0=\"\" " + c.sheet));
    std::vector<int> sheets;
    for (const auto& p : placements()) sheets.push_back(p.first);
    EXPECT_EQ(sheets, c.sheets) << zam::toUtf8(c.sheet);
  }
  // The environment belongs to the whole process, so the variable would stay visible to tests that
  // run later.
  sys::unsetEnvironment("PLAN_SHEET");
}

// An empty fn accepts all three sheets while a missing fn accepts none, so the two must not be
// treated alike. The value no_format picks sheet 3, the one without a format.
TEST_F(DrawingTablesTest, AddTableFormatFilter) {
  const struct {
    std::u16string fn;
    std::vector<int> sheets;
  } cases[] = {
      {u"fn_0=\"\"", {1, 2, 3}},
      {u"", {}},  // a placing action without a format filter places nothing
      {u"fn_0=\"a4*\"", {2}},
      {u"fn_0=\"no_format\"", {3}},
  };
  for (const auto& c : cases) {
    drawing_->content.erase("tables");
    run(addXml(u"posx_0=\"10\" posy_0=\"10\" " + c.fn));
    std::vector<int> sheets;
    for (const auto& p : placements()) sheets.push_back(p.first);
    EXPECT_EQ(sheets, c.sheets) << zam::toUtf8(c.fn);
  }
}

TEST_F(DrawingTablesTest, AddTableFromProTableDirAndTheSheetTransform) {
  // Sheet 2 shows drawing coordinates at half size, moved by (5, 5).
  drawing_->content["sheets"][1]["transform"] = {{0.5, 0, 0, 0}, {0, 0.5, 0, 0}, {0, 0, 1, 0}, {5, 5, 0, 1}};
  // tablepath names this option between @ signs, so the directory comes from the session's
  // configuration and not from the action.
  host::session().configOptions[u"pro_table_dir"] = {zam::fromUtf8(tables_), true};
  const std::u16string before = workingDirectory();
  EXPECT_EQ(run(u"<a type=\"addTable\" version=\"3\" forDRW=\"true\" tablename=\"title\" "
                u"tablepath=\"@pro_table_dir@\" posx_0=\"105\" posy_0=\"55\" fn_0=\"\" sheet_0=\"2\"/>"),
            0);
  // The position is given as seen on the sheet but stored in drawing coordinates, so the transform
  // is undone: (105 - 5) / 0.5 = 200 and (55 - 5) / 0.5 = 100.
  EXPECT_EQ(placements(), (Placements{{2, {200, 100, 0}}}));
  EXPECT_EQ(workingDirectory(), before);
  EXPECT_TRUE(hasLineEndingWith(zamtest::runLogLines(), "Insert from PRO_TABLE_DIR"));
}

TEST_F(DrawingTablesTest, AddTableFailuresAreLoggedAndChangeNothing) {
  // A table that cannot be retrieved does not fail the action: the result is still 0, and the log
  // line with the toolkit's status is the sign of it.
  EXPECT_EQ(run(u"<a type=\"addTable\" version=\"3\" forDRW=\"true\" tablename=\"missing\" tablepath=\"" +
                zam::fromUtf8(tables_) + u"\" posx_0=\"10\" posy_0=\"10\" fn_0=\"\" sheet_0=\"1\"/>"),
            0);
  EXPECT_EQ(tableCount(), 0u);
  EXPECT_TRUE(hasLineEndingWith(zamtest::runLogLines(), "Failure while retrieving the table : -4"));

  // This time the table file exists and is retrieved; the error comes from the display step after
  // it, which has its own log line.
  host::injectFailure("ProDwgtableDisplay", PRO_TK_GENERAL_ERROR);
  run(addXml(u"posx_0=\"10\" posy_0=\"10\" fn_0=\"\" sheet_0=\"1\""));
  EXPECT_TRUE(hasLineEndingWith(zamtest::runLogLines(), "Table is can't be displayed"));
}

TEST_F(DrawingTablesTest, FrameVersionFilterAndModelsThatAreNoDrawing) {
  EXPECT_EQ(run(u"<a type=\"addTable\" version=\"2\" forDRW=\"true\" posx_0=\"1\" fn_0=\"\"/>"), 1);
  EXPECT_EQ(run(u"<a type=\"moveTable\" version=\"3\" forDRW=\"false\" nposx_0=\"1\"/>"), 2);
  EXPECT_TRUE(hasLineEndingWith(zamtest::runLogLines(), "Action canceled, because filter returns false"));
  EXPECT_EQ(tableCount(), 0u);

  // A part that passes the filter reaches the action itself, which must return 0 and leave the
  // working directory as it was, although a table path is given.
  host::Model& part = host::ModelBuilder(u"bracket", host::kPart).add();
  const std::u16string before = workingDirectory();
  EXPECT_EQ(run(u"<a type=\"addTable\" version=\"3\" forPRT=\"true\" tablename=\"title\" tablepath=\"" +
                    zam::fromUtf8(tables_) + u"\" posx_0=\"1\" posy_0=\"1\" fn_0=\"\"/>",
                &part),
            0);
  EXPECT_EQ(workingDirectory(), before);
  EXPECT_EQ(run(u"<a type=\"deleteTable\" version=\"3\" forPRT=\"true\" text_0=\"*\"/>", &part), 0);
}

// x and y are compared separately: the first table is off by 5 in both and matches, although its
// straight-line distance is about 7.07. For the second, 305.01 - 300 = 5.01 is too far. The new
// position counts from the edges of A3, giving 420 - 20 = 400 and 297 - 30 = 267.
TEST_F(DrawingTablesTest, MoveTableByPositionIsInclusiveAtFive) {
  placeTable(1, 100, 100);  // 5.0 from the position in x and y
  placeTable(1, 300, 100);  // 5.01 from it in x
  EXPECT_EQ(run(u"<a type=\"moveTable\" version=\"3\" forDRW=\"true\" posx_0=\"105\" posy_0=\"95\" "
                u"nposx_0=\"-20\" nposy_0=\"-30\"/>"),
            0);
  placeTable(1, 0, 0);
  EXPECT_EQ(run(u"<a type=\"moveTable\" version=\"3\" forDRW=\"true\" posx_0=\"305.01\" posy_0=\"100\" "
                u"nposx_0=\"1\" nposy_0=\"1\"/>"),
            0);
  EXPECT_EQ(placements(), (Placements{{1, {400, 267, 0}}, {1, {300, 100, 0}}, {1, {0, 0, 0}}}));
  const auto lines = zamtest::runLogLines();
  EXPECT_TRUE(hasLineEndingWith(lines, "found a table"));
  // The log shows the position as written in the action, then the one worked out from the sheet
  // size.
  EXPECT_TRUE(hasLineEndingWith(lines, "values x: -20.000000, y: -30.000000"));
  EXPECT_TRUE(hasLineEndingWith(lines, "set to recalc x: 400.000000, y: 267.000000"));
  EXPECT_TRUE(hasLineEndingWith(lines, "Table is moved"));
}

TEST_F(DrawingTablesTest, MoveTableByTextAndSheetChoice) {
  placeTable(1, 10, 10);
  placeTable(2, 10, 10);
  // json::array is spelled out because nlohmann reads a braced list of pairs that start with a
  // string as an object.
  placeTable(3, 10, 10, json::array({json::array({"POS", "NAME"}), json::array({"2", "PLATE"})}));
  // Text in any cell; sheet 2 only.
  run(u"<a type=\"moveTable\" version=\"3\" forDRW=\"true\" text_0=\"STEEL\" textc_0=\"*\" textr_0=\"*\" "
      u"sheet_0=\"2\" nposx_0=\"50\" nposy_0=\"60\"/>");
  EXPECT_EQ(placements(), (Placements{{1, {10, 10, 0}}, {2, {50, 60, 0}}, {3, {10, 10, 0}}}));
  // y is the row and x the column, both counted from 1, while lc is the line within the cell
  // counted from 0. STEEL is thus the second line of the cell in row 2, column 2.
  EXPECT_TRUE(hasLineEndingWith(zamtest::runLogLines(), "y:2, x:2, lc:1, STEEL"));

  // 0 is no sheet for moveTable; an empty sheet is every sheet, each table on its own.
  run(u"<a type=\"moveTable\" version=\"3\" forDRW=\"true\" text_0=\"POS\" sheet_0=\"0\" nposx_0=\"70\" nposy_0=\"70\"/>");
  EXPECT_EQ(placements(), (Placements{{1, {10, 10, 0}}, {2, {50, 60, 0}}, {3, {10, 10, 0}}}));
  run(u"<a type=\"moveTable\" version=\"3\" forDRW=\"true\" text_0=\"POS\" textc_0=\"1\" textr_0=\"1\" "
      u"sheet_0=\"\" nposx_0=\"-20\" nposy_0=\"-20\"/>");
  // The target is worked out for each table from its own sheet, so one slot sends the three tables
  // to two different points.
  EXPECT_EQ(placements(), (Placements{{1, {400, 277, 0}}, {2, {277, 190, 0}}, {3, {400, 277, 0}}}));

  // Either criterion moves a table: the one at (400, 277) of sheet 1 by position, the
  // one of sheet 3 by its text "PLATE".
  run(u"<a type=\"moveTable\" version=\"3\" forDRW=\"true\" posx_0=\"400\" posy_0=\"277\" fn_0=\"A3*\" "
      u"text_0=\"PLATE\" nposx_0=\"1\" nposy_0=\"2\"/>");
  EXPECT_EQ(placements(), (Placements{{1, {1, 2, 0}}, {2, {277, 190, 0}}, {3, {400, 277, 0}}}))
      << "sheet 3 has no format, so A3* keeps it out";
  // Without fn no sheet is kept out, unlike addTable, where a missing fn places nothing. The table
  // of sheet 1 already stands at (1, 2) and no longer fits; the one of sheet 3 fits by position as
  // well as by text.
  run(u"<a type=\"moveTable\" version=\"3\" forDRW=\"true\" posx_0=\"400\" posy_0=\"277\" "
      u"text_0=\"PLATE\" nposx_0=\"1\" nposy_0=\"2\"/>");
  EXPECT_EQ(placements(), (Placements{{1, {1, 2, 0}}, {2, {277, 190, 0}}, {3, {1, 2, 0}}}));
}

// The slot asks for POS in row 1 and any column. The second table has it in row 2 and stays; the
// third has PO* in row 1 and stays too, so a star in a cell is no wildcard.
TEST_F(DrawingTablesTest, DeleteTableByCellTextOfARow) {
  placeTable(1, 10, 10);                                                   // row 1: POS, NAME
  placeTable(2, 10, 10, json::array({json::array({"1", "BRACKET"}), json::array({"POS", ""})}));
  placeTable(3, 10, 10, json::array({json::array({"X", "PO*"})}));
  run(u"<a type=\"deleteTable\" version=\"3\" forDRW=\"true\" text_0=\"POS\" textc_0=\"*\" textr_0=\"1\"/>");
  EXPECT_EQ(placements(), (Placements{{2, {10, 10, 0}}, {3, {10, 10, 0}}}));
  const auto lines = zamtest::runLogLines();
  EXPECT_TRUE(hasLineEndingWith(lines, "y:1, x:1, lc:0, POS"));
  EXPECT_TRUE(hasLineEndingWith(lines, "Table is deleted"));
}

TEST_F(DrawingTablesTest, DeleteTableByPositionCountsFromTheEdgeOfTheTablesOwnSheet) {
  placeTable(1, 277, 190);  // sheet 1 is A3: -20, -20 is (400, 277) there, not here
  placeTable(1, 400, 277);
  placeTable(2, 277, 190);  // sheet 2 is A4: -20, -20 is (277, 190)
  run(u"<a type=\"deleteTable\" version=\"3\" forDRW=\"true\" posx_0=\"-20\" posy_0=\"-20\"/>");
  // One slot without a sheet removes a table from sheet 1 and another from sheet 2. The A3 table
  // at (277, 190) survives although the same numbers matched on A4.
  EXPECT_EQ(placements(), (Placements{{1, {277, 190, 0}}}));

  // With a sheet given only that sheet's tables are looked at.
  placeTable(3, 400, 277);
  placeTable(1, 400, 277);
  run(u"<a type=\"deleteTable\" version=\"3\" forDRW=\"true\" posx_0=\"-20\" posy_0=\"-20\" sheet_0=\"3\"/>");
  // Sheet 1 has a table at the very same place, which stays because sheet_0 narrows the search to
  // sheet 3.
  EXPECT_EQ(placements(), (Placements{{1, {277, 190, 0}}, {1, {400, 277, 0}}}));
}

TEST_F(DrawingTablesTest, DeleteFailureIsLoggedAndTheTableStays) {
  placeTable(1, 10, 10);
  // The table is found but the toolkit refuses to delete it. The action still returns 0, so the
  // log and the table count are what show the failure.
  host::injectFailure("ProDwgtableDelete", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(u"<a type=\"deleteTable\" version=\"3\" forDRW=\"true\" posx_0=\"10\" posy_0=\"10\"/>"), 0);
  EXPECT_EQ(tableCount(), 1u);
  EXPECT_TRUE(hasLineEndingWith(zamtest::runLogLines(), "Can't delete the table"));
}

TEST_F(DrawingTablesTest, ASlotWithoutItsOpeningAttributeIsSkipped) {
  placeTable(1, 10, 10);
  // A move slot is opened by nposx; nposy alone does not start one, even though the position fits
  // the table exactly.
  run(u"<a type=\"moveTable\" version=\"3\" forDRW=\"true\" posx_0=\"10\" posy_0=\"10\" nposy_0=\"50\"/>");
  // Slot 0 has neither posx nor text and is skipped. Slot 1 is opened by posx_1, and its missing
  // posy counts as 0, which is 10 away from the table in y and beyond the tolerance of 5.
  run(u"<a type=\"deleteTable\" version=\"3\" forDRW=\"true\" posx_1=\"10\" posy_0=\"10\" textc_0=\"*\"/>");
  EXPECT_EQ(placements(), (Placements{{1, {10, 10, 0}}})) << "slot 1 asks for (10, 0)";
  // Empty strings must not be read as position 0 or as a text that fits any cell.
  run(u"<a type=\"deleteTable\" version=\"3\" forDRW=\"true\" text_0=\"\" posx_0=\"\"/>");
  EXPECT_EQ(tableCount(), 1u) << "empty criteria select nothing";
}

}  // namespace
