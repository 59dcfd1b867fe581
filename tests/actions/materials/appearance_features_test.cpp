// setAppearanceFromRGB on the surfaces of chosen features: the choice by name and type,
// the three filters, the core holes of holes and the surfaces threads refer to.
#include <gtest/gtest.h>

#include <set>

#include "support/action_run.h"
#include "session/builder.h"

namespace {

using nlohmann::json;
using zamtest::logHas;
using zamtest::runAction;

// Runs setAppearanceFromRGB on small parts built in memory and checks which surfaces end up
// coloured. A test builds a part from features, surfaces and dimensions, sets feature data on the
// added model where needed, passes the model to run() as the target of an action element, and
// reads the outcome through colouredSurfaces() and the log. The session is shared, so a test that
// needs another part calls resetSession() before adding it, while log lines stay readable across
// that reset. The thread and hole tests use the same run() through a derived fixture that fixes
// the choice.
std::set<int> colouredSurfaces(const host::Model& m) {
  std::set<int> ids;
  for (const auto& s : m.content["surfaces"])
    if (s.contains("appearance") && s["appearance"][0].is_object()) ids.insert(s["id"].get<int>());
  return ids;
}

// Type 34 serves the tests where only the owning feature matters. The core hole tests pass 36 with
// a radius or 37 with an angle and leave the other value at 0.
json surface(int id, int feature, int type = 34, double radius = 0, double angle = 0) {
  return {{"id", id}, {"feature", feature}, {"type", type}, {"radius", radius}, {"angle", angle}};
}

// Type 4 is the one that the smallest-dimension filter and the core hole search count; type 1
// makes a dimension that both must ignore.
json dimension(int id, int feature, double value, int type = 4) {
  return {{"id", id}, {"feature", feature}, {"value", value}, {"dimType", type}};
}

class AppearanceFeaturesTest : public zamtest::LoggedTest {
 protected:
  // The element is glued together as text, so attributes must be complete name and value pairs.
  // The colour is fixed to red, which leaves the choice of surfaces as the thing a test varies.
  // The model's address serves as its ProMdl handle. A result of 0 does not mean that anything was
  // coloured.
  int run(host::Model& m, const std::u16string& attributes) {
    return runAction(u"<a type=\"setAppearanceFromRGB\" version=\"5\" forPRT=\"true\" col_r=\"1\" col_g=\"0\" col_b=\"0\" " +
                         attributes + u"/>",
                     reinterpret_cast<ProMdl>(&m));
  }
  // Ends with a blank so that a caller can append its own attributes directly.
  static std::u16string filtersOff() {
    return u"filterDimensionOn=\"false\" filterParameterOn=\"false\" filterSmallestDimensionOn=\"false\" ";
  }
};

TEST_F(AppearanceFeaturesTest, ChoiceByNameWithAllFiltersOff) {
  host::ModelBuilder b(u"block", host::kPart);
  b.feature(1, 917, u"EXTRUDE_1").feature(2, 917, u"").feature(3, 923, u"DTM1")
      .feature(4, 926, u"CSYS").feature(5, 917, u"SPRING").feature(6, 917, u"HOLE_A");
  host::Model& m = b.content("surfaces", json::array({surface(11, 1), surface(12, 2), surface(13, 3),
                                                      surface(14, 4), surface(15, 5), surface(16, 6)}))
                       .add();
  // Index 4 is the feature with id 5, SPRING: the vector counts from 0 in the order of the
  // feature() calls.
  m.features[4].data = {{"subtypeId", "HELICAL_SWEEP"}, {"subtype", "Spiralförmiges Zug-KE"}};
  // The pattern * also matches the empty name of feature 2. Three of the six matches drop out: 923
  // and 926 by their type, and SPRING by its subtype although it is a 917 like the coloured ones.
  EXPECT_EQ(run(m, filtersOff() + u"complModel=\"2\" kename=\"*\" selft=\"0\""), 0);
  EXPECT_EQ(colouredSurfaces(m), (std::set<int>{11, 12, 16}))
      << "unnamed features too; never-coloured types and helical sweeps not";
  EXPECT_TRUE(logHas("Don't done for Type: 923"));
  EXPECT_TRUE(logHas("Don't done for Type: 926"));
  // The log carries the subtype text rather than the subtypeId, so the umlaut has to survive the
  // way into it.
  EXPECT_TRUE(logHas("Spiralförmiges Zug-KE"));
  EXPECT_TRUE(logHas("only features"));

  host::resetSession();
  host::Model& again = b.add();
  // The feature data was set on the first model and not in the builder, so the second model needs
  // it again.
  again.features[4].data = {{"subtypeId", "HELICAL_SWEEP"}, {"subtype", "Helical Sweep"}};
  EXPECT_EQ(run(again, filtersOff() + u"complModel=\"2\" kename=\"HOLE*\" selft=\"0\""), 0);
  EXPECT_EQ(colouredSurfaces(again), (std::set<int>{16}));
}

TEST_F(AppearanceFeaturesTest, ChoiceByType) {
  host::Model& m = host::ModelBuilder(u"block", host::kPart)
                       .feature(1, 917, u"EXTRUDE_1")
                       .feature(2, 911, u"HOLE_1")
                       .content("surfaces", json::array({surface(11, 1), surface(12, 2)}))
                       .add();
  // List index 92 stands for the host's feature type 911.
  EXPECT_EQ(run(m, filtersOff() + u"complModel=\"3\" selft=\"92\""), 0);
  // No kename is given, so the type alone decides, and the 917 feature must stay uncoloured.
  EXPECT_EQ(colouredSurfaces(m), (std::set<int>{12}));
}

TEST_F(AppearanceFeaturesTest, SmallestDimensionBounds) {
  struct Case {
    const char* what;
    // An empty lower or upper means no bound on that side. switchOn holds the raw attribute text
    // because its spelling is under test.
    std::u16string switchOn, lower, upper;
    // Surface 10 + f belongs to feature f, so 12 here means that feature 2 was chosen.
    std::set<int> coloured;
  };
  // Features 1..5: smallest type-4 dimensions 5, 8, 11, 6 and 10; feature 6 has a type-1
  // dimension only, feature 7 none.
  const std::vector<Case> cases = {
      {"6 to 10 chooses 8 and the bounds themselves", u"true", u"6", u"10", {12, 14, 15}},
      {"no lower bound", u"true", u"", u"7", {11, 14}},
      {"no bounds: every feature with a type-4 dimension", u"true", u"", u"", {11, 12, 13, 14, 15}},
      {"\"*\" switches the filter on", u"*", u"6", u"10", {12, 14, 15}},
      {"\"TRUE\" switches the filter on", u"TRUE", u"6", u"10", {12, 14, 15}},
      {"\"false\" leaves it off", u"false", u"6", u"10", {11, 12, 13, 14, 15, 16, 17}},
  };
  for (const auto& c : cases) {
    host::resetSession();
    host::ModelBuilder b(u"block", host::kPart);
    json surfaces = json::array();
    for (int f = 1; f <= 7; ++f) {
      // Appends a single digit character, which works for f up to 9.
      b.feature(f, 917, u"F" + std::u16string(1, char16_t(u'0' + f)));
      surfaces.push_back(surface(10 + f, f));
    }
    // Feature 1 has its smaller type-4 value first (5, 9) and feature 2 has it last (12, 8), so
    // taking the first or the last value instead of the minimum would fail. The type-1 value 7 on
    // feature 6 lies between 6 and 10 and must still not count.
    host::Model& m = b.content("surfaces", surfaces)
                         .content("dimensions", json::array({dimension(1, 1, 5), dimension(2, 1, 9),
                                                             dimension(3, 2, 12), dimension(4, 2, 8),
                                                             dimension(5, 3, 11), dimension(6, 4, 6),
                                                             dimension(7, 5, 10), dimension(8, 6, 7, 1)}))
                         .add();
    // With 6 and 10 the minima 8, 6 and 10 pass while 5 and 11 fail, which gives surfaces 12, 14
    // and 15. With only an upper bound of 7 the minima 5 and 6 pass, which gives 11 and 14.
    EXPECT_EQ(run(m, u"filterDimensionOn=\"false\" filterParameterOn=\"false\" filterSmallestDimensionOn=\"" +
                         c.switchOn + u"\" sdimlvalue=\"" + c.lower + u"\" sdimrvalue=\"" + c.upper +
                         u"\" complModel=\"2\" kename=\"*\""),
              0)
        << c.what;
    EXPECT_EQ(colouredSurfaces(m), c.coloured) << c.what;
  }
}

TEST_F(AppearanceFeaturesTest, ABoundThatIsNoNumberColoursNothing) {
  host::Model& m = host::ModelBuilder(u"block", host::kPart)
                       .feature(1, 917, u"F1")
                       .content("surfaces", json::array({surface(11, 1)}))
                       .content("dimensions", json::array({dimension(1, 1, 8)}))
                       .add();
  // The dimension of 8 would pass if there were no bounds, so an empty result shows that
  // unreadable text is not treated like a missing bound. The action still returns 0 and reports
  // the problem in the log.
  EXPECT_EQ(run(m, u"filterSmallestDimensionOn=\"true\" sdimlvalue=\"six\" complModel=\"2\" kename=\"*\""), 0);
  EXPECT_TRUE(colouredSurfaces(m).empty());
  EXPECT_TRUE(logHas("sdimlvalue is no number"));
}

TEST_F(AppearanceFeaturesTest, DimensionLabelAndParameterFilters) {
  host::ModelBuilder b(u"block", host::kPart);
  b.feature(1, 917, u"F1").feature(2, 917, u"F2").feature(3, 917, u"F3");
  json d1 = dimension(1, 1, 8);
  // Text and number are joined before the match: H and 7 give H7, which fits H*, while G and 6
  // give G6, which does not.
  d1["tolLabel"] = {{"text", "H"}, {"number", 7}};
  json d2 = dimension(2, 2, 8);
  d2["tolLabel"] = {{"text", "G"}, {"number", 6}};
  host::Model& m = b.content("surfaces", json::array({surface(11, 1), surface(12, 2), surface(13, 3)}))
                       .content("dimensions", json::array({d1, d2}))
                       .add();
  EXPECT_EQ(run(m, u"filterDimensionOn=\"true\" filterDimension=\"H*\" complModel=\"2\" kename=\"*\""), 0);
  EXPECT_EQ(colouredSurfaces(m), (std::set<int>{11})) << "F3 has no dimension to match";
  EXPECT_TRUE(logHas("H7"));

  host::resetSession();
  host::Model& p = b.add();
  p.features[0].data = {{"parameters", json::array({{{"name", "MAT"}, {"type", "string"}, {"value", "STEEL"}}})}};
  // F2 has the parameter with another value and F3 has no parameters, so a wrong value and a
  // missing parameter must both exclude a feature.
  p.features[1].data = {{"parameters", json::array({{{"name", "MAT"}, {"type", "string"}, {"value", "BRASS"}}})}};
  EXPECT_EQ(run(p, u"filterParameterOn=\"true\" param=\"MAT\" value=\"STEEL\" complModel=\"2\" kename=\"*\""), 0);
  EXPECT_EQ(colouredSurfaces(p), (std::set<int>{11}));
}

// A hole (911) keeps its kind at element 1671/1673; selft index 217 stands for threads (1070).
class CoreHoleTest : public AppearanceFeaturesTest {
 protected:
  // The kind is stored as text although it looks like a number, and the element sits two steps
  // deep, at 1671 and then 1673.
  static json holeData(const char* kind) {
    return {{"elements", json::array({{{"path", {1671, 1673}}, {"text", kind}}})}};
  }
  // Holes are visited in the same run as threads, which is why HoleKinds can use this on a part
  // without any thread.
  int runThreads(host::Model& m) { return run(m, filtersOff() + u"complModel=\"3\" selft=\"217\""); }
};

TEST_F(CoreHoleTest, HoleKinds) {
  struct Case {
    const char* what;
    const char* kind;
    // These surfaces belong to feature 2, the hole; BASE owns none.
    json surfaces;
    std::set<int> coloured;
  };
  // The hole's smallest type-4 dimension is 6, so a matching cylinder has radius 3. In the first
  // case the cone stays as it is because a cylinder was found. In the third, radius 4 gives a
  // diameter of 8 and no match, so the cones are tried: angle 0.2 is taken, -0.6 is not.
  const std::vector<Case> cases = {
      {"kind 14: the cylinder of the smallest diameter", "14",
       json::array({surface(21, 2, 36, 3.0), surface(22, 2, 36, 5.0), surface(23, 2, 37, 0, 0.1)}), {21}},
      {"kind 25 likewise", "25", json::array({surface(21, 2, 36, 3.0), surface(22, 2, 36, 5.0)}), {21}},
      {"no cylinder of that diameter: the flat cones", "14",
       json::array({surface(21, 2, 36, 4.0), surface(22, 2, 37, 0, 0.2), surface(23, 2, 37, 0, -0.6)}), {22}},
      {"another kind colours nothing", "7", json::array({surface(21, 2, 36, 3.0)}), {}},
  };
  for (const auto& c : cases) {
    host::resetSession();
    host::Model& m = host::ModelBuilder(u"block", host::kPart)
                         .feature(1, 917, u"BASE")
                         .feature(2, 911, u"HOLE_1")
                         .content("surfaces", c.surfaces)
                         .content("dimensions", json::array({dimension(1, 2, 6.0), dimension(2, 2, 10.0),
                                                             dimension(3, 2, 2.0, 1)}))
                         .add();
    m.features[1].data = holeData(c.kind);
    EXPECT_EQ(runThreads(m), 0) << c.what;
    EXPECT_EQ(colouredSurfaces(m), c.coloured) << c.what;
    EXPECT_TRUE(logHas("HOLE_1")) << c.what;
  }
  // Both lines stem from earlier cases, so this relies on the log outlasting resetSession(). The
  // first compares twice the radius 3.0 with the diameter 6; the second prints the cone's angle
  // 0.2 beside that same diameter.
  EXPECT_TRUE(logHas("Found a cylinder : 6.000000 == 6.000000"));
  EXPECT_TRUE(logHas("Found a cone : 0.200000 == 6.000000"));
}

TEST_F(CoreHoleTest, ThreadColoursItsReferenceAndTheCoreHoleOfItsHole) {
  host::Model& m = host::ModelBuilder(u"block", host::kPart)
                       .feature(1, 917, u"BASE")
                       .feature(2, 911, u"HOLE_1")
                       .feature(3, 1070, u"THREAD_1")
                       .content("surfaces", json::array({surface(11, 1), surface(12, 1), surface(21, 2, 36, 3.0),
                                                         surface(22, 2, 36, 5.0)}))
                       .content("dimensions", json::array({dimension(1, 2, 6.0)}))
                       .add();
  // Kind 5 is neither 14 nor 25, so the hole visited by itself would colour nothing. Surface 21
  // can only come from the thread that names the hole as a parent.
  m.features[1].data = holeData("5");
  // Parent 1 is an ordinary feature and adds nothing: surface 11 stays uncoloured although it
  // shares that feature with 12, which is reached through the reference in element 4902. Surface
  // 22 has diameter 10 instead of 6 and is left out too.
  m.features[2].data = {{"parents", {1, 2}},
                        {"elements", json::array({{{"path", {4902}}, {"reference", {{"type", 5}, {"id", 12}}}}})}};
  EXPECT_EQ(runThreads(m), 0);
  EXPECT_EQ(colouredSurfaces(m), (std::set<int>{12, 21}))
      << "the referenced surface only, and the hole's core though the hole's own kind is 5";
}

TEST_F(CoreHoleTest, BrokenThreadsAndHolesAreLogged) {
  struct Case {
    const char* what;
    json threadData;
    const char* line;
  };
  // The cases follow the steps from thread to surface: find element 4902, read it as a reference,
  // look up the surface it names.
  const std::vector<Case> cases = {
      {"no element 4902", {{"elements", json::array({{{"path", {17}}, {"integer", 1}}})}},
       "Error while get the thread property"},
      {"no element tree", json::object(), "Error while get the thread property"},
      {"a text where the reference belongs", {{"elements", json::array({{{"path", {4902}}, {"text", "x"}}})}},
       "Error while get Reference"},
      {"a surface the model does not have",
       {{"elements", json::array({{{"path", {4902}}, {"reference", {{"type", 5}, {"id", 99}}}}})}},
       "Can't find surface"},
  };
  for (const auto& c : cases) {
    host::resetSession();
    host::Model& m = host::ModelBuilder(u"block", host::kPart)
                         .feature(1, 917, u"BASE")
                         .feature(2, 911, u"HOLE_1")
                         .feature(3, 1070, u"THREAD_1")
                         .content("surfaces", json::array({surface(11, 1)}))
                         .add();
    // Only the thread gets data, so each run meets a hole without a kind as well as a broken
    // thread. Neither may stop the run or change its result of 0.
    m.features[2].data = c.threadData;
    EXPECT_EQ(runThreads(m), 0) << c.what;
    EXPECT_TRUE(logHas(c.line)) << c.what;
    EXPECT_TRUE(logHas("Error while get the hole property")) << "the hole keeps no kind";
    EXPECT_TRUE(colouredSurfaces(m).empty()) << c.what;
  }
}

}  // namespace
