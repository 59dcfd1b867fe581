// Making and deleting cross sections and explode states over the content lists
// "crossSections" (an entry made here also keeps "planeId", and "distance" for a parallel
// one; "form": "old" marks one of the old form) and "explodeStates" ({"id", "name",
// "active"}).
#include <cmath>

#include "internal/content.h"
#include "internal/state_store.h"
#include "internal/toolkit.h"
#include "toolkit/states/cross_sections.h"
#include "toolkit/features/feature_edit.h"
#include "toolkit/states/model_states.h"

using host::modelOf;
using host::solidOf;

namespace {

// createXsec accepts a plane id only when the feature behind it has this type.
constexpr int kDatumPlaneType = 923;

// Length is counted in UTF-16 units, so a character stored as a surrogate pair counts twice; 31
// units pass, 32 fail.
bool validName(std::u16string_view name) { return !name.empty() && name.size() <= 31; }

// Shared by both creators. `entry` arrives with the keys special to one kind, and the common keys
// are written over it. The checks stand before editableList, so a refused call leaves the list and
// the modified flag as they were.
ProError createXsec(ProSolid solid, const ProCharW* name, int planeId, nlohmann::json entry) {
  host::Model* m = solidOf(solid);
  const std::u16string_view wanted = host::wideView(name);
  if (!m || !validName(wanted)) return PRO_TK_BAD_INPUTS;
  if (host::entryByName(host::contentList(*m, "crossSections"), wanted)) return PRO_TK_E_FOUND;
  // A datum plane's surface has the id of its feature plus 1.
  const host::Feature* plane = host::findFeature(*m, planeId - 1);
  // For planeId 8 the lookup above asks for feature 7; no such feature, or one of another type, is
  // bad input.
  if (!plane || plane->type != kDatumPlaneType) return PRO_TK_BAD_INPUTS;
  nlohmann::json& list = host::editableList(*m, "crossSections");
  // Taken before push_back, while the list holds just the existing entries.
  entry["id"] = host::nextEntryId(list);
  entry["name"] = sys::utf16ToUtf8(wanted);
  entry["cutType"] = "planar";
  entry["cutObjects"] = "model";
  entry["planeId"] = planeId;
  list.push_back(std::move(entry));
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

// Resolves a handle to its stored entry. `*owner` is set before the id lookup, so it can be set
// even when the result is null; callers must test the result first.
nlohmann::json* explodeState(const ProExpldstate* state, host::Model** owner) {
  if (!state || state->type != PRO_EXPLD_STATE) return nullptr;
  host::Model* m = modelOf(state->owner);
  if (!m || m->type != host::kAssembly) return nullptr;
  *owner = m;
  // The cast drops the const of the lookup result; the model itself is not const here.
  return const_cast<nlohmann::json*>(host::entryById(host::contentList(*m, "explodeStates"), state->id));
}

}  // namespace

extern "C" {

ProError ProXsecPlanarCreate(ProSolid solid, const ProCharW* name, int planeId, int cutObject,
                             int quiltId) {
  HOST_CALL("ProXsecPlanarCreate");
  // The stored entry is a planar cut of the model, so just cutObject 0 with quiltId -1 is taken.
  if (cutObject != 0 || quiltId != -1) return PRO_TK_BAD_INPUTS;
  return createXsec(solid, name, planeId, nlohmann::json::object());
}

ProError ProXsecParallelCreate(ProSolid solid, const ProCharW* name, int planeId, double distance) {
  HOST_CALL("ProXsecParallelCreate");
  // NaN and infinity have no JSON number form. Zero and negative distances pass.
  if (!std::isfinite(distance)) return PRO_TK_BAD_INPUTS;
  return createXsec(solid, name, planeId, nlohmann::json{{"distance", distance}});
}

// Here xsec_id is a position counted from 1, so a deletion shifts the later sections. With A, B,
// C, deleting B leaves C at position 2; an old handle for C with id 3 then gives index 2 in a list
// of 2 and is not found.
ProError ProXsecDelete(ProXsec* xsec) {
  HOST_CALL("ProXsecDelete");
  host::Model* m = xsec ? solidOf(xsec->solid_owner) : nullptr;
  if (!m) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* list = host::contentList(*m, "crossSections");
  // An id of 0 wraps to a huge index; the test of xsec_id below runs before the index is used.
  const size_t index = static_cast<size_t>(xsec->xsec_id) - 1;
  // A visit hands out positions: the entry there must still be the one it named.
  if (!list || xsec->xsec_id < 1 || index >= list->size() ||
      host::entryName((*list)[index]) != host::wideView(xsec->xsec_name))
    return PRO_TK_E_NOT_FOUND;
  nlohmann::json& edit = host::editableList(*m, "crossSections");
  edit.erase(edit.begin() + static_cast<std::ptrdiff_t>(index));
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

// Converts in place by dropping the mark. A model with nothing to convert still succeeds and is
// not flagged as modified.
ProError ProXsecOldToNewConvert(ProSolid solid) {
  HOST_CALL("ProXsecOldToNewConvert");
  host::Model* m = solidOf(solid);
  if (!m) return PRO_TK_BAD_INPUTS;
  if (nlohmann::json* list = host::contentList(*m, "crossSections"))
    for (auto& entry : *list)
      if (entry.is_object() && entry.value("form", std::string()) == "old") {
        // Removes a key inside the entry, not an entry of the list, so the loop over the list
        // stays valid.
        entry.erase("form");
        m->modified = true;
      }
  return PRO_TK_NO_ERROR;
}

// The new entry has no "active" key; ProExpldstateActivate writes it later. `state` may be null
// when the caller needs no handle.
ProError ProExpldstateCreate(ProSolid solid, const ProCharW* name, ProExpldstate* state) {
  HOST_CALL("ProExpldstateCreate");
  host::Model* m = modelOf(solid);
  const std::u16string_view wanted = host::wideView(name);
  if (!m || m->type != host::kAssembly || !validName(wanted)) return PRO_TK_BAD_INPUTS;
  if (host::entryByName(host::contentList(*m, "explodeStates"), wanted)) return PRO_TK_E_FOUND;
  nlohmann::json& list = host::editableList(*m, "explodeStates");
  const int id = host::nextEntryId(list);
  list.push_back({{"id", id}, {"name", sys::utf16ToUtf8(wanted)}});
  m->modified = true;
  // The handle keeps the entry's id, not its position, so deleting another state does not shift
  // it.
  if (state) *state = ProExpldstate{PRO_EXPLD_STATE, id, solid};
  return PRO_TK_NO_ERROR;
}

ProError ProExpldstateDelete(ProExpldstate* state) {
  HOST_CALL("ProExpldstateDelete");
  host::Model* m = nullptr;
  // An owner that does not resolve is bad input; a wrong handle type, a model that is no assembly
  // or an unknown id is answered as not found below.
  if (!state || !modelOf(state->owner)) return PRO_TK_BAD_INPUTS;
  if (!explodeState(state, &m)) return PRO_TK_E_NOT_FOUND;
  nlohmann::json& list = host::editableList(*m, "explodeStates");
  size_t index = 0;
  // Searches again by id, this time for the position that erase needs.
  host::entryById(&list, state->id, &index);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProExpldstateActivate(ProSolid solid, ProExpldstate* state) {
  HOST_CALL("ProExpldstateActivate");
  host::Model* m = nullptr;
  if (!state || state->owner != solid || !modelOf(solid)) return PRO_TK_BAD_INPUTS;
  if (!explodeState(state, &m)) return PRO_TK_E_NOT_FOUND;
  nlohmann::json& list = host::editableList(*m, "explodeStates");
  // One pass sets the chosen state and clears the others: with ids 1, 2, 3, activating 2 stores
  // false, true, false.
  for (auto& entry : list)
    if (entry.is_object()) entry["active"] = host::entryId(entry, 0) == state->id;
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
