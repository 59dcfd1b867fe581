// The host calls the group modes over representations and combined states add: an
// assembly retrieved in a representation as a model of its own, the annotations of
// combined states and the fixed state, annotation elements, and the feature statuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/builder.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "toolkit/states/assembly_representations.h"
#include "toolkit/states/combined_state_annotations.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

using zamtest::handle;

// Builds an annotation list as the content stores it, so it serves both to set up a model and to
// compare with the result. All entries have type 30, the same type the ProAnnotation handles below
// use.
json notes(std::initializer_list<int> ids) {
  json list = json::array();
  for (int id : ids) list.push_back({{"type", 30}, {"id", id}});
  return list;
}

// Reads the annotation ids of a combined state. A failed call gives {-1}, which keeps it apart
// from a state that exists but shows nothing and gives an empty list.
std::vector<int> combstateIds(ProCombstate* state) {
  ProAnnotation* list = nullptr;
  std::vector<int> out;
  if (ProCombstateAnnotationsGet(state, &list) != PRO_TK_NO_ERROR) return {-1};
  int count = 0;
  ProArraySizeGet(list, &count);
  for (int i = 0; i < count; ++i) out.push_back(list[i].id);
  ProArrayFree(reinterpret_cast<void**>(&list));
  return out;
}

// Copies the handles into a toolkit array, because the called functions find the number of
// elements from the array itself and take no count. The caller frees it with ProArrayFree.
ProAnnotation* annotationArray(std::vector<ProAnnotation> items) {
  void* out = nullptr;
  ProArrayAlloc(static_cast<int>(items.size()), sizeof(ProAnnotation), 1, &out);
  auto* typed = static_cast<ProAnnotation*>(out);
  for (size_t i = 0; i < items.size(); ++i) typed[i] = items[i];
  return typed;
}

using GroupModeHostTest = zamtest::HostTest;

TEST_F(GroupModeHostTest, AnAssemblyInARepresentationIsAModelOfItsOwn) {
  host::Model& a = host::ModelBuilder(u"a", host::kAssembly)
                       .content("simplifiedReps", json::array({{{"name", "LIGHT"}}, {{"name", "HEAVY"}}}))
                       .add();
  ProSolid light = nullptr, again = nullptr, heavy = nullptr;
  // The assembly is named a and the representation LIGHT, but the call uses "A" and "light", so
  // both names are matched without regard to case. The returned model records the name as the
  // assembly spells it.
  EXPECT_EQ(ProAssemblySimprepMdlnameRetrieve(u"A", PRO_MDL_ASSEMBLY, u"light", &light), PRO_TK_NO_ERROR);
  EXPECT_NE(light, handle(a));
  EXPECT_EQ(reinterpret_cast<host::Model*>(light)->content["activeSimplifiedRep"], "LIGHT");
  EXPECT_FALSE(a.content.contains("activeSimplifiedRep")) << "the master keeps its representation";
  EXPECT_EQ(ProAssemblySimprepMdlnameRetrieve(u"A", PRO_MDL_ASSEMBLY, u"LIGHT", &again), PRO_TK_NO_ERROR);
  // Asking again for the same representation, spelled differently, gives the same model and not a
  // second copy. Changes made through one handle are thus seen through the other.
  EXPECT_EQ(again, light);
  EXPECT_EQ(ProAssemblySimprepMdlnameRetrieve(u"A", PRO_MDL_ASSEMBLY, u"HEAVY", &heavy), PRO_TK_NO_ERROR);
  EXPECT_NE(heavy, light);
  // A retrieval by name still answers the master.
  ProMdl byName = nullptr;
  EXPECT_EQ(ProMdlnameRetrieve(u"a", PRO_MDL_ASSEMBLY, &byName), PRO_TK_NO_ERROR);
  EXPECT_EQ(byName, handle(a));

  ProSolid none = nullptr;
  // An unknown representation or assembly is a search without result. A model type other than
  // assembly or an empty representation name is a wrong call and gives bad inputs.
  EXPECT_EQ(ProAssemblySimprepMdlnameRetrieve(u"A", PRO_MDL_ASSEMBLY, u"GONE", &none), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProAssemblySimprepMdlnameRetrieve(u"A", PRO_MDL_PART, u"LIGHT", &none), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProAssemblySimprepMdlnameRetrieve(u"A", PRO_MDL_ASSEMBLY, u"", &none), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProAssemblySimprepMdlnameRetrieve(u"MISSING", PRO_MDL_ASSEMBLY, u"LIGHT", &none), PRO_TK_E_NOT_FOUND);
}

