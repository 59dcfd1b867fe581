// The object toolkit's placements: transforms and their inverse, coordinate systems and
// datum planes with their frames, feature states, component paths composing placements
// through sub-assemblies, and model files whose placements cannot be read.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "object/geometry.h"
#include "object/solid.h"
#include "session/builder.h"
#include "session/model.h"
#include "support/model_file_verdict.h"
#include "support/model_handle.h"
#include "support/test_support.h"

namespace {

using nlohmann::json;
using Triple = std::array<double, 3>;

using zamtest::handle;
// Goes through the host model's handle, as the toolkit's own entry point expects, so a test can
// build a model on the host side and then examine it through pfc calls only.
pfcModel_ptr object(host::Model& m) { return wfcGetObjectFromHandle(handle(m)); }

// Compares with an absolute tolerance of 1e-9. EXPECT_NEAR does not stop the test, so a wrong
// result reports each coordinate that is off, with its index.
void expectNear(const Triple& actual, const Triple& expected, const char* what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " [" << i << "]";
}

class PositionObjectsTest : public zamtest::HostTest {};

// Rotated 90 degrees about z (x becomes y) and moved to (100, 0, 0).
const json kTurnedAt100 = {0, 1, 0, -1, 0, 0, 0, 0, 1, 100, 0, 0};

// The z axis has length 2 here, so the transform scales as well as turns. Transposing the axes
// would undo a pure rotation but not this one: the inverse must also halve z.
TEST_F(PositionObjectsTest, InvertUndoesATransformAndRefusesFlatAxes) {
  pfcTransform3D t;
  t.SetXAxis({0, 1, 0});
  t.SetYAxis({-1, 0, 0});
  t.SetZAxis({0, 0, 2});
  t.SetOrigin({5, 6, 7});
  const Triple p{1, 2, 3};
  const Triple moved = t.TransformPoint(p);
  // The axes are weighted by the point's coordinates and the origin is added: 1*(0,1,0) +
  // 2*(-1,0,0) + 3*(0,0,2) = (-2,1,6), and with (5,6,7) that is (3,7,13).
  expectNear(moved, {5 - 2, 6 + 1, 7 + 6}, "moved");
  pfcTransform3D back = t;
  back.Invert();
  expectNear(back.TransformPoint(moved), p, "back");
  // A vector is turned and scaled but not moved: (0,0,1) becomes (0,0,2) and must return with
  // length 1.
  expectNear(back.TransformVector(t.TransformVector({0, 0, 1})), {0, 0, 1}, "vector back");
  EXPECT_EQ(back.GetMatrix()->Get(3, 3), 1);

  pfcTransform3D flat;
  // This z axis is the sum of the other two, (1,0,0) + (0,1,0), so the three span only a plane and
  // no inverse exists.
  flat.SetZAxis({1, 1, 0});
  flat.SetYAxis({1, 0, 0});
  flat.SetXAxis({0, 1, 0});
  // Kept to compare after the refusal: Invert must throw before it overwrites the matrix, so that
  // a caller who catches the failure still holds the old transform.
  const double before = flat.GetMatrix()->Get(2, 0);
  EXPECT_THROW(flat.Invert(), xthrowable);
  EXPECT_EQ(flat.GetMatrix()->Get(2, 0), before);
}

TEST_F(PositionObjectsTest, CoordinateSystemsAreListedFoundByNameAndGiveTheirFrames) {
  host::Model& m = host::ModelBuilder(u"p", host::kPart)
                       .content("coordinateSystems",
                                json::array({json{{"name", "CS0"}},
                                             json{{"name", "CS1"}, {"id", 7}, {"origin", {10, 0, 5}},
                                                  {"x", {0, 1, 0}}, {"y", {-1, 0, 0}}}}))
                       .add();
  const auto items = pfcSolid::cast(object(m))->ListItems(pfcITEM_COORD_SYS);
  ASSERT_EQ(items->size(), 2u);
  // The list follows the order of the model's content, so index 1 is CS1. The list holds general
  // items, hence the downcast.
  const auto cs1 = std::dynamic_pointer_cast<pfcCoordSystem>((*items)[1]);
  ASSERT_TRUE(cs1);
  EXPECT_EQ(cs1->GetId(), 7);
  const auto t = cs1->GetCoordSys();
  expectNear(t->GetXAxis(), {0, 1, 0}, "x");
  // The content gives only x and y for CS1; z is their cross product, (0,1,0) x (-1,0,0) =
  // (0,0,1).
  expectNear(t->GetZAxis(), {0, 0, 1}, "z");
  expectNear(t->GetOrigin(), {10, 0, 5}, "origin");

  const auto found = std::dynamic_pointer_cast<pfcCoordSystem>(object(m)->GetItemByName(pfcITEM_COORD_SYS, u"CS1"));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetId(), 7);
  // Item names are matched with their case, so "cs1" does not find CS1. A name that is not found
  // answers null and does not throw.
  EXPECT_EQ(object(m)->GetItemByName(pfcITEM_COORD_SYS, u"cs1"), nullptr);
  EXPECT_EQ(object(m)->GetItemByName(pfcITEM_COORD_SYS, u"CS9"), nullptr);

