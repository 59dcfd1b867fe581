// The host content the parameter, family-table, material and layer reports read:
// ranges and enumerations, unit expressions, table checks, instances whose file is
// missing, layer statuses and items, a part's materials through both toolkits.
#include <gtest/gtest.h>

#include "object/part.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "support/test_support.h"
#include "toolkit/states/layers.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

using zamtest::handle;

// Adds nothing to HostTest. Each test builds its own models, so the JSON at its top is all that
// its expectations rest on.
class ReportContentTest : public zamtest::HostTest {};

// One parameter per case: MASS has a range with a maximum alone, KIND an enumeration, PLAIN
// neither. A parameter without the asked property is answered with PRO_TK_NO_ERROR and a false
// flag, not with an error.
TEST_F(ReportContentTest, RangesEnumerationsAndUnits) {
  host::Model& m = host::ModelBuilder(u"p", host::kPart)
                       .content("parameters",
                                json::array({{{"name", "MASS"}, {"value", 2.5}, {"unit", "kg"},
                                              {"range", {{"max", 10.0}}}},
                                             {{"name", "KIND"}, {"value", "Box"}, {"enumeration", {"Box", 7, "Lid"}}},
                                             {{"name", "PLAIN"}, {"value", 1}}}))
                       .add();
  ProModelitem owner{};
  ASSERT_EQ(ProMdlToModelitem(handle(m), &owner), PRO_TK_NO_ERROR);
  ProParameter mass{}, kind{}, plain{};
  ASSERT_EQ(ProParameterInit(&owner, u"MASS", &mass), PRO_TK_NO_ERROR);
  // The lookup ignores case: "kind" has to find KIND.
  ASSERT_EQ(ProParameterInit(&owner, u"kind", &kind), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProParameterInit(&owner, u"PLAIN", &plain), PRO_TK_NO_ERROR);

  ProBoolean ranged = PRO_B_FALSE;
  ProParamLimit low{}, high{};
  // The range holds max 10.0 and no min, so the low side must come back unlimited and the high
  // side as an inclusive limit of 10.0.
  ASSERT_EQ(ProParameterRangeGet(&mass, &ranged, &low, &high), PRO_TK_NO_ERROR);
  EXPECT_EQ(ranged, PRO_B_TRUE);
  EXPECT_EQ(low.type, PRO_PARAM_UNLIMITED);
  EXPECT_EQ(high.type, PRO_PARAM_LESS_THAN_OR_EQUAL);
  EXPECT_EQ(high.value.value.d_val, 10.0);
  // Both limit pointers may be null when the flag alone is wanted. The flag still holds true from
  // MASS, so the call has to write false for the next check to pass.
  ASSERT_EQ(ProParameterRangeGet(&plain, &ranged, nullptr, nullptr), PRO_TK_NO_ERROR);
  EXPECT_EQ(ranged, PRO_B_FALSE);

  ProBoolean enumerated = PRO_B_FALSE;
  ProParamvalue* values = nullptr;
  // The values come back as a ProArray that the caller owns; its size is read with ProArraySizeGet
  // and it must be released with ProArrayFree.
  ASSERT_EQ(ProParameterIsEnumerated(&kind, &enumerated, &values), PRO_TK_NO_ERROR);
  EXPECT_EQ(enumerated, PRO_B_TRUE);
  int count = 0;
  ASSERT_EQ(ProArraySizeGet(values, &count), PRO_TK_NO_ERROR);
  // 7 is no text: not a value of the list.
  ASSERT_EQ(count, 2);
  // The list closes up over the dropped 7: "Lid" is third in the content but stands at index 1.
  EXPECT_EQ(std::u16string(values[1].value.s_val), u"Lid");
  // ProArrayFree takes the address of a void pointer, so the typed pointer is copied first. The
  // array must not be read through `values` afterwards.
  void* array = values;
  ProArrayFree(&array);
  ASSERT_EQ(ProParameterIsEnumerated(&mass, &enumerated, nullptr), PRO_TK_NO_ERROR);
  EXPECT_EQ(enumerated, PRO_B_FALSE);

  ProUnititem unit{};
  ProLine expression{};
  ASSERT_EQ(ProParameterUnitsGet(&mass, &unit), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProUnitExpressionGet(&unit, expression), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(expression), u"kg");
  // An id that belongs to no unit is told apart from bad input: the expression lookup answers not
  // found.
  unit.id = 99999;
  EXPECT_EQ(ProUnitExpressionGet(&unit, expression), PRO_TK_E_NOT_FOUND);

  // The owner is valid but the name stays empty from the zero initialisation, which counts as bad
  // input rather than as a parameter that was not found.
  ProParameter gone{};
  gone.owner = owner;
  EXPECT_EQ(ProParameterRangeGet(&gone, &ranged, nullptr, nullptr), PRO_TK_BAD_INPUTS);
}

