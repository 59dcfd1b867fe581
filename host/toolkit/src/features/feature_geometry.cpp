// A feature's dimensions ("dimensions" entries with "feature", "dimType", "tolLabel"), its
// parents (data "parents"), its stored element tree (data "elements": {"path": [ids],
// "text" | "integer" | "reference": {"type", "id"}}).
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "internal/content.h"
#include "internal/element_tree.h"
#include "internal/toolkit.h"
#include "toolkit/session/core.h"
#include "toolkit/features/feature_geometry.h"

namespace {

// Adds the element at `path` below `root`, making the elements on the way; answers it.
HostElement* elementAt(HostElement* root, const nlohmann::json& path) {
  // Walks one id per step and reuses a child that already has the id, so entries share their
  // common ancestors: [1, 2] makes 1 and then 2 below it, and a later [1, 3] adds only 3. An empty
  // path answers `root` itself.
  HostElement* current = root;
  for (const auto& step : path) {
    // The elements made for earlier steps stay in the tree when a later step is not an integer;
    // only the caller's entry is dropped.
    if (!step.is_number_integer()) return nullptr;
    const int id = step.get<int>();
    HostElement* next = nullptr;
    for (auto& child : current->children)
      if (child->id == id) next = child.get();
    if (!next) {
      auto made = std::make_unique<HostElement>();
      made->id = id;
      made->valueType = PRO_VALUE_TYPE_POINTER;  // a container until a value is given
      made->parent = current;
      next = made.get();
      // Registered while `made` still owns it. Moving the unique_ptr into `children` does not move
      // the element, so the registered address stays right.
      host::addLiveTreeObject(next);
      current->children.push_back(std::move(made));
    }
    current = next;
  }
  return current;
}

}  // namespace

extern "C" {

// The handles are gathered before the first callback runs, so an action that edits the model's
// content cannot upset the loop over the JSON. A dimension without an "id" is left out, and one
// without "feature" counts as belonging to feature 0.
ProError ProFeatureDimensionVisit(ProFeature* feature, ProDimensionVisitAction action,
                                  ProDimensionFilterAction filter, ProAppData data) {
  HOST_CALL("ProFeatureDimensionVisit");
  if (!host::featureOf(feature) || !action) return PRO_TK_BAD_INPUTS;
  const host::Model* m = host::solidOf(feature->owner);
  std::vector<ProDimension> items;
  if (auto it = m->content.find("dimensions"); it != m->content.end() && it->is_array())
    for (const auto& d : *it)
      if (d.is_object() && host::jsonInt(d, "feature", 0) == feature->id && d.contains("id"))
        items.push_back(ProDimension{PRO_DIMENSION, host::jsonInt(d, "id", 0), feature->owner});
  return host::visitItems(items, action, filter, data);
}

// A dimension that has no "dimType" answers 1.
ProError ProDimensionTypeGet(ProDimension* dimension, int* type) {
  HOST_CALL("ProDimensionTypeGet");
  const nlohmann::json* d = host::dimensionOf(dimension);
  if (!d || !type) return PRO_TK_BAD_INPUTS;
  *type = host::jsonInt(*d, "dimType", 1);
  return PRO_TK_NO_ERROR;
}

// The label is optional: without a "tolLabel" object the answer is PRO_TK_E_NOT_FOUND and both
// outputs keep their old values. Inside the object a missing "number" reads as 0.
ProError ProDimensionTollabelGet(ProDimension* dimension, ProName label, int* number) {
  HOST_CALL("ProDimensionTollabelGet");
  const nlohmann::json* d = host::dimensionOf(dimension);
  if (!d || !label || !number) return PRO_TK_BAD_INPUTS;
  const auto it = d->find("tolLabel");
  if (it == d->end() || !it->is_object()) return PRO_TK_E_NOT_FOUND;
  host::copyWide(label, sys::utf8ToUtf16(host::jsonString(*it, "text")), 32);
  *number = host::jsonInt(*it, "number", 0);
  return PRO_TK_NO_ERROR;
}

// Fills the handle only once the id is known to exist in the solid, so after an error `*feature`
// is unchanged.
ProError ProFeatureInit(ProSolid solid, int id, ProFeature* feature) {
  HOST_CALL("ProFeatureInit");
  host::Model* m = host::solidOf(solid);
  if (!m || !feature) return PRO_TK_BAD_INPUTS;
  if (!host::findFeature(*m, id)) return PRO_TK_E_NOT_FOUND;
  *feature = ProModelitem{PRO_FEATURE, id, solid};
  return PRO_TK_NO_ERROR;
}

// Ids are read from the JSON first and then copied into a ProArray that passes to the caller. A
// feature without parents still succeeds, with a count of 0 and an array of no elements. Entries
// that are not integers are skipped, so the count can be smaller than the JSON list.
ProError ProFeatureParentsGet(ProFeature* feature, int** parents, int* count) {
  HOST_CALL("ProFeatureParentsGet");
  const host::Feature* f = host::featureOf(feature);
  if (!f || !parents || !count) return PRO_TK_BAD_INPUTS;
  std::vector<int> ids;
  if (f->data.is_object() && f->data.contains("parents") && f->data["parents"].is_array())
    for (const auto& p : f->data["parents"])
      if (p.is_number_integer()) ids.push_back(p.get<int>());
  void* array = nullptr;
  if (ProArrayAlloc(static_cast<int>(ids.size()), sizeof(int), 1, &array) != PRO_TK_NO_ERROR)
    return PRO_TK_OUT_OF_MEMORY;
  // The data pointer of an empty vector may be null, which memcpy must not be given even for zero
  // bytes.
  if (!ids.empty()) std::memcpy(array, ids.data(), ids.size() * sizeof(int));
  *parents = static_cast<int*>(array);
  *count = static_cast<int>(ids.size());
  return PRO_TK_NO_ERROR;
}

// Builds a fresh tree on each call, so trees from two calls share no elements. The unique_ptr
// holds the root until the end, when ownership passes to the caller through `*tree`. Each element,
// the root included, is registered as live, because the element getters refuse handles that are
// not.
ProError ProFeatureElemtreeExtract(ProFeature* feature, ProAsmcomppath* /*path*/, int /*options*/,
                                   ProElement* tree) {
  HOST_CALL("ProFeatureElemtreeExtract");
  const host::Feature* f = host::featureOf(feature);
  if (!f || !tree) return PRO_TK_BAD_INPUTS;
  const auto it = f->data.is_object() ? f->data.find("elements") : f->data.end();
  // The object test is repeated because `it` equals end() both for data of another kind and for a
  // missing key; either way there is no tree to extract.
  if (!f->data.is_object() || it == f->data.end() || !it->is_array()) return PRO_TK_E_NOT_FOUND;
  auto root = std::make_unique<HostElement>();
  root->id = PRO_E_FEATURE_TREE;
  root->valueType = PRO_VALUE_TYPE_POINTER;
  host::addLiveTreeObject(root.get());
  for (const auto& entry : *it) {
    // An entry without a path of ids names no element; the rest of the tree still reads.
    if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_array()) continue;
    HostElement* e = elementAt(root.get(), entry["path"]);
    if (!e) continue;
    // The first key that matches decides the type, in the order text, integer, double, reference.
    // An entry with none of them leaves the element as it was, which for a new one is a container.
    // When two entries have the same path, the later value sets the type.
    if (entry.contains("text") && entry["text"].is_string()) {
      e->valueType = PRO_VALUE_TYPE_WSTRING;
      e->text = sys::utf8ToUtf16(entry["text"].get<std::string>());
    } else if (entry.contains("integer") && entry["integer"].is_number_integer()) {
      e->valueType = PRO_VALUE_TYPE_INT;
      e->integer = entry["integer"].get<int>();
    } else if (entry.contains("double") && entry["double"].is_number()) {
      e->valueType = PRO_VALUE_TYPE_DOUBLE;
      e->number = entry["double"].get<double>();
    } else if (entry.contains("reference") && entry["reference"].is_object()) {
      // The referenced item is given the feature's own owner, so a stored reference names an item
      // of the same model. A missing "type" reads as 5 and a missing "id" as 0.
      e->valueType = PRO_VALUE_TYPE_SELECTION;
      e->reference = ProModelitem{host::jsonInt(entry["reference"], "type", 5),
                                  host::jsonInt(entry["reference"], "id", 0), feature->owner};
    }
  }
  *tree = root.release();
  return PRO_TK_NO_ERROR;
}

