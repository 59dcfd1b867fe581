// The host content the geometry and dependency reports read: mass properties a model
// file gives or refuses, the outline's corners, inactive and unregenerated features,
// and the layouts a model is declared to beside its components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/builder.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

using zamtest::handle;

// The tests build models with the content under test and compare what the solid, feature and
// dependency calls answer. Two helpers turn toolkit results into plain vectors, so that a whole
// list is compared at once, order included. The fixture itself adds nothing to its base.
class GeometryDependencyContentTest : public zamtest::HostTest {};

TEST_F(GeometryDependencyContentTest, MassPropertiesFromTheFileOrRefused) {
  // The box measures 10 along each axis, so its volume is 10 * 10 * 10 = 1000 and its surface 6 *
  // 10 * 10 = 600. Mass and center of gravity are given and must win over what the box would
  // yield.
  host::Model& given = host::ModelBuilder(u"given", host::kPart)
                           .content("outline", {{"min", {0, 0, 0}}, {"max", {10, 10, 10}}})
                           .content("massProperties", {{"mass", 7.5}, {"gravityCenter", {1, 2, 3}}})
                           .content("coordinateSystems", {{{"name", "CS1"}, {"origin", {1, 1, 1}}}})
                           .add();
  ProMassProperty p{};
  ASSERT_EQ(ProSolidMassPropertyGet(handle(given), nullptr, &p), PRO_TK_NO_ERROR);
  EXPECT_DOUBLE_EQ(p.mass, 7.5);
  // What the file leaves out still comes from the box.
  EXPECT_DOUBLE_EQ(p.volume, 1000);
  EXPECT_DOUBLE_EQ(p.surface_area, 600);
  EXPECT_DOUBLE_EQ(p.center_of_gravity[2], 3);
  // With a coordinate system named, the center is measured from its origin: the given y of 2 less
  // the origin's y of 1 leaves 1.
  ASSERT_EQ(ProSolidMassPropertyGet(handle(given), u"CS1", &p), PRO_TK_NO_ERROR);
  EXPECT_DOUBLE_EQ(p.center_of_gravity[1], 1);

  // Writing false in place of the object makes the model refuse the calculation. The size is taken
  // first because the calls above may already have added entries; a refused request must not add
  // one.
  const size_t before = host::session().massComputations.size();
  host::Model& refused = host::ModelBuilder(u"open", host::kPart).content("massProperties", false).add();
  EXPECT_EQ(ProSolidMassPropertyGet(handle(refused), nullptr, &p), PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(host::session().massComputations.size(), before);
}

TEST_F(GeometryDependencyContentTest, OutlineCornersOfSolidsOnly) {
  host::Model& part = host::ModelBuilder(u"box", host::kPart)
                          .content("outline", {{"min", {5, -5, 0}}, {"max", {15, 5, 20}}})
                          .add();
  // The first point is the minimum corner and the second the maximum.
  ProPoint3d corners[2] = {};
  ASSERT_EQ(ProSolidOutlineGet(handle(part), corners), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::vector<double>(corners[0], corners[0] + 3), (std::vector<double>{5, -5, 0}));
  EXPECT_EQ(std::vector<double>(corners[1], corners[1] + 3), (std::vector<double>{15, 5, 20}));
  // An assembly without an outline is no error: it answers with a default box that reaches 100 in
  // x.
  host::Model& bare = host::ModelBuilder(u"bare", host::kAssembly).add();
  ASSERT_EQ(ProSolidOutlineGet(handle(bare), corners), PRO_TK_NO_ERROR);
  EXPECT_EQ(corners[1][0], 100);
  // The drawing shares its name with the part above, so the refusal depends on the model type and
  // not on the name.
  host::Model& drawing = host::ModelBuilder(u"box", host::kDrawing).add();
  EXPECT_EQ(ProSolidOutlineGet(handle(drawing), corners), PRO_TK_BAD_INPUTS);
  // A minimum above the maximum is reported as an error; the corners are not swapped into order.
  host::Model& broken = host::ModelBuilder(u"broken", host::kPart)
                            .content("outline", {{"min", {1, 1, 1}}, {"max", {0, 0, 0}}})
                            .add();
  EXPECT_EQ(ProSolidOutlineGet(handle(broken), corners), PRO_TK_GENERAL_ERROR);
}

// Callback for the feature visit. It asks for the status of the visited feature and stores it as
// an int, so the caller has to pass a vector of int as the data pointer.
ProError collectStatus(ProFeature* feature, ProError, ProAppData data) {
  ProFeatStatus status{};
  ProFeatureStatusGet(feature, &status);
  static_cast<std::vector<int>*>(data)->push_back(status);
  return PRO_TK_NO_ERROR;
}

TEST_F(GeometryDependencyContentTest, FileStatusesBecomeToolkitStatuses) {
  host::ModelBuilder b(u"states", host::kPart);
  // Features 10 to 16 get the stored statuses 0 to 6. The codes 0 to 5 each have a toolkit status
  // of their own, while 6 is reported as plain suppressed, the same as 1. The comparison relies on
  // the visit following the order in which the features were added.
  for (int status = 0; status <= 6; ++status) b.feature(10 + status, 917, u"", status);
  host::Model& m = b.add();
  std::vector<int> statuses;
  ASSERT_EQ(ProSolidFeatVisit(handle(m), collectStatus, nullptr, &statuses), PRO_TK_NO_ERROR);
  EXPECT_EQ(statuses, (std::vector<int>{PRO_FEAT_ACTIVE, PRO_FEAT_SUPPRESSED, PRO_FEAT_PROG_SUPPRESSED,
                                        PRO_FEAT_FAMTAB_SUPPRESSED, PRO_FEAT_INACTIVE,
                                        PRO_FEAT_UNREGENERATED, PRO_FEAT_SUPPRESSED}));
}

// Writes a dependency as name.type/fileType, such as PLAN.LAY/19, so that a list can be compared
// as text. A failed call gives the single entry (none), which keeps it apart from a successful
// call with an empty list. The strings are copied before the array is freed.
std::vector<std::string> dependencies(ProMdl model) {
  ProMdlDependency* list = nullptr;
  int count = 0;
  if (ProMdlDependenciesDataList(model, &list, &count) != PRO_TK_NO_ERROR) return {"(none)"};
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i)
    out.push_back(sys::utf16ToUtf8(list[i].name) + "." + sys::utf16ToUtf8(list[i].type) + "/" +
                  std::to_string(list[i].fileType));
  ProArrayFree(reinterpret_cast<void**>(&list));
  return out;
}

