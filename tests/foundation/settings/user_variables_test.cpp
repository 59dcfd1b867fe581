/*
 * Exercises the user variable store, its lookup by pattern, and small helpers for feature types,
 * substrings, folders and hidden commands. The variables outlive a single test, so the fixture
 * empties the store before each one. Lookups go through the same three pattern forms as names do:
 * plain, wildcard and expression between slashes. The folder helpers read the shared settings
 * record.
 */
#include <gtest/gtest.h>

#include "foundation/settings/helpers.h"
#include "foundation/settings/settings.h"
#include "foundation/settings/user_variables.h"
#include "support/test_support.h"
#include "system/process.h"

namespace {

using namespace zam;

class UserVariables : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    clearUserVariables();
  }
};

TEST_F(UserVariables, StoredUpperCasedAndFoundByPattern) {
  storeUserVariable(u"width", u"10");
  storeUserVariable(u"WIDTH", u"12");
  // Only the ASCII letters are raised, so the stored name is HöHE. The lookup of HÖHE below still
  // finds it, because matching folds the umlaut.
  storeUserVariable(u"höhe", u"3");
  EXPECT_EQ(getUserVariableCount(), 2);
  EXPECT_EQ(getUserVariableNames(), (std::vector<std::u16string>{u"WIDTH", u"HöHE"}));

  const struct {
    const char16_t* name;
    int found;
    const char16_t* value;
  } cases[] = {
      {u"wid*", 1, u"12"},       {u"Width", 1, u"12"},  {u"/^WID.H$/", 1, u"12"},
      {u"/^wid/", 0, u"unset"},  {u"HÖHE", 1, u"3"},     {u"nothing", 0, u"unset"},
      {u"/(/", 0, u"unset"},
  };
  for (const auto& c : cases) {
    // Set afresh for each case, so a miss shows that the output was left untouched.
    std::u16string value = u"unset";
    EXPECT_EQ(lookUpUserVariable(c.name, value), c.found);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(UserVariables, FirstStoredWinsAmongMatches) {
  storeUserVariable(u"A1", u"one");
  storeUserVariable(u"A2", u"two");
  storeUserVariable(u"A1", u"uno");  // replacing keeps the place
  std::u16string value;
  EXPECT_EQ(lookUpUserVariable(u"A*", value), 1);
  EXPECT_EQ(value, u"uno");
  // The empty pattern matches the empty name alone: A1 and A2 were stored earlier and would win if
  // it matched everything.
  storeUserVariable(u"", u"empty");
  EXPECT_EQ(lookUpUserVariable(u"", value), 1);
  EXPECT_EQ(value, u"empty");
}

// Texts outside the table give 3, among them 247, a leading zero, a leading blank and a minus
// sign. Index 19 gives 3 too, and 71 and 138 give 0, so neither value alone tells a valid index
// from a refused text.
TEST(FeatureTypeFromIndex, WholeTableAndOtherTexts) {
  const struct {
    const char16_t* text;
    int want;
  } cases[] = {{u"0", 1085}, {u"246", 1257}, {u"71", 0},   {u"138", 0}, {u"19", 3},
               {u"42", 176}, {u"230", 2000}, {u"247", 3},  {u"07", 3},  {u"", 3},
               {u"x", 3},    {u"-1", 3},     {u" 7", 3},   {u"1000", 3}};
  for (const auto& c : cases) EXPECT_EQ(featureTypeFromIndex(c.text), c.want);
}

TEST(CopySubstring, OneBasedStart) {
  EXPECT_EQ(copySubstring("abcdef", 2, 3), "bcd");
  EXPECT_EQ(copySubstring("abcdef", 5, 10), "ef");
  EXPECT_EQ(copySubstring("abc", 9, 1), "");
  EXPECT_EQ(copySubstring("abc", 0, 1), "");
}

class Helpers : public zamtest::HostTest {};

TEST_F(Helpers, FoldersComeFromTheSettings) {
  getSettings().tempFolder = "/x/tmp/";
  getSettings().binFolder = "/x/bin/";
  EXPECT_EQ(getTempPath(), "/x/tmp/");
  EXPECT_EQ(getBinPath(), "/x/bin/");
  // Addresses are compared because both getters return references into the settings record, not
  // copies.
  EXPECT_EQ(&getPackageDir(), &getSettings().unpackedPackageFolder);
  EXPECT_EQ(&getCreoVersion(), &getSettings().creoVersionText);
}

TEST_F(Helpers, RunHiddenRunsTheCommandLineAndWaits) {
  const std::string marker = temp_.file("ran.txt");
  // The shell ends with 3 but the result is 0, so callers cannot read the command's exit code from
  // it.
  EXPECT_EQ(runHidden("echo done > '" + marker + "'; exit 3"), 0);
  // Waited for: the file is there when runHidden returns.
  EXPECT_EQ(zamtest::readFile(marker), "done\n");
  const auto records = sys::recordedProcesses();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].program, "/bin/sh");
  EXPECT_TRUE(records[0].waited);
}

}  // namespace
