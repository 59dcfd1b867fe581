// Renaming features by name pairs and suppressing them by a name pattern.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "session/builder.h"
#include "support/model_content.h"

namespace {

using zamtest::logHas;
using zamtest::runAction;

// Renames and suppresses features of a small part and compares the names, states and log lines
// that result. The helpers wrap the attributes of a test in a complete action and return its
// result, which stays 0 when single features fail and becomes 2 when the whole model is refused.
// Tests that loop over cases reset the session and build the part again, since an action changes
// the model in place.
class FeatureActionsTest : public zamtest::LoggedTest {
 protected:
  // Feature 4 has no name of its own, so it can be addressed just by its default name FEATURE_4.
  // The ids start at 1 and the vector at 0, which makes CUT_1 with id 5 the entry features[4].
  host::Model& part() {
    return host::ModelBuilder(u"block", host::kPart)
        .feature(1, 917, u"EXTRUDE_1")
        .feature(2, 917, u"HOLE_A")
        .feature(3, 917, u"HOLE_B")
        .feature(4, 917, u"")
        .feature(5, 917, u"CUT_1")
        .add();
  }
  int rename(host::Model& m, const std::u16string& pairs) {
    return runAction(u"<a type=\"renameFeature\" version=\"3\" forPRT=\"true\" " + pairs + u"/>",
                     reinterpret_cast<ProMdl>(&m));
  }
  int suppress(host::Model& m, const std::u16string& attributes) {
    return runAction(u"<a type=\"suppressFeature\" version=\"3\" forPRT=\"true\" " + attributes + u"/>",
                     reinterpret_cast<ProMdl>(&m));
  }
};

TEST_F(FeatureActionsTest, RenamePairs) {
  struct Case {
    const char* what;
    std::u16string pairs;
    std::vector<std::u16string> expected;
  };
  // Pairs are tried in the order of their numbers, gaps are allowed, and 99 is the last number
  // read. Each pattern is compared with the old name, ignoring case: HOLE_A matches pair 2 and
  // becomes FIRST, and pair 5 with HOLE* still applies although FIRST would not match it, so
  // SECOND remains. In a new name @feat@ stands for the old one, which turns HOLE_A into
  // HOLE_A_M6.
  const std::vector<Case> cases = {
      {"one pair renames its feature only", u"name_0=\"EXTRUDE_1\" newname_0=\"BASE\"",
       {u"BASE", u"HOLE_A", u"HOLE_B", u"", u"CUT_1"}},
      {"pairs 0 and 7 are both tried on every feature",
       u"name_0=\"EXTRUDE_1\" newname_0=\"BASE\" name_7=\"cut_1\" newname_7=\"POCKET\"",
       {u"BASE", u"HOLE_A", u"HOLE_B", u"", u"POCKET"}},
      {"the later of two matching pairs wins",
       u"name_2=\"HOLE_A\" newname_2=\"FIRST\" name_5=\"HOLE*\" newname_5=\"SECOND\"",
       {u"EXTRUDE_1", u"SECOND", u"HOLE_B", u"", u"CUT_1"}},
      {"@feat@ gives the old name", u"name_0=\"HOLE*\" newname_0=\"@feat@_M6\"",
       {u"EXTRUDE_1", u"HOLE_A_M6", u"HOLE_B_M6", u"", u"CUT_1"}},
      {"an unnamed feature goes by its default name",
       u"name_99=\"FEATURE_4\" newname_99=\"ROUND\"",
       {u"EXTRUDE_1", u"HOLE_A", u"HOLE_B", u"ROUND", u"CUT_1"}},
      {"a pair without its new name, or beyond 99, is passed over",
       u"name_0=\"EXTRUDE_1\" name_100=\"CUT_1\" newname_100=\"X\"",
       {u"EXTRUDE_1", u"HOLE_A", u"HOLE_B", u"", u"CUT_1"}},
  };
  for (const auto& c : cases) {
    // Each case needs the original names, and part() adds a model with the same name every time.
    host::resetSession();
    host::Model& m = part();
    EXPECT_EQ(rename(m, c.pairs), 0) << c.what;
    // The whole list is compared, so a feature renamed by mistake fails the case too.
    EXPECT_EQ(zamtest::featureNames(m), c.expected) << c.what;
  }
}

TEST_F(FeatureActionsTest, RenameLogsEachAttemptAndItsOutcome) {
  host::Model& m = part();
  EXPECT_EQ(rename(m, u"name_0=\"HOLE_A\" newname_0=\"BORE\""), 0);
  EXPECT_TRUE(logHas("try to rename HOLE_A to BORE"));
  EXPECT_TRUE(logHas("change feature name"));
  EXPECT_TRUE(logHas("renamed HOLE_A to BORE"));
  // A successful rename marks the model as modified; a refused one must not.
  EXPECT_TRUE(m.modified);
}

TEST_F(FeatureActionsTest, AFeatureWhoseNameCannotChangeKeepsItAndSaysWhy) {
  host::Model& m = part();
  // readOnly and embedded each add a reason to the log. No flag for an incomplete feature is set,
  // so that reason must be missing.
  m.features[0].data = {{"nameCanChange", false}, {"readOnly", true}, {"embedded", true}};
  EXPECT_EQ(rename(m, u"name_0=\"EXTRUDE_1\" newname_0=\"BASE\""), 0);
  EXPECT_EQ(m.features[0].name, u"EXTRUDE_1");
  EXPECT_TRUE(logHas("!read only"));
  EXPECT_TRUE(logHas("!is embedded"));
  EXPECT_FALSE(logHas("!is incomplete"));
  EXPECT_TRUE(logHas("!cant change the feature name"));
  EXPECT_TRUE(logHas("failure occured while rename EXTRUDE_1 to BASE"));
  // The \r takes in the end of the line, so just a line ending in these words would match, which
  // is how a successful change is logged.
  EXPECT_FALSE(logHas("change feature name\r"));
}

TEST_F(FeatureActionsTest, ARefusedNameSetIsAFailureLine) {
  host::Model& m = part();
  // The feature itself allows the change here, and it is the host call that fails. Name and
  // modified flag both have to stay as they were.
  host::injectFailure("ProModelitemNameSet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(rename(m, u"name_0=\"CUT_1\" newname_0=\"POCKET\""), 0);
  EXPECT_EQ(m.features[4].name, u"CUT_1");
  EXPECT_TRUE(logHas("failure occured while rename CUT_1 to POCKET"));
  EXPECT_FALSE(m.modified);
}

