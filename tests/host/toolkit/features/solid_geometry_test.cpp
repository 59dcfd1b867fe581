// The host's geometry from the simple solids of data.geometry: surfaces with ids and
// frames, outlines under a transform, mass properties, coordinate systems with axes,
// resuming features, and model files whose geometry cannot be read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "session/builder.h"
#include "session/model.h"
#include "support/model_file_verdict.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "toolkit/features/solid_geometry.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

using zamtest::handle;

// Geometry is written as JSON into a feature's data, and the toolkit calls must derive surfaces,
// outlines and mass properties from it. Only features with status 0 count, so the tests switch the
// status between calls and ask again. Coordinate systems come from the model's content instead and
// are read through the same kind of visit. The last test passes the same JSON through model files
// and checks which ones are refused and with what reason.
class SolidGeometryTest : public zamtest::HostTest {};

// A shaft of diameter 30 and length 200 along z, its feature 7 after a datum plane 4.
host::Model& shaft() {
  host::Model& m = host::ModelBuilder(u"shaft", host::kPart)
                       .feature(4, 923, u"TOP")
                       .feature(7, 917, u"SHAFT")
                       .add();
  // No origin or axes are given, so the defaults apply: the cylinder starts at the model's origin
  // and runs along z to 200.
  m.features[1].data = {
      {"geometry", json::array({json{{"kind", "cylinder"}, {"radius", 15}, {"length", 200}}})}};
  return m;
}

struct SeenSurfaces {
  std::vector<ProSurface> surfaces;
};

// Visit action: the application data carries the list to fill, and returning PRO_TK_NO_ERROR lets
// the visit go on to the next surface.
ProError collect(ProSurface s, ProError, ProAppData data) {
  static_cast<SeenSurfaces*>(data)->surfaces.push_back(s);
  return PRO_TK_NO_ERROR;
}

// Turns a raw array into a vector, so that EXPECT_EQ compares the elements and not two addresses.
std::vector<double> row(const double v[3]) { return {v[0], v[1], v[2]}; }

