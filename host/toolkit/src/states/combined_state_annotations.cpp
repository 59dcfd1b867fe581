// Annotations of combined states over the content: a state's "annotationItems", the fixed
// state's "fixedStateAnnotations", each [{"type", "id"}], and "annotationElements", each
// {"id", "annotation": {"type", "id"} or null}.
#include <vector>

#include "internal/arrays.h"
#include "internal/content.h"
#include "internal/state_store.h"
#include "internal/toolkit.h"
#include "toolkit/states/combined_state_annotations.h"
#include "toolkit/session/core.h"
#include "toolkit/parameters/parameters.h"

using host::modelOf;

namespace {

// Reads and edits the annotations a combined state shows, and links annotation elements to
// annotations, all inside the owning model's JSON content. A state handle is resolved to the JSON
// object that holds its list, and the list is then read, appended to or filtered, with entries
// compared by type and id. Successful edits change the content in place and mark the model
// modified. When a state cannot be resolved, the calls tell a bad handle from a state the model
// lacks.
bool isSolid(const host::Model& m) { return m.type == host::kPart || m.type == host::kAssembly; }

// The content object that keeps the state's annotations under `*key`: the fixed state's
// model content or the state's entry; nullptr for a state the solid does not have.
nlohmann::json* stateHolder(ProCombstate* state, host::Model** model, const char** key) {
  host::Model* m = state ? modelOf(state->owner) : nullptr;
  if (!m || !isSolid(*m)) return nullptr;
  *model = m;
  // The fixed state has no entry in "combinedStates"; its list sits at the top level of the
  // content, so the content itself is the holder.
  if (state->type == PRO_FIXED_COMBSTATE && state->id == PRO_FIXED_COMBSTATE_ID) {
    *key = "fixedStateAnnotations";
    return &m->content;
  }
  *key = "annotationItems";
  if (state->type != PRO_COMBINED_STATE) return nullptr;
  // The result points into the list, so it must not be kept across a change that adds or removes
  // combined states.
  for (auto& entry : host::editableList(*m, "combinedStates"))
    if (entry.is_object() && host::jsonInt(entry, "id", 0) == state->id) return &entry;
  return nullptr;
}

// The state's list, made empty when it has none.
nlohmann::json* annotationList(ProCombstate* state, host::Model** model) {
  const char* key = nullptr;
  nlohmann::json* holder = stateHolder(state, model, &key);
  if (!holder) return nullptr;
  // On a missing key, operator[] inserts a null, which the next line turns into an array. This
  // helper therefore writes to the content and is meant for callers about to edit.
  nlohmann::json& list = (*holder)[key];
  if (!list.is_array()) list = nlohmann::json::array();
  return &list;
}

// Explains a null holder: if the owner resolves to a model, the state was not found there, which
// includes an owner that is neither part nor assembly; otherwise the handle itself is bad.
ProError missingState(ProCombstate* state) {
  return state && modelOf(state->owner) ? PRO_TK_E_NOT_FOUND : PRO_TK_BAD_INPUTS;
}

bool sameItem(const nlohmann::json& entry, const ProModelitem& item) {
  return entry.is_object() && host::jsonInt(entry, "type", 0) == item.type && host::jsonInt(entry, "id", 0) == item.id;
}

nlohmann::json itemJson(const ProModelitem& item) { return {{"type", item.type}, {"id", item.id}}; }

// Copies the toolkit array into a vector of the size it reports. An empty array passes with no
// items; a null pointer or an unreadable size fails.
bool readArray(ProAnnotation* annotations, std::vector<ProAnnotation>* out) {
  int count = 0;
  if (!annotations || ProArraySizeGet(annotations, &count) != PRO_TK_NO_ERROR) return false;
  out->assign(annotations, annotations + count);
  return true;
}

}  // namespace

