// setAppearanceFromRGB on the whole model, its bodies and its surfaces, with the
// surface-parameter filter, the do_for choices and both removals.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "session/builder.h"

namespace {

using nlohmann::json;
using zamtest::logHas;
using zamtest::runAction;

// Drives setAppearanceFromRGB against the whole model (complModel 1), its surfaces (7) and its
// bodies (8), and compares complete appearances rather than colours alone. An appearance is a pair
// of sides, which appearanceSide() reads one at a time. Expected values come from two bases: this
// one, which an item without an appearance receives when coloured red, and grey(), which stands
// for an appearance the item already had. The action changes the model in place, so table cases
// reset the session and build their part anew.
const json kNewRed = {{"ambient", 0.9},      {"diffuse", 0.9},
                      {"highlight", 0.5},    {"shininess", 0.5},
                      {"transparency", 0.0}, {"color", {1.0, 0.0, 0.0}},
                      {"highlightColor", {1.0, 1.0, 1.0}}, {"reflection", 0.25}};

// Each field differs from kNewRed, and the name is missing there, so replacing an appearance
// instead of editing it would show up in a comparison. The level fills all three colour channels.
json grey(double level) {
  return {{"ambient", 0.3},         {"diffuse", 0.4},   {"highlight", 0.2},
          {"shininess", 0.1},       {"transparency", 0.6}, {"color", {level, level, level}},
          {"highlightColor", {0.5, 0.5, 0.5}}, {"reflection", 0.7}, {"name", "GREY"}};
}

// A null key means the model itself, and index is then ignored. A missing appearance and a side
// stored as null both come back as null, so a test that must tell them apart has to look into
// content directly. A wrong key or index throws from at().
json appearanceSide(const host::Model& m, const char* key, size_t index, int which) {
  const json& holder = key ? m.content.at(key).at(index) : m.content;
  // The json is const here, and operator[] on a const json must not be given an absent key, so the
  // check has to come first.
  if (!holder.contains("appearance")) return nullptr;
  return holder["appearance"].at(which);
}

class AppearanceRgbTest : public zamtest::LoggedTest {
 protected:
  // Surface 11 has a grey appearance of its own (0.5), 12 none, 13 a lighter grey (0.6).
  host::Model& part() {
    // Indexes 0, 1 and 2 in appearanceSide() are surfaces 11, 12 and 13. Surface 13 starts with
    // side 0 only, which lets the table show what happens to an empty side 1.
    return host::ModelBuilder(u"plate", host::kPart)
        .feature(1, 917, u"BASE")
        .content("surfaces", json::array({
                                 {{"id", 11}, {"feature", 1}, {"appearance", {grey(0.5), grey(0.5)}}},
                                 {{"id", 12}, {"feature", 1}},
                                 {{"id", 13}, {"feature", 1}, {"appearance", {grey(0.6), nullptr}}},
                             }))
        .add();
  }
  int run(host::Model& m, const std::u16string& attributes, const std::u16string& version = u"5") {
    return runAction(u"<a type=\"setAppearanceFromRGB\" version=\"" + version + u"\" forPRT=\"true\" " + attributes + u"/>",
                     reinterpret_cast<ProMdl>(&m));
  }
};

TEST_F(AppearanceRgbTest, WholeModelGetsTheNewAppearanceOnBothSides) {
  host::Model& m = part();
  // Version 3 is turned down with result 1 and leaves the model untouched, whereas bad colour
  // values give 0 and a log line.
  EXPECT_EQ(run(m, u"complModel=\"1\" col_r=\"1\" col_g=\"0\" col_b=\"0\"", u"3"), 1);
  EXPECT_FALSE(m.content.contains("appearance"));
  EXPECT_EQ(run(m, u"complModel=\"1\" col_r=\"1\" col_g=\"0\" col_b=\"0\""), 0);
  EXPECT_EQ(appearanceSide(m, nullptr, 0, 0), kNewRed);
  EXPECT_EQ(appearanceSide(m, nullptr, 0, 1), kNewRed);
  EXPECT_EQ(appearanceSide(m, "surfaces", 1, 0), nullptr) << "surfaces keep what they had";
  EXPECT_TRUE(logHas("complete model"));
  EXPECT_TRUE(logHas("Color for the selected features is set"));
}

TEST_F(AppearanceRgbTest, ModelRemovals) {
  struct Case {
    const char* what;
    std::u16string attributes;
    bool removed;
  };
  const std::vector<Case> cases = {
      {"col_remove 1 removes whatever the colour", u"col_remove=\"1\"", true},
      {"col_remove 2 removes an equal colour", u"col_remove=\"2\" col_r=\"1\" col_g=\"0\" col_b=\"0\"", true},
      {"col_remove 2 leaves another colour and never colours the model",
       u"col_remove=\"2\" col_r=\"0\" col_g=\"0\" col_b=\"1\"", false},
  };
  for (const auto& c : cases) {
    host::resetSession();
    host::Model& m = part();
    // Colours the model red so that there is something to remove; without that the rest of the
    // case would prove nothing, hence ASSERT.
    ASSERT_EQ(run(m, u"complModel=\"1\" col_r=\"1\" col_g=\"0\" col_b=\"0\""), 0);
    EXPECT_EQ(run(m, u"complModel=\"1\" " + c.attributes), 0) << c.what;
    // In the last case blue is compared with the stored red, so the model must stay red on both
    // sides. json(nullptr) gives both branches of the conditional the same type.
    EXPECT_EQ(appearanceSide(m, nullptr, 0, 0), c.removed ? json(nullptr) : kNewRed) << c.what;
    EXPECT_EQ(appearanceSide(m, nullptr, 0, 1), c.removed ? json(nullptr) : kNewRed) << c.what;
  }
}

TEST_F(AppearanceRgbTest, SurfaceTable) {
  json recoloured = grey(0.5);
  recoloured["color"] = {0.0, 0.0, 1.0};
  // Transparency is 1 minus col_a: 1 - 0.25 = 0.75. The other fields of grey must survive the
  // recolouring.
  recoloured["transparency"] = 0.75;
  // Surface 13 starts with an empty side 1 and still ends with this value on both sides.
  json recolouredLight = grey(0.6);
  recolouredLight["color"] = {0.0, 0.0, 1.0};
  recolouredLight["transparency"] = 0.75;
  // Surface 12 has nothing to keep, so it gets the default values with the new colour, and on side
  // 0 only, unlike the whole model, which gets both sides.
  json fresh = kNewRed;
  fresh["color"] = {0.0, 0.0, 1.0};
  fresh["transparency"] = 0.75;
  // The trailing blank separates col_a from the do_for attribute that some cases append.
  const std::u16string blue = u"col_r=\"0\" col_g=\"0\" col_b=\"1\" col_a=\"0.25\" ";
  struct Case {
    const char* what;
    std::u16string attributes;
    // sides 0 and 1 of surfaces 11, 12, 13
    std::vector<json> expected;
  };
  const std::vector<Case> cases = {
      {"an own appearance keeps all but colour and transparency on both sides; none gets the new one on side 0",
       blue, {recoloured, recoloured, fresh, nullptr, recolouredLight, recolouredLight}},
      {"do_for 5: only surfaces with an appearance of their own", blue + u"do_for=\"5\"",
       {recoloured, recoloured, nullptr, nullptr, recolouredLight, recolouredLight}},
      {"do_for 6: only surfaces without", blue + u"do_for=\"6\"",
       {grey(0.5), grey(0.5), fresh, nullptr, grey(0.6), nullptr}},
      {"col_remove 1 removes both sides", u"col_remove=\"1\"",
       {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {"col_remove 2 removes (127, 127, 127) only",
       u"col_remove=\"2\" col_r=\"0.5\" col_g=\"0.5\" col_b=\"0.5\"",
       {nullptr, nullptr, nullptr, nullptr, grey(0.6), nullptr}},
  };
  for (const auto& c : cases) {
    host::resetSession();
    host::Model& m = part();
    EXPECT_EQ(run(m, u"complModel=\"7\" " + c.attributes), 0) << c.what;
    std::vector<json> actual;
    // Flattens surface by surface: entry 2 * i + s is side s of surface i, the order used in
    // expected.
    for (size_t i = 0; i < 3; ++i)
      for (int s = 0; s < 2; ++s) actual.push_back(appearanceSide(m, "surfaces", i, s));
    EXPECT_EQ(actual, c.expected) << c.what;
  }
  // Channels are compared as whole numbers up to 255 with the fraction cut off: 0.5 * 255 = 127.5
  // becomes 127, and 0.6 * 255 becomes 153. Surface 11 therefore matches and 13 does not.
  EXPECT_TRUE(logHas("check - 127, 127, 127 - vs - 127, 127, 127"));
  EXPECT_TRUE(logHas("check - 153, 153, 153 - vs - 127, 127, 127"));
}

TEST_F(AppearanceRgbTest, SurfaceParameterFilter) {
  // Wraps one parameter in the array form that a surface holds. The value is passed as json so
  // that text, numbers and Booleans keep their own type.
  auto parameter = [](const char* name, const char* type, json value) {
    return json::array({{{"name", name}, {"type", type}, {"value", value}}});
  };
  struct Case {
    const char* what;
    std::u16string param, value;
    std::vector<int> coloured;
    // Null when the case expects no particular log line; it is tested before logHas() is called.
    const char* line;
  };
  // The attribute is text, so its meaning depends on the stored type: POL* is a pattern for
  // POLISHED, 3 is converted before it meets the integer, and for a Boolean anything but true
  // stands for false, so "no" matches surface 25.
  const std::vector<Case> cases = {
      {"a string matches as a name pattern", u"FINISH", u"POL*", {21}, nullptr},
      {"an integer equals the value read as an integer", u"GRADE", u"3", {23}, nullptr},
      {"an integer never equals a text", u"GRADE", u"three", {}, nullptr},
      {"a Boolean true matches \"true\"", u"COATED", u"true", {24}, nullptr},
      {"a Boolean false matches any other value", u"COATED", u"no", {25}, nullptr},
      {"a double is an error and the surface stays as it was", u"ROUGH", u"1.5", {},
       "Double Parameter not supported"},
      {"another type is an error and the surface stays as it was", u"LABEL", u"*", {},
       "Parametertype not supported"},
      {"a parameter nobody has colours nothing", u"MISSING", u"*", {}, nullptr},
  };
  for (const auto& c : cases) {
    host::resetSession();
    // The surfaces name no feature, since complModel 7 reaches them without one. Surface 27 has no
    // parameters and must be passed over in each case.
    host::Model& m = host::ModelBuilder(u"plate", host::kPart)
                         .feature(1, 917, u"BASE")
                         .content("surfaces", json::array({
                                                  {{"id", 21}, {"parameters", parameter("FINISH", "string", "POLISHED")}},
                                                  {{"id", 22}, {"parameters", parameter("FINISH", "string", "MATT")}},
                                                  {{"id", 23}, {"parameters", parameter("GRADE", "integer", 3)}},
                                                  {{"id", 24}, {"parameters", parameter("COATED", "boolean", true)}},
                                                  {{"id", 25}, {"parameters", parameter("COATED", "boolean", false)}},
                                                  {{"id", 26}, {"parameters", parameter("ROUGH", "real", 1.5)}},
                                                  {{"id", 27}},
                                                  {{"id", 28}, {"parameters", parameter("LABEL", "note", 4)}},
                                              }))
                         .add();
    EXPECT_EQ(run(m, u"complModel=\"7\" col_r=\"1\" col_g=\"0\" col_b=\"0\" filterSurfParameterOn=\"true\" surfparam=\"" +
                         c.param + u"\" surfvalue=\"" + c.value + u"\""),
              0)
        << c.what;
    // No surface starts with an appearance, so having the key at all means that this run coloured
    // it.
    std::vector<int> coloured;
    for (const auto& s : m.content["surfaces"])
      if (s.contains("appearance")) coloured.push_back(s["id"].get<int>());
    EXPECT_EQ(coloured, c.coloured) << c.what;
    if (c.line) {
      EXPECT_TRUE(logHas(c.line)) << c.what;
    }
  }
}

TEST_F(AppearanceRgbTest, FilterOffWithoutTheSwitch) {
  host::Model& m = part();
  // No surface has a parameter called NONE, so an active filter would colour nothing. With do_for
  // 6 the run is limited to surface 12, the one without an appearance, which must turn red.
  EXPECT_EQ(run(m, u"complModel=\"7\" col_r=\"1\" col_g=\"0\" col_b=\"0\" filterSurfParameterOn=\"false\" "
                   u"surfparam=\"NONE\" surfvalue=\"x\" do_for=\"6\""),
            0);
  EXPECT_EQ(appearanceSide(m, "surfaces", 1, 0), kNewRed);
}

TEST_F(AppearanceRgbTest, BodiesAndTheirSurfaces) {
  host::Model& m = host::ModelBuilder(u"twobody", host::kPart)
                       .content("bodies", json::array({{{"id", 1}}, {{"id", 2}}}))
                       .content("surfaces", json::array({{{"id", 31}, {"body", 1}},
                                                         {{"id", 32}, {"body", 2}},
                                                         {{"id", 33}}}))
                       .add();
  // Colouring reaches two levels: a body gets the appearance on both sides, and the surfaces whose
  // body field names it are coloured as well, checked here on side 0.
  EXPECT_EQ(run(m, u"complModel=\"8\" col_r=\"1\" col_g=\"0\" col_b=\"0\""), 0);
  for (size_t b = 0; b < 2; ++b)
    for (int s = 0; s < 2; ++s) EXPECT_EQ(appearanceSide(m, "bodies", b, s), kNewRed);
  EXPECT_EQ(appearanceSide(m, "surfaces", 0, 0), kNewRed);
  EXPECT_EQ(appearanceSide(m, "surfaces", 1, 0), kNewRed);
  EXPECT_FALSE(m.content["surfaces"][2].contains("appearance")) << "a surface of no body";
  EXPECT_FALSE(m.content.contains("appearance")) << "the model itself";
  EXPECT_TRUE(logHas("body"));
}

TEST_F(AppearanceRgbTest, BadColoursAreRefusedBeforeAnythingIsColoured) {
  // In order: a text, a value above 1, one below 0, a col_a out of range, and a missing col_b,
  // which is refused rather than read as 0.
  for (const std::u16string bad : {u"col_r=\"abc\" col_g=\"0\" col_b=\"0\"",
                                   u"col_r=\"1.5\" col_g=\"0\" col_b=\"0\"",
                                   u"col_r=\"1\" col_g=\"-0.1\" col_b=\"0\"",
                                   u"col_r=\"1\" col_g=\"0\" col_b=\"0\" col_a=\"2\"",
                                   u"col_r=\"1\" col_g=\"0\""}) {
    host::resetSession();
    host::Model& m = part();
    EXPECT_EQ(run(m, u"complModel=\"7\" " + bad), 0);
    // One surface of each sort is checked: 12 must stay bare and 11 must keep its grey.
    EXPECT_EQ(appearanceSide(m, "surfaces", 1, 0), nullptr);
    EXPECT_EQ(appearanceSide(m, "surfaces", 0, 0), grey(0.5));
    EXPECT_TRUE(logHas("is no number from 0 to 1"));
  }
}

TEST_F(AppearanceRgbTest, AModelTheHostKeepsUnchangedLogsAndGoesOn) {
  host::Model& m = part();
  // The host now refuses changes. The action logs that, carries on and still writes its closing
  // line, so neither that line nor the result 0 proves that anything was coloured.
  m.modifiable = false;
  EXPECT_EQ(run(m, u"complModel=\"7\" col_r=\"1\" col_g=\"0\" col_b=\"0\""), 0);
  EXPECT_TRUE(logHas("Can't modify"));
  EXPECT_EQ(appearanceSide(m, "surfaces", 1, 0), nullptr);
  EXPECT_TRUE(logHas("Color for the selected features is set"));
}

}  // namespace
