// A model's current orientation and its saved views as 4 x 4 matrices, component
// placements, the sheet-metal type and normal of a surface, and model files whose
// matrices cannot be read.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "session/builder.h"
#include "session/model.h"
#include "session/model_files.h"
#include "session/view_matrices.h"
#include "support/model_file_verdict.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using Rows = std::array<std::array<double, 4>, 4>;

using zamtest::handle;

// Reads the current orientation, which is what a null view stands for. The result is copied into
// std::array because that compares by value with ==, while a ProMatrix is a C array.
Rows current(host::Model& m) {
  ProMatrix out{};
  EXPECT_EQ(ProViewMatrixGet(handle(m), nullptr, out), PRO_TK_NO_ERROR);
  Rows r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r[i][j] = out[i][j];
  return r;
}

// Compares element by element with a small tolerance, since turns by 45 degrees and the default
// orientation involve square roots. The message names the case and the element.
void expectRowsNear(const Rows& actual, const Rows& expected, const std::string& what) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(actual[i][j], expected[i][j], 1e-12) << what << " [" << i << "][" << j << "]";
}

// Sine and cosine of 45 degrees.
const double kHalf = std::sqrt(0.5);

class ViewOrientationTest : public zamtest::HostTest {
 protected:
  // The part starts without a stored orientation or saved views.
  host::Model& part() { return host::ModelBuilder(u"BLOCK", host::kPart).add(); }
};