extern "C" {

ProError ProCombstateIsPublished(ProCombstate* state, ProBoolean* published) {
  HOST_CALL("ProCombstateIsPublished");
  // The data call fills a name as well, which is dropped here.
  ProName name{};
  if (!published) return PRO_TK_BAD_INPUTS;
  return ProCombstateDataGet(state, name, published);
}

ProError ProCombstateAnnotationsGet(ProCombstate* state, ProAnnotation** annotations) {
  HOST_CALL("ProCombstateAnnotationsGet");
  host::Model* m = nullptr;
  if (!annotations) return PRO_TK_BAD_INPUTS;
  const char* key = nullptr;
  // Uses the holder directly, because annotationList would add an empty list to a state that has
  // none. A missing list simply leaves `items` empty.
  const nlohmann::json* holder = stateHolder(state, &m, &key);
  if (!holder) return missingState(state);
  std::vector<ProAnnotation> items;
  const auto list = holder->find(key);
  if (list != holder->end() && list->is_array())
    for (const auto& entry : *list)
      if (entry.is_object())
        items.push_back({host::jsonInt(entry, "type", 0), host::jsonInt(entry, "id", 0), state->owner});
  return host::toolkitArray<ProAnnotation>(items, annotations);
}

ProError ProCombstateAnnotationsAdd(ProCombstate* state, ProAnnotation* annotations) {
  HOST_CALL("ProCombstateAnnotationsAdd");
  std::vector<ProAnnotation> items;
  host::Model* m = nullptr;
  if (!readArray(annotations, &items)) return PRO_TK_BAD_INPUTS;
  const char* key = nullptr;
  if (!stateHolder(state, &m, &key)) return missingState(state);
  // Owners are checked before the list is touched, so one annotation of another model rejects the
  // whole call with nothing added.
  for (const ProAnnotation& a : items)
    if (modelOf(a.owner) != m) return PRO_TK_BAD_INPUTS;
  // The dereference relies on stateHolder having just succeeded for the same state.
  nlohmann::json& list = *annotationList(state, &m);
  for (const ProAnnotation& a : items) {
    bool shown = false;
    // The list grows during the outer loop, so repeats within one call are caught too: adding A
    // and A to an empty list stores A once. An annotation already shown is passed over without an
    // error.
    for (const auto& entry : list) shown = shown || sameItem(entry, a);
    if (!shown) list.push_back(itemJson(a));
  }
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProCombstateAnnotationsRemove(ProCombstate* state, ProAnnotation* annotations) {
  HOST_CALL("ProCombstateAnnotationsRemove");
  std::vector<ProAnnotation> items;
  host::Model* m = nullptr;
  if (!readArray(annotations, &items)) return PRO_TK_BAD_INPUTS;
  nlohmann::json* list = annotationList(state, &m);
  if (!list) return missingState(state);
  // Rebuilds the list in its old order from the entries that were not named. With A, B, C stored,
  // removing B and D leaves A, C; the unknown D is no error.
  nlohmann::json kept = nlohmann::json::array();
  for (const auto& entry : *list) {
    bool removed = false;
    for (const ProAnnotation& a : items) removed = removed || sameItem(entry, a);
    if (!removed) kept.push_back(entry);
  }
  *list = std::move(kept);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProAnnotationElementGet(ProAnnotation* annotation, ProAnnotationElem* element) {
  HOST_CALL("ProAnnotationElementGet");
  host::Model* m = annotation ? modelOf(annotation->owner) : nullptr;
  if (!m || !element) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* list = host::contentList(*m, "annotationElements");
  for (size_t i = 0; list && i < list->size(); ++i) {
    const nlohmann::json& entry = (*list)[i];
    // entry.end() stands both for an entry that is no object and for one without the key. A link
    // stored as null is found but fails sameItem, which wants an object.
    const auto held = entry.is_object() ? entry.find("annotation") : entry.end();
    if (held != entry.end() && sameItem(*held, *annotation)) {
      *element = ProAnnotationElem{PRO_ANNOTATION_ELEM, host::entryId(entry, i), annotation->owner};
      return PRO_TK_NO_ERROR;
    }
  }
  return PRO_TK_E_NOT_FOUND;
}

ProError ProAnnotationelemAnnotationSet(ProSelection element, ProAnnotation* annotation) {
  HOST_CALL("ProAnnotationelemAnnotationSet");
  ProModelitem item{};
  if (!element || ProSelectionModelitemGet(element, &item) != PRO_TK_NO_ERROR || item.type != PRO_ANNOTATION_ELEM)
    return PRO_TK_BAD_INPUTS;
  host::Model* m = modelOf(item.owner);
  // The stored link holds type and id but no owner, so the annotation has to belong to the
  // element's own model.
  if (!m || (annotation && modelOf(annotation->owner) != m)) return PRO_TK_BAD_INPUTS;
  nlohmann::json& list = host::editableList(*m, "annotationElements");
  for (auto& entry : list) {
    if (!entry.is_object() || host::jsonInt(entry, "id", 0) != item.id) continue;
    // A null annotation detaches the element: the key stays with a JSON null, which
    // ProAnnotationElementGet does not match.
    entry["annotation"] = annotation ? itemJson(*annotation) : nlohmann::json();
    m->modified = true;
    return PRO_TK_NO_ERROR;
  }
  return PRO_TK_E_NOT_FOUND;
}

}  // extern "C"
