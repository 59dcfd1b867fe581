// Surfaces, bodies, feature geometry and appearances of the host: what the calls answer,
// what they change, and what a model file keeps of them.
#include <gtest/gtest.h>

#include <vector>

#include "session/builder.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using zamtest::HostTest;

// Surfaces, bodies, dimensions and appearances are described in the model's JSON content, and the
// toolkit calls must answer from it and write appearances back into it. The tests build one small
// part, call through handles made from its address, and compare the answers with the ids in that
// JSON. Writes are checked three ways: by reading back through the calls, by looking at the
// content and the modified flag, and by saving and retrieving the part. Malformed files must fail
// the retrieve with a message naming the fault.
class AppearanceHostTest : public HostTest {
 protected:
  // The surfaces differ on purpose: 11 belongs to feature 1 and is the only one in body 1, while
  // 12 and 13 belong to feature 2 and name no body.
  host::Model& part() {
    return host::ModelBuilder(u"plate", host::kPart)
        .feature(1, 917, u"BASE")
        .feature(2, 911, u"HOLE_1")
        .content("bodies", json::array({{{"id", 1}}}))
        .content("surfaces", json::array({{{"id", 11}, {"feature", 1}, {"body", 1}},
                                          {{"id", 12}, {"feature", 2}, {"type", 36}, {"radius", 3.0}},
                                          {{"id", 13}, {"feature", 2}, {"type", 37}, {"angle", -0.2}}}))
        .add();
  }
  // Every field not set here is zero, which also terminates the name, since copy() adds no
  // terminator.
  static ProSurfaceAppearanceProps red() {
    ProSurfaceAppearanceProps p{};
    p.ambient = 0.9;
    p.color_rgb[0] = 1;
    p.highlight_color[0] = p.highlight_color[1] = p.highlight_color[2] = 1;
    std::u16string name = u"RED";
    name.copy(p.name, name.size());
    return p;
  }
};

// Takes the visit call as a parameter. The action is a lambda without captures, as only such a
// lambda converts to a plain function pointer, so the list travels as application data. The status
// of the visit is dropped; if nothing is visited, the result is empty.
std::vector<int> visitedIds(ProError (*visit)(ProMdl, ProSurfaceVisitAction, ProSurfaceFilterAction, ProAppData),
                            ProMdl model) {
  std::vector<int> ids;
  visit(
      model,
      [](ProSurface s, ProError, ProAppData d) {
        int id = 0;
        ProSurfaceIdGet(s, &id);
        static_cast<std::vector<int>*>(d)->push_back(id);
        return PRO_TK_NO_ERROR;
      },
      nullptr, &ids);
  return ids;
}