TEST_F(GeometryDependencyContentTest, LayoutsFollowTheComponents) {
  // Five layout entries leave two: the empty string and the number 4 are skipped, and PLAN repeats
  // plan because case does not count. The component comes first, then the layouts in the order of
  // the content, with names in upper case.
  host::Model& assembly = host::ModelBuilder(u"frame", host::kAssembly)
                              .component(7, u"bolt", host::kPart)
                              .content("layouts", json::array({"plan", "", 4, "PLAN", "sketch"}))
                              .add();
  EXPECT_EQ(dependencies(handle(assembly)),
            (std::vector<std::string>{"BOLT.PRT/2", "PLAN.LAY/19", "SKETCH.LAY/19"}));
  // A part without components still lists its layout.
  host::Model& part = host::ModelBuilder(u"plate", host::kPart).content("layouts", json::array({"plan"})).add();
  EXPECT_EQ(dependencies(handle(part)), (std::vector<std::string>{"PLAN.LAY/19"}));

  // A layout file beside the working directory is retrieved as a layout; one without a
  // file is not, and the session stays as it was.
  host::ModelBuilder(u"plan", host::kLayout).writeFile(temp_.path());
  ProMdl layout = nullptr;
  // The file was written as plan and is asked for as PLAN, so the search must ignore case. The
  // origin checked below is the full path with the version number at its end.
  ASSERT_EQ(ProMdlnameRetrieve(u"PLAN", PRO_MDL_LAYOUT, &layout), PRO_TK_NO_ERROR);
  ProPath origin{};
  ASSERT_EQ(ProMdlOriginGet(layout, origin), PRO_TK_NO_ERROR);
  EXPECT_EQ(sys::utf16ToUtf8(origin), temp_.path() + "/plan.lay.1");
  ProMdl none = nullptr;
  // Being declared as a dependency above does not make a layout retrievable. The test fixes that
  // the call fails, not which error it gives.
  EXPECT_NE(ProMdlnameRetrieve(u"SKETCH", PRO_MDL_LAYOUT, &none), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::session().findModel(u"SKETCH", host::kLayout), nullptr);
}

}  // namespace