TEST_F(FeatureActionsTest, BadPairsAreLoggedAndChangeNothing) {
  host::Model& m = part();
  // An empty old name matches nothing; an empty new name and one that cannot fit 31
  // characters are refused, never written as a cut or substitute name.
  EXPECT_EQ(rename(m, u"name_0=\"\" newname_0=\"X\" name_1=\"CUT_1\" newname_1=\"\" "
                      u"name_2=\"HOLE_A\" newname_2=\"@feat@_ABCDEFGHIJKLMNOPQRSTUVWXYZ\""),
            0);
  EXPECT_EQ(zamtest::featureNames(m), (std::vector<std::u16string>{u"EXTRUDE_1", u"HOLE_A", u"HOLE_B", u"", u"CUT_1"}));
  EXPECT_TRUE(logHas("failure occured while rename CUT_1 to "));
  // "HOLE_A" has 6 characters, the underscore 1 and the alphabet 26, which makes 33 and exceeds
  // the limit of 31.
  EXPECT_TRUE(logHas("new name of HOLE_A is longer than 31 characters"));
}

TEST_F(FeatureActionsTest, AnInstanceIsRefused) {
  host::Model& m = host::ModelBuilder(u"block_m6", host::kPart)
                       .feature(1, 917, u"EXTRUDE_1")
                       .content("genericName", "BLOCK")
                       .add();
  // The pattern "*" would match the feature, so its unchanged name is due to the refusal of the
  // instance.
  EXPECT_EQ(rename(m, u"name_0=\"*\" newname_0=\"X\""), 2);
  EXPECT_EQ(m.features[0].name, u"EXTRUDE_1");
  EXPECT_TRUE(logHas("Model is a instance, action is canceled"));
}

TEST_F(FeatureActionsTest, SuppressByPatternRepaintsOncePerFeature) {
  host::Model& m = host::ModelBuilder(u"block", host::kPart)
                       .feature(1, 917, u"CUT_1")
                       .feature(2, 917, u"cut_2")
                       .feature(3, 917, u"HOLE")
                       .add();
  // Repaints are counted per window, so the part needs one that shows it, and the current window
  // has to carry the same id, 1.
  host::session().windows.push_back(host::Window{1, &m});
  host::session().currentWindow = 1;
  EXPECT_EQ(suppress(m, u"featname=\"CUT*\""), 0);
  // Status 1 means suppressed and 0 means active. "cut_2" is matched by CUT* as well because case
  // is ignored.
  EXPECT_EQ(m.features[0].status, 1);
  EXPECT_EQ(m.features[1].status, 1);
  EXPECT_EQ(m.features[2].status, 0);
  // Two features were suppressed, which gives two repaints; HOLE adds none.
  EXPECT_EQ(host::session().windows[0].repaints, 2);
  EXPECT_TRUE(logHas("Suppress:"));
}

TEST_F(FeatureActionsTest, SuppressWithoutAUsablePatternSuppressesNothing) {
  struct Case {
    const char* what;
    std::u16string attributes;
    // Null where the case expects no particular log line.
    const char* line;
  };
  // A missing featname must not be taken as a pattern that matches everything. In the second case
  // the slashes mark a regular expression, and its open bracket keeps it from compiling.
  const std::vector<Case> cases = {
      {"no featname", u"", nullptr},
      {"an expression that does not compile", u"featname=\"/CUT[/\"",
       "invalid feature name pattern /CUT[/"},
  };
  for (const auto& c : cases) {
    host::resetSession();
    host::Model& m = part();
    EXPECT_EQ(suppress(m, c.attributes), 0) << c.what;
    for (const auto& f : m.features) EXPECT_EQ(f.status, 0) << c.what;
    if (c.line) {
      EXPECT_TRUE(logHas(c.line)) << c.what;
    }
  }
}

TEST_F(FeatureActionsTest, AFailedSuppressIsLoggedAndTheVisitGoesOn) {
  host::Model& m = part();
  // The injected failure is used up by one call. HOLE_A meets it and keeps status 0, then HOLE_B
  // is suppressed normally and gets status 1.
  host::injectFailure("ProFeatureWithoptionsSuppress", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(suppress(m, u"featname=\"HOLE*\""), 0);
  EXPECT_TRUE(logHas("Failure while suppress: HOLE_A"));
  EXPECT_EQ(m.features[1].status, 0);
  EXPECT_EQ(m.features[2].status, 1);
}

}  // namespace