// The surfaces come in a fixed order, side, bottom, top, and the indexes below rely on it. The
// datum plane's own surface is not among the three visited.
TEST_F(SolidGeometryTest, ACylinderGivesItsSideAndEndFacesWithIdsFramesAndDiameter) {
  host::Model& m = shaft();
  SeenSurfaces seen;
  ASSERT_EQ(ProSolidSurfaceVisit(handle(m), collect, nullptr, &seen), PRO_TK_NO_ERROR);
  ASSERT_EQ(seen.surfaces.size(), 3u);
  // Ids follow the datum plane's surface (feature 7 is the largest id; 4 + 1 is below).
  std::vector<int> ids;
  for (ProSurface s : seen.surfaces) {
    int id = 0;
    ASSERT_EQ(ProSurfaceIdGet(s, &id), PRO_TK_NO_ERROR);
    ids.push_back(id);
  }
  EXPECT_EQ(ids, (std::vector<int>{8, 9, 10}));

  ProSurfacedata side{}, top{};
  ASSERT_EQ(ProSurfaceDataGet(seen.surfaces[0], &side), PRO_TK_NO_ERROR);
  EXPECT_EQ(side.type, PRO_SRF_CYL);
  EXPECT_EQ(side.radius, 15);
  double diameter = 0;
  ProUvParam uv = {0, 0};
  ASSERT_EQ(ProSurfaceDiameterEval(seen.surfaces[0], uv, &diameter), PRO_TK_NO_ERROR);
  EXPECT_EQ(diameter, 30);
  // Index 1 is a flat end face, which has no diameter.
  EXPECT_EQ(ProSurfaceDiameterEval(seen.surfaces[1], uv, &diameter), PRO_TK_BAD_CONTEXT);

  ASSERT_EQ(ProSurfaceDataGet(seen.surfaces[2], &top), PRO_TK_NO_ERROR);
  EXPECT_EQ(top.type, PRO_SRF_PLANE);
  EXPECT_EQ(row(top.e3), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(row(top.origin), (std::vector<double>{0, 0, 200}));
  ProSurfacedata bottom{};
  ASSERT_EQ(ProSurfaceDataGet(seen.surfaces[1], &bottom), PRO_TK_NO_ERROR);
  // The normals of the end faces point out of the solid: down at the bottom, up at the top.
  EXPECT_EQ(row(bottom.e3), (std::vector<double>{0, 0, -1}));

  ProGeomitem item{};
  ProFeature owner{};
  // The way from a surface to its feature goes through a geometry item.
  ASSERT_EQ(ProSurfaceToGeomitem(handle(m), seen.surfaces[0], &item), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProGeomitemFeatureGet(&item, &owner), PRO_TK_NO_ERROR);
  EXPECT_EQ(owner.id, 7);

  // A suppressed feature's surfaces are gone, and its ids stay reserved.
  m.features[1].status = 1;
  // Datum plane 4 is still active, yet the visit finds nothing, because it only covers surfaces of
  // solids. The list still holds the three earlier handles, so only the status is checked.
  EXPECT_EQ(ProSolidSurfaceVisit(handle(m), collect, nullptr, &seen), PRO_TK_E_NOT_FOUND);
  ProSurface again = nullptr;
  EXPECT_EQ(ProSurfaceInit(handle(m), 8, &again), PRO_TK_E_NOT_FOUND);
}

// A box of 100 x 40 x 20 turned 30 degrees about z and then about x, at (5, 6, 7).
json turnedBlock() {
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  // Rotation about z, then about x, applied to row vectors.
  const double x[3] = {c, s * c, s * s};
  // With c = 0.866 and s = 0.5 the axes are x = (0.866, 0.433, 0.25) and y = (-0.5, 0.75, 0.433),
  // both of length 1 and perpendicular to each other.
  const double y[3] = {-s, c * c, c * s};
  // Only x and y are stored; the third axis follows as their cross product.
  return {{"kind", "box"},
          {"size", {100, 40, 20}},
          {"origin", {5, 6, 7}},
          {"x", {x[0], x[1], x[2]}},
          {"y", {y[0], y[1], y[2]}}};
}

// Three states of one part are measured: the turned block alone, both features active, and none
// active, when the outline stored in the content takes over.
TEST_F(SolidGeometryTest, OutlineThroughATransformFromActiveSolidsOnly) {
  host::Model& m = host::ModelBuilder(u"block", host::kPart)
                       .feature(1, 917, u"BLOCK")
                       .feature(2, 933, u"EXTRA")
                       .content("outline", {{"min", {0, 0, 0}}, {"max", {1, 1, 1}}})
                       .add();
  m.features[0].data = {{"geometry", json::array({turnedBlock()})}};
  // A unit cube at x = 500, far enough out to decide the largest x whenever it is active.
  m.features[1].data = {
      {"geometry", json::array({json{{"kind", "box"}, {"size", {1, 1, 1}}, {"origin", {500, 0, 0}}}})}};
  ProSolidOutlExclType kinds[] = {PRO_OUTL_EXC_DATUM_POINT, PRO_OUTL_EXC_NOT_DISPLAYED};
  ProPoint3d outline[2];

  // Through the block's own frame inverted: its sizes, whatever the turn.
  const json b = turnedBlock();
  ProVector x, y, z;
  for (int i = 0; i < 3; ++i) {
    x[i] = b["x"][i].get<double>();
    y[i] = b["y"][i].get<double>();
  }
  // z = x cross y, the direction in which the block's size of 20 runs.
  z[0] = x[1] * y[2] - x[2] * y[1];
  z[1] = x[2] * y[0] - x[0] * y[2];
  z[2] = x[0] * y[1] - x[1] * y[0];
  // Points are row vectors, so the block's axes stand in the columns: a point times this matrix
  // gives its dot products with x, y and z. For perpendicular unit axes this transpose is the
  // inverse.
  ProMatrix inverse = {{x[0], y[0], z[0], 0}, {x[1], y[1], z[1], 0}, {x[2], y[2], z[2], 0}, {0, 0, 0, 1}};
  const double o[3] = {5, 6, 7};
  // The last row moves the block's origin (5, 6, 7) to zero after the turn.
  for (int j = 0; j < 3; ++j) inverse[3][j] = -(o[0] * inverse[0][j] + o[1] * inverse[1][j] + o[2] * inverse[2][j]);
  // The cube must be out of the way, or the outline would not be the block's own size.
  m.features[1].status = 1;
  // The solid itself has to be transformed. Boxing it in model axes first and turning that box
  // would give more than 100 x 40 x 20.
  ASSERT_EQ(ProSolidOutlineCompute(handle(m), inverse, kinds, 2, outline), PRO_TK_NO_ERROR);
  const double expected[3] = {100, 40, 20};
  for (int i = 0; i < 3; ++i) {
    // A tolerance is needed because the axes come from cos and sin.
    EXPECT_NEAR(outline[0][i], 0, 1e-9) << i;
    EXPECT_NEAR(outline[1][i], expected[i], 1e-9) << i;
  }

  // The active second feature widens the box; the outline the exports read is the same.
  m.features[1].status = 0;
  ProMatrix identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  ASSERT_EQ(ProSolidOutlineCompute(handle(m), identity, kinds, 2, outline), PRO_TK_NO_ERROR);
  // The cube ends at 500 + 1, while the turned block reaches only 5 + 100 * 0.866 = 91.6 in x.
  EXPECT_EQ(outline[1][0], 501);
  ProPoint3d corners[2];
  ASSERT_EQ(ProSolidOutlineGet(handle(m), corners), PRO_TK_NO_ERROR);
  EXPECT_EQ(corners[1][0], 501);

  // Nothing active: the content's box, turned corner by corner.
  m.features[0].status = m.features[1].status = 1;
  // Maps (x, y, z) to (10 - y, x, z). The stored corners (0, 0, 0) and (1, 1, 1) become (10, 0, 0)
  // and (9, 1, 1), so the smallest and largest values must be sorted out again for each axis.
  ProMatrix quarter = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {10, 0, 0, 1}};
  ASSERT_EQ(ProSolidOutlineCompute(handle(m), quarter, kinds, 2, outline), PRO_TK_NO_ERROR);
  EXPECT_EQ(row(outline[0]), (std::vector<double>{9, 0, 0}));
  EXPECT_EQ(row(outline[1]), (std::vector<double>{10, 1, 1}));

  // A value that is no known exclusion kind is refused, not ignored.
  ProSolidOutlExclType unknown[] = {static_cast<ProSolidOutlExclType>(0)};
  EXPECT_EQ(ProSolidOutlineCompute(handle(m), identity, unknown, 1, outline), PRO_TK_BAD_INPUTS);
  // A drawing has no solid to measure. It may share the name of the part because its type differs.
  host::Model& drawing = host::ModelBuilder(u"block", host::kDrawing).add();
  EXPECT_EQ(ProSolidOutlineCompute(handle(drawing), identity, kinds, 2, outline), PRO_TK_BAD_INPUTS);
}

