// Deleting and activating combined states and activating style states over the content
// lists "combinedStates" and "styleStates".
#include <string>
#include <vector>

#include "internal/content.h"
#include "internal/state_store.h"
#include "internal/toolkit.h"
#include "toolkit/states/combined_states.h"
#include "toolkit/session/core.h"
#include "toolkit/states/cross_sections.h"
#include "toolkit/states/layers.h"

using host::modelOf;

namespace {

// Creates, flags, deletes and activates combined states, finds and activates style states, and
// looks up saved views and appearance states, all over lists in the model's JSON content. Handles
// carry a type, an id and an owner, so calls on an existing state find its entry anew by id. The
// active state of a kind is kept by name at the top level of the content, and deletion compares
// against that name. Creation checks every reference before it adds anything, and successful edits
// mark the model modified.
bool isSolid(const host::Model& m) { return m.type == host::kPart || m.type == host::kAssembly; }

// Sets `owner` once the model is accepted, before the lookup by id. Callers start with a null
// owner and read the outcome from it: no entry but an owner means the id is unknown, while no
// owner means a wrong type, a bad handle or a model that is neither part nor assembly.
const nlohmann::json* entryOf(const ProModelitem* item, int type, const char* key, host::Model** owner) {
  if (!item || item->type != type) return nullptr;
  host::Model* m = modelOf(item->owner);
  if (!m || !isSolid(*m)) return nullptr;
  *owner = m;
  return host::entryById(host::contentList(*m, key), item->id);
}

// Makes the state of `type` in the list `key` its model's active one of that kind, kept
// by name under `activeKey`.
ProError activate(const ProModelitem* state, int type, const char* key, const char* activeKey) {
  host::Model* m = nullptr;
  const nlohmann::json* entry = entryOf(state, type, key, &m);
  if (!entry) return m ? PRO_TK_E_NOT_FOUND : PRO_TK_BAD_INPUTS;
  const std::u16string name = host::entryName(*entry);
  // The active state is recorded by name alone, so an entry without a name cannot be made active.
  if (name.empty()) return PRO_TK_GENERAL_ERROR;
  m->content[activeKey] = sys::utf16ToUtf8(name);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

// The content list of each kind a combined state can refer to, and the kind's name in the
// saved state.
struct ReferenceKind {
  int type;
  const char* list;
  const char* kind;
  // True for kinds that are accepted only when the combined state is created in an assembly.
  bool assemblyOnly;
};
// Looked up by type. A type without a row here cannot be referenced, and creation answers it with
// PRO_TK_INVALID_TYPE.
constexpr ReferenceKind kReferenceKinds[] = {
    {PRO_VIEW, "savedViews", "view", false},
    {PRO_LAYER_STATE, "layerStates", "layerState", false},
    {PRO_SIMP_REP, "simplifiedReps", "simplifiedRep", false},
    {PRO_EXPLD_STATE, "explodeStates", "explodeState", true},
    {PRO_STYLE_STATE, "styleStates", "styleState", true},
    {PRO_APPEARANCE_STATE, "appearanceStates", "appearanceState", false},
    {PRO_XSEC, "crossSections", "crossSection", false},
};

const ReferenceKind* kindOf(int type) {
  for (const auto& k : kReferenceKinds)
    if (k.type == type) return &k;
  return nullptr;
}

}  // namespace

extern "C" {

ProError ProViewIdFromNameLineGet(ProSolid solid, const ProCharW* nameLine, int* id) {
  HOST_CALL("ProViewIdFromNameLineGet");
  host::Model* m = modelOf(solid);
  if (!m || !nameLine || !id) return PRO_TK_BAD_INPUTS;
  const std::u16string_view wanted = host::wideView(nameLine);
  if (const nlohmann::json* list = host::contentList(*m, "savedViews"))
    for (size_t i = 0; i < list->size(); ++i) {
      const nlohmann::json& v = (*list)[i];
      // A skipped entry still counts towards the position: a match at index 2 gives id 3 even if
      // index 0 holds no object. ProMdlCombStateCreate indexes the same list by this rule.
      if (!v.is_object()) continue;
      // The comparison is exact, case included, and the first view matching by either name wins.
      if (host::entryName(v) == wanted || host::contentText(v, "alternativeName") == wanted) {
        *id = static_cast<int>(i) + 1;
        return PRO_TK_NO_ERROR;
      }
    }
  return PRO_TK_E_NOT_FOUND;
}

ProError ProSolidApprnstateVisit(ProSolid solid, ProModelitemVisitAction action, ProModelitemFilterAction filter,
                                 ProAppData data) {
  HOST_CALL("ProSolidApprnstateVisit");
  host::Model* m = modelOf(solid);
  if (!m || !action || !isSolid(*m)) return PRO_TK_BAD_INPUTS;
  // The items are gathered before the first callback runs, so the visit walks this vector and not
  // the content list.
  std::vector<ProModelitem> items = host::contentItems(solid, *m, "appearanceStates", PRO_APPEARANCE_STATE);
  return host::visitItems(items, action, filter, data);
}

ProError ProMdlCombStateCreate(ProMdl model, ProName name, ProModelitem* references, int crossSectionVisibility,
                               ProBoolean exploded, ProCombstate* state) {
  HOST_CALL("ProMdlCombStateCreate");
  host::Model* m = modelOf(model);
  int count = 0;
  if (!m || !isSolid(*m) || !name || !references || ProArraySizeGet(references, &count) != PRO_TK_NO_ERROR ||
      count < 1)
    return PRO_TK_BAD_INPUTS;
  const std::u16string_view wanted = host::wideView(name);
  // 31 characters and the terminator fill a ProName of 32.
  if (wanted.empty() || wanted.size() > 31) return PRO_TK_BAD_INPUTS;
  // Names are unique among a model's combined states, since activation and the check in
  // ProCombstateDelete go by name.
  if (host::entryByName(host::contentList(*m, "combinedStates"), wanted)) return PRO_TK_E_FOUND;
  // References are collected in a local array, so a failure at any of them returns with the
  // content unchanged.
  nlohmann::json refs = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    const ProModelitem& r = references[i];
    const ReferenceKind* kind = kindOf(r.type);
    // An unknown type, a reference owned by another handle than `model`, and an assembly-only kind
    // in a part all give the same error. An explode state in a part ends here, for example.
    if (!kind || r.owner != model || (kind->assemblyOnly && m->type != host::kAssembly)) return PRO_TK_INVALID_TYPE;
    std::u16string refName;
    // Id -1 is taken as the master representation and is not looked up in "simplifiedReps".
    if (r.type == PRO_SIMP_REP && r.id == -1) {
      refName = u"MASTER";
    } else {
      const nlohmann::json* list = host::contentList(*m, kind->list);
      // A saved view's id is its position from 1 (ProViewIdFromNameLineGet).
      const nlohmann::json* entry =
          r.type != PRO_VIEW ? host::entryById(list, r.id)
          : list && r.id >= 1 && static_cast<size_t>(r.id) <= list->size() ? &(*list)[static_cast<size_t>(r.id) - 1]
                                                                          : nullptr;
      if (!entry) return PRO_TK_E_NOT_FOUND;
      refName = host::entryName(*entry);
    }
    // Both the id and the name at this moment are stored; a later rename of the referenced item
    // does not reach this copy.
    refs.push_back({{"kind", kind->kind}, {"id", r.id}, {"name", sys::utf16ToUtf8(refName)}});
  }
  nlohmann::json& list = host::editableList(*m, "combinedStates");
  // The id is worked out from the list before the new entry joins it.
  const int id = host::nextEntryId(list);
  list.push_back({{"id", id},
                  {"name", sys::utf16ToUtf8(wanted)},
                  {"references", std::move(refs)},
                  {"crossSectionVisibility", crossSectionVisibility},
                  {"exploded", exploded == PRO_B_TRUE}});
  m->modified = true;
  // The output handle is optional; the state is created either way.
  if (state) *state = ProCombstate{PRO_COMBINED_STATE, id, model};
  return PRO_TK_NO_ERROR;
}

ProError ProCombstateAnnotationsAndSupplGeomStateSet(ProCombstate* state, ProBoolean annotations,
                                                     ProBoolean supplementaryGeometry) {
  HOST_CALL("ProCombstateAnnotationsAndSupplGeomStateSet");
  host::Model* m = nullptr;
  if (!entryOf(state, PRO_COMBINED_STATE, "combinedStates", &m)) return m ? PRO_TK_E_NOT_FOUND : PRO_TK_BAD_INPUTS;
  nlohmann::json& list = host::editableList(*m, "combinedStates");
  // The entry belongs to the non-const list just fetched, so casting const away is legal. It is
  // not tested for null because entryOf has already found the same id.
  nlohmann::json* entry = const_cast<nlohmann::json*>(host::entryById(&list, state->id));
  (*entry)["annotations"] = annotations == PRO_B_TRUE;
  (*entry)["supplementaryGeometry"] = supplementaryGeometry == PRO_B_TRUE;
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProCombstateDelete(ProCombstate* state) {
  HOST_CALL("ProCombstateDelete");
  host::Model* m = nullptr;
  const nlohmann::json* entry = entryOf(state, PRO_COMBINED_STATE, "combinedStates", &m);
  if (!entry) return m ? PRO_TK_E_NOT_FOUND : PRO_TK_BAD_INPUTS;
  const std::u16string name = host::entryName(*entry);
  // Deletion is refused while the state is the active one, which would otherwise leave a name
  // pointing at nothing. The test for an empty name keeps an unnamed state from matching an empty
  // active name.
  if (!name.empty() && host::contentText(m->content, "activeCombinedState") == name) return PRO_TK_E_BUSY;
  nlohmann::json& list = host::editableList(*m, "combinedStates");
  size_t index = 0;
  // The position has to come from the same list that is erased from.
  host::entryById(&list, state->id, &index);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProCombstateActivate(ProCombstate* state) {
  HOST_CALL("ProCombstateActivate");
  return activate(state, PRO_COMBINED_STATE, "combinedStates", "activeCombinedState");
}

ProError ProCompdisplayInit(ProSolid solid, const ProCharW* name, int id, ProCompdisplay* state) {
  HOST_CALL("ProCompdisplayInit");
  host::Model* m = modelOf(solid);
  // An id of -1 asks for a search by name, so a name is required only then; with another id the
  // name is ignored.
  if (!m || !state || m->type != host::kAssembly || (id == -1 && !name)) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* list = host::contentList(*m, "styleStates");
  size_t index = 0;
  const nlohmann::json* entry =
      id == -1 ? host::entryByName(list, host::wideView(name), &index) : host::entryById(list, id, &index);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  *state = ProCompdisplay{PRO_STYLE_STATE, host::entryId(*entry, index), solid};
  return PRO_TK_NO_ERROR;
}

ProError ProCompdisplayActivate(ProCompdisplay* state, int option) {
  HOST_CALL("ProCompdisplayActivate");
  if (option != 0 && option != 1) return PRO_TK_BAD_INPUTS;
  return activate(state, PRO_STYLE_STATE, "styleStates", "activeStyleState");
}

}  // extern "C"
