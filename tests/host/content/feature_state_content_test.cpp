// The host content that the conditions on features, dimensions, layers and model states
// read: subtypes, geometry checks and sketch sections of features, tolerances and the
// drawing's own dimensions, layers with their items, layer, style and explode states,
// cross-section items, published combined states and saved views.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "session/builder.h"
#include "session/model_files.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "toolkit/states/cross_sections.h"
#include "toolkit/features/feature_sections.h"
#include "toolkit/states/layers.h"
#include "toolkit/states/saved_views.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

using zamtest::handle;

// The fixture adds nothing to its base; it gives the tests a suite of their own and access to
// inherited members such as temp_. A test writes content as JSON under keys such as layers or
// dimensions, turns the model into a handle and compares the exact error codes and values of the C
// calls. Arrays and section copies handed out by the calls are released in the test that asked for
// them.
class FeatureStateContentTest : public zamtest::HostTest {};

// Visit callback shared by the dimension, layer, style state and explode state visits. It appends
// to the vector whose address arrives as the data pointer. The cast is unchecked, so a caller has
// to pass a vector of int pairs. Returning no error lets the visit go on to the next item.
ProError collectTypesAndIds(ProModelitem* item, ProError, ProAppData data) {
  static_cast<std::vector<std::pair<int, int>>*>(data)->push_back({item->type, item->id});
  return PRO_TK_NO_ERROR;
}

// Feature 1 carries no data and feature 2 carries all three keys, so the calls are asked about a
// gap and about a filled entry. The gaps answer differently: a missing subtype is not found, while
// missing geometry checks and sections are ordinary results, false and zero.
TEST_F(FeatureStateContentTest, SubtypeChecksAndSketchSections) {
  host::Model& part =
      host::ModelBuilder(u"p", host::kPart)
          .feature(1, 923, u"DTM1")
          .feature(2, 917, u"EXTRUDE")
          .add();
  // The list is indexed by position, so features[1] is the feature with id 2. Its second section
  // is an empty object, which still counts as a section and leads to the count of 2 below.
  part.features[1].data = {{"subtype", "Cut"},
                           {"geomChecks", true},
                           {"sections", json::array({{{"entities", json::array({{{"id", 4}, {"type", 2}},
                                                                                 {{"type", 3}},  // no id: not in it
                                                                                 {{"id", 9}, {"type", 1}}})}},
                                                     json::object()})}};
  ProFeature plain{PRO_FEATURE, 1, handle(part)};
  ProFeature sketched{PRO_FEATURE, 2, handle(part)};
  ProName subtype{};
  EXPECT_EQ(ProFeatureSubtypeGet(&plain, subtype), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProFeatureSubtypeGet(&sketched, subtype), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(subtype), u"Cut");
  // Starts as true so that the false expected for the plain feature must have been written by the
  // call.
  ProBoolean checks = PRO_B_TRUE;
  EXPECT_EQ(ProFeatureHasGeomchks(&plain, &checks), PRO_TK_NO_ERROR);
  EXPECT_EQ(checks, PRO_B_FALSE);
  EXPECT_EQ(ProFeatureHasGeomchks(&sketched, &checks), PRO_TK_NO_ERROR);
  EXPECT_EQ(checks, PRO_B_TRUE);

  // Starts at a value that is no possible count, so the zero below proves that the call wrote it.
  int count = -1;
  EXPECT_EQ(ProFeatureNumSectionsGet(&plain, &count), PRO_TK_NO_ERROR);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ProFeatureNumSectionsGet(&sketched, &count), PRO_TK_NO_ERROR);
  EXPECT_EQ(count, 2);
  ProSection section = nullptr;
  // Section indices start at 0. With two sections, 0 and 1 are valid and 2 is the first index past
  // the end; the plain feature has no sections, so even 0 is refused.
  EXPECT_EQ(ProFeatureSectionCopy(&sketched, 2, &section), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProFeatureSectionCopy(&plain, 0, &section), PRO_TK_BAD_INPUTS);
  ASSERT_EQ(ProFeatureSectionCopy(&sketched, 0, &section), PRO_TK_NO_ERROR);
  // The copy is the section as it was: a later change of the feature does not reach it.
  part.features[1].data["sections"] = json::array();
  int* ids = nullptr;
  // Three entities were given and one has no id, so two ids come back, 4 and 9, in the order of
  // the content.
  ASSERT_EQ(ProSectionEntityIdsGet(section, &ids, &count), PRO_TK_NO_ERROR);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(ids[0], 4);
  EXPECT_EQ(ids[1], 9);
  // The caller owns the id array. The free call takes the address of the pointer, hence the cast.
  ProArrayFree(reinterpret_cast<void**>(&ids));
  Pro2dEntdef* entity = nullptr;
  // Entities are looked up by id and not by position: 9 finds the third entry of the content,
  // whose type is 1, and 5 belongs to no entry.
  ASSERT_EQ(ProSectionEntityGet(section, 9, &entity), PRO_TK_NO_ERROR);
  EXPECT_EQ(entity->type, 1);
  EXPECT_EQ(ProSectionEntityGet(section, 5, &entity), PRO_TK_E_NOT_FOUND);
  // The free call takes the address of the handle and sets it to null, so the variable cannot be
  // used as a section afterwards.
  EXPECT_EQ(ProSectionFree(&section), PRO_TK_NO_ERROR);
  EXPECT_EQ(section, nullptr);
}