// Expected by formula for radius 15 and length 200: volume 45000 pi, area 6450 pi with both end
// faces included, and the centre halfway up at z = 100.
TEST_F(SolidGeometryTest, MassPropertiesOfTheSolids) {
  host::Model& m = shaft();
  ProMassProperty p{};
  ASSERT_EQ(ProSolidMassPropertyGet(handle(m), nullptr, &p), PRO_TK_NO_ERROR);
  EXPECT_NEAR(p.volume, M_PI * 15 * 15 * 200, 1e-6);
  EXPECT_NEAR(p.surface_area, 2 * M_PI * 15 * (15 + 200), 1e-6);
  EXPECT_NEAR(p.center_of_gravity[2], 100, 1e-9);
}

// Same contract as collect, with the vector itself as application data.
ProError collectCsys(ProCsys c, ProError, ProAppData data) {
  static_cast<std::vector<ProCsys>*>(data)->push_back(c);
  return PRO_TK_NO_ERROR;
}

// The first system gives only a name and must get an id and default axes from the host; the second
// gives everything, with axes that are neither of unit length nor perpendicular.
TEST_F(SolidGeometryTest, CoordinateSystemsWithIdsAxesAndNames) {
  host::Model& m = host::ModelBuilder(u"frames", host::kAssembly)
                       .content("coordinateSystems",
                                {{{"name", "ACS"}},
                                 {{"name", "TURNED"}, {"id", 40}, {"origin", {1, 2, 3}}, {"x", {0, 2, 0}},
                                  {"y", {-3, 1, 0}}}})
                       .add();
  std::vector<ProCsys> found;
  ASSERT_EQ(ProSolidCsysVisit(handle(m), collectCsys, nullptr, &found), PRO_TK_NO_ERROR);
  ASSERT_EQ(found.size(), 2u);
  int first = 0, second = 0;
  ASSERT_EQ(ProCsysIdGet(found[0], &first), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProCsysIdGet(found[1], &second), PRO_TK_NO_ERROR);
  // A system without an id of its own is given one, here 1.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 40);
  ProCsysdata data{};
  ASSERT_EQ(ProCsysDataGet(found[1], &data), PRO_TK_NO_ERROR);
  // Unit axes, y made perpendicular to x, z = x cross y.
  EXPECT_EQ(row(data.x_vector), (std::vector<double>{0, 1, 0}));
  // The given y (-3, 1, 0) loses its part along x and becomes (-3, 0, 0), then (-1, 0, 0) at unit
  // length.
  EXPECT_EQ(row(data.y_vector), (std::vector<double>{-1, 0, 0}));
  EXPECT_EQ(row(data.z_vector), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(row(data.origin), (std::vector<double>{1, 2, 3}));

  ProModelitem item{};
  ProName name{};
  ASSERT_EQ(ProModelitemInit(handle(m), 40, PRO_CSYS, &item), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProModelitemNameGet(&item, name), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(name), u"TURNED");
  // The second system answers to its own id 40, not to its place in the list.
  EXPECT_EQ(ProModelitemInit(handle(m), 2, PRO_CSYS, &item), PRO_TK_E_NOT_FOUND);

  host::Model& none = host::ModelBuilder(u"none", host::kAssembly).add();
  // A model without coordinate systems reports that none was found, not a successful empty visit.
  EXPECT_EQ(ProSolidCsysVisit(handle(none), collectCsys, nullptr, &found), PRO_TK_E_NOT_FOUND);
}

TEST_F(SolidGeometryTest, ResumeBringsBackSuppressedFeaturesOnly) {
  // The last argument is the status: 1 is suppressed by the user, 3 through a family table, and
  // none given means active.
  host::Model& m = host::ModelBuilder(u"part", host::kPart)
                       .feature(1, 917, u"A", 1)
                       .feature(2, 917, u"B", 3)
                       .feature(3, 917, u"C")
                       .add();
  int ids[] = {1, 2, 3};
  // Feature 2 cannot be resumed and feature 3 is active already, but neither makes the call fail.
  ASSERT_EQ(ProFeatureResume(handle(m), ids, 3, nullptr, 0), PRO_TK_NO_ERROR);
  EXPECT_EQ(m.features[0].status, 0);
  EXPECT_EQ(m.features[1].status, 3);  // a family table's suppression is not the user's
  EXPECT_TRUE(m.modified);
  // Suppressed again, so that the refused call below would have something to change.
  m.features[0].status = 1;
  int missing[] = {1, 9};
  EXPECT_EQ(ProFeatureResume(handle(m), missing, 2, nullptr, 0), PRO_TK_E_NOT_FOUND);
  // One unknown id refuses the whole list: feature 1 stays suppressed although its id is valid and
  // comes first.
  EXPECT_EQ(m.features[0].status, 1);
}

TEST_F(SolidGeometryTest, ModelFilesWithGeometryThatCannotBeReadAreRefused) {
  struct Case {
    const char* what;
    const char* featureData;  // the feature's "data", or nullptr
    const char* content;      // the model's "content"
    const char* reason;       // part of the refusal, nullptr: accepted
  };
  // Left-out values take defaults, which can clash with given ones: the system with only x = (0,
  // 1, 0) is parallel to the default y. Accepted entries stand beside the refused ones, so that a
  // reader refusing everything would fail too.
  const std::vector<Case> cases = {
      {"a box", R"({"geometry": [{"kind": "box", "size": [1, 2, 3]}]})", "{}", nullptr},
      {"a zero size", R"({"geometry": [{"kind": "box", "size": [1, 0, 3]}]})", "{}", "three numbers above 0"},
      {"a negative size", R"({"geometry": [{"kind": "box", "size": [1, -2, 3]}]})", "{}", "three numbers above 0"},
      {"a cylinder without radius", R"({"geometry": [{"kind": "cylinder", "length": 5}]})", "{}",
       "has no \"radius\""},
      {"a negative length", R"({"geometry": [{"kind": "cylinder", "radius": 1, "length": -5}]})", "{}",
       "\"length\" is not a number above 0"},
      {"an unknown kind", R"({"geometry": [{"kind": "sphere"}]})", "{}", "\"kind\""},
      {"geometry that is no list", R"({"geometry": {"kind": "box"}})", "{}", "is not an array"},
      {"a huge size", R"({"geometry": [{"kind": "box", "size": [1e300, 1, 1]}]})", "{}", "outside the model space"},
      {"parallel placement axes", R"({"geometry": [{"kind": "box", "size": [1, 1, 1], "x": [1, 0, 0], "y": [2, 0, 0]}]})",
       "{}", "parallel"},
      {"an axis of no length", R"({"geometry": [{"kind": "box", "size": [1, 1, 1], "y": [0, 0, 0]}]})", "{}",
       "no length"},
      {"a text for a number", R"({"geometry": [{"kind": "box", "size": [1, 1, 1], "origin": [0, "a", 0]}]})", "{}",
       "array of three numbers"},
      {"a coordinate system with parallel axes", nullptr,
       R"({"coordinateSystems": [{"name": "CS0", "x": [0, 1, 0]}]})", "parallel"},
      {"a coordinate system far away", nullptr,
       R"({"coordinateSystems": [{"name": "CS0", "origin": [0, 0, -2e9]}]})", "outside the model space"},
      {"a coordinate system with name and origin only", nullptr,
       R"({"coordinateSystems": [{"name": "CS0", "origin": [0, 0, 30]}]})", nullptr},
  };
  for (const auto& c : cases) {
    json file = {{"format", "zam-model"}, {"name", "P"}, {"type", "part"}, {"content", json::parse(c.content)}};
    // Cases about coordinate systems need no feature, so the file then has no "features" entry at
    // all.
    if (c.featureData) file["features"] = {{{"id", 1}, {"type", 917}, {"data", json::parse(c.featureData)}}};
    zamtest::expectModelFileVerdict(file, c.reason, c.what);
  }
}

}  // namespace
