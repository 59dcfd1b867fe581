// Simplified representations and combined states over the model's content:
// "simplifiedReps" with "activeSimplifiedRep", "combinedStates" with "activeCombinedState"
// (each state may be "published"), and the style and explode states, "styleStates" and
// "explodeStates", each {"id", "name", "active"}.
#include <vector>

#include "internal/arrays.h"
#include "internal/content.h"
#include "internal/state_store.h"
#include "internal/toolkit.h"
#include "toolkit/session/core.h"
#include "toolkit/states/model_states.h"

using host::modelOf;

namespace {

// The calls below that start from a model handle accept parts and assemblies only, by this test.
// Those that start from an item handle rely on its type and on finding its entry.
bool isSolid(const host::Model& m) {
  return m.type == host::kPart || m.type == host::kAssembly;
}

// The content keeps the active item by name, so the handle is made in two steps: the name under
// activeKey, then the entry of that name in listKey. No active name and a name without an entry
// both give PRO_TK_E_NOT_FOUND, and in both cases item is not written.
ProError activeItem(ProSolid solid, const char* listKey, const char* activeKey, int type,
                    ProModelitem* item) {
  host::Model* m = modelOf(solid);
  if (!m || !item || !isSolid(*m)) return PRO_TK_BAD_INPUTS;
  const std::u16string active = host::contentText(m->content, activeKey);
  if (active.empty()) return PRO_TK_E_NOT_FOUND;
  // The position is needed for entries without an id, whose id follows from it: the second entry
  // has index 1 and gets the id 2.
  size_t index = 0;
  const nlohmann::json* entry = host::entryByName(host::contentList(*m, listKey), active, &index);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  *item = ProModelitem{type, host::entryId(*entry, index), solid};
  return PRO_TK_NO_ERROR;
}

}  // namespace

