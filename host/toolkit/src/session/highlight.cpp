// Highlights are recorded in the session: the host has no screen to show them on.
#include "internal/element_tree.h"
#include "internal/toolkit.h"
#include "session/identity.h"
#include "toolkit/session/highlight.h"

using host::session;

namespace {

// Whether every step of the path names a component whose model is in session.
bool pathLeadsSomewhere(const host::Selection& e) {
  host::Model* at = e.top;
  for (int id : e.componentPath) {
    if (!at || at->type != host::kAssembly) return false;
    const auto ref = host::componentOf(*at, id);
    if (!ref) return false;
    at = session().findModel(ref->model, ref->type);
  }
  return at != nullptr;
}

}  // namespace

extern "C" {

ProError ProSelectionHighlight(ProSelection selection, int colour) {
  HOST_CALL("ProSelectionHighlight");
  if (!selection || !session().isLive(selection->entry.itemOwner) ||
      (selection->entry.top &&
       (!session().isLive(selection->entry.top) || !pathLeadsSomewhere(selection->entry))))
    return PRO_TK_BAD_INPUTS;
  session().highlights.push_back(host::Highlight{selection->entry, colour});
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
