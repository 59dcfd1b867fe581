// substituteItem and substitutePath.
#include <gtest/gtest.h>

#include "support/placeholder_fixture.h"

namespace {

using namespace zamtest;

// The part BOLT has one parameter, DIAMETER = 12, so a test can tell an item that is inserted as
// text from one that is then looked up as a parameter.
class ItemAndPath : public PlaceholderTest {
 protected:
  void SetUp() override {
    PlaceholderTest::SetUp();
    zam::getSettings().unpackedPackageFolder = "/tmp2/open_zpk/";
    part_ = &host::ModelBuilder(u"bolt", host::kPart)
                 .content("parameters", nlohmann::json::array({{{"name", "DIAMETER"}, {"value", 12}}}))
                 .add();
  }
  host::Model* part_ = nullptr;
};

// The item replaces its placeholders first and the result goes through the ordinary substitution:
// "%@para@%" becomes "%DIAMETER%" and then "12".
TEST_F(ItemAndPath, ItemIsPutInBeforeTheOrdinarySubstitution) {
  const struct {
    const char16_t* in;
    const char16_t* item;
    const char16_t* want;
  } cases[] = {
      {u"@para@", u"DIAMETER", u"DIAMETER"},
      {u"%@para@%", u"DIAMETER", u"12"},  // the item names a parameter
      {u"@line@ / @feat@ of @mdln@", u"X", u"X / X of BOLT"},
      // The item is data: it never reads a user variable or a file.
      {u"@para@", u"%user:SECRET%", u"%user:SECRET%"},
  };
  // The variable exists, so an item that was wrongly read as a placeholder would show up as
  // "s3cret".
  zam::storeUserVariable(u"SECRET", u"s3cret");
  for (const auto& c : cases) {
    std::u16string out;
    EXPECT_EQ(zam::substituteItem(out, 260, c.in, handle(*part_), c.item), 0) << zam::toUtf8(c.in);
    EXPECT_EQ(out, c.want) << zam::toUtf8(c.in);
  }
  // After an early stop the output holds the text with the item put in.
  std::u16string out;
  // MISSING is no parameter of the part, so the call answers 1 although the output is filled; a
  // caller has to look at the result, not at the text.
  EXPECT_EQ(zam::substituteItem(out, 260, u"@para@ %MISSING%", handle(*part_), u"D"), 1);
  EXPECT_EQ(out, u"D %MISSING%");
}

// The package folder, the given folder and a separator replace "@project_dir@". A slash or
// backslash right after the placeholder is not doubled, but a slash that ends the given folder is
// kept, which gives "materials//x".
TEST_F(ItemAndPath, PathsUseThePackageFolderAndThePlatformSeparator) {
  const struct {
    const char16_t* in;
    const char16_t* folder;
    const char16_t* want;
  } cases[] = {
      {u"@project_dir@part.prt", u"models", u"/tmp2/open_zpk/models/part.prt"},
      {u"@project_dir@/a.csv", u"reports", u"/tmp2/open_zpk/reports/a.csv"},
      {u"@project_dir@\\a.csv", u"reports", u"/tmp2/open_zpk/reports/a.csv"},
      {u"\"@project_dir@x.csv\"", u"reports", u"\"/tmp2/open_zpk/reports/x.csv\""},
      // Written in capitals it passes the test but is not replaced.
      {u"@PROJECT_DIR@x", u"models", u"@PROJECT_DIR@x"},
      {u"@project_dir@x", u"materials/", u"/tmp2/open_zpk/materials//x"},
      {u"out\\@mdln@.csv", u"reports", u"out/BOLT.csv"},
  };
  for (const auto& c : cases) {
    std::u16string out;
    EXPECT_EQ(zam::substitutePath(out, 260, c.in, handle(*part_), c.folder), 0) << zam::toUtf8(c.in);
    EXPECT_EQ(out, c.want) << zam::toUtf8(c.in);
  }
}

TEST_F(ItemAndPath, APathThatFailedIsReportedAndNeverUsed) {
  const struct {
    const char16_t* in;
    size_t capacity;
  } cases[] = {
      {u"/data/%MISSING%.csv", 260},  // the substitution stopped early
      {u"/data/$$sub$3$1$abc$$", 260},  // a text function failed
      {u"/a/very/long/path/name.csv", 10},  // "FAILURE"
  };
  for (const auto& c : cases) {
    // Starts with a text so that an output merely left alone would fail the test: a failed path
    // must be emptied. The last case fails because its 26 characters exceed the capacity of 10.
    std::u16string out = u"previous";
    EXPECT_EQ(zam::substitutePath(out, c.capacity, c.in, handle(*part_), u"reports"), 1)
        << zam::toUtf8(c.in);
    EXPECT_EQ(out, u"") << zam::toUtf8(c.in);
  }
  EXPECT_TRUE(logHas("could not be built"));
}

TEST_F(ItemAndPath, LastFeatureVisitSkipsTheFooter) {
  host::Model& m = host::ModelBuilder(u"p", host::kPart).feature(3, 923, u"A").feature(4, 923, u"B").add();
  // Index 1 is the feature with id 4, the later of the two.
  m.features[1].data = nlohmann::json{{"footer", true}};
  int id = -1;
  ProFeature a{PRO_FEATURE, 3, handle(m)}, b{PRO_FEATURE, 4, handle(m)};
  // The visitor is called by hand in feature order. Each feature that counts overwrites the id, so
  // the last one wins: a sets 3, and b in the footer leaves it.
  EXPECT_EQ(zam::visitLastFeatureId(&a, PRO_TK_NO_ERROR, &id), PRO_TK_NO_ERROR);
  EXPECT_EQ(zam::visitLastFeatureId(&b, PRO_TK_NO_ERROR, &id), PRO_TK_NO_ERROR);
  EXPECT_EQ(id, 3);
  // A feature whose footer flag cannot be read counts.
  host::injectFailure("ProFeatureIsInFooter", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(zam::visitLastFeatureId(&b, PRO_TK_NO_ERROR, &id), PRO_TK_NO_ERROR);
  EXPECT_EQ(id, 4);
}

}  // namespace