TEST_F(GroupModeHostTest, CombinedStatesShowAnnotationsAndElementsHoldThem) {
  host::Model& a = host::ModelBuilder(u"a", host::kAssembly)
                       .content("combinedStates",
                                json::array({{{"name", "S1"}, {"published", true}, {"annotationItems", notes({1, 2})}},
                                             {{"name", "S2"}}}))
                       .content("fixedStateAnnotations", notes({9}))
                       .content("annotationElements", json::array({{{"id", 4}, {"annotation", notes({1})[0]}}}))
                       .add();
  host::Model& other = host::ModelBuilder(u"b", host::kPart).add();
  // The states have no id in the content. They are addressed by their position counted from 1, so
  // S1 is 1 and S2 is 2, while 7 is beyond the list.
  ProCombstate s1{PRO_COMBINED_STATE, 1, handle(a)}, s2{PRO_COMBINED_STATE, 2, handle(a)};
  ProCombstate missing{PRO_COMBINED_STATE, 7, handle(a)};
  ProBoolean published = PRO_B_FALSE;
  EXPECT_EQ(ProCombstateIsPublished(&s1, &published), PRO_TK_NO_ERROR);
  EXPECT_EQ(published, PRO_B_TRUE);
  // S2 has no published entry, which counts as not published. The variable still holds true from
  // S1, so the call must really write its answer.
  EXPECT_EQ(ProCombstateIsPublished(&s2, &published), PRO_TK_NO_ERROR);
  EXPECT_EQ(published, PRO_B_FALSE);

  ProCombstate fixed{};
  // The fixed state is not in the list of combined states and has its own type and id. Its
  // annotations come from "fixedStateAnnotations", here the single note 9.
  EXPECT_EQ(ProModelitemInit(handle(a), PRO_FIXED_COMBSTATE_ID, PRO_FIXED_COMBSTATE, &fixed), PRO_TK_NO_ERROR);
  EXPECT_EQ(combstateIds(&fixed), std::vector<int>{9});
  EXPECT_EQ(combstateIds(&s1), (std::vector<int>{1, 2}));
  EXPECT_EQ(combstateIds(&s2), std::vector<int>{});
  EXPECT_EQ(combstateIds(&missing), std::vector<int>{-1});

  ProAnnotation* some = annotationArray({{30, 2, handle(a)}, {30, 5, handle(a)}});
  EXPECT_EQ(ProCombstateAnnotationsAdd(&fixed, some), PRO_TK_NO_ERROR);
  // The same array is added twice on purpose. The first call turns 9 into 9, 2, 5, and the second
  // finds both notes present and adds nothing.
  EXPECT_EQ(ProCombstateAnnotationsAdd(&fixed, some), PRO_TK_NO_ERROR);
  EXPECT_EQ(combstateIds(&fixed), (std::vector<int>{9, 2, 5})) << "each once";
  // S1 shows 1 and 2, and the array names 2 and 5. Note 2 goes, and note 5, which S1 never showed,
  // does not make the call fail.
  EXPECT_EQ(ProCombstateAnnotationsRemove(&s1, some), PRO_TK_NO_ERROR);
  EXPECT_EQ(combstateIds(&s1), std::vector<int>{1});
  // Id 1 also exists in the assembly, but this handle belongs to another model. The owner has to
  // be checked, not just the id.
  ProAnnotation* foreign = annotationArray({{30, 1, handle(other)}});
  EXPECT_EQ(ProCombstateAnnotationsAdd(&s2, foreign), PRO_TK_BAD_INPUTS);
  EXPECT_EQ(ProCombstateAnnotationsAdd(&missing, some), PRO_TK_E_NOT_FOUND);
  ProArrayFree(reinterpret_cast<void**>(&some));
  ProArrayFree(reinterpret_cast<void**>(&foreign));
  EXPECT_EQ(a.content["fixedStateAnnotations"], notes({9, 2, 5})) << "kept with the model";

  ProAnnotation note1{30, 1, handle(a)}, note2{30, 2, handle(a)};
  ProAnnotationElem element{};
  // The search goes from the note to the element that holds it. Only note 1 is held by an element,
  // so note 2 has none, although it is a valid note.
  EXPECT_EQ(ProAnnotationElementGet(&note2, &element), PRO_TK_E_NOT_FOUND);
  ASSERT_EQ(ProAnnotationElementGet(&note1, &element), PRO_TK_NO_ERROR);
  EXPECT_EQ(element.type, PRO_ANNOTATION_ELEM);
  EXPECT_EQ(element.id, 4);
  ProSelection selection = nullptr;
  // The component path is null because the element belongs directly to the assembly and not to one
  // of its components.
  ASSERT_EQ(ProSelectionAlloc(nullptr, &element, &selection), PRO_TK_NO_ERROR);
  // A null annotation empties the element. Note 1 then has no element, and the same element can
  // take note 2 afterwards.
  EXPECT_EQ(ProAnnotationelemAnnotationSet(selection, nullptr), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProAnnotationElementGet(&note1, &element), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProAnnotationelemAnnotationSet(selection, &note2), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProAnnotationElementGet(&note2, &element), PRO_TK_NO_ERROR);
  ProAnnotation foreignNote{30, 1, handle(other)};
  EXPECT_EQ(ProAnnotationelemAnnotationSet(selection, &foreignNote), PRO_TK_BAD_INPUTS);
  ProSelectionFree(&selection);
  // A feature can be selected just as well, so the allocation succeeds. The refusal has to come
  // from the later call, which accepts only annotation elements.
  ProFeature feature{PRO_FEATURE, 1, handle(a)};
  EXPECT_EQ(ProSelectionAlloc(nullptr, &feature, &selection), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProAnnotationelemAnnotationSet(selection, nullptr), PRO_TK_BAD_INPUTS) << "no element";
  ProSelectionFree(&selection);

  // A drawing has no fixed combined state.
  host::Model& d = host::ModelBuilder(u"plan", host::kDrawing).add();
  EXPECT_EQ(ProModelitemInit(handle(d), PRO_FIXED_COMBSTATE_ID, PRO_FIXED_COMBSTATE, &fixed), PRO_TK_BAD_INPUTS);
}