TEST_F(FeatureStateContentTest, FeatureStatusesAsTheToolkitReportsThem) {
  // The last argument of feature() is the status code as a model stores it; the codes 0 to 3 are
  // paired by position with the toolkit values in expected.
  host::Model& part = host::ModelBuilder(u"p", host::kPart)
                          .feature(1, 917, u"A", 0)
                          .feature(2, 917, u"B", 1)
                          .feature(3, 917, u"C", 2)
                          .feature(4, 917, u"D", 3)
                          .add();
  const ProFeatStatus expected[] = {PRO_FEAT_ACTIVE, PRO_FEAT_SUPPRESSED, PRO_FEAT_PROG_SUPPRESSED,
                                    PRO_FEAT_FAMTAB_SUPPRESSED};
  // Ids start at 1 and the array at 0, hence the shift by one: feature 3 has the stored status 2
  // and must answer expected[2], which is PRO_FEAT_PROG_SUPPRESSED.
  for (int id = 1; id <= 4; ++id) {
    ProFeature f{PRO_FEATURE, id, handle(part)};
    ProFeatStatus status{};
    EXPECT_EQ(ProFeatureStatusGet(&f, &status), PRO_TK_NO_ERROR);
    EXPECT_EQ(status, expected[id - 1]) << id;
  }
}

TEST_F(FeatureStateContentTest, TolerancesAndTheDrawingsOwnDimensions) {
  // Three cases in one list: a complete tolerance, one with an upper bound alone, and none. The
  // reference flag decides which of the two visits below reports an entry. The same list goes into
  // a drawing and a part, so a difference in the answers comes from the model type.
  const json dimensions = json::array({{{"id", 1}, {"tolerance", {{"upper", 0.1}, {"lower", 0.2}}}},
                                       {{"id", 2}, {"reference", true}, {"tolerance", {{"upper", 0.1}}}},
                                       {{"id", 3}, {"reference", true}}});
  host::Model& drawing = host::ModelBuilder(u"d", host::kDrawing).content("dimensions", dimensions).add();
  host::Model& part = host::ModelBuilder(u"p", host::kPart).content("dimensions", dimensions).add();
  std::vector<std::pair<int, int>> seen;
  // Both visits append to the same vector. The comparison therefore also shows that the first
  // visit leaves out the reference dimensions 2 and 3, and that the second leaves out dimension 1.
  EXPECT_EQ(ProDrawingDimensionVisit(handle(drawing), PRO_DIMENSION, collectTypesAndIds, nullptr, &seen), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProDrawingDimensionVisit(handle(drawing), PRO_REF_DIMENSION, collectTypesAndIds, nullptr, &seen),
            PRO_TK_NO_ERROR);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{PRO_DIMENSION, 1}, {PRO_REF_DIMENSION, 2}, {PRO_REF_DIMENSION, 3}}));
  // The part is refused although it holds the same dimensions, because this visit is for drawings.
  // The next call is refused for its item type: a feature is not a kind of dimension.
  EXPECT_EQ(ProDrawingDimensionVisit(handle(part), PRO_DIMENSION, collectTypesAndIds, nullptr, &seen), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProDrawingDimensionVisit(handle(drawing), PRO_FEATURE, collectTypesAndIds, nullptr, &seen), PRO_TK_BAD_INPUTS);
  // A drawing without the dimensions key answers not found, not a successful visit of nothing.
  host::Model& bare = host::ModelBuilder(u"bare", host::kDrawing).add();
  EXPECT_EQ(ProDrawingDimensionVisit(handle(bare), PRO_DIMENSION, collectTypesAndIds, nullptr, &seen), PRO_TK_E_NOT_FOUND);

  double upper = 0, lower = 0;
  ProDimension d1{PRO_DIMENSION, 1, handle(part)};
  EXPECT_EQ(ProDimensionToleranceGet(&d1, &upper, &lower), PRO_TK_NO_ERROR);
  EXPECT_EQ(upper, 0.1);
  EXPECT_EQ(lower, 0.2);
  // An upper bound without a lower one is an error; the gap is not filled with zero.
  ProDimension halfTolerance{PRO_REF_DIMENSION, 2, handle(drawing)};
  EXPECT_EQ(ProDimensionToleranceGet(&halfTolerance, &upper, &lower), PRO_TK_GENERAL_ERROR);
  // Two absences that a caller can tell apart: dimension 3 exists but has no tolerance, which is
  // not found, whereas no dimension has the id 7, which is bad input.
  ProDimension none{PRO_DIMENSION, 3, handle(part)};
  EXPECT_EQ(ProDimensionToleranceGet(&none, &upper, &lower), PRO_TK_E_NOT_FOUND);
  ProDimension missing{PRO_DIMENSION, 7, handle(part)};
  EXPECT_EQ(ProDimensionToleranceGet(&missing, &upper, &lower), PRO_TK_BAD_INPUTS);
}