// The same three surfaces are reached by solid, by feature and by body, and each way must select
// its own subset.
TEST_F(AppearanceHostTest, SurfacesOfTheSolidOfAFeatureAndOfABody) {
  host::Model& m = part();
  const ProMdl h = reinterpret_cast<ProMdl>(&m);
  EXPECT_EQ(visitedIds(ProSolidSurfaceVisit, h), (std::vector<int>{11, 12, 13}));

  ProFeature hole{PRO_FEATURE, 2, h};
  std::vector<int> ids;
  EXPECT_EQ(ProFeatureGeomitemVisit(
                &hole, PRO_SURFACE,
                [](ProGeomitem* item, ProError, ProAppData d) {
                  static_cast<std::vector<int>*>(d)->push_back(item->id);
                  return PRO_TK_NO_ERROR;
                },
                nullptr, &ids),
            PRO_TK_NO_ERROR);
  EXPECT_EQ(ids, (std::vector<int>{12, 13}));
  ProFeature dtm{PRO_FEATURE, 3, h};
  // The part has no feature 3, and no action is passed either.
  EXPECT_EQ(ProFeatureGeomitemVisit(&dtm, PRO_SURFACE, nullptr, nullptr, nullptr), PRO_TK_BAD_INPUTS);

  ProSolidBody* bodies = nullptr;
  // The bodies come back as a ProArray that the caller must free.
  ASSERT_EQ(ProSolidBodiesCollect(h, &bodies), PRO_TK_NO_ERROR);
  int count = 0;
  ProArraySizeGet(bodies, &count);
  ASSERT_EQ(count, 1);
  std::vector<int> bodyIds;
  ProSolidBodySurfaceVisit(
      &bodies[0],
      [](ProSurface s, ProError, ProAppData d) {
        int id = 0;
        ProSurfaceIdGet(s, &id);
        static_cast<std::vector<int>*>(d)->push_back(id);
        return PRO_TK_NO_ERROR;
      },
      &bodyIds);
  // Surfaces 12 and 13 are part of the solid but not of this body.
  EXPECT_EQ(bodyIds, (std::vector<int>{11}));
  ProArrayFree(reinterpret_cast<void**>(&bodies));

  ProSurface cylinder = nullptr, again = nullptr;
  ASSERT_EQ(ProSurfaceInit(h, 12, &cylinder), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProSurfaceInit(h, 12, &again), PRO_TK_NO_ERROR);
  // Handles can be compared by address: asking twice for id 12 gives the same pointer.
  EXPECT_EQ(cylinder, again) << "one handle per surface";
  ProSurfacedata data{};
  ASSERT_EQ(ProSurfaceDataGet(cylinder, &data), PRO_TK_NO_ERROR);
  // Type 36 in the content reads back as a cylinder, with its radius of 3.
  EXPECT_EQ(data.type, PRO_SRF_CYL);
  EXPECT_EQ(data.radius, 3.0);
  ProGeomitem item{};
  ProFeature owner{};
  ASSERT_EQ(ProSurfaceToGeomitem(h, cylinder, &item), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProGeomitemFeatureGet(&item, &owner), PRO_TK_NO_ERROR);
  EXPECT_EQ(owner.id, 2);
  ProSurface none = nullptr;
  EXPECT_EQ(ProSurfaceInit(h, 99, &none), PRO_TK_E_NOT_FOUND);

  ProModelitem viaInit{};
  EXPECT_EQ(ProModelitemInit(h, 13, PRO_SURFACE, &viaInit), PRO_TK_NO_ERROR);
  EXPECT_EQ(viaInit.id, 13);

  // Written straight into the live model; the next call must see it without a reload.
  m.content["surfaces"][0]["parameters"] = json::array({{{"name", "FINISH"}, {"value", "POLISHED"}}});
  ProGeomitem first{PRO_SURFACE, 11, h};
  ProParameter finish{};
  // The lookup ignores case: "finish" finds "FINISH".
  EXPECT_EQ(ProParameterInit(&first, u"finish", &finish), PRO_TK_NO_ERROR) << "surfaces own parameters";
}

