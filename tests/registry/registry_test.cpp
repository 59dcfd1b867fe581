#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "foundation/text/text.h"
#include "registry/registry.h"
#include "support/test_support.h"

namespace {

// A row of registry/actions.def as its text gives it: the macro, the type and the chain.
struct DefinedRow {
  std::string macro;
  std::string type;
  std::string chain;
  bool operator==(const DefinedRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DefinedRow& row) {
  return out << row.macro << "(" << row.type << ", " << row.chain << ")";
}

// Every row of the table's source in its order; a row may go on over further lines,
// and the comments that show the macros are no rows.
std::vector<DefinedRow> rowsOfActionsDef() {
  const std::string text = zamtest::readFile(zamtest::sourceDir() + "/registry/actions.def");
  const std::regex row(R"(^(ZAM_[A-Z_]+)\(\s*(\w+)\s*,\s*(\w+))");
  std::vector<DefinedRow> rows;
  for (const std::string_view line : zam::splitLines(text)) {
    std::match_results<std::string_view::const_iterator> m;
    if (std::regex_search(line.begin(), line.end(), m, row)) rows.push_back({m[1], m[2], m[3]});
  }
  return rows;
}

const char* macroOf(zam::ActionRowKind kind) {
  switch (kind) {
    case zam::ActionRowKind::kHandler: return "ZAM_ACTION";
    case zam::ActionRowKind::kNotImplemented: return "ZAM_NOT_IMPLEMENTED";
    case zam::ActionRowKind::kRetired: return "ZAM_RETIRED";
  }
  return "?";
}

const char* chainOf(zam::Chain chain) {
  switch (chain) {
    case zam::Chain::kNoModel: return "kNoModel";
    case zam::Chain::kModel: return "kModel";
    case zam::Chain::kModelItems: return "kModelItems";
  }
  return "?";
}

TEST(RegistryTest, EveryActionTypeIsComparedOnce) {
  std::set<std::u16string_view> seen;
  for (const zam::ActionRow& row : zam::actionTable())
    EXPECT_TRUE(seen.insert(row.type).second) << zam::toUtf8(row.type) << " is in the table twice";
}

// The table holds every row of its source once, in the source's order, with the chain
// and kind the row gives: nothing dropped, added or reordered on the way.
TEST(RegistryTest, TheTableIsItsSourceRowByRow) {
  std::vector<DefinedRow> defined = rowsOfActionsDef();
  ASSERT_FALSE(defined.empty());
  // A report type runs a handler like any other row; its look-up is in the handler.
  for (DefinedRow& row : defined)
    if (row.macro == "ZAM_REPORT_ACTION") row.macro = "ZAM_ACTION";
  std::vector<DefinedRow> built;
  for (const zam::ActionRow& row : zam::actionTable())
    built.push_back({macroOf(row.kind), zam::toUtf8(row.type), chainOf(row.chain)});
  EXPECT_EQ(built, defined);
}

// A row that runs a handler must give the frame everything it writes and compares;
// rows without one must not pretend to have one.
TEST(RegistryTest, RowsGiveTheirFrameWhatItNeeds) {
  for (const zam::ActionRow& row : zam::actionTable()) {
    SCOPED_TRACE(zam::toUtf8(row.type));
    switch (row.kind) {
      case zam::ActionRowKind::kHandler:
        EXPECT_NE(row.handler, nullptr);
        EXPECT_FALSE(row.version.empty());
        EXPECT_TRUE(row.heading.message || !row.heading.title.empty() || row.heading.compose);
        break;
      case zam::ActionRowKind::kNotImplemented:
      case zam::ActionRowKind::kRetired:
        EXPECT_EQ(row.handler, nullptr);
        EXPECT_NE(row.message, nullptr);
        break;
    }
  }
}

TEST(RegistryTest, EveryConditionNameIsComparedOnce) {
  std::set<std::u16string_view> seen;
  for (const zam::ConditionTableRow& row : zam::conditionTable()) {
    EXPECT_TRUE(seen.insert(row.type).second) << zam::toUtf8(row.type);
    EXPECT_FALSE(row.onModel && row.onElement) << zam::toUtf8(row.type);
  }
}

}  // namespace