  // cs1 was obtained before the failure is injected, so the exception can come only from reading
  // its frame.
  host::injectFailure("pfcCoordSystem::GetCoordSys", -1);
  EXPECT_THROW(cs1->GetCoordSys(), xthrowable);
}

// Each case pairs a host status number with the toolkit state it must become. A feature that is
// merely not regenerated still owns its plane, while suppressed and inactive ones list no
// sub-item.
TEST_F(PositionObjectsTest, DatumPlanesGiveTheirPlaneAsSubItemWhileTheyOwnGeometry) {
  struct Case {
    const char* what;
    int status;
    json data;
    bool hasPlane;
    pfcFeatureStatus state;
    Triple z, origin;
  };
  // The expected normal is x cross y of the stored data. In the first case (0,1,0) x (0,0,1) =
  // (1,0,0). Without stored data the plane falls back to normal (0,0,1) through the origin.
  const Case cases[] = {
      {"placed", 0, {{"plane", {{"origin", {0, 0, 30}}, {"x", {0, 1, 0}}, {"y", {0, 0, 1}}}}}, true, pfcFEAT_ACTIVE,
       {1, 0, 0}, {0, 0, 30}},
      {"without placement", 0, json::object(), true, pfcFEAT_ACTIVE, {0, 0, 1}, {0, 0, 0}},
      {"not regenerated", 5, json::object(), true, pfcFEAT_UNREGENERATED, {0, 0, 1}, {0, 0, 0}},
      {"suppressed", 1, json::object(), false, pfcFEAT_SUPPRESSED, {}, {}},
      {"suppressed by the family table", 3, json::object(), false, pfcFEAT_FAMTAB_SUPPRESSED, {}, {}},
      {"inactive", 4, json::object(), false, pfcFEAT_INACTIVE, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The second feature has another type and must be filtered out, which is why the list below
    // has exactly one entry even for suppressed planes.
    host::Model& m = host::ModelBuilder(u"plate", host::kPart).feature(4, 923, u"DTM1", c.status).feature(6, 917, u"CUT").add();
    m.features[0].data = c.data;
    const auto planes = pfcSolid::cast(object(m))->ListFeaturesByType(true, pfcFEATTYPE_DATUM_PLANE);
    ASSERT_EQ(planes->size(), 1u);
    const auto& plane = planes->front();
    EXPECT_EQ(plane->GetStatus(), c.state);
    const auto subItems = plane->ListSubItems(pfcITEM_ANY_SUB_ITEM);
    ASSERT_EQ(subItems->size(), c.hasPlane ? 1u : 0u);
    if (c.hasPlane) {
      // The plane's id is its own: 5 is neither its feature's id, 4, nor that of the other
      // feature, 6.
      EXPECT_EQ(subItems->front()->GetId(), 5);
      const auto surface = std::dynamic_pointer_cast<pfcTransformedSurface>(subItems->front());
      ASSERT_TRUE(surface);
      const auto t = surface->GetCoordSys();
      expectNear(t->GetZAxis(), c.z, "normal");
      expectNear(t->GetOrigin(), c.origin, "origin");
    }
    // Every case adds a model of the same name, so the session is emptied before the next one.
    host::resetSession();
  }
}

TEST_F(PositionObjectsTest, AComponentPathComposesThePlacementsFromTheBottomUp) {
  host::ModelBuilder(u"bolt", host::kPart).add();
  host::Model& sub = host::ModelBuilder(u"sub", host::kAssembly).component(12, u"bolt", host::kPart, {0, 10, 0}).add();
  host::Model& top = host::ModelBuilder(u"top", host::kAssembly).component(40, u"sub", host::kAssembly).add();
  top.content["components"][0]["placement"] = kTurnedAt100;

  // The ids run from the top down: 40 is the sub-assembly's component in top, 12 the bolt's
  // component in sub.
  const auto path = pfcCreateComponentPath(object(top), {40, 12});
  EXPECT_EQ(*path->GetComponentIds(), (intseq{40, 12}));
  // (1, 0, 0) of the bolt is (1, 10, 0) in the sub-assembly; turned and moved in the top.
  const auto up = path->GetTransform(true);
  // The last step is 1*(0,1,0) + 10*(-1,0,0) + (100,0,0) = (90,1,0). Composing in the wrong order
  // would turn first and add 10 to y afterwards, giving (100,11,0).
  expectNear(up->TransformPoint({1, 0, 0}), {90, 1, 0}, "bottom up");
  // Passing false gives the inverse, which takes a point of the top assembly back into the bolt.
  expectNear(path->GetTransform(false)->TransformPoint({90, 1, 0}), {1, 0, 0}, "top down");
  expectNear(pfcCreateComponentPath(object(top), {40})->GetTransform(true)->GetOrigin(), {100, 0, 0}, "one level");

  EXPECT_THROW(pfcCreateComponentPath(object(sub), {})->GetTransform(true), xthrowable);
  // A part has no components, so it is refused as the root of a path. The two neighbouring checks
  // refuse an empty path and an id, 41, that top does not contain.
  EXPECT_THROW(pfcCreateComponentPath(wfcGetObjectFromHandle(handle(*host::session().findModel(u"BOLT", host::kPart))),
                                      {1}),
               xthrowable);
  EXPECT_THROW(pfcCreateComponentPath(object(top), {41})->GetTransform(true), xthrowable);
  // The sub-assembly leaves the session: the path cannot go through it.
  host::session().removeModel(&sub);
  EXPECT_THROW(pfcCreateComponentPath(object(top), {40, 12})->GetTransform(true), xthrowable);
}

TEST_F(PositionObjectsTest, ModelFilesWhosePlacementsCannotBeReadAreRefused) {
  struct Case {
    const char* what;
    json placement;       // the component's, or null for none
    json plane;           // the datum plane's data.plane, or null for none
    const char* reason;   // part of the refusal, nullptr: accepted
  };
  // A placement lists the x, y and z axes and then the origin, three numbers each. "Axes in one
  // plane" has z = (1,1,0), the sum of x and y; "far away" has an origin z of 5e9.
  const Case cases[] = {
      {"an unmoved placement", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, nullptr, nullptr},
      {"no placement and a placed plane", nullptr, {{"origin", {0, 0, 5}}, {"x", {0, 1, 0}}, {"y", {0, 0, 1}}}, nullptr},
      {"a zero axis", {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, nullptr, "axis of no length"},
      {"axes in one plane", {1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0}, nullptr, "lie in one plane"},
      {"eleven numbers", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0}, nullptr, "12 numbers"},
      {"a text", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, "a", 0}, nullptr, "12 numbers"},
      {"far away", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 5e9}, nullptr, "outside the model space"},
      {"a plane with a zero axis", nullptr, {{"x", {0, 0, 0}}}, "no length"},
      {"a plane that is no object", nullptr, json::array({1, 2}), "is not an object"},
  };
  for (const auto& c : cases) {
    json component = {{"feature", 2}, {"model", "BOLT"}, {"type", "part"}};
    // A null in the table leaves the key out of the file altogether, so absence is tested and not
    // a JSON null.
    if (!c.placement.is_null()) component["placement"] = c.placement;
    json plane = {{"id", 1}, {"type", 923}, {"name", "DTM1"}};
    if (!c.plane.is_null()) plane["data"] = {{"plane", c.plane}};
    // The rest of the file is consistent, with component feature 2 present in the feature list, so
    // a refusal can only come from the placement or the plane under test.
    const json file = {{"format", "zam-model"}, {"name", "A"}, {"type", "assembly"},
                       {"features", {plane, {{"id", 2}, {"type", 1000}, {"name", "BOLT"}}}},
                       {"content", {{"components", {component}}}}};
    zamtest::expectModelFileVerdict(file, c.reason, c.what);
  }
}

}  // namespace