TEST_F(FeatureStateContentTest, LayersListTheItemsTheModelStillHas) {
  // DATUMS lists three items, of which feature 99 is not in the model. BROKEN has an item with a
  // type but no id, so that its list cannot be read.
  host::Model& part =
      host::ModelBuilder(u"p", host::kPart)
          .feature(5, 923, u"DTM1")
          .content("dimensions", json::array({{{"id", 1}}}))
          .content("layers",
                   json::array({{{"id", 10},
                                 {"name", "DATUMS"},
                                 {"items", json::array({{{"type", PRO_FEATURE}, {"id", 5}},
                                                        {{"type", PRO_FEATURE}, {"id", 99}},  // no such feature
                                                        {{"type", PRO_DIMENSION}, {"id", 1}}})}},
                                {{"name", "EMPTY"}},
                                {{"name", "BROKEN"}, {"items", json::array({{{"type", PRO_FEATURE}}})}}}))
          .add();
  std::vector<std::pair<int, int>> layers;
  EXPECT_EQ(ProMdlLayerVisit(handle(part), collectTypesAndIds, nullptr, &layers), PRO_TK_NO_ERROR);
  // A layer without an id gets its position counted from 1: EMPTY is second and becomes 2, BROKEN
  // is third and becomes 3, while DATUMS keeps the 10 it was given.
  EXPECT_EQ(layers, (std::vector<std::pair<int, int>>{{PRO_LAYER, 10}, {PRO_LAYER, 2}, {PRO_LAYER, 3}}));
  // The row for DATUMS expects 2 because one of its three items is dropped. The count of -1 for
  // BROKEN is the caller's own starting value: a failed call must leave it untouched.
  const struct {
    int id;
    const char16_t* name;
    ProError status;
    int count;
  } rows[] = {{10, u"DATUMS", PRO_TK_NO_ERROR, 2}, {2, u"EMPTY", PRO_TK_NO_ERROR, 0},
              {3, u"BROKEN", PRO_TK_GENERAL_ERROR, -1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.id);
    ProLayer layer{PRO_LAYER, r.id, handle(part)};
    ProName name{};
    EXPECT_EQ(ProModelitemNameGet(&layer, name), PRO_TK_NO_ERROR);
    EXPECT_EQ(std::u16string(name), r.name);
    ProLayerItem* items = nullptr;
    // Set anew for each row, so that a count left from the row before cannot pass for an answer.
    int count = -1;
    EXPECT_EQ(ProLayerItemsGet(&layer, &items, &count), r.status);
    EXPECT_EQ(count, r.count);
    // The broken layer may leave the pointer null, so the array is released only if there is one.
    if (items) ProArrayFree(reinterpret_cast<void**>(&items));
  }
  // A model without the layers key is not found, unlike a layer that exists and is empty, which
  // succeeds with a count of 0.
  host::Model& bare = host::ModelBuilder(u"bare", host::kPart).add();
  EXPECT_EQ(ProMdlLayerVisit(handle(bare), collectTypesAndIds, nullptr, &layers), PRO_TK_E_NOT_FOUND);
}