// Hands out a malloc'd copy that belongs to the caller and does not depend on the element
// afterwards. An element of another value type answers PRO_TK_INVALID_TYPE.
ProError ProElementWstringGet(ProElement element, void* /*options*/, ProCharW** text) {
  HOST_CALL("ProElementWstringGet");
  // The live check has to come before the first read through `element`, since a stale handle may
  // point at freed memory.
  if (!element || !text || !host::isLiveTreeObject(element)) return PRO_TK_BAD_INPUTS;
  if (element->valueType != PRO_VALUE_TYPE_WSTRING) return PRO_TK_INVALID_TYPE;
  // One unit more than the text for the closing zero: "ab" takes three units, and an empty text
  // still takes one.
  auto* copy = static_cast<ProCharW*>(std::malloc((element->text.size() + 1) * sizeof(ProCharW)));
  if (!copy) return PRO_TK_OUT_OF_MEMORY;
  if (!element->text.empty())
    std::memcpy(copy, element->text.data(), element->text.size() * sizeof(ProCharW));
  copy[element->text.size()] = 0;
  *text = copy;
  return PRO_TK_NO_ERROR;
}

ProError ProElementReferenceGet(ProElement element, void* /*options*/, ProReference* reference) {
  HOST_CALL("ProElementReferenceGet");
  if (!element || !reference || !host::isLiveTreeObject(element)) return PRO_TK_BAD_INPUTS;
  if (element->valueType != PRO_VALUE_TYPE_SELECTION) return PRO_TK_INVALID_TYPE;
  // Each call makes a new reference holding its own copy of the item, so two calls on one element
  // answer two different handles. It is registered as live because ProReferenceIdGet checks for
  // that.
  auto* made = new HostReference{element->reference};
  host::addLiveTreeObject(made);
  *reference = made;
  return PRO_TK_NO_ERROR;
}

ProError ProReferenceIdGet(ProReference reference, int* id) {
  HOST_CALL("ProReferenceIdGet");
  if (!reference || !id || !host::isLiveTreeObject(reference)) return PRO_TK_BAD_INPUTS;
  *id = reference->item.id;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
