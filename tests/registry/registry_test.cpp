#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/text/text.h"
#include "registry/registry.h"

namespace {

TEST(RegistryTest, EveryActionTypeIsComparedOnce) {
  std::set<std::u16string_view> seen;
  for (const zam::ActionRow& row : zam::actionTable())
    EXPECT_TRUE(seen.insert(row.type).second) << zam::toUtf8(row.type) << " is in the table twice";
  EXPECT_EQ(seen.size(), 177u);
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