// Row i of a matrix is where model axis i ends up on the screen: x to the right, y up, z towards
// the viewer. A new turn is applied after those before it. For X +90 then Y +90, the model's y
// axis goes from (0,1,0) to (0,0,1) and then to (1,0,0), which is row 1 of that case.
TEST_F(ViewOrientationTest, TurnsAreRightHandedAboutTheScreenAxesAndFollowTheTurnsBefore) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> turns;
    Rows expected;
  };
  const std::vector<Case> cases = {
      {"X +90 brings y towards the viewer", {{PRO_VIEW_AXIS_X, 90}},
       {{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}}},
      {"Y -90 brings x towards the viewer", {{PRO_VIEW_AXIS_Y, -90}},
       {{{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 1}}}},
      {"Z +90 brings x up", {{PRO_VIEW_AXIS_Z, 90}}, {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}},
      {"Z 45", {{PRO_VIEW_AXIS_Z, 45}},
       {{{kHalf, kHalf, 0, 0}, {-kHalf, kHalf, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}},
      {"four quarter turns are none", {{PRO_VIEW_AXIS_Y, -90}, {PRO_VIEW_AXIS_Y, -90}, {PRO_VIEW_AXIS_Y, -90}, {PRO_VIEW_AXIS_Y, -90}},
       {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}},
      // X first, then Y about the screen's y: the model's y axis, now towards the viewer,
      // is turned to the right; the other order would leave it pointing at the viewer.
      {"X +90 then Y +90", {{PRO_VIEW_AXIS_X, 90}, {PRO_VIEW_AXIS_Y, 90}},
       {{{0, 0, -1, 0}, {1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}}},
      {"Y +90 then X +90", {{PRO_VIEW_AXIS_Y, 90}, {PRO_VIEW_AXIS_X, 90}},
       {{{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}}},
  };
  host::Model& m = part();
  for (const auto& c : cases) {
    // Each case starts from the identity, because turns add up on the model and the result of one
    // case would otherwise leak into the next.
    ProMatrix identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    ASSERT_EQ(ProViewMatrixSet(handle(m), nullptr, identity), PRO_TK_NO_ERROR);
    for (const auto& [axis, angle] : c.turns) ASSERT_EQ(ProViewRotate(handle(m), nullptr, axis, angle), PRO_TK_NO_ERROR);
    expectRowsNear(current(m), c.expected, c.what);
  }
}

TEST_F(ViewOrientationTest, ResetSetAndRefusals) {
  host::Model& m = part();
  ASSERT_EQ(ProViewReset(handle(m), nullptr), PRO_TK_NO_ERROR);
  // The default shows the three axes at equal angles: each has the same depth.
  const Rows d = current(m);
  EXPECT_NEAR(d[0][2], d[1][2], 1e-12);
  EXPECT_NEAR(d[1][2], d[2][2], 1e-12);
  // Column 2 holds the depth of each axis and has length 1 in a rotation. Three equal depths
  // therefore satisfy 3d² = 1, which gives 1/√3; the positive sign means that the axes point
  // towards the viewer.
  EXPECT_NEAR(d[0][2], 1 / std::sqrt(3.0), 1e-12);

  // A quarter turn about z with a shift in the last row, so that a transposed matrix or a lost
  // shift would show.
  ProMatrix set = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}};
  ASSERT_EQ(ProViewMatrixSet(handle(m), nullptr, set), PRO_TK_NO_ERROR);
  EXPECT_EQ(m.content["viewMatrix"], json({{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}));

  ProMatrix broken = {{NAN, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  EXPECT_EQ(ProViewMatrixSet(handle(m), nullptr, broken), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProViewRotate(handle(m), nullptr, 104, 90), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProViewRotate(handle(m), nullptr, PRO_VIEW_AXIS_X, INFINITY), PRO_TK_BAD_INPUTS);
  // A view handle is a position in the saved views cast to a pointer, counted from 1. This part
  // has no saved views, so 1 names nothing.
  EXPECT_EQ(ProViewRotate(handle(m), reinterpret_cast<ProView>(1), PRO_VIEW_AXIS_X, 90), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(m.content["viewMatrix"][3], json({5, 6, 7, 1})) << "refused calls change nothing";

  // A current orientation that cannot be read is not turned, but a reset or a new matrix
  // replaces it.
  m.content["viewMatrix"] = {{1, 0, 0}};
  EXPECT_EQ(ProViewRotate(handle(m), nullptr, PRO_VIEW_AXIS_X, 90), PRO_TK_GENERAL_ERROR);
  // Storing has to read the current orientation first, so it fails as the turn does, and it must
  // do so before an empty list or a view without a matrix is added.
  EXPECT_EQ(ProViewStore(handle(m), u"V", nullptr), PRO_TK_GENERAL_ERROR);
  EXPECT_FALSE(m.content.contains("savedViews"));
  EXPECT_EQ(ProViewReset(handle(m), nullptr), PRO_TK_NO_ERROR);
  // The comparison is exact: a reset gives the same numbers whatever was there before.
  EXPECT_EQ(current(m), d);

  // Without a model the current one is meant.
  host::session().currentModel = &m;
  // The null model falls back to the current model of the session, and the 7 in the shift shows
  // that the matrix arrived there.
  EXPECT_EQ(ProViewMatrixSet(nullptr, nullptr, set), PRO_TK_NO_ERROR);
  EXPECT_EQ(current(m)[3][2], 7.0);
}

// ISO_A is overwritten, TOP is added, and LEGACY stands for a view without a matrix. The
// orientation is reset in between so that a retrieval has something to change.
TEST_F(ViewOrientationTest, StoreKeepsTheOrientationUnderANameAndRetrieveBringsItBack) {
  host::Model& m = host::ModelBuilder(u"BLOCK", host::kPart)
                       .content("savedViews", json::array({{{"name", "ISO_A"}, {"alternativeName", "SCHRAEG"}},
                                                           {{"name", "LEGACY"}}}))
                       .add();
  // No orientation has been stored yet, and the turn starts from the identity, not from the
  // slanted default of a reset: the result is the plain quarter turn expected below.
  ASSERT_EQ(ProViewRotate(handle(m), nullptr, PRO_VIEW_AXIS_X, 90), PRO_TK_NO_ERROR);
  ProView view = nullptr;
  ASSERT_EQ(ProViewStore(handle(m), u"iso_a", &view), PRO_TK_NO_ERROR);
  EXPECT_EQ(view, reinterpret_cast<ProView>(1)) << "the view of that name in any case";
  ASSERT_EQ(ProViewStore(handle(m), u"TOP", &view), PRO_TK_NO_ERROR);
  // The handle is the position of the new entry, the third in the list.
  EXPECT_EQ(view, reinterpret_cast<ProView>(3));
  EXPECT_TRUE(m.modified);
  // This is compared exactly, so a quarter turn must give true zeros and ones. A cosine of π/2
  // computed in doubles would leave about 6e-17 behind.
  const json top = json({{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}});
  // Storing under "iso_a" replaces only the matrix: the entry keeps its own spelling and its
  // alternative name.
  EXPECT_EQ(m.content["savedViews"],
            json::array({{{"name", "ISO_A"}, {"alternativeName", "SCHRAEG"}, {"matrix", top}},
                         {{"name", "LEGACY"}},
                         {{"name", "TOP"}, {"matrix", top}}}));

  ASSERT_EQ(ProViewReset(handle(m), nullptr), PRO_TK_NO_ERROR);
  const Rows reset = current(m);
  // A view saved without a matrix leaves the orientation as it is.
  ASSERT_EQ(ProViewRetrieve(handle(m), u"LEGACY", &view), PRO_TK_NO_ERROR);
  EXPECT_EQ(current(m), reset);
  ASSERT_EQ(ProViewRetrieve(handle(m), u"top", &view), PRO_TK_NO_ERROR);
  EXPECT_EQ(m.content["viewMatrix"], top);
  // The spelling of the entry is recorded, not the "top" that was asked for.
  EXPECT_EQ(m.content["currentView"], "TOP");

  // A matrix that cannot be read restores nothing.
  m.content["savedViews"][1]["matrix"] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  // The matrix has three rows. It has to be checked before anything is written, or the name of the
  // view and the orientation would no longer belong together.
  EXPECT_EQ(ProViewRetrieve(handle(m), u"LEGACY", &view), PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(m.content["currentView"], "TOP");
  EXPECT_EQ(m.content["viewMatrix"], top);

  // A name needs 1 to 31 characters, as a ProName holds 32 with its terminator. Both sides just
  // outside the range are tried: 0 and 32.
  for (const std::u16string& name : {std::u16string(), std::u16string(32, u'A')})
    EXPECT_EQ(ProViewStore(handle(m), name.c_str(), nullptr), PRO_TK_BAD_INPUTS) << name.size();
  host::Model& drawing = host::ModelBuilder(u"BLOCK", host::kDrawing).add();
  EXPECT_EQ(ProViewStore(handle(drawing), u"V", nullptr), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(m.content["savedViews"].size(), 3u);
}

// A refit leaves its trace in the session as a pair of model name and view name, in the order of
// the calls. The view name is empty when the null view was refitted.
TEST_F(ViewOrientationTest, RefitsAreRecordedPerModelAndView) {
  host::Model& m = host::ModelBuilder(u"BLOCK", host::kPart)
                       .content("savedViews", json::array({{{"name", "FRONT"}}}))
                       .add();
  ProView view = nullptr;
  ASSERT_EQ(ProViewRetrieve(handle(m), u"FRONT", &view), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProViewRefit(handle(m), nullptr), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProViewRefit(handle(m), view), PRO_TK_NO_ERROR);
  // FRONT is the only saved view, so position 2 does not exist and no pair is recorded for it.
  EXPECT_EQ(ProViewRefit(handle(m), reinterpret_cast<ProView>(2)), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(host::session().viewRefits,
            (std::vector<std::pair<std::u16string, std::u16string>>{{u"BLOCK", u""}, {u"BLOCK", u"FRONT"}}));
}

TEST_F(ViewOrientationTest, SavedMatricesSurviveASaveAndMalformedOnesRefuseTheFile) {
  host::Model& m = part();
  ASSERT_EQ(ProViewRotate(handle(m), nullptr, PRO_VIEW_AXIS_Z, 90), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProViewStore(handle(m), u"TURNED", nullptr), PRO_TK_NO_ERROR);
  // Writes the model to JSON and reads it into a second one, so the matrix passes through the same
  // checks as the malformed ones below.
  const host::Model back = host::modelFromJson(host::modelToJson(m));
  EXPECT_EQ(back.content["savedViews"][0]["matrix"], m.content["viewMatrix"]);

  struct Case {
    const char* what;
    const char* content;
    const char* reason;  // part of the refusal, nullptr: accepted
  };
  // The reasons name the view or component at fault, so a user can find it in the file. The last
  // case shows that a matrix is optional and that a placement has 12 numbers: nine for the axes
  // and three for the position.
  const std::vector<Case> cases = {
      {"a saved view of three rows",
       R"({"savedViews": [{"name": "V", "matrix": [[1,0,0,0],[0,1,0,0],[0,0,1,0]]}]})",
       "saved view \"V\" is not four rows of four numbers"},
      {"a saved view with a text", R"({"savedViews": [{"name": "V", "matrix": [[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,"x",1]]}]})",
       "saved view \"V\""},
      {"a row of three", R"({"savedViews": [{"name": "V", "matrix": [[1,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]]}]})",
       "saved view \"V\""},
      {"a current orientation that is no matrix", R"({"viewMatrix": "front"})", "\"viewMatrix\""},
      {"a placement of 9 numbers",
       R"({"components": [{"feature": 2, "model": "BOLT", "type": "part", "placement": [1,0,0,0,1,0,0,0,1]}]})",
       "component \"BOLT\" is not 12 numbers"},
      {"views without matrices and a placement of 12", R"({"savedViews": [{"name": "V"}],
        "components": [{"feature": 2, "model": "BOLT", "type": "part", "placement": [1,0,0,0,1,0,0,0,1,5,6,7]}]})",
       nullptr},
  };
  for (const auto& c : cases) {
    // The contents are wrapped as an assembly because some of them list components.
    const json file = {{"format", "zam-model"}, {"name", "A"}, {"type", "assembly"}, {"content", json::parse(c.content)}};
    zamtest::expectModelFileVerdict(file, c.reason, c.what);
  }

  // Retrieved by name, such a file leaves the session as it was and tells the user why.
  host::ModelBuilder(u"BENT", host::kPart)
      .content("savedViews", json::array({{{"name", "V"}, {"matrix", {{1, 0}}}}}))
      .writeFile(temp_.path());
  // The model was only written to a file and not added to the session, so the retrieval really has
  // to read it.
  ProMdl bent = nullptr;
  const std::u16string path = sys::utf8ToUtf16(temp_.path()) + u"/bent.prt";
  EXPECT_EQ(ProMdlnameRetrieve(path.c_str(), PRO_MDL_PART, &bent), PRO_TK_INVALID_FILE);
  // A refused file must not leave a half-built model in the session.
  EXPECT_EQ(host::session().findModel(u"BENT", host::kPart), nullptr);
  // This has to be an assertion that stops the test, since back() on an empty message area is
  // undefined.
  ASSERT_FALSE(host::session().messageArea.empty());
  EXPECT_NE(sys::utf16ToUtf8(host::session().messageArea.back()).find("saved view \"V\""), std::string::npos)
      << sys::utf16ToUtf8(host::session().messageArea.back());
}

class ComponentPositionTest : public zamtest::HostTest {
 protected:
  // Three components for three outcomes: 2 can be moved, 3 has external references and no
  // placement, and 4 refers to NUT, a model that is not in the session.
  host::Model& assembly() {
    host::ModelBuilder(u"BOLT", host::kPart).add();
    host::Model& a = host::ModelBuilder(u"ASM", host::kAssembly)
                         .component(2, u"BOLT", host::kPart, {10, 20, 30})
                         .component(3, u"BOLT", host::kPart)
                         .component(4, u"NUT", host::kPart, {1, 1, 1})
                         .add();
    a.content["components"][1]["externalReferences"] = true;
    // Without the key the position has to come from the default, not from a stored zero shift.
    a.content["components"][1].erase("placement");
    return a;
  }
  static ProAsmcomp component(host::Model& a, int id) { return ProAsmcomp{PRO_FEATURE, id, handle(a)}; }
};

TEST_F(ComponentPositionTest, PositionsAreReadAndSetUnlessHeldOrMissing) {
  host::Model& a = assembly();
  ProAsmcomp bolt = component(a, 2), held = component(a, 3), nut = component(a, 4);
  ProMatrix p{};
  ASSERT_EQ(ProAsmcompPositionGet(nullptr, &bolt, p), PRO_TK_NO_ERROR);
  // The shift is in row 3, followed by the 1 that completes the matrix. The last two values check
  // the axes and the empty fourth column.
  EXPECT_EQ((std::vector<double>{p[3][0], p[3][1], p[3][2], p[3][3], p[0][0], p[0][3]}),
            (std::vector<double>{10, 20, 30, 1, 1, 0}));
  // External references block a change of the position but not reading it.
  ASSERT_EQ(ProAsmcompPositionGet(nullptr, &held, p), PRO_TK_NO_ERROR);
  EXPECT_EQ((std::vector<double>{p[3][0], p[1][1]}), (std::vector<double>{0, 1})) << "no placement: the origin";

  ProMatrix moved = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 10, 15, 1}};
  ASSERT_EQ(ProAsmcompPositionSet(nullptr, &bolt, moved), PRO_TK_NO_ERROR);
  // The placement is the matrix without its fourth column, row by row: three numbers for each
  // axis, then the shift 5, 10, 15. Index 10 is therefore the y shift, which the checks below use.
  EXPECT_EQ(a.content["components"][0]["placement"], json({0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 10, 15}));
  EXPECT_TRUE(a.modified);

  // Cleared after the one successful change, so that the check at the end covers the refused calls
  // that follow.
  a.modified = false;
  EXPECT_EQ(ProAsmcompPositionSet(nullptr, &held, moved), PRO_TK_CANT_MODIFY);
  EXPECT_FALSE(a.content["components"][1].contains("placement"));
  // The component exists but its model does not, which gives a different answer from the id 99
  // below, where there is no component at all.
  EXPECT_EQ(ProAsmcompPositionGet(nullptr, &nut, p), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProAsmcompPositionSet(nullptr, &nut, moved), PRO_TK_E_NOT_FOUND);
  ProAsmcomppath path{handle(a), {2}, 1};
  // The path is otherwise valid; positions are answered only for a component directly in its
  // assembly.
  EXPECT_EQ(ProAsmcompPositionGet(&path, &bolt, p), PRO_TK_BAD_INPUTS);
  ProAsmcomp noComponent = component(a, 99);
  EXPECT_EQ(ProAsmcompPositionGet(nullptr, &noComponent, p), PRO_TK_BAD_INPUTS);
  // The matrix is the one accepted above except for this value, so the NaN alone causes the
  // refusal.
  moved[3][1] = NAN;
  EXPECT_EQ(ProAsmcompPositionSet(nullptr, &bolt, moved), PRO_TK_BAD_INPUTS);
  // What a model file could not be read back with is refused, so the saved assembly opens.
  ProMatrix flat = {{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // The zero second row squashes the y axis to nothing, so the matrix is no rotation. The next one
  // is a proper rotation but its shift of 5e9 is too far out.
  EXPECT_EQ(ProAsmcompPositionSet(nullptr, &bolt, flat), PRO_TK_BAD_INPUTS);
  ProMatrix far = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5e9, 0, 0, 1}};
  EXPECT_EQ(ProAsmcompPositionSet(nullptr, &bolt, far), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(a.content["components"][0]["placement"][10], 10);
  a.modifiable = false;
  // Makes the matrix valid again, so that the refusal comes from the model not being modifiable.
  // Had the call gone through, index 10 would now be 0 instead of 10.
  moved[3][1] = 0;
  EXPECT_EQ(ProAsmcompPositionSet(nullptr, &bolt, moved), PRO_TK_CANT_MODIFY);
  EXPECT_FALSE(a.modified);
  EXPECT_EQ(a.content["components"][0]["placement"][10], 10);
}

// The same surfaces go into two parts that differ in the subtype, which decides whether the
// sheet-metal type can be asked for. The second half evaluates a point and a normal on a plane and
// on a round surface.
TEST_F(ViewOrientationTest, SheetMetalTypeAndNormalOfASurface) {
  const json surfaces = json::array(
      {{{"id", 11}, {"type", 34}, {"smtType", 1}},
       {{"id", 12}, {"type", 34}, {"smtType", 2}, {"e1", {0, 1, 0}}, {"e2", {0, 0, 1}}, {"e3", {1, 0, 0}},
        {"origin", {5, 0, 0}}, {"uvRange", {{0, 0}, {20, 30}}}},
       {{"id", 13}, {"type", 36}, {"radius", 2}}});
  host::Model& sheet = host::ModelBuilder(u"SHEET", host::kPart).content("subtype", 4).content("surfaces", surfaces).add();
  host::Model& solid = host::ModelBuilder(u"SOLID", host::kPart).content("surfaces", surfaces).add();
  ProSurface s11 = nullptr, s12 = nullptr, s13 = nullptr, other = nullptr;
  ASSERT_EQ(ProSurfaceInit(handle(sheet), 11, &s11), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProSurfaceInit(handle(sheet), 12, &s12), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProSurfaceInit(handle(sheet), 13, &s13), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProSurfaceInit(handle(solid), 12, &other), PRO_TK_NO_ERROR);
  int type = -1;
  ASSERT_EQ(ProSmtSurfaceTypeGet(handle(sheet), s12, &type), PRO_TK_NO_ERROR);
  EXPECT_EQ(type, 2);
  ASSERT_EQ(ProSmtSurfaceTypeGet(handle(sheet), s13, &type), PRO_TK_NO_ERROR);
  // Surface 13 has no such type in the content, which is answered as 0 and not as an error.
  EXPECT_EQ(type, 0);
  EXPECT_EQ(ProSmtSurfaceTypeGet(handle(solid), other, &type), PRO_TK_BAD_CONTEXT);
  // The surface belongs to SOLID and the model is SHEET; a handle from another model is refused
  // even though both have a surface 12.
  EXPECT_EQ(ProSmtSurfaceTypeGet(handle(sheet), other, &type), PRO_TK_BAD_INPUTS);

  ProSurfacedata data{};
  ASSERT_EQ(ProSurfaceDataGet(s12, &data), PRO_TK_NO_ERROR);
  EXPECT_EQ((std::vector<double>{data.uv_min[0], data.uv_min[1], data.uv_max[0], data.uv_max[1]}),
            (std::vector<double>{0, 0, 20, 30}));
  ProVector point{}, normal{};
  // At the corner u = 20, v = 30 the point is origin + 20·e1 + 30·e2 = (5,0,0) + (0,20,0) +
  // (0,0,30) = (5,20,30). The normal is e3, the x direction.
  ASSERT_EQ(ProSurfaceXyzdataEval(s12, data.uv_max, point, nullptr, nullptr, normal), PRO_TK_NO_ERROR);
  EXPECT_EQ((std::vector<double>{point[0], point[1], point[2], normal[0], normal[1], normal[2]}),
            (std::vector<double>{5, 20, 30, 1, 0, 0}));
  ASSERT_EQ(ProSurfaceDataGet(s11, &data), PRO_TK_NO_ERROR);
  // Surface 11 has no parameter range in the content, and its upper corner falls back to (1, 1).
  EXPECT_EQ((std::vector<double>{data.uv_max[0], data.uv_max[1]}), (std::vector<double>{1, 1}));

  // On the round surface u is an angle and v a height. With radius 2, a quarter turn and height 4
  // the point has y = 2 and z = 4, and the normal points outwards along y.
  const double quarter[2] = {M_PI / 2, 4};
  ASSERT_EQ(ProSurfaceXyzdataEval(s13, quarter, point, nullptr, nullptr, normal), PRO_TK_NO_ERROR);
  EXPECT_NEAR(normal[1], 1, 1e-12);
  EXPECT_NEAR(point[1], 2, 1e-12);
  EXPECT_NEAR(point[2], 4, 1e-12);
  // Without parameters there is no point to evaluate, so null is refused, while the two derivative
  // outputs may be null.
  EXPECT_EQ(ProSurfaceXyzdataEval(s13, nullptr, point, nullptr, nullptr, normal), PRO_TK_BAD_INPUTS);
}

}  // namespace
