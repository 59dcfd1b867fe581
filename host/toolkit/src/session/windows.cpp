// Opening windows on models, fitting their view, and reading configuration options
// under the name most callers use.
#include "internal/toolkit.h"
#include "toolkit/session/session.h"

using host::session;

namespace {

host::Window* windowOf(int id) {
  for (auto& w : session().windows)
    if (w.id == id) return &w;
  return nullptr;
}

}  // namespace

extern "C" {

ProError ProObjectwindowMdlnameCreate(const ProCharW* name, ProMdlType type, int* windowId) {
  HOST_CALL("ProObjectwindowMdlnameCreate");
  if (!name || !*name || !windowId) return PRO_TK_BAD_INPUTS;
  host::Model* m = session().findModel(name, type);
  if (!m) return PRO_TK_E_NOT_FOUND;
  for (const auto& w : session().windows) {
    if (w.model == m) {
      *windowId = w.id;
      return PRO_TK_NO_ERROR;
    }
  }
  // The model is about to be displayed in a window of its own.
  host::queueModelEvent(host::ModelEvent::kBeforeDisplay, m);
  host::Window window;
  window.id = session().nextWindowId++;
  window.model = m;
  session().windows.push_back(window);
  *windowId = window.id;
  return PRO_TK_NO_ERROR;
}

ProError ProWindowRefit(int windowId) {
  HOST_CALL("ProWindowRefit");
  host::Window* w = windowOf(windowId);
  if (!w) return PRO_TK_BAD_INPUTS;
  ++w->refits;
  return PRO_TK_NO_ERROR;
}

ProError ProConfigoptionGet(const ProCharW* option, ProPath value) {
  HOST_CALL("ProConfigoptionGet");
  if (!option || !value) return PRO_TK_BAD_INPUTS;
  auto it = session().configOptions.find(sys::caseLower(host::wideView(option)));
  if (it == session().configOptions.end()) return PRO_TK_E_NOT_FOUND;
  host::copyWide(value, it->second.value, 260);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
