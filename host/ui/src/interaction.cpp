// What a user does in a dialog: the queue of interaction and its steps.
#include <algorithm>

#include "state.h"
#include "system/codepage.h"

namespace host {

namespace {

// A refused step is reported as "dialog.component: reason", or "dialog: reason" when it names no
// component. The texts collect in the shared state, where uiErrors() reads them.
void refuse(const Interaction& step, const std::string& why) {
  std::string where = step.dialog;
  if (!step.component.empty()) where += "." + step.component;
  uiState().errors.push_back(where + ": " + why);
}

bool holds(const std::vector<std::string>& items, const std::string& name) {
  return std::find(items.begin(), items.end(), name) != items.end();
}

// Finds the component a step acts on and checks that a user could reach it.
Component* reachable(const Interaction& step, std::initializer_list<ComponentKind> kinds) {
  Dialog* d = dialogNamed(step.dialog.c_str());
  Component* c = d ? componentOf(*d, step.component.c_str()) : nullptr;
  // The checks run from existence over kind and visibility to the enabled flag, and the first that
  // fails is the one reported. Callers that get null just return false, since the reason is
  // already recorded. An unknown dialog also ends here.
  if (!c) {
    refuse(step, "no such component");
    return nullptr;
  }
  if (std::find(kinds.begin(), kinds.end(), c->kind) == kinds.end()) {
    refuse(step, std::string("a ") + kindName(c->kind) + " cannot be used this way");
    return nullptr;
  }
  // This follows the whole chain of containers, while the enabled test below looks at the
  // component alone.
  if (!isShown(step.dialog, step.component)) {
    refuse(step, "not shown");
    return nullptr;
  }
  if (!c->enabled) {
    refuse(step, "disabled");
    return nullptr;
  }
  return c;
}

UiAction actionOf(const Component& c, const char* which) {
  return c.action(which);
}

// Steps without a dialog, such as message answers and chosen paths, only wait in the queue until
// takeStep fetches them. Steps for a dialog may be carried out before this returns.
void enqueue(Interaction step) {
  // The name is copied first because the step is moved into the queue on the next line and its
  // strings can no longer be relied on.
  const std::string dialog = step.dialog;
  uiState().queue.push_back(std::move(step));
  // A displayed dialog that is waiting for the user acts at once.
  if (!dialog.empty()) driveDialog(dialog);
}

}  // namespace

// Returns true when the step was carried out and false when it was not. Steps that change a
// component store the new state before calling the action, so the callback already sees what the
// user did.
bool performInteraction(const Interaction& step) {
  switch (step.kind) {
    case Interaction::Close: {
      Dialog* d = dialogNamed(step.dialog.c_str());
      if (!d) return false;
      // The action is copied out of the dialog, so the call does not depend on the dialog still
      // existing while the callback runs.
      const UiAction close = d->closeAction;
      // With a close function set, nothing is marked as exited here; ending the dialog is left to
      // that function.
      if (close.function) {
        callAction(close, step.dialog, step.dialog);
      } else {
        // Without a close action the window still closes: the user is never stuck.
        d->exited = true;
        d->activated = false;
        d->exitStatus = PRO_TK_USER_ABORT;
        // The status is also kept by dialog name, so lastExitStatus can answer without going
        // through the Dialog object.
        uiState().lastExit[d->name] = PRO_TK_USER_ABORT;
      }
      return true;
    }
    case Interaction::Press: {
      Component* c = reachable(step, {ComponentKind::PushButton, ComponentKind::InputPanel});
      if (!c) return false;
      callAction(actionOf(*c, "activate"), step.dialog, step.component);
      return true;
    }
    case Interaction::Tick: {
      Component* c = reachable(step, {ComponentKind::CheckButton});
      if (!c) return false;
      // Ticking a button that already has the wanted state succeeds without calling the action, as
      // nothing has changed.
      if (c->checked == step.state) return true;
      c->checked = step.state;
      callAction(actionOf(*c, "activate"), step.dialog, step.component);
      return true;
    }
    case Interaction::Choose: {
      Component* c = reachable(step, {ComponentKind::OptionMenu, ComponentKind::List});
      if (!c) return false;
      // Only the first name counts. The test for an empty list comes first so that names[0] is not
      // read from a list without items.
      if (step.names.empty() || !holds(c->listPart().names, step.names[0])) {
        refuse(step, "no item '" + (step.names.empty() ? std::string() : step.names[0]) + "'");
        return false;
      }
      // The assignment replaces the earlier selection, so a list too ends up with exactly one
      // selected item.
      c->listPart().selected = {step.names[0]};
      callAction(actionOf(*c, "select"), step.dialog, step.component);
      return true;
    }
    case Interaction::Type: {
      Component* c = reachable(step, {ComponentKind::InputPanel, ComponentKind::TextArea});
      if (!c) return false;
      // The text replaces the whole value and no action runs. An input panel's "activate" action
      // needs a Press step of its own.
      c->extras().value = step.text;
      return true;
    }
    case Interaction::SelectRows: {
      Component* c = reachable(step, {ComponentKind::Table});
      if (!c) return false;
      // All rows are checked before the selection is touched, so one unknown name leaves the old
      // selection as it was. An empty list passes and clears the selection.
      for (const auto& r : step.names)
        if (!c->row(r)) {
          refuse(step, "no row '" + r + "'");
          return false;
        }
      c->tablePart().selectedRows = step.names;
      callAction(actionOf(*c, "select"), step.dialog, step.component);
      return true;
    }
    case Interaction::SelectNodes: {
      Component* c = reachable(step, {ComponentKind::Tree});
      if (!c) return false;
      for (const auto& n : step.names)
        if (!c->node(n)) {
          refuse(step, "no node '" + n + "'");
          return false;
        }
      // Every node gets its flag set anew, so nodes not named in the step lose their selection,
      // and an empty list deselects the whole tree.
      for (auto& n : c->treePart().nodes) n.selected = holds(step.names, n.name);
      callAction(actionOf(*c, "select"), step.dialog, step.component);
      return true;
    }
    default:
      // Message answers and chooser steps end here: they do not act on a component, and takeStep
      // removes them from the queue instead. No error is recorded for them.
      return false;
  }
}

bool isShown(const std::string& dialog, const std::string& component) {
  Dialog* d = dialogNamed(dialog.c_str());
  // The dialog has to be active, not exited and not hidden before any component in it can count as
  // shown.
  if (!d || !d->activated || d->exited || d->hidden) return false;
  const Component* c = d->find(component);
  // A chain of containers is short; the bound only guards against a cycle.
  for (int depth = 0; c && depth < 64; ++depth) {
    // One hidden link is enough: a visible button in a visible layout with mapped=0 is not shown.
    // The mapped flag counts for layouts only.
    if (!c->visible || (c->kind == ComponentKind::Layout && !c->mapped)) return false;
    // A component without a container sits directly in the dialog, so the walk has passed every
    // level and found them all visible.
    if (c->container.empty()) return true;
    c = d->find(c->container);
  }
  // Reached when the component or one of its containers is not found, or when the bound on the
  // depth runs out.
  return false;
}

// Like the other queue functions, this only fills in a step. Whether the component exists and can
// be pressed is checked when the step is performed, so a mistake shows up in uiErrors() and not as
// a result here.
void queuePress(const std::string& dialog, const std::string& component) {
  Interaction s;
  s.kind = Interaction::Press;
  s.dialog = dialog;
  s.component = component;
  enqueue(std::move(s));
}

void queueTick(const std::string& dialog, const std::string& component, bool state) {
  Interaction s;
  s.kind = Interaction::Tick;
  s.dialog = dialog;
  s.component = component;
  s.state = state;
  enqueue(std::move(s));
}

void queueChoose(const std::string& dialog, const std::string& component, const std::string& name) {
  Interaction s;
  s.kind = Interaction::Choose;
  s.dialog = dialog;
  s.component = component;
  s.names = {name};
  enqueue(std::move(s));
}

void queueType(const std::string& dialog, const std::string& component, const std::u16string& text) {
  Interaction s;
  s.kind = Interaction::Type;
  s.dialog = dialog;
  s.component = component;
  s.text = text;
  enqueue(std::move(s));
}

void queueSelectRows(const std::string& dialog, const std::string& table,
                     const std::vector<std::string>& rows) {
  Interaction s;
  s.kind = Interaction::SelectRows;
  s.dialog = dialog;
  s.component = table;
  s.names = rows;
  enqueue(std::move(s));
}

void queueSelectNodes(const std::string& dialog, const std::string& tree,
                      const std::vector<std::string>& nodes) {
  Interaction s;
  s.kind = Interaction::SelectNodes;
  s.dialog = dialog;
  s.component = tree;
  s.names = nodes;
  enqueue(std::move(s));
}

void queueClose(const std::string& dialog) {
  Interaction s;
  s.kind = Interaction::Close;
  s.dialog = dialog;
  enqueue(std::move(s));
}

// The dialog stays empty on purpose of the search: takeStep accepts only steps without one, and
// enqueue then drives no dialog.
void queueMessageAnswer(ProUIMessageButton button) {
  Interaction s;
  s.kind = Interaction::MessageAnswer;
  s.button = button;
  enqueue(std::move(s));
}

void queueFileChoice(const std::u16string& path) {
  Interaction s;
  s.kind = Interaction::FileChoice;
  s.text = path;
  enqueue(std::move(s));
}

void queueFolderChoice(const std::u16string& path) {
  Interaction s;
  s.kind = Interaction::FolderChoice;
  s.text = path;
  enqueue(std::move(s));
}

void queueChooserCancel() {
  Interaction s;
  s.kind = Interaction::ChooserCancel;
  enqueue(std::move(s));
}

size_t pendingInteraction() { return uiState().queue.size(); }
const std::vector<std::string>& uiErrors() { return uiState().errors; }

}  // namespace host
