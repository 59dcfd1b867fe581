// Dialogs: creation, the modal run over queued user interaction, exit, layouts.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "internal/toolkit.h"
#include "state.h"
#include "ui/dialog.h"

namespace host {

// Manages the dialogs of the session and plays queued user interaction into them. The UI state
// hangs on the session and is made on first use. ProUIDialogActivate does not wait for input: it
// performs the steps queued for its dialog and returns once the dialog exits, is hidden or
// destroyed, or has no steps left. Actions may change nearly everything during a run, so dialogs
// are looked up again by name, and a serial tells a dialog from a later one of the same name. The
// lookup and string functions here also serve the component entry points.
UiState& uiState() {
  Session& s = session();
  if (!s.ui) s.ui = std::make_shared<UiState>();
  return *s.ui;
}

// Dialogs are allocated one by one, so the pointer stays good while others are added. It should
// not be used after an action has run, since that may have destroyed the dialog.
Dialog* dialogNamed(const char* name) {
  if (!name) return nullptr;
  for (auto& d : uiState().dialogs)
    if (d->name == name) return d.get();
  return nullptr;
}

// Finds a component through an index from name to position that is extended on demand, which keeps
// repeated lookups in large dialogs cheap.
Component* componentOf(Dialog& dialog, const char* name) {
  if (!name) return nullptr;
  auto& list = dialog.components;
  // More indexed entries than components means that some were removed, so the index starts again
  // from nothing.
  if (dialog.indexed > list.size()) dialog.forgetPositions();
  // Components are only appended between removals: index the new ones.
  for (; dialog.indexed < list.size(); ++dialog.indexed)
    dialog.positions.emplace(list[dialog.indexed].name, dialog.indexed);
  const std::string_view wanted(name);
  const auto known = dialog.positions.find(wanted);
  // A name missing from the index is answered at once, without a search of the list. Code that
  // removes or renames components therefore has to call forgetPositions.
  if (known == dialog.positions.end()) return nullptr;
  if (known->second < list.size() && list[known->second].name == wanted) return &list[known->second];
  // Out of step after all: look it up the slow way and index afresh next time.
  dialog.forgetPositions();
  for (auto& c : list)
    if (c.name == name) return &c;
  return nullptr;
}

ProError lookUpAny(const char* dialog, const char* component, Component*& out) {
  // Cleared first, so that the caller gets null on every failure.
  out = nullptr;
  if (!dialog || !component) return PRO_TK_BAD_INPUTS;
  Dialog* d = dialogNamed(dialog);
  if (!d) return PRO_TK_E_NOT_FOUND;
  out = componentOf(*d, component);
  return out ? PRO_TK_NO_ERROR : PRO_TK_E_NOT_FOUND;
}

ProError lookUp(const char* dialog, const char* component, ComponentKind kind, Component*& out) {
  const ProError status = lookUpAny(dialog, component, out);
  if (status != PRO_TK_NO_ERROR) return status;
  // A component of the wrong kind is treated as absent, and the pointer is cleared so that the
  // caller cannot use it by mistake.
  if (out->kind != kind) {
    out = nullptr;
    return PRO_TK_E_NOT_FOUND;
  }
  return PRO_TK_NO_ERROR;
}

// Allocated with malloc because the plug-in side releases strings with free; the extra byte holds
// the terminator.
char* newString(const std::string& text) {
  char* s = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(s, text.c_str(), text.size() + 1);
  return s;
}

ProCharW* newWideString(const std::u16string& text) {
  auto* s = static_cast<ProCharW*>(std::malloc((text.size() + 1) * sizeof(ProCharW)));
  std::memcpy(s, text.c_str(), (text.size() + 1) * sizeof(ProCharW));
  return s;
}

char** newStringArray(const std::vector<std::string>& items) {
  // One slot more than there are items, zeroed, so the array ends with a null pointer: 3 strings
  // take 4 slots. An empty list still gives an array that can be freed.
  auto** array = static_cast<char**>(std::calloc(items.size() + 1, sizeof(char*)));
  for (size_t i = 0; i < items.size(); ++i) array[i] = newString(items[i]);
  return array;
}

ProCharW** newWideStringArray(const std::vector<std::u16string>& items) {
  auto** array = static_cast<ProCharW**>(std::calloc(items.size() + 1, sizeof(ProCharW*)));
  for (size_t i = 0; i < items.size(); ++i) array[i] = newWideString(items[i]);
  return array;
}

// Null becomes an empty string here and in narrowName, since building a string from a null pointer
// is undefined.
std::u16string wide(const ProCharW* text) { return text ? std::u16string(text) : std::u16string(); }
std::string narrowName(const char* text) { return text ? std::string(text) : std::string(); }

void callAction(const UiAction& action, const std::string& dialog, const std::string& component) {
  if (!action.function) return;
  // Copied because the action takes writable names and may destroy the dialog or component that
  // the references belong to.
  std::string d = dialog;
  std::string c = component;
  action.function(d.data(), c.data(), action.data);
}

namespace {

bool displayable(const Dialog& d) { return d.activated && !d.exited && !d.hidden; }

// Runs the queued steps of `name` while the dialog lives, is displayed and has not
// exited. The dialog is looked up again after every step: an action may exit or
// destroy it, or destroy and create another one of the same name.
int runQueued(const std::string& name, long serial) {
  int steps = 0;
  while (true) {
    Dialog* d = dialogNamed(name.c_str());
    // The serial catches a dialog that was destroyed and created again under the same name by the
    // last step; the new one must not be driven by the old run.
    if (!d || d->serial != serial || !displayable(*d)) break;
    auto& queue = uiState().queue;
    // Takes the oldest step for this dialog and leaves those of others in place. With A1, B1, A2
    // queued, a run of A performs A1 and A2, and B1 stays unless A1 activates B.
    auto it = std::find_if(queue.begin(), queue.end(),
                           [&](const Interaction& step) { return step.dialog == name; });
    if (it == queue.end()) break;
    // Copied and removed before it is performed: an action can start a nested run that changes the
    // queue, and a step still in it could be played twice.
    const Interaction step = *it;
    queue.erase(it);
    ++steps;
    performInteraction(step);
  }
  return steps;
}

bool isRunning(const std::string& name) {
  const auto& r = uiState().running;
  return std::find(r.begin(), r.end(), name) != r.end();
}

}  // namespace

// Plays steps into a dialog that is already displayed, without resetting it as ProUIDialogActivate
// does. Returns the number performed, or 0 when the dialog is missing, not displayed or already in
// a run.
int driveDialog(const std::string& name) {
  Dialog* d = dialogNamed(name.c_str());
  if (!d || !displayable(*d) || isRunning(name)) return 0;
  uiState().running.push_back(name);
  const int steps = runQueued(name, d->serial);
  // Nested runs add and remove their own names, so the last entry is again the one added here.
  uiState().running.pop_back();
  return steps;
}

}  // namespace host

