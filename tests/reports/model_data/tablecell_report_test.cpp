// reportTablecell on an open report: which tables each column reads, how their cell
// texts are put together, the column keys and titles, and what bad slots do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "support/report_test_support.h"
#include "session/builder.h"

namespace {

using nlohmann::json;
using Cell = std::optional<std::u16string>;
using zamtest::logHas;

// Table 1 on sheet 1 at (103, 52) and table 2 on sheet 2 at (200, 50), each titled in
// row 1, column 1; row 2, column 3 holds two lines in table 1 and one in table 2; row 2,
// column 2 of table 2 names the drawing's model.
class TablecellReportTest : public zamtest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    report_ = &zam::getOpenReports().createReport(u"R");
    host::ModelBuilder(u"bolt", host::kPart).add();
    const json tables = json::parse(R"([
      {"id": 1, "displayed": true, "columns": [10, 10, 10], "rows": [8, 8],
       "segments": [{"sheet": 1, "origin": [103, 52, 0]}],
       "cells": [["Title A", "", ""], ["", "", ["A1", "say \"2\""]]]},
      {"id": 2, "displayed": true, "columns": [10, 10, 10], "rows": [8, 8],
       "segments": [{"sheet": 2, "origin": [200, 50, 0]}],
       "cells": [["Title B", "", ""], ["", "&model_name", "B1"]]}])");
    drawing_ = &host::ModelBuilder(u"plan", host::kDrawing)
                    .content("sheets", json::array({{{"size", "A3"}}, {{"size", "A3"}}}))
                    .content("currentSheet", 1)
                    .content("models", json::array({{{"name", "BOLT"}, {"type", "part"}}}))
                    .content("tables", tables)
                    .add();
  }
  int report(const std::u16string& attributes) {
    return run(u"<a type=\"reportTablecell\" version=\"3\" reporter=\"R\" forDRW=\"true\" " + attributes + u"/>",
               reinterpret_cast<ProMdl>(drawing_));
  }
  void freshLog() {
    zam::resetRunLog();
    zam::getSettings().logFileName = zam::fromUtf8(temp_.file("case" + std::to_string(++logs_) + ".log"));
  }
  zam::CsvReport* report_ = nullptr;
  host::Model* drawing_ = nullptr;
  int logs_ = 0;
};

TEST_F(TablecellReportTest, TextsOfTheTablesFoundPutTogether) {
  const struct {
    std::u16string switches;
    std::u16string text;
  } cases[] = {
      {u"", u"A1\nsay \"2\"\nB1\n"},
      {u"nolinebreaks=\"true\"", u"A1say \"2\"B1"},
      {u"ss=\"true\"", u"1: A1\nsay \"2\"\n2: B1\n"},
      {u"ss=\"true\" asText=\"true\"", u"1: \nA1\nsay \"2\"\n2: \nB1\n"},
      {u"ss=\"true\" nolinebreaks=\"true\"", u"1: A1say \"2\"2: B1"},
      {u"quoterepl=\"true\"", u"A1\nsay ''2''\nB1\n"},
      {u"onlyfirsttable=\"true\"", u"A1\nsay \"2\"\n"},
      {u"onlyOnCurrentSheet=\"true\"", u"A1\nsay \"2\"\n"},
      // A switch is on only when it is exactly "true".
      {u"nolinebreaks=\"TRUE\" ss=\"1\"", u"A1\nsay \"2\"\nB1\n"},
  };
  for (const auto& c : cases) {
    zam::getOpenReports().clear();
    report_ = &zam::getOpenReports().createReport(u"R");
    ASSERT_EQ(report(u"cell0_3=\"1::1::Title*\" cell1_3=\"2:3\" " + c.switches), 0);
    EXPECT_EQ(report_->columnKeys(), std::vector<std::u16string>{u"reportTablecell-3"});
    EXPECT_EQ(report_->columnTitles(), std::vector<std::u16string>{u"1::1::Title*--2:3"});
    EXPECT_EQ(report_->cell(0, u"reportTablecell-3"), Cell(c.text)) << zam::toUtf8(c.switches);
  }
  drawing_->content["currentSheet"] = 2;
  ASSERT_EQ(report(u"cell0_0=\"1::1::Title*\" cell1_0=\"2:3\" onlyOnCurrentSheet=\"true\""), 0);
  EXPECT_EQ(report_->cell(0, u"reportTablecell-0"), Cell(u"B1\n"));
}

TEST_F(TablecellReportTest, ShownOrFullText) {
  ASSERT_EQ(report(u"cell0_0=\"1::1::Title B\" cell1_0=\"2:2\" cell2_0=\"Model\""), 0);
  EXPECT_EQ(report_->cell(0, u"reportTablecell-0"), Cell(u"&model_name\n"));
  ASSERT_EQ(report(u"cell0_1=\"1::1::Title B\" cell1_1=\"2:2\" cell2_1=\"Model\" asText=\"true\""), 0);
  EXPECT_EQ(report_->cell(0, u"reportTablecell-1"), Cell(u"BOLT\n"));
}

