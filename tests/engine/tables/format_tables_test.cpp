// The model index of sheet-format tables: the scan of one cell line, the two table
// visits and their records, and the temporary table that names drawing model N.
#include "engine/tables/format_tables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "session/builder.h"
#include "session/session.h"
#include "support/run_log_reader.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using zamtest::linesEndingWith;
using zamtest::runLogLines;

struct ScanCase {
  std::u16string line;
  std::optional<int> index;
  bool refused;
};

TEST(FormatIndexScan, DigitsAfterTheSecondColonUpToTheClosingBrace) {
  const std::u16string many(40, u'7');
  const ScanCase cases[] = {
      {u"{a:b:12}", 12, false},
      {u"{0:@model_name:2}", 2, false},
      // A letter after two colons sets the count back: the 2 is read, the 3 is not.
      {u"{0:x:2y:3}", 2, false},
      // Digits collected before a reset stay; two new colons collect more.
      {u"a::1x::2", 12, false},
      {u"a:b:c:7", std::nullopt, false},
      {u"x:y:5}:z:6", 5, false},
      {u"}::5", std::nullopt, false},
      {u"no colons 42", std::nullopt, false},
      {u"", std::nullopt, false},
      // Letters in the index end it where they stand; "x2" gives no index at all.
      {u"{0:@model_name:x2}", std::nullopt, false},
      // Too many digits, or a number beyond int, is refused whole, never cut.
      {u"::" + many, std::nullopt, true},
      {u"::99999999999", std::nullopt, true},
      {u"::2147483647", 2147483647, false},
  };
  for (const auto& c : cases) {
    const zam::FormatIndexScan scan = zam::scanFormatIndexLine(c.line);
    EXPECT_EQ(scan.index, c.index) << std::string(c.line.begin(), c.line.end());
    EXPECT_EQ(scan.refused, c.refused) << std::string(c.line.begin(), c.line.end());
  }
}

// A drawing of BOLT and NUT with two sheets; tables are added per test.
class FormatTablesTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    host::ModelBuilder(u"bolt", host::kPart).add();
    host::ModelBuilder(u"nut", host::kPart).add();
    drawing_ = &host::ModelBuilder(u"plan", host::kDrawing)
                    .content("sheets", json::array({{{"size", "A3"}}, {{"size", "A3"}}}))
                    .content("models", json::array({{{"name", "BOLT"}, {"type", "part"}},
                                                    {{"name", "NUT"}, {"type", "part"}}}))
                    .add();
  }
  ProDrawing handle() { return reinterpret_cast<ProDrawing>(drawing_); }
  void addTable(int sheet, bool fromFormat, json cells) {
    if (!drawing_->content.contains("tables")) drawing_->content["tables"] = json::array();
    json& list = drawing_->content["tables"];
    list.push_back({{"id", static_cast<int>(list.size()) + 1},
                    {"fromFormat", fromFormat},
                    {"segments", json::array({{{"sheet", sheet}, {"origin", {0.0, 0.0, 0.0}}}})},
                    {"columns", {20, 20}},
                    {"rows", {8}},
                    {"cells", std::move(cells)}});
  }
  size_t tableCount() const {
    return drawing_->content.contains("tables") ? drawing_->content["tables"].size() : 0;
  }
  host::Model* drawing_ = nullptr;
};

TEST_F(FormatTablesTest, IndexesTwoAndThreeGiveOneConflictAndTablesNotFromTheFormatAreNotRead) {
  addTable(1, true, json::array({json::array({"{0:@model_name:2}", "SCALE"})}));
  addTable(1, true, json::array({json::array({nullptr, "{0:@model_name:3}"})}));
  // Not from the format: its index would be a second conflict.
  addTable(1, false, json::array({json::array({"{0:@model_name:4}"})}));
  zam::ModelIndexRecord& record = zam::formatModelIndex();
  record.reset();
  ProDrawingTableVisit(handle(), zam::findFormatModelIndex, nullptr, nullptr);
  EXPECT_EQ(record.index, 2);
  EXPECT_EQ(record.conflicts, 1);
  EXPECT_FALSE(record.single());

  // The same index twice is no conflict.
  drawing_->content["tables"].erase(1);
  addTable(2, true, json::array({json::array({"{0:@model_name:2}"})}));
  record.reset();
  ProDrawingTableVisit(handle(), zam::findFormatModelIndex, nullptr, nullptr);
  EXPECT_TRUE(record.single());
  EXPECT_EQ(record.index, 2);
}

TEST_F(FormatTablesTest, SheetSearchReadsOnlyTheCurrentSheetAndLogsWhatItCollects) {
  // A list of lines keeps the line feed inside its one line.
  addTable(1, true, json::array({json::array({json::array({"{0:@a\n:12}"})})}));
  addTable(2, true, json::array({json::array({"{0:@model_name:3}"})}));
  drawing_->content["currentSheet"] = 1;
  zam::ModelIndexRecord& record = zam::sheetFormatModelIndex();
  record.reset();
  ProDrawingTableVisit(handle(), zam::findSheetFormatModelIndex, nullptr, nullptr);
  EXPECT_TRUE(record.single());
  EXPECT_EQ(record.index, 12);
  // One line per digit, the line feed written as backslash and n.
  EXPECT_EQ(linesEndingWith(runLogLines(), " {0:@a\\n:12}"), 2u);
  EXPECT_EQ(linesEndingWith(runLogLines(), " Number : 12"), 1u);
}

TEST_F(FormatTablesTest, TheTemporaryTableNamesModelNAndIsDeletedOnEveryRoad) {
  addTable(1, true, json::array());
  const std::optional<zam::DrawingModelReference> nut = zam::resolveDrawingModelIndex(handle(), 2);
  ASSERT_TRUE(nut);
  EXPECT_EQ(nut->name, u"NUT");
  EXPECT_EQ(nut->type, u"PART");
  EXPECT_EQ(tableCount(), 1u);

  // Reading the cell back fails: no answer, and the table still goes.
  host::injectFailure("ProDwgtableCelltextGet", PRO_TK_GENERAL_ERROR);
  EXPECT_FALSE(zam::resolveDrawingModelIndex(handle(), 1));
  EXPECT_EQ(tableCount(), 1u);
  // Writing the second text fails.
  host::injectFailure("ProDwgtableTextEnter", PRO_TK_GENERAL_ERROR, 1, 1);
  EXPECT_FALSE(zam::resolveDrawingModelIndex(handle(), 1));
  EXPECT_EQ(tableCount(), 1u);
  // The table cannot be made.
  host::injectFailure("ProDrawingTableCreate", PRO_TK_GENERAL_ERROR);
  EXPECT_FALSE(zam::resolveDrawingModelIndex(handle(), 1));
  EXPECT_EQ(tableCount(), 1u);
  EXPECT_EQ(linesEndingWith(runLogLines(), " table creation failure"), 1u);
  // A model the drawing lacks is shown as written.
  const auto missing = zam::resolveDrawingModelIndex(handle(), 7);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->name, u"&model_name:7");
  EXPECT_EQ(tableCount(), 1u);
}

}  // namespace