using host::Dialog;
using host::dialogNamed;
using host::uiState;

extern "C" {

ProError ProUIDialogCreate(const char* dialog, const char* resource) {
  HOST_CALL("ProUIDialogCreate");
  if (!dialog || !*dialog || !resource) return PRO_TK_BAD_INPUTS;
  if (dialogNamed(dialog)) return PRO_TK_BAD_INPUTS;
  std::string error;
  const ProError status = host::createDialogFromResource(dialog, resource, error);
  // The error text goes both to the error list and, as UTF-16, to the message area. A failure
  // without text is reported by the status alone.
  if (status != PRO_TK_NO_ERROR && !error.empty()) {
    uiState().errors.push_back(error);
    host::session().messageArea.push_back(sys::utf8ToUtf16(error));
  }
  return status;
}

ProError ProUIDialogDestroy(const char* dialog) {
  HOST_CALL("ProUIDialogDestroy");
  auto& dialogs = uiState().dialogs;
  for (auto it = dialogs.begin(); it != dialogs.end(); ++it) {
    if (dialog && (*it)->name == dialog) {
      // Kept as it was, so that a dialog shown and destroyed within one call of the
      // plug-in can still be read.
      uiState().destroyed[(*it)->name] = std::move(*it);
      // The move has left this entry null, so it must go before another lookup reads through it.
      dialogs.erase(it);
      return PRO_TK_NO_ERROR;
    }
  }
  return dialog ? PRO_TK_E_NOT_FOUND : PRO_TK_BAD_INPUTS;
}

ProError ProUIDialogActivate(const char* dialog, int* status) {
  HOST_CALL("ProUIDialogActivate");
  if (!dialog) return PRO_TK_BAD_INPUTS;
  Dialog* d = dialogNamed(dialog);
  if (!d) return PRO_TK_E_NOT_FOUND;
  if (!host::session().graphics) return PRO_TK_BAD_CONTEXT;
  const std::string name = dialog;
  // A modal run of a dialog that is running already would never return to the first.
  if (std::find(uiState().running.begin(), uiState().running.end(), name) !=
      uiState().running.end())
    return PRO_TK_BAD_CONTEXT;
  const long serial = d->serial;
  d->activated = true;
  // Clears the exit of an earlier run, so a dialog can be activated again after it has exited.
  d->exited = false;
  d->hidden = false;
  ++d->activations;
  uiState().running.push_back(name);
  host::runQueued(name, serial);
  uiState().running.pop_back();
  d = dialogNamed(dialog);
  // Stays the answer when the run ended without an exit, because the steps ran out or the dialog
  // was hidden.
  int result = PRO_TK_CONTINUE;
  if (!d || d->serial != serial) {
    // Destroyed by one of its actions: it answers the status it exited with.
    auto it = uiState().lastExit.find(name);
    // The status is kept by name and outlives the dialog: exit with 5 followed by destroy answers
    // 5. Without a recorded exit it is 0.
    result = it != uiState().lastExit.end() ? it->second : 0;
  } else if (d->exited) {
    result = d->exitStatus;
  }
  if (status) *status = result;
  return PRO_TK_NO_ERROR;
}

ProError ProUIDialogExit(const char* dialog, int status) {
  HOST_CALL("ProUIDialogExit");
  Dialog* d = dialogNamed(dialog);
  if (!d) return dialog ? PRO_TK_E_NOT_FOUND : PRO_TK_BAD_INPUTS;
  // Only marks the dialog. The action that called this finishes first, and the run stops before
  // the next step.
  d->exited = true;
  d->activated = false;
  d->exitStatus = status;
  uiState().lastExit[d->name] = status;
  return PRO_TK_NO_ERROR;
}

ProError ProUIDialogShow(const char* dialog) {
  HOST_CALL("ProUIDialogShow");
  Dialog* d = dialogNamed(dialog);
  if (!d) return dialog ? PRO_TK_E_NOT_FOUND : PRO_TK_BAD_INPUTS;
  // Shown again, also after a hide, a displayed dialog comes to the front.
  if (d->activated && !d->exited) ++d->raised;
  // Does not activate the dialog; one that was never activated still takes no steps.
  d->hidden = false;
  return PRO_TK_NO_ERROR;
}

ProError ProUIDialogHide(const char* dialog) {
  HOST_CALL("ProUIDialogHide");
  Dialog* d = dialogNamed(dialog);
  if (!d) return dialog ? PRO_TK_E_NOT_FOUND : PRO_TK_BAD_INPUTS;
  // Ends a run after the current step, while the remaining steps stay queued. The dialog has not
  // exited, so it can continue once shown again.
  d->hidden = true;
  return PRO_TK_NO_ERROR;
}

ProError ProUIDialogCloseActionSet(const char* dialog, ProUIAction action, ProAppData data) {
  HOST_CALL("ProUIDialogCloseActionSet");
  Dialog* d = dialogNamed(dialog);
  if (!d) return dialog ? PRO_TK_E_NOT_FOUND : PRO_TK_BAD_INPUTS;
  d->closeAction = host::UiAction{action, data};
  return PRO_TK_NO_ERROR;
}

ProError ProUIDialogTitleSet(const char* dialog, const ProCharW* title) {
  HOST_CALL("ProUIDialogTitleSet");
  Dialog* d = dialogNamed(dialog);
  if (!d) return dialog ? PRO_TK_E_NOT_FOUND : PRO_TK_BAD_INPUTS;
  if (!title) return PRO_TK_BAD_INPUTS;
  d->title = title;
  return PRO_TK_NO_ERROR;
}

ProError ProUIDialogBitmapSet(const char* dialog, const char* bitmap) {
  HOST_CALL("ProUIDialogBitmapSet");
  Dialog* d = dialogNamed(dialog);
  if (!d) return dialog ? PRO_TK_E_NOT_FOUND : PRO_TK_BAD_INPUTS;
  if (!bitmap) return PRO_TK_BAD_INPUTS;
  d->bitmap = bitmap;
  return PRO_TK_NO_ERROR;
}

// Showing and mapping are separate flags: Show and Hide leave mapped alone, and Map and Unmap
// leave visible alone.
ProError ProUILayoutShow(const char* dialog, const char* layout) {
  HOST_CALL("ProUILayoutShow");
  host::Component* c = nullptr;
  if (ProError s = host::lookUp(dialog, layout, host::ComponentKind::Layout, c)) return s;
  c->visible = true;
  return PRO_TK_NO_ERROR;
}

ProError ProUILayoutHide(const char* dialog, const char* layout) {
  HOST_CALL("ProUILayoutHide");
  host::Component* c = nullptr;
  if (ProError s = host::lookUp(dialog, layout, host::ComponentKind::Layout, c)) return s;
  c->visible = false;
  return PRO_TK_NO_ERROR;
}

ProError ProUILayoutMap(const char* dialog, const char* layout) {
  HOST_CALL("ProUILayoutMap");
  host::Component* c = nullptr;
  if (ProError s = host::lookUp(dialog, layout, host::ComponentKind::Layout, c)) return s;
  c->mapped = true;
  return PRO_TK_NO_ERROR;
}

ProError ProUILayoutUnmap(const char* dialog, const char* layout) {
  HOST_CALL("ProUILayoutUnmap");
  host::Component* c = nullptr;
  if (ProError s = host::lookUp(dialog, layout, host::ComponentKind::Layout, c)) return s;
  c->mapped = false;
  return PRO_TK_NO_ERROR;
}

// Tells only the mapped flag, so a hidden layout can still answer true.
ProError ProUILayoutIsMapped(const char* dialog, const char* layout, ProBoolean* mapped) {
  HOST_CALL("ProUILayoutIsMapped");
  host::Component* c = nullptr;
  if (ProError s = host::lookUp(dialog, layout, host::ComponentKind::Layout, c)) return s;
  if (!mapped) return PRO_TK_BAD_INPUTS;
  *mapped = c->mapped ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

// The count is the number of strings without the closing null slot, 3 for an array of 3 strings.
// Null entries are harmless to free, but too small a count leaks the rest.
ProError ProStringarrayFree(char** array, int count) {
  HOST_CALL("ProStringarrayFree");
  if (!array || count < 0) return PRO_TK_BAD_INPUTS;
  for (int i = 0; i < count; ++i) std::free(array[i]);
  std::free(array);
  return PRO_TK_NO_ERROR;
}

// Same contract as ProStringarrayFree, for arrays such as those from newWideStringArray.
ProError ProWstringarrayFree(ProCharW** array, int count) {
  HOST_CALL("ProWstringarrayFree");
  if (!array || count < 0) return PRO_TK_BAD_INPUTS;
  for (int i = 0; i < count; ++i) std::free(array[i]);
  std::free(array);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