TEST_F(GroupModeHostTest, TheSuppressedKindsHaveTheirOwnCodes) {
  // The last argument is the suppression kind stored with the feature. It runs from 0 to 5 for the
  // ids 1 to 6, so every kind is read once.
  host::Model& a = host::ModelBuilder(u"a", host::kAssembly)
                       .feature(1, 1000, u"P", 0)
                       .feature(2, 1000, u"P", 1)
                       .feature(3, 1000, u"P", 2)
                       .feature(4, 1000, u"P", 3)
                       .feature(5, 1000, u"P", 4)
                       .feature(6, 1000, u"P", 5)
                       .add();
  // The codes do not follow the order of the stored kinds: feature 2 has kind 1 and answers 16,
  // feature 5 has kind 4 and answers 1. The host therefore has to translate the kind; a plain cast
  // would be wrong.
  const int expected[] = {0, 16, 4, 32, 1, 6};
  for (int id = 1; id <= 6; ++id) {
    ProFeature feature{PRO_FEATURE, id, handle(a)};
    ProFeatStatus status{};
    EXPECT_EQ(ProFeatureStatusGet(&feature, &status), PRO_TK_NO_ERROR);
    EXPECT_EQ(static_cast<int>(status), expected[id - 1]) << id;
  }
}

}  // namespace