TEST_F(FeatureStateContentTest, NamedStatesCrossSectionsAndViews) {
  // One assembly holds all the kinds of named content. Several entries lack an id, a name or a
  // flag on purpose, to show what the calls answer in their place.
  host::Model& assembly =
      host::ModelBuilder(u"a", host::kAssembly)
          .content("layerStates", json::array({{{"id", 3}, {"name", "LS1"}}, {{"id", 4}}}))
          .content("styleStates", json::array({{{"id", 7}, {"name", "SHADED"}, {"active", true}}}))
          .content("explodeStates", json::array({{{"name", "EXPLODED"}}}))
          .content("crossSections", json::array({{{"name", "A"}, {"id", 21}}, {{"name", "B"}}}))
          .content("combinedStates", json::array({{{"name", "CS1"}, {"published", true}}, {{"name", "CS2"}}}))
          .content("savedViews", json::array({{{"name", "FRONT"}, {"alternativeName", "Vorne"}}, {{"name", "TOP"}}}))
          .add();
  ProLayerstate* states = nullptr;
  ASSERT_EQ(ProLayerstatesGet(handle(assembly), &states), PRO_TK_NO_ERROR);
  int count = 0;
  // The call returns the array without a count, so the size has to be asked of the array itself.
  ProArraySizeGet(states, &count);
  ASSERT_EQ(count, 2);
  ProName name{};
  EXPECT_EQ(ProLayerstateNameGet(&states[0], name), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(name), u"LS1");
  EXPECT_EQ(ProLayerstateNameGet(&states[1], name), PRO_TK_E_NOT_FOUND) << "a state without a name";
  ProArrayFree(reinterpret_cast<void**>(&states));

  std::vector<std::pair<int, int>> seen;
  // Both visits fill the same vector, and the type in each pair tells which visit an entry came
  // from. The style state keeps its id 7; the explode state has none and gets its position, 1.
  EXPECT_EQ(ProSolidCompdisplayVisit(handle(assembly), collectTypesAndIds, nullptr, &seen), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProSolidExpldstateVisit(handle(assembly), collectTypesAndIds, nullptr, &seen), PRO_TK_NO_ERROR);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{PRO_STYLE_STATE, 7}, {PRO_EXPLD_STATE, 1}}));
  // An id made from a position must also work in the other direction: an item put together by hand
  // with id 1 leads back to the name.
  ProModelitem exploded{PRO_EXPLD_STATE, 1, handle(assembly)};
  EXPECT_EQ(ProModelitemNameGet(&exploded, name), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(name), u"EXPLODED");

  ProXsec xsec{};
  xsec.solid_owner = handle(assembly);
  ProModelitem item{};
  // xsec_id is the position counted from 1, and the conversion turns it into the item's id.
  // Position 1 gives the stored 21; position 2 has no stored id, so the position itself comes
  // back.
  for (const auto& [position, id] : {std::pair{1, 21}, std::pair{2, 2}}) {
    xsec.xsec_id = position;
    EXPECT_EQ(ProXsecAsModelitemGet(&xsec, &item), PRO_TK_NO_ERROR);
    EXPECT_EQ(item.type, PRO_XSEC);
    EXPECT_EQ(item.id, id);
  }
  // The assembly has two cross-sections, so 3 is the first position past the end.
  xsec.xsec_id = 3;
  EXPECT_EQ(ProXsecAsModelitemGet(&xsec, &item), PRO_TK_BAD_INPUTS);

  ProCombstate* combined = nullptr;
  ASSERT_EQ(ProMdlCombstatesGet(handle(assembly), &combined), PRO_TK_NO_ERROR);
  ProBoolean published = PRO_B_FALSE;
  EXPECT_EQ(ProCombstateDataGet(&combined[0], name, &published), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(name), u"CS1");
  EXPECT_EQ(published, PRO_B_TRUE);
  // The flag still holds true from the state before, so the false expected here must have been
  // written by the call: a state without the key counts as unpublished.
  EXPECT_EQ(ProCombstateDataGet(&combined[1], name, &published), PRO_TK_NO_ERROR);
  EXPECT_EQ(published, PRO_B_FALSE);
  ProArrayFree(reinterpret_cast<void**>(&combined));

  ProLine* names = nullptr;
  ProLine* altNames = nullptr;
  // The two arrays run in parallel: names[i] and altNames[i] belong to the same view. TOP has no
  // alternative name and gets an empty string, which keeps the indices in step.
  ASSERT_EQ(ProViewNamesGet(handle(assembly), &names, &altNames, &count), PRO_TK_NO_ERROR);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::u16string(names[1]), u"TOP");
  EXPECT_EQ(std::u16string(altNames[0]), u"Vorne");
  EXPECT_EQ(std::u16string(altNames[1]), u"");
  // The two arrays are separate allocations, so each needs its own free.
  ProArrayFree(reinterpret_cast<void**>(&names));
  ProArrayFree(reinterpret_cast<void**>(&altNames));

  host::Model& drawing = host::ModelBuilder(u"d", host::kDrawing).add();
  // The two calls treat a drawing differently: the style state visit refuses it because it is no
  // solid, while the layer state call accepts it and finds none.
  EXPECT_EQ(ProSolidCompdisplayVisit(handle(drawing), collectTypesAndIds, nullptr, &seen), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProLayerstatesGet(handle(drawing), &states), PRO_TK_E_NOT_FOUND);
}

