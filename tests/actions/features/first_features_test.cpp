// The first coordinate system, datum planes and axes of a model, and where they land.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "actions/features/first_features.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "session/builder.h"
#include "support/model_content.h"

namespace {

using zamtest::logHas;
using zamtest::runAction;

// Asks for all seven features at once; the tests that need fewer write their own attributes.
const std::u16string kAll =
    u"coord=\"true\" coordname=\"CSYS_0\" datum=\"true\" datum1name=\"DTM_A\" "
    u"datum2name=\"DTM_B\" datum3name=\"DTM_C\" axis=\"true\" axis1name=\"AX_1\" "
    u"axis2name=\"AX_2\" axis3name=\"AX_3\"";

// Throws when the name is missing, so a test stops there instead of comparing a wrong feature. The
// reference points into the model's feature list and is good until that list changes.
const host::Feature& byName(const host::Model& m, std::u16string_view name) {
  for (const auto& f : m.features)
    if (f.name == name) return f;
  throw std::runtime_error("no feature of that name");
}

// A feature without extra data has no parents entry. The check comes first because reading a
// missing key of a const json object is undefined.
std::vector<int> parents(const host::Feature& f) {
  return f.data.is_object() && f.data.contains("parents") ? f.data["parents"].get<std::vector<int>>()
                                                           : std::vector<int>{};
}

class FirstFeaturesTest : public zamtest::LoggedTest {
 protected:
  // With forParts false, neither model type is switched on, so the action's filter would turn the
  // model away.
  int run(host::Model& m, const std::u16string& attributes, bool forParts = true) {
    return runAction(u"<a type=\"addFirstKEs\" version=\"3\" " +
                         std::u16string(forParts ? u"forPRT=\"true\" forASM=\"true\" " : u"") +
                         attributes + u"/>",
                     reinterpret_cast<ProMdl>(&m));
  }
};

// Each row builds a part, runs the action once and compares the complete feature order, so a
// feature too many is caught as well as a misplaced one.
TEST_F(FirstFeaturesTest, FeaturesLandAtTheirPositions) {
  struct Feature {
    int id;
    int type;
    std::u16string name;
  };
  // A null line means that the row checks the order alone and expects no particular message.
  struct Case {
    const char* what;
    std::vector<Feature> features;
    std::u16string attributes;
    std::vector<std::u16string> expected;
    const char* line;
  };
  // In the first row ids 1 and 2 are taken, so the new coordinate system gets id 3 and is then
  // moved to the front. Where no coordinate system is made and none leads the model, the planes
  // come behind A instead. The refused CSYS_0 is of type 917, so the name check does not look at
  // the kind of feature. The long name has 33 characters, and its refusal does not stop the other
  // two planes.
  const std::vector<Case> cases = {
      {"a plain part", {{1, 917, u"A"}, {2, 917, u"B"}}, kAll,
       {u"CSYS_0", u"DTM_A", u"DTM_B", u"DTM_C", u"AX_1", u"AX_2", u"AX_3", u"A", u"B"},
       "Created a coordinate system with the id:3, reorder err = 0"},
      {"a first coordinate system is kept, planes and axes are still made",
       {{1, 979, u"CS0"}, {2, 917, u"A"}}, kAll,
       {u"CS0", u"DTM_A", u"DTM_B", u"DTM_C", u"AX_1", u"AX_2", u"AX_3", u"A"},
       "A first coordinate system already exists"},
      {"the coordinate system goes in front of a whole group",
       {{1, 1104, u"GROUP"}, {2, 917, u"G1"}, {3, 917, u"G2"}, {4, 917, u"C"}},
       u"coord=\"true\" coordname=\"CSYS_0\" datum=\"false\"",
       {u"CSYS_0", u"GROUP", u"G1", u"G2", u"C"}, "found group head"},
      {"a group head before a coordinate system is passed over",
       {{1, 1232, u"PATTERN"}, {2, 979, u"CS0"}},
       u"coord=\"true\" coordname=\"CSYS_0\" datum=\"false\"", {u"PATTERN", u"CS0"},
       "A first coordinate system already exists"},
      {"names are compared with case", {{1, 917, u"CSYS"}},
       u"coord=\"true\" coordname=\"csys\" datum=\"false\"", {u"csys", u"CSYS"}, nullptr},
      {"an equal name is refused", {{1, 917, u"A"}, {2, 917, u"CSYS_0"}}, kAll,
       {u"A", u"DTM_A", u"DTM_B", u"DTM_C", u"AX_1", u"AX_2", u"AX_3", u"CSYS_0"},
       "A coordinate system with the same name already exists"},
      {"a name longer than 31 characters is refused, never cut", {{1, 917, u"A"}},
       u"coord=\"false\" datum=\"true\" datum1name=\"DTM_ABCDEFGHIJKLMNOPQRSTUVWXYZ_12\" "
       u"datum2name=\"DTM_B\" datum3name=\"DTM_C\" axis=\"false\"",
       {u"A", u"DTM_B", u"DTM_C"},
       "The name DTM_ABCDEFGHIJKLMNOPQRSTUVWXYZ_12 is longer than 31 characters"},
      {"switches missing: nothing is made", {{1, 917, u"A"}}, u"coord=\"true\" coordname=\"C\"",
       {u"A"}, "The attribute datum is missing"},
  };
  // The rows share the model name block, so the session is emptied before the next one is built.
  for (const auto& c : cases) {
    host::resetSession();
    zam::resetRunLog();
    // A log file for each row keeps a line of an earlier row from satisfying the check. The row's
    // index comes from its address in the vector.
    zam::getSettings().logFileName =
        zam::fromUtf8(temp_.file("case" + std::to_string(&c - cases.data()) + ".log"));
    host::ModelBuilder builder(u"block", host::kPart);
    for (const auto& f : c.features) builder.feature(f.id, f.type, f.name);
    host::Model& m = builder.add();
    // A refused name or a missing switch still returns 0; just the log and the feature list tell
    // the difference.
    EXPECT_EQ(run(m, c.attributes), 0) << c.what;
    EXPECT_EQ(zamtest::featureNames(m), c.expected) << c.what;
    if (c.line) {
      EXPECT_TRUE(logHas(c.line)) << c.what << "\n" << zamtest::logText();
    }
  }
}

TEST_F(FirstFeaturesTest, LeadingSkeletonsKeepTheirPlaces) {
  // Components refer to these models by name, so they are in the session before the assembly is
  // built.
  host::ModelBuilder(u"skel1", host::kPart).content("skeleton", true).add();
  host::ModelBuilder(u"skel2", host::kPart).content("skeleton", true).add();
  host::ModelBuilder(u"skel3", host::kPart).content("skeleton", true).add();
  host::Model& assembly = host::ModelBuilder(u"top", host::kAssembly)
                              .component(1, u"SKEL1", host::kPart)
                              .component(2, u"SKEL2", host::kPart)
                              .feature(3, 917, u"A")
                              .component(4, u"SKEL3", host::kPart)
                              .add();
  EXPECT_EQ(run(assembly, kAll), 0);
  // The new features go behind the two leading skeletons and in front of A. SKEL3 comes after an
  // ordinary feature, so it does not hold them back.
  EXPECT_EQ(zamtest::featureNames(assembly),
            (std::vector<std::u16string>{u"SKEL1", u"SKEL2", u"CSYS_0", u"DTM_A", u"DTM_B", u"DTM_C",
                                         u"AX_1", u"AX_2", u"AX_3", u"A", u"SKEL3"}));
  EXPECT_EQ(zamtest::logCount("found a skeletton"), 2u) << "a skeleton further down is not counted";
}

TEST_F(FirstFeaturesTest, AxesUseWhateverFeatureHoldsThePlaneName) {
  // DTM_B is there before the run with id 2, so the action makes the other two planes and has to
  // find this one by its name.
  host::Model& m = host::ModelBuilder(u"block", host::kPart)
                       .feature(1, 917, u"A")
                       .feature(2, 923, u"DTM_B")
                       .add();
  EXPECT_EQ(run(m, u"coord=\"false\" datum=\"true\" datum1name=\"DTM_A\" datum2name=\"DTM_B\" "
                   u"datum3name=\"DTM_C\" axis=\"true\" axis1name=\"AX_1\" axis2name=\"AX_2\" "
                   u"axis3name=\"AX_3\""),
            0);
  EXPECT_TRUE(logHas("A datum plane with the same name already exists"));
  EXPECT_EQ(zamtest::featureNames(m), (std::vector<std::u16string>{u"A", u"DTM_A", u"DTM_B", u"DTM_C", u"AX_1",
                                                   u"AX_2", u"AX_3"}));
  // The host gives the new planes their ids, so these are looked up, while the existing plane is
  // known to be 2.
  const int a = byName(m, u"DTM_A").id, c = byName(m, u"DTM_C").id;
  // The axes take the planes in pairs: first and second, second and third, first and third. The
  // plane that was already there serves like a new one.
  EXPECT_EQ(parents(byName(m, u"AX_1")), (std::vector<int>{2, a}));
  EXPECT_EQ(parents(byName(m, u"AX_2")), (std::vector<int>{2, c}));
  EXPECT_EQ(parents(byName(m, u"AX_3")), (std::vector<int>{a, c}));
}

TEST_F(FirstFeaturesTest, APlaneNameOnAnotherKindOfFeatureLeavesTheAxisWithoutThatReference) {
  // Type 917 is no datum plane here, but it holds the name that the second plane should get.
  host::Model& m = host::ModelBuilder(u"block", host::kPart).feature(1, 917, u"DTM_B").add();
  EXPECT_EQ(run(m, u"coord=\"false\" datum=\"true\" datum1name=\"DTM_A\" datum2name=\"DTM_B\" "
                   u"datum3name=\"DTM_C\" axis=\"true\" axis1name=\"AX_1\" axis2name=\"AX_2\" "
                   u"axis3name=\"AX_3\""),
            0);
  EXPECT_TRUE(logHas("2(ERR)") && logHas(" - DTM_B"));
  // AX_1 would lie on DTM_A and DTM_B. The second cannot be used, so the axis is still made, with
  // the one parent that is left.
  EXPECT_EQ(parents(byName(m, u"AX_1")), (std::vector<int>{byName(m, u"DTM_A").id}));
}

TEST_F(FirstFeaturesTest, AFailedFirstCreationIsTriedAgainBehindThePlanes) {
  host::Model& m = host::ModelBuilder(u"block", host::kPart).add();
  // The failure hits the first creation call and is then used up, so the planes and the second
  // attempt at the coordinate system succeed.
  host::injectFailure("ProFeatureCreate", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(m, kAll + u" mvcs=\"true\""), 0);
  EXPECT_TRUE(logHas("Can't create the coordinate system as first."));
  // CSYS_0 lands behind the three planes but still in front of the axes, which shows when the
  // second attempt takes place.
  EXPECT_EQ(zamtest::featureNames(m), (std::vector<std::u16string>{u"DTM_A", u"DTM_B", u"DTM_C", u"CSYS_0",
                                                   u"AX_1", u"AX_2", u"AX_3"}));
}

TEST_F(FirstFeaturesTest, AnInstanceIsRefusedBeforeTheFilter) {
  // The genericName entry is what makes this part an instance.
  host::Model& m = host::ModelBuilder(u"block_m6", host::kPart)
                       .feature(1, 917, u"A")
                       .content("genericName", "BLOCK")
                       .add();
  // Both refusals apply here, since the filter switches are left out too. The result 2 and the
  // missing filter line prove that the instance check comes first.
  EXPECT_EQ(run(m, kAll, false), 2);
  EXPECT_TRUE(logHas("Model is a instance, action is canceled"));
  EXPECT_FALSE(logHas("filter returns false"));
  EXPECT_EQ(m.features.size(), 1u);
}

TEST_F(FirstFeaturesTest, APlaneWithAReferenceDependsOnIt) {
  host::Model& m = host::ModelBuilder(u"block", host::kPart).feature(4, 923, u"BASE").add();
  // This test calls createDatumPlane directly, without an action, so it needs the handle itself.
  const ProMdl model = reinterpret_cast<ProMdl>(&m);
  ProModelitem surface{PRO_SURFACE, 5, model};
  ProFeature plane{};
  EXPECT_EQ(zam::createDatumPlane(model, &surface, 0, u"OFFSET", &plane), 0);
  // The reference was a surface, but the dependency is recorded on the feature, here id 4.
  EXPECT_EQ(parents(byName(m, u"OFFSET")), (std::vector<int>{4}));
  // A reference that cannot be made leaves the plane without it.
  host::injectFailure("ProSelectionToReference", PRO_TK_GENERAL_ERROR);
  // Losing the reference is no failure of the call: it returns 0 and the plane exists.
  EXPECT_EQ(zam::createDatumPlane(model, &surface, 0, u"", &plane), 0);
  EXPECT_TRUE(logHas("m3"));
  // The new plane is the last feature, so it is taken from the end of the list.
  EXPECT_TRUE(parents(m.features.back()).empty());
}

}  // namespace
