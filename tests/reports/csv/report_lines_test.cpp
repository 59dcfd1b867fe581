// reportWriteLines and reportUniversal on an open report.
#include <gtest/gtest.h>

#include "foundation/messages/runlog.h"
#include "support/report_test_support.h"
#include "session/builder.h"

namespace {

using Cell = std::optional<std::u16string>;
using zamtest::logHas;

// Every test starts with one open report R and one part in the session. The actions reach the
// report by its name, while the tests read it through report_, so both work on the same object.
class ReportLinesTest : public zamtest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    report_ = &zam::getOpenReports().createReport(u"R");
    part_ = reinterpret_cast<ProMdl>(&host::ModelBuilder(u"p", host::kPart).add());
  }
  // The filter elements become children of the action, and the result is the action's status, not
  // the filter's outcome. That outcome shows only in the cell, as "yes" or "no".
  int universal(const std::u16string& title, const std::u16string& filter) {
    return run(u"<a type=\"reportUniversal\" version=\"4\" reporter=\"R\" forPRT=\"true\" title=\"" +
                   title + u"\" trueissue=\"yes\" falseissue=\"no\">" + filter + u"</a>",
               part_);
  }
  zam::CsvReport* report_ = nullptr;
  ProMdl part_ = nullptr;
};

// The second action finds the row begun by the first still empty and adds none, so the count is 2,
// not 3, and the next value lands in row 1.
TEST_F(ReportLinesTest, WriteLinesTwiceStartsOneRow) {
  report_->setCell(u"k", u"1");
  const std::u16string lines = u"<a type=\"reportWriteLines\" version=\"3\" reporter=\"R\" forPRT=\"true\"/>";
  ASSERT_EQ(run(lines, part_), 0);
  ASSERT_EQ(run(lines, part_), 0);
  report_->setCell(u"k", u"2");
  EXPECT_EQ(report_->rowCount(), 2);
  EXPECT_EQ(report_->cell(1, u"k"), u"2");
  EXPECT_EQ(run(u"<a type=\"reportWriteLines\" version=\"4\" reporter=\"R\"/>", part_), 1);
}

TEST_F(ReportLinesTest, UniversalWritesTheIssueOfItsFilter) {
  ASSERT_EQ(universal(u"First", u"<reportFilter forPRT=\"true\"/>"), 0);
  EXPECT_EQ(report_->cell(0, u"universal"), u"yes");
  // The same prefix: the same column, its first title, the later value.
  ASSERT_EQ(universal(u"Second", u"<reportFilter forPRT=\"false\"/><reportFilter forASM=\"true\"/>"), 0);
  // Neither filter accepts a part, so "no" replaces "yes" in row 0.
  EXPECT_EQ(report_->cell(0, u"universal"), u"no");
  EXPECT_EQ(report_->columnTitles(), std::vector<std::u16string>{u"First"});
  // Inside a group: a column of its own.
  zam::pushIndent(u"- G1 ");
  ASSERT_EQ(universal(u"Grouped", u"<reportFilter forPRT=\"true\"/>"), 0);
  // The indent outlives the action, so it is popped with the same text.
  zam::popIndent(u"- G1 ");
  EXPECT_EQ(report_->cell(0, u"- G1 universal"), u"yes");
}

TEST_F(ReportLinesTest, UniversalWithoutFilterKeepsAnEmptyColumn) {
  ASSERT_EQ(universal(u"T", u""), 0);
  EXPECT_TRUE(logHas("XML Structure for filter definition can't be found"));
  EXPECT_EQ(report_->columnKeys(), std::vector<std::u16string>{u"universal"});
  // No value at all, which differs from a cell set to an empty string.
  EXPECT_EQ(report_->cell(0, u"universal"), std::nullopt);
}

}  // namespace
