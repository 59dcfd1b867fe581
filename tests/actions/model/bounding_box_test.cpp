// Measuring a model's bounding box into user variables: in model coordinates, in the
// frame of the smallest box among a part's planes, turned parts with their diameter,
// assemblies in their first coordinate system, drawings, the temporary suppression and
// the format each value is written with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/action_run.h"
#include "actions/model/measure_format.h"
#include "actions/model/outline_geometry.h"
#include "support/fresh_case.h"
#include "foundation/settings/user_variables.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "system/codepage.h"

namespace {

using nlohmann::json;
using zamtest::handle;
using zamtest::logHas;
using zamtest::runAction;

// The origin is a corner of the box, not its centre. Without "x" and "y" entries the box lies
// along the model axes; a test that needs a turned box adds those two afterwards.
json box(std::vector<double> size, std::vector<double> origin = {0, 0, 0}) {
  return {{"kind", "box"}, {"size", size}, {"origin", origin}};
}

// Takes the radius, so the diameter a test expects in D is twice the first argument. The origin
// lies on the axis, which is why the boxes laid around a cylinder below start at minus half their
// width.
json cylinder(double radius, double length, std::vector<double> origin = {0, 0, 0}) {
  return {{"kind", "cylinder"}, {"radius", radius}, {"length", length}, {"origin", origin}};
}

// The block turned 30 degrees about z and then about x.
json turnedBlock() {
  // With c = 0.866 and s = 0.5 the axes are x = (0.866, 0.433, 0.25) and y = (-0.5, 0.75, 0.433).
  // Both have length 1 and are at right angles, which must stay so if the angles change: the sizes
  // 100, 40 and 20 are expected back unscaled.
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  json b = box({100, 40, 20}, {5, 6, 7});
  b["x"] = {c, s * c, s * s};
  b["y"] = {-s, c * c, c * s};
  return b;
}

// A part whose one feature carries `solids`.
host::Model& part(const std::u16string& name, json solids) {
  // The solids must arrive as a JSON array, even a single one. Callers therefore write
  // json::array, because plain braces around one object may be read as the object itself.
  host::Model& m = host::ModelBuilder(name, host::kPart).feature(1, 917, u"BODY").add();
  m.features[0].data = {{"geometry", std::move(solids)}};
  return m;
}

// The marker "(unset)" keeps a variable that was never stored apart from one stored with an empty
// or -1 value; the failure tests rely on that difference.
std::string variable(const char16_t* name) {
  std::u16string value;
  if (!zam::lookUpUserVariable(name, value)) return "(unset)";
  return sys::utf16ToUtf8(value);
}

// User variables are global, so they are emptied on both sides of each test. A test builds a
// model, runs the action on it through measure() and reads the result back with sizes(), because
// the action hands its values over only as variables and log lines.
class BoundingBoxTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    zamtest::LoggedTest::SetUp();
    zam::clearUserVariables();
  }
  void TearDown() override {
    zam::clearUserVariables();
    zamtest::LoggedTest::TearDown();
  }
  // The attributes are pasted into the XML as they are, so their quotes must already be balanced.
  // The four targets are fixed to W, L, H and D, the names sizes() reads. The returned status is 0
  // even when nothing could be measured, so a caller must also look at the variables or the log.
  static int measure(host::Model& m, const std::u16string& attributes) {
    return runAction(u"<a type=\"setUserVariableFromBoundingBox\" version=\"3\" forPRT=\"true\" forASM=\"true\" forDRW=\"true\" w=\"W\" l=\"L\" h=\"H\" d=\"D\" " +
                         attributes + u"/>",
                     handle(m));
  }
  // The order is width, length, height, diameter, which is not x, y, z. A diameter of -1 means
  // that no turned part was recognised.
  static std::vector<std::string> sizes() { return {variable(u"W"), variable(u"L"), variable(u"H"), variable(u"D")}; }
};

