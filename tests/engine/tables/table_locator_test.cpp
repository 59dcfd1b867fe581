// The locator and cell position that the table-cell parameter action and the
// table-cell report share: how a locator splits, which form it takes, what it logs, and
// which tables of a drawing it finds.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/tables/table_locator.h"
#include "foundation/text/text.h"
#include "session/builder.h"
#include "session/session.h"
#include "support/run_log_reader.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using zam::LocatorForm;
using zamtest::contains;
using zamtest::countOf;

class TableLocatorTest : public zamtest::LoggedTest {
 protected:
  // Lines of the run log written since the last call.
  std::vector<std::string> newLines() {
    const auto all = zamtest::runLogLines();
    std::vector<std::string> out(all.begin() + static_cast<long>(std::min(seen_, all.size())), all.end());
    seen_ = all.size();
    return out;
  }
  size_t seen_ = 0;
};

TEST_F(TableLocatorTest, SplitFormAndLogOfEachLocator) {
  const struct {
    const char16_t* text;
    std::array<const char16_t*, 4> parts;
    int colons;
    int exclamations;
    LocatorForm form;
    const char* log;  // "" for none
  } cases[] = {
      {u"2::1::Material*", {u"2", u"1", u"Material*", u""}, 3, 1, LocatorForm::kColon, ""},
      // The two-part form is valid: no parse error, although neither count reaches 3.
      {u"100!!50", {u"100", u"50", u"", u""}, 1, 2, LocatorForm::kExclamation, ""},
      {u"100!!50!!0.5", {u"100", u"50", u"0.5", u""}, 1, 3, LocatorForm::kExclamation, ""},
      {u"abc", {u"abc", u"", u"", u""}, 1, 1, LocatorForm::kNone, "Can't parse line"},
      // A fourth colon part is no colon form.
      {u"1::2::3::4", {u"1", u"2", u"3", u"4"}, 4, 1, LocatorForm::kNone, "Can't parse line"},
      // "!!" numbers its part by its own count: "a" replaces parts[0] and the rest lands in
      // parts[2], so the colon form's row reads "a" (see the match test).
      {u"1::2::a!!b", {u"a", u"2", u"b", u""}, 3, 2, LocatorForm::kColon, ""},
      // The scan ends at the fourth "!!": what follows is not read.
      {u"1!!2!!3!!4!!5", {u"1", u"2", u"3", u"4"}, 0, 4, LocatorForm::kExclamation, ""},
      // A trailing separator closes the last part itself.
      {u"1::2::", {u"1", u"2", u"", u""}, 2, 0, LocatorForm::kNone, "Can't parse line"},
  };
  for (const auto& c : cases) {
    const std::string label = zam::toUtf8(c.text);
    const zam::TableLocator l = zam::splitTableLocator(c.text);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(l.parts[i], c.parts[i]) << label << " part " << i;
    EXPECT_EQ(l.colonCount, c.colons) << label;
    EXPECT_EQ(l.exclamationCount, c.exclamations) << label;
    EXPECT_EQ(l.form(), c.form) << label;
    newLines();
    const zam::TableSearch search(c.text, zam::CellPosition{1, 1, 0});
    const auto lines = newLines();
    if (*c.log) {
      EXPECT_TRUE(contains(lines, std::string("(ERR)")) && contains(lines, c.log)) << label;
    } else {
      EXPECT_TRUE(lines.empty()) << label << ": " << (lines.empty() ? "" : lines[0]);
    }
    EXPECT_EQ(search.canMatch(), c.form != LocatorForm::kNone) << label;
  }
}

TEST_F(TableLocatorTest, CellPositions) {
  const struct {
    const char16_t* text;
    int row, column, line;
  } cases[] = {{u"3:2", 3, 2, 0},   {u"3:2:1", 3, 2, 1},     {u"3:2:1:4", 3, 2, 4}, {u"0:2", 0, 2, 0},
               {u" 3: 2", 3, 2, 0}, {u"12", 12, 0, 0},       {u"x:y", 0, 0, 0},     {u"", 0, 0, 0},
               {u"3:2:", 3, 2, 0},  {u"99999999999:1", 2147483647, 1, 0}};
  for (const auto& c : cases) {
    const zam::CellPosition p = zam::readCellPosition(c.text);
    EXPECT_EQ(p.row, c.row) << zam::toUtf8(c.text);
    EXPECT_EQ(p.column, c.column) << zam::toUtf8(c.text);
    EXPECT_EQ(p.line, c.line) << zam::toUtf8(c.text);
  }
}

TEST_F(TableLocatorTest, OriginsLieStrictlyInsideTheTolerance) {
  EXPECT_TRUE(zam::withinOpenTolerance(103, 100, 5));
  EXPECT_FALSE(zam::withinOpenTolerance(105, 100, 5));
  EXPECT_FALSE(zam::withinOpenTolerance(95, 100, 5));
  EXPECT_FALSE(zam::withinOpenTolerance(100, 100, 0)) << "a tolerance of 0 finds nothing";
  EXPECT_FALSE(zam::withinOpenTolerance(100, 100, -1));
}