// Each surface has two sides, 0 and 1, that hold their appearances independently. An unset side
// answers PRO_TK_NOT_EXIST, which differs from the PRO_TK_BAD_INPUTS for a side that cannot exist.
TEST_F(AppearanceHostTest, SideAppearancesAreSetReadAndRemoved) {
  host::Model& m = part();
  const ProMdl h = reinterpret_cast<ProMdl>(&m);
  ProModelitem surface{PRO_SURFACE, 11, h};
  ProSurfaceAppearanceProps read{};
  EXPECT_EQ(ProSurfaceSideAppearancepropsGet(&surface, 0, &read), PRO_TK_NOT_EXIST);
  ProSurfaceAppearanceProps props = red();
  ASSERT_EQ(ProSurfaceSideAppearancepropsSet(&surface, 1, &props), PRO_TK_NO_ERROR);
  EXPECT_TRUE(m.modified);
  EXPECT_EQ(ProSurfaceSideAppearancepropsGet(&surface, 0, &read), PRO_TK_NOT_EXIST) << "sides are apart";
  ASSERT_EQ(ProSurfaceSideAppearancepropsGet(&surface, 1, &read), PRO_TK_NO_ERROR);
  EXPECT_EQ(read.color_rgb[0], 1.0);
  EXPECT_EQ(std::u16string(read.name), u"RED");
  // Passing no properties removes the appearance of that side.
  EXPECT_EQ(ProSurfaceSideAppearancepropsSet(&surface, 1, nullptr), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProSurfaceSideAppearancepropsGet(&surface, 1, &read), PRO_TK_NOT_EXIST);
  EXPECT_EQ(ProSurfaceSideAppearancepropsGet(&surface, 2, &read), PRO_TK_BAD_INPUTS);

  ProModelitem model{};
  ASSERT_EQ(ProMdlToModelitem(h, &model), PRO_TK_NO_ERROR);
  ProModelitem body{PRO_BODY, 1, h};
  // The whole model and a single body go through the same pair of calls; the item decides which of
  // them is coloured.
  for (ProModelitem* item : {&model, &body}) {
    EXPECT_EQ(ProMdlVisibleSideAppearancepropsGet(item, nullptr, 0, &read), PRO_TK_NOT_EXIST);
    ASSERT_EQ(ProMdlVisibleSideAppearancepropsSet(item, nullptr, 0, &props), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProMdlVisibleSideAppearancepropsGet(item, nullptr, 0, &read), PRO_TK_NO_ERROR);
  }
  ProAsmcomppath deeper{};
  // A path one level deep points to a component, which a part does not have.
  deeper.table_num = 1;
  EXPECT_EQ(ProMdlVisibleSideAppearancepropsSet(&model, &deeper, 0, &props), PRO_TK_BAD_INPUTS);
}