TEST_F(BoundingBoxTest, PartsMeasuredInModelCoordinatesOrInTheirSmallestBox) {
  struct Case {
    const char* what;
    json solids;
    std::u16string attributes;
    std::vector<std::string> wlhd;
  };
  // In model coordinates W is x, H is y and L is z, so 100 x 40 x 20 reads 100, 20, 40. In the
  // part's own frame the unsorted order is W = x, L = y, H = z. Sorting puts the largest side in
  // L, the middle one in W and the smallest in H, giving 40, 100, 20. A turned part differs: its
  // two near-equal sides go to W and L and the remaining one to H, so the shaft gives 30, 30, 200.
  // The near misses are 30.9 / 30 = 1.03 and a diameter of 29.5 against 30.
  const std::vector<Case> cases = {
      {"an axis-aligned block in model coordinates: x, y, z", json::array({box({100, 40, 20})}),
       u"rotate=\"false\" format=\"%.2f\"", {"100.00", "20.00", "40.00", "-1.00"}},
      {"the turned block in its own frame, sorted", json::array({turnedBlock()}), u"rotate=\"true\" sort=\"true\" format=\"%g\"",
       {"40", "100", "20", "-1"}},
      {"the turned block unsorted: height z, width x, length y", json::array({turnedBlock()}),
       u"rotate=\"true\" sort=\"false\" format=\"%g\"", {"100", "40", "20", "-1"}},
      {"a shaft: its diameter matches the two sides of its end faces' box", json::array({cylinder(15, 200)}),
       u"rotate=\"true\" sort=\"true\" format=\"%g\"", {"30", "30", "200", "30"}},
      {"sides 3 % apart are no turned part", json::array({box({30, 30.9, 200}, {-15, -15.45, 0}), cylinder(15, 200)}),
       u"rotate=\"true\" sort=\"true\" format=\"%g\"", {"30.9", "200", "30", "-1"}},
      {"sides within 2 % but a diameter 1.7 % off",
       json::array({box({30, 30.3, 200}, {-15, -15.15, 0}), cylinder(14.75, 200)}),
       u"rotate=\"true\" sort=\"true\" format=\"%g\"", {"30.3", "200", "30", "-1"}},
      {"sides within 1 % and a matching diameter", json::array({box({30, 30.2, 200}, {-15, -15.1, 0}), cylinder(15, 200)}),
       u"rotate=\"true\" sort=\"true\" format=\"%g\"", {"30.2", "30", "200", "30"}},
  };
  // All rows share one part name and the same four variables, so each starts from a fresh case.
  // Otherwise a row that stored nothing could pass on the values of the row before.
  for (const auto& c : cases) {
    zamtest::freshCase();
    zam::clearUserVariables();
    host::Model& m = part(u"sample", c.solids);
    EXPECT_EQ(measure(m, c.attributes), 0) << c.what;
    EXPECT_EQ(sizes(), c.wlhd) << c.what;
    EXPECT_TRUE(logHas("Bounding Box calculated")) << c.what;
    EXPECT_TRUE(logHas("Set legth")) << c.what;
  }
}