// Three tables on sheet 1 of a drawing; each shows in row 2, column 1 the text given.
class TableMatchTest : public TableLocatorTest {
 protected:
  void SetUp() override {
    TableLocatorTest::SetUp();
    json tables = json::array();
    const struct {
      double x, y;
      json searchCell;
    } placed[] = {{103, 52, "Material"}, {105, 50, json::array({"MATERIAL", " S235"})}, {100.3, 49.8, "Finish"}};
    int id = 1;
    for (const auto& p : placed)
      tables.push_back({{"id", id++},
                        {"displayed", true},
                        {"columns", {20, 20}},
                        {"rows", {8, 8}},
                        {"segments", json::array({{{"sheet", 1}, {"origin", {p.x, p.y, 0.0}}}})},
                        {"cells", json::array({json::array({"TITLE", ""}), json::array({p.searchCell, "x"})})}});
    drawing_ = reinterpret_cast<ProDrawing>(&host::ModelBuilder(u"plan", host::kDrawing)
                                                 .content("sheets", json::array({{{"size", "A3"}}}))
                                                 .content("tables", tables)
                                                 .add());
  }
  std::vector<int> found(const std::u16string& locator, const std::u16string& cell = u"1:1") {
    const zam::TableSearch search(locator, zam::readCellPosition(cell));
    std::vector<int> ids;
    const auto tables = zam::collectDrawingTables(drawing_);
    for (const auto& t : *tables)
      if (search.matches(t)) ids.push_back(t.id);
    return ids;
  }
  ProDrawing drawing_ = nullptr;
};

TEST_F(TableMatchTest, WhichTablesALocatorFinds) {
  const struct {
    const char16_t* locator;
    const char16_t* cell;
    std::vector<int> ids;
    const char* log;  // a line the search writes, "" for no error
  } cases[] = {
      {u"100!!50", u"1:1", {1, 3}, ""},             // (105, 50) lies exactly 5 away: not found
      {u"100!!50!!0.5", u"1:1", {3}, ""},           // the tolerance narrowed
      {u"100!!50!!5.0001", u"1:1", {1, 2, 3}, ""},
      {u"2::1::Material*", u"1:1", {1, 2}, ""},     // the lines of a cell joined, no case
      {u"2::1::/^MATERIAL S/", u"1:1", {2}, ""},
      {u"2::1::/[/", u"1:1", {}, "is no valid regular expression"},
      {u"1::2::a!!b", u"1:1", {}, "Row and/or Col can't be 0"},
      {u"0::1::Material", u"1:1", {}, "Row and/or Col can't be 0"},
      {u"9::1::Material", u"1:1", {}, ""},          // a search cell outside the table
      {u"100!!50", u"0:2", {}, "Can't parse cellcol or cellrow"},
      {u"abc", u"1:1", {}, "Can't parse line"},
  };
  for (const auto& c : cases) {
    const std::string label = zam::toUtf8(c.locator) + " " + zam::toUtf8(c.cell);
    newLines();
    EXPECT_EQ(found(c.locator, c.cell), c.ids) << label;
    const auto lines = newLines();
    if (*c.log) {
      EXPECT_TRUE(contains(lines, c.log)) << label;
    } else {
      EXPECT_FALSE(contains(lines, "(ERR)")) << label;
    }
  }
}

TEST_F(TableMatchTest, EachTriedTableSaysWhichFormIsTried) {
  newLines();
  found(u"100!!50");
  EXPECT_EQ(countOf(newLines(), "Found a table with ! separated"), 3u);
  found(u"2::1::Finish");
  EXPECT_EQ(countOf(newLines(), "Found a table with colon separated"), 3u);
}

TEST_F(TableMatchTest, FailedReadsPassOnlyThatTable) {
  host::injectFailure("ProDwgtableInfoGet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(found(u"100!!50"), std::vector<int>{3});
  host::injectFailure("ProDwgtableCelltextGet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(found(u"2::1::Material*"), std::vector<int>{2});
  host::injectFailure("ProDrawingTablesCollect", PRO_TK_GENERAL_ERROR);
  ProError status = PRO_TK_NO_ERROR;
  EXPECT_FALSE(zam::collectDrawingTables(drawing_, &status).has_value());
  EXPECT_EQ(status, PRO_TK_GENERAL_ERROR);
}

TEST_F(TableMatchTest, SheetOfATableAndTheCurrentSheet) {
  auto& model = *reinterpret_cast<host::Model*>(drawing_);
  model.content["sheets"].push_back({{"size", "A4"}});
  model.content["tables"][1]["segments"][0]["sheet"] = 2;
  model.content["currentSheet"] = 2;
  const auto tables = *zam::collectDrawingTables(drawing_);
  EXPECT_EQ(zam::tableSheet(tables[0]), 1);
  EXPECT_EQ(zam::tableSheet(tables[1]), 2);
  EXPECT_FALSE(zam::isOnCurrentSheet(drawing_, 1, true));
  EXPECT_TRUE(zam::isOnCurrentSheet(drawing_, 2, false));
  EXPECT_TRUE(zam::isOnCurrentSheet(drawing_, -1, true));
  EXPECT_FALSE(zam::isOnCurrentSheet(drawing_, -1, false));
  host::injectFailure("ProDwgtableSegSheetGet", PRO_TK_GENERAL_ERROR, 2);
  EXPECT_EQ(zam::tableSheet(tables[1]), -1);
}

}  // namespace
