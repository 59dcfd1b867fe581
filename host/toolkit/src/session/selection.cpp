// The selection buffer over the session's list of selections. A component path walks
// the components of assemblies (session/identity.h).
#include "internal/element_tree.h"
#include "internal/toolkit.h"
#include "session/identity.h"
#include "toolkit/session/core.h"
#include "toolkit/session/selection.h"

using host::modelOf;
using host::session;


namespace {

// The model that the component feature `id` of `assembly` places; nullptr when it is not
// in session.
host::Model* componentModel(const host::Model& assembly, int id) {
  // A path that goes on below a model that is not an assembly ends here in nullptr, which
  // ProAsmcomppathMdlGet reports as not found.
  if (assembly.type != host::kAssembly) return nullptr;
  const auto ref = host::componentOf(assembly, id);
  return ref ? session().findModel(ref->model, ref->type) : nullptr;
}

// Guards the calls that read a selection: the item's owner must still be live, and so must the top
// model when there is one. Null is turned away, but any other pointer is read, so callers must not
// pass a selection that has been freed.
bool liveSelection(ProSelection s) {
  return s && session().isLive(s->entry.itemOwner) &&
         (!s->entry.top || session().isLive(s->entry.top));
}

}  // namespace

extern "C" {

// Hands out a ProArray of copies, so later changes to the buffer do not reach them. The copies are
// not registered as live tree objects, which ProSelectionFree asks for; the array and its elements
// go back together through ProSelectionarrayFree.
ProError ProSelbufferSelectionsGet(ProSelection** selections) {
  HOST_CALL("ProSelbufferSelectionsGet");
  if (!selections) return PRO_TK_BAD_INPUTS;
  const auto& buffer = session().selectionBuffer;
  // An empty buffer is an answer of its own: no array is allocated and the caller's pointer stays
  // as it was.
  if (buffer.empty()) return PRO_TK_E_NOT_FOUND;
  void* array = nullptr;
  if (ProArrayAlloc(static_cast<int>(buffer.size()), sizeof(ProSelection), 1, &array) !=
      PRO_TK_NO_ERROR)
    return PRO_TK_OUT_OF_MEMORY;
  auto* out = static_cast<ProSelection*>(array);
  for (size_t i = 0; i < buffer.size(); ++i) out[i] = new HostSelection{buffer[i], 0};
  *selections = out;
  return PRO_TK_NO_ERROR;
}

ProError ProSelbufferClear(void) {
  HOST_CALL("ProSelbufferClear");
  session().selectionBuffer.clear();
  return PRO_TK_NO_ERROR;
}

ProError ProSelbufferSelectionAdd(ProSelection selection) {
  HOST_CALL("ProSelbufferSelectionAdd");
  if (!liveSelection(selection)) return PRO_TK_BAD_INPUTS;
  const host::Selection& e = selection->entry;
  // Two entries are the same only when all five fields agree. Item 40 of one part, picked once
  // through path {5} and once through path {7}, therefore gives two entries, while picking it
  // again through {5} answers PRO_TK_E_FOUND and leaves the buffer alone.
  for (const auto& s : session().selectionBuffer)
    if (s.top == e.top && s.componentPath == e.componentPath && s.itemType == e.itemType &&
        s.itemId == e.itemId && s.itemOwner == e.itemOwner)
      return PRO_TK_E_FOUND;
  session().selectionBuffer.push_back(e);
  return PRO_TK_NO_ERROR;
}

ProError ProSelectionModelitemGet(ProSelection selection, ProModelitem* item) {
  HOST_CALL("ProSelectionModelitemGet");
  if (!item || !liveSelection(selection)) return PRO_TK_BAD_INPUTS;
  const host::Selection& e = selection->entry;
  *item = ProModelitem{e.itemType, e.itemId, host::handleOf(e.itemOwner)};
  return PRO_TK_NO_ERROR;
}

ProError ProSelectionAsmcomppathGet(ProSelection selection, ProAsmcomppath* path) {
  HOST_CALL("ProSelectionAsmcomppathGet");
  if (!path || !liveSelection(selection)) return PRO_TK_BAD_INPUTS;
  const host::Selection& e = selection->entry;
  // A selection made without a path has no top model and so no component path to give. The length
  // is checked before the copy below writes to comp_id_table, which is filled with at most 25 ids.
  if (!e.top || e.componentPath.size() > 25) return PRO_TK_E_NOT_FOUND;
  *path = ProAsmcomppath{};
  path->owner = host::handleOf(e.top);
  for (size_t i = 0; i < e.componentPath.size(); ++i) path->comp_id_table[i] = e.componentPath[i];
  path->table_num = static_cast<int>(e.componentPath.size());
  return PRO_TK_NO_ERROR;
}

ProError ProAsmcomppathMdlGet(ProAsmcomppath* path, ProMdl* model) {
  HOST_CALL("ProAsmcomppathMdlGet");
  if (!path || !model || path->table_num < 0 || path->table_num > 25) return PRO_TK_BAD_INPUTS;
  host::Model* current = modelOf(path->owner);
  if (!current) return PRO_TK_BAD_INPUTS;
  // Each step replaces the current model with the one its component places. With ids {5, 9},
  // component 5 of the owner leads to a subassembly, and component 9 is then looked up in that
  // one. A table_num of 0 gives the owner itself, and a step that fails ends the loop before the
  // null model is used.
  for (int i = 0; i < path->table_num && current; ++i)
    current = componentModel(*current, path->comp_id_table[i]);
  if (!current) return PRO_TK_E_NOT_FOUND;
  *model = host::handleOf(current);
  return PRO_TK_NO_ERROR;
}

ProError ProSelectionAlloc(ProAsmcomppath* path, ProModelitem* item, ProSelection* selection) {
  HOST_CALL("ProSelectionAlloc");
  if (!item || !selection) return PRO_TK_BAD_INPUTS;
  host::Model* owner = modelOf(item->owner);
  if (!owner) return PRO_TK_BAD_INPUTS;
  host::Selection entry;
  entry.itemType = item->type;
  entry.itemId = item->id;
  entry.itemOwner = owner;
  if (path) {
    // The range test comes first because table_num sets how many ids are copied below. The last
    // operand also assigns entry.top, so a path whose owner is unknown is refused. The ids
    // themselves are not resolved here.
    if (path->table_num < 0 || path->table_num > 25 || !(entry.top = modelOf(path->owner)))
      return PRO_TK_BAD_INPUTS;
    entry.componentPath.assign(path->comp_id_table, path->comp_id_table + path->table_num);
  }
  *selection = new HostSelection{entry, 0};
  // Registration is what lets ProSelectionFree accept this selection later.
  host::addLiveTreeObject(*selection);
  return PRO_TK_NO_ERROR;
}

ProError ProSelectionFree(ProSelection* selection) {
  HOST_CALL("ProSelectionFree");
  if (!selection || !host::isLiveTreeObject(*selection)) return PRO_TK_BAD_INPUTS;
  // Taken off the register before the delete, so another copy of the handle is refused on a second
  // free. Only the caller's own variable is set to null.
  host::removeLiveTreeObject(*selection);
  delete *selection;
  *selection = nullptr;
  return PRO_TK_NO_ERROR;
}

ProError ProSelectionToReference(ProSelection selection, ProReference* reference) {
  HOST_CALL("ProSelectionToReference");
  if (!reference || !liveSelection(selection)) return PRO_TK_BAD_INPUTS;
  // The reference takes the item's type, id and owner; the top model and component path are left
  // behind. It shares nothing with the selection, so either can be freed first.
  const host::Selection& e = selection->entry;
  *reference = new HostReference{ProModelitem{e.itemType, e.itemId, host::handleOf(e.itemOwner)}};
  host::addLiveTreeObject(*reference);
  return PRO_TK_NO_ERROR;
}

// Takes the handle by value, so unlike ProSelectionFree it cannot null the caller's variable.
ProError ProReferenceFree(ProReference reference) {
  HOST_CALL("ProReferenceFree");
  if (!host::isLiveTreeObject(reference)) return PRO_TK_BAD_INPUTS;
  host::removeLiveTreeObject(reference);
  delete reference;
  return PRO_TK_NO_ERROR;
}

ProError ProSelectionarrayFree(ProSelection* selections) {
  HOST_CALL("ProSelectionarrayFree");
  if (!selections) return PRO_TK_BAD_INPUTS;
  int count = 0;
  if (ProArraySizeGet(selections, &count) != PRO_TK_NO_ERROR) return PRO_TK_BAD_INPUTS;
  // The elements belong to the array and are deleted with it, so none of them may have been freed
  // before.
  for (int i = 0; i < count; ++i) delete selections[i];
  void* array = selections;
  return ProArrayFree(&array);
}

}  // extern "C"