TEST_F(BoundingBoxTest, PlaneFramesAsTheFacesLie) {
  // A box 10 x 20 x 30 whose x axis points along y, at (1, 2, 3): the face at its far x
  // end lies at (1, 12, 3), normal along the box's x axis, in-plane axes its y and z.
  json turned = box({10, 20, 30}, {1, 2, 3});
  // The third axis follows as z = (0, 0, 1). The box then runs from y = 2 to 12, from x = 1 down
  // to -19 and from z = 3 to 33.
  turned["x"] = {0, 1, 0};
  turned["y"] = {-1, 0, 0};
  host::Model& m = part(u"turned", json::array({turned}));
  // A null output pointer is refused before anything is collected.
  ASSERT_EQ(zam::collectSolidSurfaces(handle(m), nullptr), PRO_TK_BAD_INPUTS);
  ProSurface* all = nullptr;
  ASSERT_EQ(zam::collectSolidSurfaces(handle(m), &all), PRO_TK_NO_ERROR);
  int count = 0;
  ProArraySizeGet(all, &count);
  ASSERT_EQ(count, 6);
  ProMatrix frame;
  // Index 3 is the face at the far x end. It depends on the order in which the surfaces of a box
  // are listed, so a change of that order breaks this test although the frames may still be right.
  ASSERT_EQ(zam::getPlaneTransform(all[3], frame), PRO_TK_NO_ERROR);
  // The rows are the in-plane x axis, the in-plane y axis, the normal and the origin. The first
  // two crossed give the third: (-1, 0, 0) x (0, 0, 1) = (0, 1, 0). The origin is the box corner
  // moved 10 along y, from (1, 2, 3) to (1, 12, 3).
  const double expected[4][4] = {{-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {1, 12, 3, 1}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(frame[i][j], expected[i][j], 1e-12) << i << j;
  // The array belongs to the caller after a successful call and has to be freed here, before the
  // pointer is used again.
  ProArrayFree(reinterpret_cast<void**>(&all));

  // A solid without surfaces gives no array at all.
  host::Model& empty = host::ModelBuilder(u"empty", host::kPart).add();
  // The pointer starts with a value that is not null and is never followed, so the null found
  // afterwards proves that the call itself cleared it.
  all = reinterpret_cast<ProSurface*>(&m);
  EXPECT_EQ(zam::collectSolidSurfaces(handle(empty), &all), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(all, nullptr);
}

TEST_F(BoundingBoxTest, AssembliesInTheirFirstCoordinateSystemDrawingsWithMinusOne) {
  // An assembly without a coordinate system cannot be measured: nothing is stored.
  host::Model& bare = host::ModelBuilder(u"bare", host::kAssembly).add();
  EXPECT_EQ(measure(bare, u"rotate=\"true\" format=\"%g\""), 0);
  EXPECT_TRUE(logHas("Error while calculating the bounding box"));
  EXPECT_EQ(sizes(), (std::vector<std::string>(4, "(unset)")));

  // With one, its frame: a quarter turn about z swaps x and y of the outline box.
  zamtest::freshCase();
  // The outline is 10 x 20 x 30 in the assembly. Along the frame's x axis, which is the assembly's
  // y, it measures 20, and along its y axis 10. No sorting is asked for; a sorted result would
  // have 30 in L instead of H.
  host::Model& framed = host::ModelBuilder(u"framed", host::kAssembly)
                            .content("outline", {{"min", {0, 0, 0}}, {"max", {10, 20, 30}}})
                            .content("coordinateSystems", {{{"name", "ASM_CS"}, {"x", {0, 1, 0}}, {"y", {-1, 0, 0}}}})
                            .add();
  EXPECT_EQ(measure(framed, u"rotate=\"true\" format=\"%g\""), 0);
  EXPECT_EQ(sizes(), (std::vector<std::string>{"20", "10", "30", "-1"}));

  // A drawing: the -1 values, said as such.
  zamtest::freshCase();
  // The framed assembly has just stored four values, so they must go before the drawing is
  // measured.
  zam::clearUserVariables();
  host::Model& drawing = host::ModelBuilder(u"sheet", host::kDrawing).add();
  EXPECT_EQ(measure(drawing, u"rotate=\"true\" format=\"%g\""), 0);
  EXPECT_EQ(sizes(), (std::vector<std::string>(4, "-1")));
  EXPECT_TRUE(logHas("the bounding box values are -1"));
  EXPECT_FALSE(logHas("Bounding Box calculated"));
}

TEST_F(BoundingBoxTest, FailedMassPropertiesStoreNothing) {
  host::Model& m = part(u"block", json::array({box({100, 40, 20})}));
  // The failure is set after the part is built and hits the measurement in the part's own frame.
  // The variables stay unset and do not get -1, the value that stands for a drawing or a missing
  // diameter.
  host::injectFailure("ProSolidMassPropertyGet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(measure(m, u"rotate=\"true\" format=\"%g\""), 0);
  EXPECT_TRUE(logHas("Error while calculating the bounding box"));
  EXPECT_EQ(sizes(), (std::vector<std::string>(4, "(unset)")));
}

TEST_F(BoundingBoxTest, FeaturesSuppressedForTheMeasurementComeBackOthersStay) {
  // The last argument, where given, is the starting status: 1 is suppressed, 0 active. TALL and
  // HIDDEN start suppressed and must end so, since resuming them would change the user's model.
  host::Model& m = host::ModelBuilder(u"plate", host::kPart)
                       .feature(1, 917, u"BODY")
                       .feature(2, 933, u"WIDE")
                       .feature(3, 1070, u"TALL", 1)
                       .feature(4, 933, u"HIDDEN", 1)
                       .feature(5, 1104, u"GROUP")
                       .feature(6, 917, u"NEXT")
                       .add();
  m.features[0].data = {{"geometry", json::array({box({100, 40, 20})})}};
  // This cube reaches to x = 501. If WIDE still counted during the measurement, 100 could not come
  // out as the longest side.
  m.features[1].data = {{"geometry", json::array({box({1, 1, 1}, {500, 0, 0})})}};
  m.features[2].data = {{"geometry", json::array({box({1, 1, 1}, {0, 0, 900})})}};
  // The group head hangs on the feature the measurement suppresses: it goes with it and
  // is never resumed; an ordinary child comes back.
  m.features[4].data = {{"parents", json::array({2})}};
  // NEXT hangs on WIDE just like GROUP, so both are suppressed along with it; the feature type
  // decides which of them is resumed.
  m.features[5].data = {{"parents", json::array({2})}};
  EXPECT_EQ(measure(m, u"rotate=\"true\" sort=\"true\" format=\"%g\""), 0);
  EXPECT_EQ(sizes(), (std::vector<std::string>{"40", "100", "20", "-1"}));
  std::vector<int> statuses;
  for (const auto& f : m.features) statuses.push_back(f.status);
  // In order BODY, WIDE, TALL, HIDDEN, GROUP, NEXT. WIDE and NEXT are back at 0 and GROUP stays at
  // 1.
  EXPECT_EQ(statuses, (std::vector<int>{0, 0, 1, 1, 1, 0}));
}

TEST_F(BoundingBoxTest, AFeatureThatCannotBeResumedIsNamed) {
  host::Model& m = host::ModelBuilder(u"plate", host::kPart).feature(1, 917, u"BODY").feature(2, 933, u"WIDE").add();
  m.features[0].data = {{"geometry", json::array({box({100, 40, 20})})}};
  // Suppressing still works and only the way back fails, so WIDE is left suppressed. The status
  // remains 0, which makes the log line the one sign of it.
  host::injectFailure("ProFeatureResume", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(measure(m, u"rotate=\"true\" format=\"%g\""), 0);
  EXPECT_TRUE(logHas("Feature WIDE could not be resumed"));
  EXPECT_EQ(m.features[1].status, 1);
}

TEST_F(BoundingBoxTest, FormatsHoldExactlyOneFloatingPointConversion) {
  struct Case {
    std::u16string format;
    const char* stored;  // nullptr: refused
  };
  // Measures are doubles, so %d, %s and %n would make printf read the argument as another type,
  // and %* would take a width that nobody passes. A doubled percent sign is text and does not
  // count as a conversion. "%-+7.1lf|" fills seven places from the left: "+30.0", two blanks, then
  // the bar.
  const std::vector<Case> cases = {
      {u"%.2f", "30.00"},   {u"%8.3e", "3.000e+01"}, {u"%d", nullptr},  {u"%s", nullptr},
      {u"%n", nullptr},     {u"%f %f", nullptr},     {u"abc", nullptr}, {u"100%%: %g", "100%: 30"},
      {u"%-+7.1lf|", "+30.0  |"}, {u"%*f", nullptr}, {u"%.999f", nullptr}, {u"%", nullptr},
      {u"Ø %g mm", "Ø 30 mm"},
  };
  for (const auto& c : cases) {
    zamtest::freshCase();
    zam::clearUserVariables();
    // A shaft of radius 15 is used because its diameter is exactly 30, so the rows differ in the
    // format alone.
    host::Model& m = part(u"shaft", json::array({cylinder(15, 200)}));
    EXPECT_EQ(measure(m, u"rotate=\"true\" format=\"" + c.format + u"\""), 0);
    const std::string what = sys::utf16ToUtf8(c.format);
    if (c.stored) {
      EXPECT_EQ(variable(u"D"), c.stored) << what;
    } else {
      // A refused format stops all four targets, so no half-written set of values is left behind.
      EXPECT_EQ(sizes(), (std::vector<std::string>(4, "(unset)"))) << what;
      // The run log writes every percent sign as "_".
      std::string logged = what;
      for (char& ch : logged)
        if (ch == '%') ch = '_';
      EXPECT_TRUE(logHas("Format \"" + logged + "\" is not one floating-point conversion")) << what;
    }
  }
  // A width wider than the number pads it.
  EXPECT_EQ(sys::utf16ToUtf8(*zam::formatMeasure(u"%12.3e", 30)), "   3.000e+01");
}

TEST_F(BoundingBoxTest, EmptyTargetsSetNothingAndNeedNoFormat) {
  host::Model& m = part(u"block", json::array({box({100, 40, 20})}));
  // measure() cannot be used here because it names all four targets. The format attribute is left
  // out on purpose: with no value to write, its absence must not count as a bad format.
  EXPECT_EQ(runAction(u"<a type=\"setUserVariableFromBoundingBox\" version=\"3\" forPRT=\"true\" rotate=\"false\" w=\"\" l=\"\" h=\"\" d=\"\"/>",
                      handle(m)),
            0);
  // Zero also rules out a variable stored under an empty name.
  EXPECT_EQ(zam::getUserVariableCount(), 0);
  EXPECT_TRUE(logHas("Bounding Box calculated"));
}

}  // namespace
