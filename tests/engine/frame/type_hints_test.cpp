// A mistyped action or condition type is answered with the nearest type the installed
// tables know.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame/type_hints.h"
#include "foundation/text/text.h"
#include "support/run_log_reader.h"

namespace {

TEST(TypeHints, TheNearestKnownTypeIsTheOneMeant) {
  const struct {
    const char16_t* typed;
    bool conditionsOnly;
    const char16_t* meant;  // empty: nothing is near enough
  } cases[] = {
      {u"exportStpe", false, u"exportStep"},        // two letters swapped
      {u"exportstep", false, u"exportStep"},        // the case of one letter
      {u"EXPORTSTEP", false, u"exportStep"},        // the case of every letter
      {u"renameModl", false, u"renameModel"},       // a letter left out
      {u"setUserVariablee", false, u"setUserVariable"},  // a letter added
      {u"isInstanse", true, u"isInstance"},         // a condition, among the conditions
      {u"isInstanse", false, u"isInstance"},        // and among every type
      {u"frobnicate", false, u""},
      {u"x", false, u""},
      {u"", false, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.typed));
    EXPECT_EQ(zam::nearestKnownType(c.typed, c.conditionsOnly), c.meant);
  }
  // Only conditions are offered for a condition: an action type is no answer there.
  EXPECT_NE(zam::nearestKnownType(u"exportStpe", true), u"exportStep");
  EXPECT_TRUE(zam::isKnownType(u"exportStep"));
  EXPECT_TRUE(zam::isKnownType(u"isInstance"));
  EXPECT_FALSE(zam::isKnownType(u"exportStpe"));
  EXPECT_FALSE(zam::isKnownType(u"ExportStep"));
}

class TypeHintLines : public zamtest::LoggedTest {
 protected:
  // What earlier tests' look-ups noted is no business of these.
  void SetUp() override {
    LoggedTest::SetUp();
    zam::forgetUnknownTypes();
  }
};

TEST_F(TypeHintLines, EachNotedTypeGetsOneLineAfterTheActionsOwn) {
  zam::XmlTree doc = zam::parseXml(u"<list><a type=\"exportStpe\"/><body/></list>");
  const zam::XmlElement* action = zam::getChild(zam::getChild(doc.get(), 0), 0);
  // The action's own type, a condition of its filter, the same one again, a type the
  // tables have (its own lines said what was wrong), an element without a type.
  zam::noteUnknownType(u"exportStpe", u"a");
  zam::noteUnknownType(u"isInstanse", u"c");
  zam::noteUnknownType(u"isInstanse", u"c");
  zam::noteUnknownType(u"exportStep", u"a");
  zam::noteUnknownType(u"", u"body");
  zam::writeUnknownTypeLines(action);
  // Taken once: a second call writes nothing.
  zam::writeUnknownTypeLines(action);
  const std::string prefix = "2(ERR)  0  -  - ";
  EXPECT_EQ(zamtest::runLogLines(),
            (std::vector<std::string>{
                prefix + "\"exportStpe\" is no action or condition type; the nearest known type is "
                         "\"exportStep\"",
                prefix + "\"isInstanse\" is no condition type; the nearest known condition type is "
                         "\"isInstance\"",
                prefix + "The element <body> has no type attribute, so it names no action or condition",
            }));
}

TEST_F(TypeHintLines, ForgottenTypesAndFarNamesAreSaidSo) {
  zam::noteUnknownType(u"exportStpe", u"a");
  zam::forgetUnknownTypes();
  zam::writeUnknownTypeLines(nullptr);
  EXPECT_TRUE(zamtest::runLogLines().empty());
  // A caller that never writes them keeps no more than a handful.
  for (int i = 0; i < 1000; ++i) zam::noteUnknownType(u"frobnicate" + zam::format("%d", i), u"c");
  zam::writeUnknownTypeLines(nullptr);
  const auto lines = zamtest::runLogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_LE(lines.size(), 16u);
  EXPECT_EQ(lines[0], "2(ERR)  0  -  - \"frobnicate0\" is no condition type, and no known condition "
                      "type is near it");
}

}  // namespace
