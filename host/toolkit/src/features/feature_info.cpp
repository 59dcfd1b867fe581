// Feature type names and visibility over the feature's "data": "typeName" (else the
// name of the type code), "visible" (default true), "pattern" for pattern features;
// flexible components over the assembly's "components" entries: "flexible" (true) and
// "variedItems" (objects with the item "type" and "id" in the component's model).
#include "internal/toolkit.h"
#include "session/identity.h"
#include "toolkit/features/dimensions.h"
#include "toolkit/features/feature_info.h"

using host::featureOf;
using host::modelOf;
using host::solidOf;

namespace {

// Pairs a feature's type code with the name used when its data gives none.
struct TypeName {
  int type;
  const char* name;
};

// The type names of the feature types the examples use.
constexpr TypeName kTypeNames[] = {
    {911, "HOLE"},        {913, "ROUND"},        {914, "CHAMFER"},     {916, "CUT"},
    {917, "PROTRUSION"},  {923, "DATUM PLANE"},  {926, "DATUM AXIS"},  {927, "DRAFT"},
    {928, "SHELL"},       {931, "DATUM POINT"},  {979, "COORDINATE SYSTEM"},
    {1000, "COMPONENT"},  {1118, "INTERFACE"},   {1232, "PATTERN"},
};


// Finds the assembly's entry for a component by matching "feature" to the component's id. Answers
// null when the feature is not of the component type or has no entry. The pointer leads into the
// model's content, so it must not be kept across a change to that content.
const nlohmann::json* componentEntry(const ProFeature* component) {
  host::Feature* f = featureOf(component);
  if (!f || f->type != host::kComponentFeatureType) return nullptr;
  const host::Model* m = modelOf(component->owner);
  const auto list = m->content.find("components");
  if (list == m->content.end() || !list->is_array()) return nullptr;
  for (const auto& entry : *list)
    if (entry.is_object() && entry.value("feature", -1) == component->id) return &entry;
  return nullptr;
}

}  // namespace

extern "C" {

// A "typeName" text in the data wins over the table, even when empty. Without one, type 913
// answers "ROUND"; a code that is not in the table answers PRO_TK_E_NOT_FOUND and leaves `name`
// alone.
ProError ProFeatureTypenameGet(ProFeature* feature, ProName name) {
  HOST_CALL("ProFeatureTypenameGet");
  host::Feature* f = featureOf(feature);
  if (!f || !name) return PRO_TK_BAD_INPUTS;
  if (f->data.is_object() && f->data.contains("typeName") && f->data["typeName"].is_string()) {
    host::copyWide(name, sys::utf8ToUtf16(f->data["typeName"].get<std::string>()), 32);
    return PRO_TK_NO_ERROR;
  }
  for (const auto& t : kTypeNames)
    if (t.type == f->type) {
      host::copyWide(name, sys::utf8ToUtf16(t.name), 32);
      return PRO_TK_NO_ERROR;
    }
  return PRO_TK_E_NOT_FOUND;
}

// Hidden needs an explicit "visible": false; data that is not an object, or lacks the key, counts
// as visible.
ProError ProFeatureVisibilityGet(ProFeature* feature, ProBoolean* visible) {
  HOST_CALL("ProFeatureVisibilityGet");
  host::Feature* f = featureOf(feature);
  if (!f || !visible) return PRO_TK_BAD_INPUTS;
  *visible = f->data.is_object() && !f->data.value("visible", true) ? PRO_B_FALSE : PRO_B_TRUE;
  return PRO_TK_NO_ERROR;
}

// Answers 1 only when the data has a "pattern" object whose "kind" is "group". A pattern of
// another kind, or one without a kind, gives 0 just as no pattern does, and neither is an error.
ProError ProFeatureGrppatternStatusGet(ProFeature* feature, ProGrppatternStatus* status) {
  HOST_CALL("ProFeatureGrppatternStatusGet");
  host::Feature* f = featureOf(feature);
  if (!f || !status) return PRO_TK_BAD_INPUTS;
  *status = 0;
  if (f->data.is_object() && f->data.contains("pattern") && f->data["pattern"].is_object() &&
      f->data["pattern"].value("kind", std::string()) == "group")
    *status = 1;
  return PRO_TK_NO_ERROR;
}

// A feature that is not a component, or has no entry in the assembly, is a bad input rather than
// "not flexible". An entry without the "flexible" key answers false.
ProError ProAsmcompIsFlexible(ProFeature* component, ProBoolean* flexible) {
  HOST_CALL("ProAsmcompIsFlexible");
  const nlohmann::json* entry = componentEntry(component);
  if (!entry || !flexible) return PRO_TK_BAD_INPUTS;
  *flexible = entry->value("flexible", false) ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

// A component that is not flexible is refused as a bad input. The varied items belong to the
// component's own model, so that model has to be found in the session; otherwise the answer is
// PRO_TK_E_NOT_FOUND and no callback runs.
ProError ProVariantfeatItemsVisit(ProFeature* component, ProVariantfeatItemVisitAction action,
                                  ProVariantfeatItemFilterAction filter, ProAppData data) {
  HOST_CALL("ProVariantfeatItemsVisit");
  const nlohmann::json* entry = componentEntry(component);
  if (!entry || !action || !entry->value("flexible", false)) return PRO_TK_BAD_INPUTS;
  // Dereferencing the owner's model is sound here because componentEntry has already read its
  // entry from that same model.
  const auto ref = host::componentOf(*modelOf(component->owner), component->id);
  host::Model* model = ref ? host::session().findModel(ref->model, ref->type) : nullptr;
  if (!model) return PRO_TK_E_NOT_FOUND;
  std::vector<ProModelitem> items;
  // The item handles are owned by the component's model, not by the assembly. Without a
  // "variedItems" array the visit runs over an empty list.
  if (entry->contains("variedItems") && (*entry)["variedItems"].is_array())
    for (const auto& v : (*entry)["variedItems"])
      if (v.is_object())
        items.push_back(ProModelitem{v.value("type", 0), v.value("id", 0), host::handleOf(model)});
  return host::visitItems(items, action, filter, data);
}

// A dimension whose "value" is missing or not a number is answered as a bad input, with `*value`
// unchanged. An integer in the JSON is accepted and converted, so 5 reads as 5.0.
ProError ProDimensionValueGet(ProModelitem* dimension, double* value) {
  HOST_CALL("ProDimensionValueGet");
  const nlohmann::json* d = host::dimensionOf(dimension);
  if (!d || !value || !d->contains("value") || !(*d)["value"].is_number()) return PRO_TK_BAD_INPUTS;
  *value = (*d)["value"].get<double>();
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