TEST_F(TablecellReportTest, SlotsKeysAndTitles) {
  // Slot 7 has a search but no cell: no column 7; slot 8 after it still counts, with
  // its own title; slot 9's cell of row 0 gives a column with an empty cell.
  freshLog();
  ASSERT_EQ(report(u"cell0_7=\"1::1::Title*\" cell2_7=\"Seven\" cell0_8=\"100!!50\" cell1_8=\"2:3\" "
                   u"cell2_8=\"Eight\" cell0_9=\"100!!50\" cell1_9=\"0:3\" cell0_99=\"200!!50\" cell1_99=\"2:3\""),
            0);
  EXPECT_EQ(report_->columnKeys(), (std::vector<std::u16string>{u"reportTablecell-8", u"reportTablecell-9",
                                                                u"reportTablecell-99"}));
  EXPECT_EQ(report_->columnTitles(), (std::vector<std::u16string>{u"Eight", u"100!!50--0:3", u"200!!50--2:3"}));
  EXPECT_EQ(report_->cell(0, u"reportTablecell-8"), Cell(u"A1\nsay \"2\"\n"));
  EXPECT_EQ(report_->cell(0, u"reportTablecell-9"), Cell(u""));
  EXPECT_EQ(report_->cell(0, u"reportTablecell-99"), Cell(u"B1\n"));
  EXPECT_TRUE(logHas("Can't parse cellcol or cellrow"));
  // The two-part form is a valid locator.
  EXPECT_FALSE(logHas("Can't parse line"));

  // Inside a group the keys carry the group's prefix.
  zam::pushIndent(u"- G1 ");
  ASSERT_EQ(report(u"cell0_0=\"100!!50\" cell1_0=\"2:3\""), 0);
  zam::popIndent(u"- G1 ");
  EXPECT_EQ(report_->cell(0, u"- G1 reportTablecell-0"), Cell(u"A1\nsay \"2\"\n"));
}

TEST_F(TablecellReportTest, BadLocatorsAndFailingReads) {
  const struct {
    std::u16string slot;
    const char* log;
  } cases[] = {
      {u"cell0_0=\"Title\" cell1_0=\"2:3\"", "Can't parse line"},
      {u"cell0_0=\"1::1::/[/\" cell1_0=\"2:3\"", "is no valid regular expression"},
      {u"cell0_0=\"0::1::Title*\" cell1_0=\"2:3\"", "Row and/or Col can't be 0"},
  };
  for (const auto& c : cases) {
    zam::getOpenReports().clear();
    report_ = &zam::getOpenReports().createReport(u"R");
    freshLog();
    ASSERT_EQ(report(c.slot), 0);
    EXPECT_EQ(report_->cell(0, u"reportTablecell-0"), Cell(u"")) << zam::toUtf8(c.slot);
    EXPECT_TRUE(logHas(c.log)) << zam::toUtf8(c.slot);
  }
  // A failing collection leaves the column out; a failing cell read only that table.
  zam::getOpenReports().clear();
  report_ = &zam::getOpenReports().createReport(u"R");
  host::injectFailure("ProDrawingTablesCollect", PRO_TK_GENERAL_ERROR);
  host::injectFailure("ProDwgtableCelltextGet", PRO_TK_GENERAL_ERROR, 1, 1);
  ASSERT_EQ(report(u"cell0_0=\"1::1::Title*\" cell1_0=\"2:3\" cell0_1=\"1::1::Title*\" cell1_1=\"2:3\""), 0);
  EXPECT_EQ(report_->columnKeys(), std::vector<std::u16string>{u"reportTablecell-1"});
  EXPECT_EQ(report_->cell(0, u"reportTablecell-1"), Cell(u"B1\n"));
  // A drawing without tables: no columns.
  drawing_->content.erase("tables");
  ASSERT_EQ(report(u"cell0_2=\"1::1::Title*\" cell1_2=\"2:3\""), 0);
  EXPECT_EQ(report_->columnKeys(), std::vector<std::u16string>{u"reportTablecell-1"});
}

TEST_F(TablecellReportTest, LongTextsAreCutWhereTheyAreRead) {
  // A search attribute is read as its first 259 characters, a search cell's text as its
  // first 779; the copied cell text is never cut.
  auto& cells = drawing_->content["tables"][0]["cells"];
  cells[0][0] = std::string(1000, 'T');
  cells[1][2] = std::string(5000, 'x');
  const std::u16string longSearch = u"1::1::" + std::u16string(252, u'T') + u"*" + std::u16string(50, u'Q');
  ASSERT_EQ(report(u"cell0_0=\"" + longSearch + u"\" cell1_0=\"2:3\" cell2_0=\"T\""), 0);
  EXPECT_EQ(report_->cell(0, u"reportTablecell-0"), Cell(std::u16string(5000, u'x') + u"\n"));
  ASSERT_EQ(report(u"cell0_1=\"1::1::/^T{779}$/\" cell1_1=\"2:3\""), 0);
  EXPECT_EQ(report_->cell(0, u"reportTablecell-1"), Cell(std::u16string(5000, u'x') + u"\n"));
}

}  // namespace