extern "C" {

ProError ProSimprepActiveGet(ProSolid solid, ProSimprep* simprep) {
  HOST_CALL("ProSimprepActiveGet");
  // activeItem refuses a null simprep as bad input before it can return PRO_TK_E_NOT_FOUND. The
  // write under that status below therefore has a valid pointer.
  const ProError status = activeItem(solid, "simplifiedReps", "activeSimplifiedRep", PRO_SIMP_REP, simprep);
  // Without a user-defined one the master representation is active; it has no entry.
  if (status == PRO_TK_E_NOT_FOUND) *simprep = ProSimprep{PRO_SIMP_REP, -1, solid};
  // Not found turns into success because a solid always has a representation to report. An active
  // name whose entry is gone also ends up as the master, with id -1.
  return status == PRO_TK_E_NOT_FOUND ? PRO_TK_NO_ERROR : status;
}

// Hands out a copy of the representation's data on the heap. The caller owns it and gives it back
// through ProSimprepdataFree; changes to it reach the model only through ProSimprepdataSet or
// ProSimprepCreate.
ProError ProSimprepdataGet(ProSimprep* simprep, ProSimprepdata** data) {
  HOST_CALL("ProSimprepdataGet");
  if (!simprep || !data || simprep->type != PRO_SIMP_REP) return PRO_TK_BAD_INPUTS;
  host::Model* m = modelOf(simprep->owner);
  if (!m) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = host::entryById(host::contentList(*m, "simplifiedReps"), simprep->id);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  *data = new HostSimprepdata(host::simprepdataOf(*entry));
  return PRO_TK_NO_ERROR;
}

ProError ProSimprepdataNameGet(ProSimprepdata* data, ProName name) {
  HOST_CALL("ProSimprepdataNameGet");
  if (!data || !name) return PRO_TK_BAD_INPUTS;
  // An empty name returns before the copy, so the caller's buffer keeps what it held.
  if (data->name.empty()) return PRO_TK_E_NOT_FOUND;
  host::copyWide(name, data->name, 32);
  return PRO_TK_NO_ERROR;
}

// Frees data from ProSimprepdataGet as well as from ProSimprepdataAlloc, since both create it with
// new. The caller's pointer is cleared, so a second call through the same variable returns
// PRO_TK_BAD_INPUTS; other copies of the pointer are left dangling.
ProError ProSimprepdataFree(ProSimprepdata** data) {
  HOST_CALL("ProSimprepdataFree");
  if (!data || !*data) return PRO_TK_BAD_INPUTS;
  delete *data;
  *data = nullptr;
  return PRO_TK_NO_ERROR;
}

// The filter comes before the action here, the other way round from the two visits further down.
// visitItems takes the action first, so the two change places in the call.
ProError ProSolidSimprepVisit(ProSolid solid, ProSimprepFilterAction filter,
                              ProSimprepVisitAction action, ProAppData data) {
  HOST_CALL("ProSolidSimprepVisit");
  host::Model* m = modelOf(solid);
  if (!m || !action || !isSolid(*m)) return PRO_TK_BAD_INPUTS;
  std::vector<ProModelitem> items = host::contentItems(solid, *m, "simplifiedReps", PRO_SIMP_REP);
  return host::visitItems(items, action, filter, data);
}

// Unlike ProSimprepActiveGet this has no fallback: a solid without an active combined state gives
// PRO_TK_E_NOT_FOUND and state is not written.
ProError ProCombstateActiveGet(ProSolid solid, ProCombstate* state) {
  HOST_CALL("ProCombstateActiveGet");
  return activeItem(solid, "combinedStates", "activeCombinedState", PRO_COMBINED_STATE, state);
}

ProError ProMdlCombstatesGet(ProMdl model, ProCombstate** states) {
  HOST_CALL("ProMdlCombstatesGet");
  host::Model* m = modelOf(model);
  if (!m || !states || !isSolid(*m)) return PRO_TK_BAD_INPUTS;
  const std::vector<ProModelitem> items = host::contentItems(model, *m, "combinedStates", PRO_COMBINED_STATE);
  // An empty list is answered here, so no array is made that the caller would have to free.
  if (items.empty()) return PRO_TK_E_NOT_FOUND;
  return host::toolkitArray<ProCombstate>(items, states);
}

// Gives the name and the published flag together, so both outputs are required. An empty name is
// no error here, and a state without "published" counts as not published.
ProError ProCombstateDataGet(ProCombstate* state, ProName name, ProBoolean* published) {
  HOST_CALL("ProCombstateDataGet");
  if (!state || !name || !published || state->type != PRO_COMBINED_STATE) return PRO_TK_BAD_INPUTS;
  host::Model* m = modelOf(state->owner);
  if (!m) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = host::entryById(host::contentList(*m, "combinedStates"), state->id);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  host::copyWide(name, host::entryName(*entry), 32);
  *published = host::jsonBool(*entry, "published", false) ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProSolidCompdisplayVisit(ProSolid solid, ProModelitemVisitAction action,
                                  ProModelitemFilterAction filter, ProAppData data) {
  HOST_CALL("ProSolidCompdisplayVisit");
  host::Model* m = modelOf(solid);
  if (!m || !action || !isSolid(*m)) return PRO_TK_BAD_INPUTS;
  // The handles carry PRO_STYLE_STATE as their type and the solid as their owner, which is what a
  // callback has to tell them from other model items.
  std::vector<ProModelitem> items = host::contentItems(solid, *m, "styleStates", PRO_STYLE_STATE);
  return host::visitItems(items, action, filter, data);
}

ProError ProSolidExpldstateVisit(ProSolid solid, ProModelitemVisitAction action,
                                 ProModelitemFilterAction filter, ProAppData data) {
  HOST_CALL("ProSolidExpldstateVisit");
  host::Model* m = modelOf(solid);
  if (!m || !action || !isSolid(*m)) return PRO_TK_BAD_INPUTS;
  // Works as ProSolidCompdisplayVisit does, on the explode states; the list key and the item type
  // have to be changed together.
  std::vector<ProModelitem> items = host::contentItems(solid, *m, "explodeStates", PRO_EXPLD_STATE);
  return host::visitItems(items, action, filter, data);
}

}  // extern "C"