// A refusal must come before any write, so the tests look at the content and the modified flag as
// well as the status.
TEST_F(AppearanceHostTest, RefusedWritesChangeNothing) {
  host::Model& m = part();
  ProModelitem surface{PRO_SURFACE, 11, reinterpret_cast<ProMdl>(&m)};
  ProSurfaceAppearanceProps props = red();
  // One value above the range 0 to 1, one below it, and one that is not a number. Every comparison
  // with NaN is false, so a check that only looks for "below 0 or above 1" would let it through.
  for (double bad : {1.5, -0.1, std::nan("")}) {
    props.color_rgb[1] = bad;
    EXPECT_EQ(ProSurfaceSideAppearancepropsSet(&surface, 0, &props), PRO_TK_BAD_INPUTS) << bad;
  }
  EXPECT_FALSE(m.content["surfaces"][0].contains("appearance"));
  EXPECT_FALSE(m.modified);
  // Valid again, so that the locked model is the only reason left for a refusal.
  props.color_rgb[1] = 0;
  m.modifiable = false;
  EXPECT_EQ(ProSurfaceSideAppearancepropsSet(&surface, 0, &props), PRO_TK_CANT_MODIFY);
  EXPECT_FALSE(m.content["surfaces"][0].contains("appearance"));
  // From here the named call is told to fail, which shows that an injected status reaches the
  // caller even for a valid surface.
  host::injectFailure("ProSurfaceSideAppearancepropsGet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(ProSurfaceSideAppearancepropsGet(&surface, 0, &props), PRO_TK_GENERAL_ERROR);
}

// The part is erased from the session between saving and retrieving, so the values read at the end
// can only come from the file.
TEST_F(AppearanceHostTest, AppearancesAreSavedPerSurfaceAndSide) {
  host::Model& m = part();
  const ProMdl h = reinterpret_cast<ProMdl>(&m);
  ProModelitem surface{PRO_SURFACE, 12, h};
  ProSurfaceAppearanceProps props = red();
  ASSERT_EQ(ProSurfaceSideAppearancepropsSet(&surface, 0, &props), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMdlSave(h), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMdlErase(h), PRO_TK_NO_ERROR);
  ProMdl again = nullptr;
  // The part was built as "plate"; the retrieve finds it under "PLATE".
  ASSERT_EQ(ProMdlRetrieve(u"PLATE", PRO_MDL_PART, &again), PRO_TK_NO_ERROR);
  // The erased model's handle is not used again; items are made from the new one.
  ProModelitem reloaded{PRO_SURFACE, 12, again};
  ProSurfaceAppearanceProps read{};
  ASSERT_EQ(ProSurfaceSideAppearancepropsGet(&reloaded, 0, &read), PRO_TK_NO_ERROR);
  EXPECT_EQ(read.color_rgb[0], 1.0);
  EXPECT_EQ(read.ambient, 0.9);
  // The side that was never set must not appear through the round trip.
  EXPECT_EQ(ProSurfaceSideAppearancepropsGet(&reloaded, 1, &read), PRO_TK_NOT_EXIST);
}

// Each file breaks one rule: a colour value of 2, a text for a number, a surface without id, an
// object in place of the two sides, a number as a side, and an object in place of the surface
// list. A null side by itself is allowed.
TEST_F(AppearanceHostTest, MalformedAppearancesFailTheRetrieve) {
  const struct {
    const char* content;
    const char* says;
  } cases[] = {
      {R"({"surfaces": [{"id": 1, "appearance": [{"color": [1, 2, 0]}, null]}]})", "\"color\""},
      {R"({"surfaces": [{"id": 1, "appearance": [{"ambient": "high"}]}]})", "\"ambient\""},
      {R"({"surfaces": [{"appearance": [null, null]}]})", "no integer \"id\""},
      {R"({"bodies": [{"id": 1, "appearance": {"color": [0, 0, 0]}}]})", "list of two sides"},
      {R"({"appearance": [7]})", "not an object"},
      {R"({"surfaces": {"id": 1}})", "\"surfaces\" is not an array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    // The content is pasted between a fixed head and a closing brace, so the rest of the file
    // stays valid and only the tested entry can be at fault.
    temp_.write("plate.prt.1", std::string(R"({"format":"zam-model","name":"PLATE","type":"part","content":)") +
                                   c.content + "}");
    // Emptied for each case, so that exactly one message must come from this retrieve.
    host::session().messageArea.clear();
    ProMdl m = nullptr;
    EXPECT_EQ(ProMdlRetrieve(u"PLATE", PRO_MDL_PART, &m), PRO_TK_INVALID_FILE);
    // ASSERT, because the next line reads the first message.
    ASSERT_EQ(host::session().messageArea.size(), 1u);
    const std::string message = sys::utf16ToUtf8(host::session().messageArea[0]);
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
  }
}

// Covers what can be read from one feature beyond its surfaces: its dimensions, its parents, its
// element tree and its subtype. The data is added after building the part, and the calls must pick
// it up.
TEST_F(AppearanceHostTest, FeatureDimensionsParentsAndElementTrees) {
  host::Model& m = part();
  const ProMdl h = reinterpret_cast<ProMdl>(&m);
  m.content["dimensions"] = json::array({{{"id", 1}, {"feature", 2}, {"value", 6.0}, {"dimType", 4},
                                          {"tolLabel", {{"text", "H"}, {"number", 7}}}},
                                         {{"id", 2}, {"feature", 1}, {"value", 20.0}}});
  // Elements are stored flat, each with its full path from the root; the host turns them into a
  // tree when it is extracted.
  m.features[1].data = {{"parents", {1}},
                        {"elements", json::array({{{"path", {1671, 1673}}, {"text", "14"}},
                                                  {{"path", {4902}}, {"reference", {{"type", 5}, {"id", 11}}}}})}};
  ProFeature hole{PRO_FEATURE, 2, h};
  std::vector<int> dims;
  EXPECT_EQ(ProFeatureDimensionVisit(
                &hole,
                [](ProDimension* d, ProError, ProAppData data) {
                  static_cast<std::vector<int>*>(data)->push_back(d->id);
                  return PRO_TK_NO_ERROR;
                },
                nullptr, &dims),
            PRO_TK_NO_ERROR);
  // Dimension 2 belongs to feature 1 and must be left out.
  EXPECT_EQ(dims, std::vector<int>{1});
  ProDimension d1{PRO_DIMENSION, 1, h}, d2{PRO_DIMENSION, 2, h};
  int type = 0, number = 0;
  ProName label{};
  ASSERT_EQ(ProDimensionTypeGet(&d1, &type), PRO_TK_NO_ERROR);
  EXPECT_EQ(type, 4);
  ASSERT_EQ(ProDimensionTollabelGet(&d1, label, &number), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(label), u"H");
  EXPECT_EQ(number, 7);
  // A dimension without a tolerance label answers that there is none, not an empty label.
  EXPECT_EQ(ProDimensionTollabelGet(&d2, label, &number), PRO_TK_E_NOT_FOUND);

  int* parents = nullptr;
  int count = 0;
  ASSERT_EQ(ProFeatureParentsGet(&hole, &parents, &count), PRO_TK_NO_ERROR);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(parents[0], 1);
  // The parents come as a ProArray, which the caller frees.
  ProArrayFree(reinterpret_cast<void**>(&parents));

  ProElement tree = nullptr;
  ASSERT_EQ(ProFeatureElemtreeExtract(&hole, nullptr, 0, &tree), PRO_TK_NO_ERROR);
  ProElempath path = nullptr;
  ProElempathAlloc(&path);
  // The path is walked from the root down: 1671 first, then 1673 below it.
  ProElempathItem kind[] = {{PRO_ELEM_PATH_ITEM_TYPE_FEATURE, 1671}, {PRO_ELEM_PATH_ITEM_TYPE_FEATURE, 1673}};
  ProElempathDataSet(path, kind, 2);
  ProElement element = nullptr;
  ASSERT_EQ(ProElemtreeElementGet(tree, path, &element), PRO_TK_NO_ERROR);
  ProCharW* text = nullptr;
  ASSERT_EQ(ProElementWstringGet(element, nullptr, &text), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(text), u"14");
  // The text is a copy made for the caller and has to be freed separately from the tree.
  ProWstringFree(text);
  ProReference reference = nullptr;
  // This element holds a text, so asking for a reference is an error of type, not a missing value.
  EXPECT_EQ(ProElementReferenceGet(element, nullptr, &reference), PRO_TK_INVALID_TYPE);
  ProElempathItem thread[] = {{PRO_ELEM_PATH_ITEM_TYPE_FEATURE, 4902}};
  // The same path object is filled again, now with a single step; the old two steps are replaced.
  ProElempathDataSet(path, thread, 1);
  ASSERT_EQ(ProElemtreeElementGet(tree, path, &element), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProElementReferenceGet(element, nullptr, &reference), PRO_TK_NO_ERROR);
  int id = 0;
  ASSERT_EQ(ProReferenceIdGet(reference, &id), PRO_TK_NO_ERROR);
  // The reference leads to surface 11, as written in the data above.
  EXPECT_EQ(id, 11);
  ProReferenceFree(reference);
  ProElempathFree(&path);
  EXPECT_EQ(ProFeatureElemtreeFree(&hole, tree), PRO_TK_NO_ERROR);
  ProFeature base{PRO_FEATURE, 1, h};
  // Feature 1 has no elements, so there is no tree to extract.
  EXPECT_EQ(ProFeatureElemtreeExtract(&base, nullptr, 0, &tree), PRO_TK_E_NOT_FOUND);

  ProFeature byId{};
  EXPECT_EQ(ProFeatureInit(h, 2, &byId), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProFeatureInit(h, 42, &byId), PRO_TK_E_NOT_FOUND);
  m.features[0].data = {{"subtypeId", "HELICAL_SWEEP"}, {"subtype", "Helical Sweep"}};
  ProName identity{};
  EXPECT_EQ(ProFeatureSubtypeIdentityGet(&base, identity), PRO_TK_NO_ERROR);
  // The answer is the fixed "subtypeId", not the readable "subtype" beside it.
  EXPECT_EQ(std::u16string(identity), u"HELICAL_SWEEP");
  // The hole does have data, but no subtype id in it.
  EXPECT_EQ(ProFeatureSubtypeIdentityGet(&hole, identity), PRO_TK_E_NOT_FOUND);
}

}  // namespace
