// Making windows current, closing and clearing them, and the activation the host
// reports once control is back with it.
#include "internal/toolkit.h"
#include "toolkit/session/session.h"

using host::session;

namespace {

host::Window* windowOf(int id) {
  if (id == -1) id = session().currentWindow;
  for (auto& w : session().windows)
    if (w.id == id) return &w;
  return nullptr;
}

void makeCurrent(const host::Window& w) {
  session().currentWindow = w.id;
  if (w.model) session().currentModel = w.model;
}

}  // namespace

namespace host {

// Called by ProWindowActivate: the notification is looked up when the event is
// delivered, so a callback set or unset in between is the one that counts.
void queueWindowActivated() {
  session().pendingEvents.push_back([] {
    auto it = session().notifications.find(PRO_NOTIFY_WINDOW_ACTIVATED);
    if (it == session().notifications.end()) return;
    reinterpret_cast<ProFunction>(it->second)();
  });
}

}  // namespace host

extern "C" {

ProError ProWindowCurrentSet(int windowId) {
  HOST_CALL("ProWindowCurrentSet");
  host::Window* w = windowOf(windowId);
  if (!w) return PRO_TK_BAD_INPUTS;
  makeCurrent(*w);
  return PRO_TK_NO_ERROR;
}

ProError ProWindowCurrentClose(void) {
  HOST_CALL("ProWindowCurrentClose");
  auto& windows = session().windows;
  for (size_t i = 0; i < windows.size(); ++i) {
    if (windows[i].id != session().currentWindow) continue;
    windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(i));
    session().currentWindow = -1;
    session().currentModel = nullptr;
    if (!windows.empty()) makeCurrent(windows.back());
    return PRO_TK_NO_ERROR;
  }
  return PRO_TK_E_NOT_FOUND;
}

ProError ProWindowClear(int windowId) {
  HOST_CALL("ProWindowClear");
  host::Window* w = windowOf(windowId);
  if (!w) return PRO_TK_BAD_INPUTS;
  if (w->id == session().currentWindow && w->model == session().currentModel)
    session().currentModel = nullptr;
  w->model = nullptr;
  return PRO_TK_NO_ERROR;
}

ProError ProWindowRepaint(int windowId) {
  HOST_CALL("ProWindowRepaint");
  host::Window* w = windowOf(windowId);
  if (!w) return PRO_TK_BAD_INPUTS;
  ++w->repaints;
  return PRO_TK_NO_ERROR;
}

ProError ProWindowRefresh(int windowId) {
  HOST_CALL("ProWindowRefresh");
  host::Window* w = windowOf(windowId);
  // The base window (0, and the current one while no model window is) shows no model;
  // it is there whenever the host has graphics.
  const bool baseWindow = windowId == 0 || (windowId == -1 && session().currentWindow == -1);
  if (!w && baseWindow && session().graphics) return PRO_TK_NO_ERROR;
  if (!w) return PRO_TK_BAD_INPUTS;
  ++w->refreshes;
  return PRO_TK_NO_ERROR;
}

ProError ProMdlDisplay(ProMdl model) {
  HOST_CALL("ProMdlDisplay");
  host::Model* m = host::modelOf(model);
  if (!m) return PRO_TK_BAD_INPUTS;
  for (const auto& w : session().windows)
    if (w.model == m) return PRO_TK_NO_ERROR;
  host::Window* current = windowOf(-1);
  if (!current) return PRO_TK_E_NOT_FOUND;
  current->model = m;
  session().currentModel = m;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