// What a user writes by hand with gaps in it is read: the gaps show in the answers of
// the calls, never as a refused model.
TEST_F(FeatureStateContentTest, AHandWrittenFileWithGapsIsRead) {
  // The file name ends in a version number, which the load below leaves out. The gaps are a
  // section without entities, a layer without an id whose item does not exist, a layer state
  // without a name, an empty style state and a dimension without a tolerance.
  temp_.write("gaps.prt.1", R"({"format": "zam-model", "formatVersion": 1, "name": "GAPS", "type": "part",
    "features": [{"id": 1, "type": 917, "name": "E", "status": 0, "data": {"sections": [{}]}}],
    "content": {"layers": [{"name": "L", "items": [{"type": 1, "id": 42}]}],
                "layerStates": [{"id": 2}], "styleStates": [{}],
                "dimensions": [{"id": 1, "name": "d1", "value": 2.0}]}})");
  host::ModelFileError error;
  auto model = host::loadModelFile(temp_.path(), "gaps.prt", &error);
  ASSERT_TRUE(model.has_value()) << error.message;
  // The loaded model is moved into a heap object that the session takes over. From here on the
  // returned reference is the one to use, since the optional holds a moved-from value.
  host::Model& part = host::session().addModel(std::make_unique<host::Model>(std::move(*model)));
  // The layer has no id in the file, so it is reached by its position, 1. Its one item has the id
  // 42, which nothing in the model has, so the list succeeds with a count of 0.
  ProLayer layer{PRO_LAYER, 1, handle(part)};
  ProLayerItem* items = nullptr;
  int count = -1;
  EXPECT_EQ(ProLayerItemsGet(&layer, &items, &count), PRO_TK_NO_ERROR);
  EXPECT_EQ(count, 0);
  ProArrayFree(reinterpret_cast<void**>(&items));
  ProFeature feature{PRO_FEATURE, 1, handle(part)};
  ProSection section = nullptr;
  ASSERT_EQ(ProFeatureSectionCopy(&feature, 0, &section), PRO_TK_NO_ERROR);
  int* ids = nullptr;
  // A section without the entities key is a section with no ids, not an error.
  EXPECT_EQ(ProSectionEntityIdsGet(section, &ids, &count), PRO_TK_NO_ERROR);
  EXPECT_EQ(count, 0);
  ProArrayFree(reinterpret_cast<void**>(&ids));
  ProSectionFree(&section);
  ProDimension d{PRO_DIMENSION, 1, handle(part)};
  double upper = 0, lower = 0;
  // The dimension has a name and a value, so it is found; what is missing is its tolerance.
  EXPECT_EQ(ProDimensionToleranceGet(&d, &upper, &lower), PRO_TK_E_NOT_FOUND);
}

}  // namespace