TEST_F(ReportContentTest, TableChecksAndInstancesWhoseFileIsMissing) {
  host::Model& generic =
      host::ModelBuilder(u"bolt", host::kPart)
          .content("familyTable", {{"instances", json::array({{{"name", "BOLT_M8"}, {"fileMissing", true}},
                                                              {{"name", "BOLT_M10"}}})}})
          .add();
  // Here the instances are a number where a list belongs. ProFamtableInit still succeeds on such a
  // table; the damage shows only in ProFamtableCheck, as a general error.
  host::Model& broken = host::ModelBuilder(u"nut", host::kPart).content("familyTable", {{"instances", 3}}).add();
  host::Model& plain = host::ModelBuilder(u"washer", host::kPart).add();
  ProFamtable table{};
  ASSERT_EQ(ProFamtableInit(handle(generic), &table), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProFamtableCheck(&table), PRO_TK_NO_ERROR);
  ProFamtable brokenTable{};
  ASSERT_EQ(ProFamtableInit(handle(broken), &brokenTable), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProFamtableCheck(&brokenTable), PRO_TK_GENERAL_ERROR);
  // The washer has no family table, so the handle is filled by hand instead of by ProFamtableInit.
  // The check must refuse it as bad input, not report a damaged table.
  ProFamtable none{plain.type, -1, handle(plain)};
  EXPECT_EQ(ProFamtableCheck(&none), PRO_TK_BAD_INPUTS);

  ProFaminstance m8{}, m10{};
  // The counts include the terminating zero: 7 characters plus 1 for BOLT_M8, 8 plus 1 for
  // BOLT_M10.
  std::copy_n(u"BOLT_M8", 8, m8.name);
  std::copy_n(u"BOLT_M10", 9, m10.name);
  m8.owner = m10.owner = handle(generic);
  ProMdl model = nullptr;
  // A retrieval that fails because the file is missing must leave nothing behind, hence the
  // session lookup after it.
  EXPECT_EQ(ProFaminstanceRetrieve(&m8, &model), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(host::session().findModel(u"BOLT_M8", host::kPart), nullptr);
  ASSERT_EQ(ProFaminstanceRetrieve(&m10, &model), PRO_TK_NO_ERROR);
  // Retrieving BOLT_M10 brought a model into the session; erasing it takes it out again, and
  // `model` is no longer usable.
  EXPECT_EQ(ProMdlErase(model), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::session().findModel(u"BOLT_M10", host::kPart), nullptr);
}

TEST_F(ReportContentTest, LayerStatusesAndItems) {
  host::Model& m = host::ModelBuilder(u"p", host::kPart)
                       .content("layers", json::array({{{"id", 1}, {"name", "A"}, {"status", "hidden"},
                                                        {"items", json::array({{{"type", 99}, {"id", 1}}})}},
                                                       {{"id", 2}, {"name", "B"}},
                                                       {{"id", 3}, {"name", "C"}, {"status", 4}},
                                                       {{"id", 4}, {"name", "D"}, {"status", "shown"}}}))
                       .add();
  // The expected status is compared only when the result is PRO_TK_NO_ERROR; the zeros in the
  // failing rows are fillers.
  struct Case {
    int id;
    ProError result;
    int status;
  };
  // Layer 1 has a known word, layer 2 no status and so the normal one, layer 3 the number 4, which
  // passes through unchanged. Layer 4 has the word "shown", which is not accepted and gives a
  // general error; id 9 is no layer of the model.
  for (const Case& c : {Case{1, PRO_TK_NO_ERROR, PRO_LAYER_TYPE_HIDDEN}, Case{2, PRO_TK_NO_ERROR, PRO_LAYER_TYPE_NORMAL},
                        Case{3, PRO_TK_NO_ERROR, 4}, Case{4, PRO_TK_GENERAL_ERROR, 0},
                        Case{9, PRO_TK_E_NOT_FOUND, 0}}) {
    SCOPED_TRACE(c.id);
    ProLayer layer{PRO_LAYER, c.id, handle(m)};
    ProLayerDisplay status{};
    EXPECT_EQ(ProLayerDisplaystatusGet(&layer, &status), c.result);
    if (c.result == PRO_TK_NO_ERROR) {
      EXPECT_EQ(status, c.status);
    }
  }
  ProLayer a{PRO_LAYER, 1, handle(m)};
  ProLayerItem* items = nullptr;
  int count = 0;
  // The toolkit allocates the item array and the caller hands it back to ProLayeritemarrayFree,
  // which refuses null. The item type 99 must arrive as stored.
  ASSERT_EQ(ProLayerItemsPopulate(&a, &items, &count), PRO_TK_NO_ERROR);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(items[0].type, 99);
  EXPECT_EQ(ProLayeritemarrayFree(items), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProLayeritemarrayFree(nullptr), PRO_TK_BAD_INPUTS);
}

TEST_F(ReportContentTest, MaterialsOfAPart) {
  // The current material is the second of the list, so an answer that merely took the first entry
  // would give STEEL and fail.
  host::Model& part = host::ModelBuilder(u"plate", host::kPart)
                          .content("materials", json::array({{{"name", "STEEL"}}, {{"name", "ALU"}}}))
                          .content("currentMaterial", "ALU")
                          .add();
  host::Model& bare = host::ModelBuilder(u"bare", host::kPart).add();
  host::Model& assembly = host::ModelBuilder(u"frame", host::kAssembly).add();
  ProName name{};
  ASSERT_EQ(ProPartMaterialNameGet(handle(part), name), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(name), u"ALU");
  EXPECT_EQ(ProPartMaterialNameGet(handle(bare), name), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProPartMaterialNameGet(handle(assembly), name), PRO_TK_BAD_INPUTS);

  const pfcPart_ptr plate = pfcPart::cast(wfcGetObjectFromHandle(handle(part)));
  // The list keeps the order of the content; the current material ALU is not moved to the front.
  const pfcMaterials_ptr materials = plate->ListMaterials();
  ASSERT_EQ(materials->size(), 2u);
  EXPECT_EQ((*materials)[0]->GetName().text(), u"STEEL");
  EXPECT_EQ((*materials)[1]->GetName().text(), u"ALU");
  // A part without materials gives an empty list, not a null one, so callers may use the result
  // directly.
  EXPECT_TRUE(pfcPart::cast(wfcGetObjectFromHandle(handle(bare)))->ListMaterials()->empty());
  // The cast checks the kind of model: an assembly is refused, and so is null. It throws an
  // xthrowable by value, which is what EXPECT_THROW matches here.
  EXPECT_THROW(pfcPart::cast(wfcGetObjectFromHandle(handle(assembly))), xthrowable);
  EXPECT_THROW(pfcPart::cast(nullptr), xthrowable);
}

}  // namespace
