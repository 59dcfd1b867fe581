// Buttons, labels, input panels, text areas, progress bars and drawing areas.
#include <algorithm>
#include <utility>

#include "internal/toolkit.h"
#include "state.h"
#include "ui/components.h"

using host::Component;
using host::ComponentKind;

namespace {

// Lets a plug-in read and change the stored state of the components in a dialog. Most entry points
// only fix the component kind and forward to a small helper, which finds the component through
// host::lookUp and then touches one field. An unknown dialog, an unknown name and a component of
// another kind all answer PRO_TK_E_NOT_FOUND. Setters only store: they do not run the actions
// registered here. Text handed back to the plug-in is a freshly allocated copy, and labels added
// to a drawing area join the same flat component list as everything else in the dialog.
ProError setAction(const char* dialog, const char* component, ComponentKind kind, const char* which,
                   ProUIAction action, ProAppData data) {
  Component* c = nullptr;
  if (ProError s = host::lookUp(dialog, component, kind, c)) return s;
  c->setAction(which, host::UiAction{action, data});
  return PRO_TK_NO_ERROR;
}

// Changes only the component's own flag. Its text, value and enabled state are kept, so showing it
// again brings it back as it was.
ProError setVisible(const char* dialog, const char* component, ComponentKind kind, bool visible) {
  Component* c = nullptr;
  if (ProError s = host::lookUp(dialog, component, kind, c)) return s;
  c->visible = visible;
  return PRO_TK_NO_ERROR;
}

// Enabled and visible are separate flags, so a disabled component is still shown and a hidden one
// keeps its enabled state.
ProError setEnabled(const char* dialog, const char* component, ComponentKind kind, bool enabled) {
  Component* c = nullptr;
  if (ProError s = host::lookUp(dialog, component, kind, c)) return s;
  c->enabled = enabled;
  return PRO_TK_NO_ERROR;
}

// Reports the component's own flag, not whether the user can see it: inside a hidden layout or
// dialog it can still answer true.
ProError getVisible(const char* dialog, const char* component, ComponentKind kind,
                    ProBoolean* visible) {
  Component* c = nullptr;
  if (ProError s = host::lookUp(dialog, component, kind, c)) return s;
  // The output pointer is checked after the lookup, so a wrong name together with a null pointer
  // answers PRO_TK_E_NOT_FOUND rather than PRO_TK_BAD_INPUTS. The other getters follow the same
  // order.
  if (!visible) return PRO_TK_BAD_INPUTS;
  *visible = c->visible ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

// Writes the caption, which is a different field from the value that setValue writes. An empty
// string is accepted; null is refused and leaves the old caption.
ProError setText(const char* dialog, const char* component, ComponentKind kind,
                 const ProCharW* text) {
  Component* c = nullptr;
  if (ProError s = host::lookUp(dialog, component, kind, c)) return s;
  if (!text) return PRO_TK_BAD_INPUTS;
  c->text = text;
  return PRO_TK_NO_ERROR;
}

// Used for input panels and text areas, whose content lives in the extras and not in the
// component's text field.
ProError setValue(const char* dialog, const char* component, ComponentKind kind,
                  const ProCharW* value) {
  Component* c = nullptr;
  if (ProError s = host::lookUp(dialog, component, kind, c)) return s;
  if (!value) return PRO_TK_BAD_INPUTS;
  c->extras().value = value;
  return PRO_TK_NO_ERROR;
}

ProError getValue(const char* dialog, const char* component, ComponentKind kind,
                  ProCharW** value) {
  Component* c = nullptr;
  if (ProError s = host::lookUp(dialog, component, kind, c)) return s;
  // The value is read through a const view of the component and returned as a new string. Later
  // changes to the component do not reach that copy, and an unset value comes back as an empty
  // string, not as an error.
  if (!value) return PRO_TK_BAD_INPUTS;
  *value = host::newWideString(std::as_const(*c).extras().value);
  return PRO_TK_NO_ERROR;
}

// Stores the name without looking for the image. An empty name is accepted and, for a label, makes
// ProUILabelBitmapGet answer PRO_TK_E_NOT_FOUND again.
ProError setBitmap(const char* dialog, const char* component, ComponentKind kind,
                   const char* bitmap) {
  Component* c = nullptr;
  if (ProError s = host::lookUp(dialog, component, kind, c)) return s;
  if (!bitmap) return PRO_TK_BAD_INPUTS;
  c->bitmap = bitmap;
  return PRO_TK_NO_ERROR;
}

// Sets the state directly and does not call the "activate" action, so an action that sets its own
// check button does not call itself.
ProError setChecked(const char* dialog, const char* component, bool checked) {
  Component* c = nullptr;
  if (ProError s = host::lookUp(dialog, component, ComponentKind::CheckButton, c)) return s;
  c->checked = checked;
  return PRO_TK_NO_ERROR;
}

// These pin each entry point to one kind. Passing the wrong one would make every valid component
// look missing, since the lookup compares kinds exactly.
constexpr ComponentKind kPush = ComponentKind::PushButton;
constexpr ComponentKind kCheck = ComponentKind::CheckButton;
constexpr ComponentKind kLabel = ComponentKind::Label;
constexpr ComponentKind kInput = ComponentKind::InputPanel;
constexpr ComponentKind kText = ComponentKind::TextArea;
constexpr ComponentKind kProgress = ComponentKind::ProgressBar;

}  // namespace

extern "C" {

// Push buttons, check buttons and input panels all file their action under the same key,
// "activate"; whatever triggers the action has to use that exact key.
ProError ProUIPushbuttonActivateActionSet(const char* d, const char* c, ProUIAction a, ProAppData x) {
  HOST_CALL("ProUIPushbuttonActivateActionSet");
  return setAction(d, c, kPush, "activate", a, x);
}
ProError ProUIPushbuttonEnable(const char* d, const char* c) {
  HOST_CALL("ProUIPushbuttonEnable");
  return setEnabled(d, c, kPush, true);
}
ProError ProUIPushbuttonDisable(const char* d, const char* c) {
  HOST_CALL("ProUIPushbuttonDisable");
  return setEnabled(d, c, kPush, false);
}
ProError ProUIPushbuttonShow(const char* d, const char* c) {
  HOST_CALL("ProUIPushbuttonShow");
  return setVisible(d, c, kPush, true);
}
ProError ProUIPushbuttonHide(const char* d, const char* c) {
  HOST_CALL("ProUIPushbuttonHide");
  return setVisible(d, c, kPush, false);
}
ProError ProUIPushbuttonTextSet(const char* d, const char* c, const ProCharW* t) {
  HOST_CALL("ProUIPushbuttonTextSet");
  return setText(d, c, kPush, t);
}
ProError ProUIPushbuttonBitmapSet(const char* d, const char* c, const char* b) {
  HOST_CALL("ProUIPushbuttonBitmapSet");
  return setBitmap(d, c, kPush, b);
}

ProError ProUICheckbuttonActivateActionSet(const char* d, const char* c, ProUIAction a, ProAppData x) {
  HOST_CALL("ProUICheckbuttonActivateActionSet");
  return setAction(d, c, kCheck, "activate", a, x);
}
ProError ProUICheckbuttonSet(const char* d, const char* c) {
  HOST_CALL("ProUICheckbuttonSet");
  return setChecked(d, c, true);
}
ProError ProUICheckbuttonUnset(const char* d, const char* c) {
  HOST_CALL("ProUICheckbuttonUnset");
  return setChecked(d, c, false);
}
ProError ProUICheckbuttonGetState(const char* d, const char* c, ProBoolean* state) {
  HOST_CALL("ProUICheckbuttonGetState");
  Component* comp = nullptr;
  // The status can be tested directly because PRO_TK_NO_ERROR is zero, so every other status
  // returns early and comp is set whenever execution goes on.
  if (ProError s = host::lookUp(d, c, kCheck, comp)) return s;
  if (!state) return PRO_TK_BAD_INPUTS;
  *state = comp->checked ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}
ProError ProUICheckbuttonTextSet(const char* d, const char* c, const ProCharW* t) {
  HOST_CALL("ProUICheckbuttonTextSet");
  return setText(d, c, kCheck, t);
}
ProError ProUICheckbuttonShow(const char* d, const char* c) {
  HOST_CALL("ProUICheckbuttonShow");
  return setVisible(d, c, kCheck, true);
}
ProError ProUICheckbuttonHide(const char* d, const char* c) {
  HOST_CALL("ProUICheckbuttonHide");
  return setVisible(d, c, kCheck, false);
}
ProError ProUICheckbuttonIsVisible(const char* d, const char* c, ProBoolean* v) {
  HOST_CALL("ProUICheckbuttonIsVisible");
  return getVisible(d, c, kCheck, v);
}
ProError ProUICheckbuttonEnable(const char* d, const char* c) {
  HOST_CALL("ProUICheckbuttonEnable");
  return setEnabled(d, c, kCheck, true);
}
ProError ProUICheckbuttonDisable(const char* d, const char* c) {
  HOST_CALL("ProUICheckbuttonDisable");
  return setEnabled(d, c, kCheck, false);
}

ProError ProUILabelTextSet(const char* d, const char* c, const ProCharW* t) {
  HOST_CALL("ProUILabelTextSet");
  return setText(d, c, kLabel, t);
}
// A label with no text yields an empty string, unlike a missing bitmap, which is reported as an
// error.
ProError ProUILabelTextGet(const char* d, const char* c, ProCharW** t) {
  HOST_CALL("ProUILabelTextGet");
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kLabel, comp)) return s;
  if (!t) return PRO_TK_BAD_INPUTS;
  *t = host::newWideString(comp->text);
  return PRO_TK_NO_ERROR;
}
ProError ProUILabelShow(const char* d, const char* c) {
  HOST_CALL("ProUILabelShow");
  return setVisible(d, c, kLabel, true);
}
ProError ProUILabelHide(const char* d, const char* c) {
  HOST_CALL("ProUILabelHide");
  return setVisible(d, c, kLabel, false);
}
ProError ProUILabelIsVisible(const char* d, const char* c, ProBoolean* v) {
  HOST_CALL("ProUILabelIsVisible");
  return getVisible(d, c, kLabel, v);
}
ProError ProUILabelEnableResizing(const char* d, const char* c) {
  HOST_CALL("ProUILabelEnableResizing");
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kLabel, comp)) return s;
  // Nothing here switches resizing off again, so once enabled it stays so for the life of the
  // label.
  comp->extras().resizable = true;
  return PRO_TK_NO_ERROR;
}
ProError ProUILabelBitmapSet(const char* d, const char* c, const char* b) {
  HOST_CALL("ProUILabelBitmapSet");
  return setBitmap(d, c, kLabel, b);
}
ProError ProUILabelBitmapGet(const char* d, const char* c, char** b) {
  HOST_CALL("ProUILabelBitmapGet");
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kLabel, comp)) return s;
  if (!b) return PRO_TK_BAD_INPUTS;
  // An empty name means no bitmap. The output pointer is left untouched in that case, so the
  // caller must look at the status before using it.
  if (comp->bitmap.empty()) return PRO_TK_E_NOT_FOUND;
  *b = host::newString(comp->bitmap);
  return PRO_TK_NO_ERROR;
}
ProError ProUILabelHelptextSet(const char* d, const char* c, const ProCharW* t) {
  HOST_CALL("ProUILabelHelptextSet");
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kLabel, comp)) return s;
  if (!t) return PRO_TK_BAD_INPUTS;
  comp->extras().helpText = t;
  return PRO_TK_NO_ERROR;
}
// The coordinates are stored as given, without a range check, so negative values are accepted.
// Whether the label is anchored does not change.
ProError ProUILabelPositionSet(const char* d, const char* c, int x, int y) {
  HOST_CALL("ProUILabelPositionSet");
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kLabel, comp)) return s;
  comp->extras().x = x;
  comp->extras().y = y;
  return PRO_TK_NO_ERROR;
}
ProError ProUILabelAnchorSet(const char* d, const char* c, int x, int y, ProBoolean anchored) {
  HOST_CALL("ProUILabelAnchorSet");
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kLabel, comp)) return s;
  // These are the same fields that ProUILabelPositionSet writes, so the later of the two calls
  // decides the position. They are stored even when anchored is false.
  comp->extras().x = x;
  comp->extras().y = y;
  comp->extras().anchored = anchored != PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProUIInputpanelActivateActionSet(const char* d, const char* c, ProUIAction a, ProAppData x) {
  HOST_CALL("ProUIInputpanelActivateActionSet");
  return setAction(d, c, kInput, "activate", a, x);
}
// Replaces the whole content and does not call the panel's "activate" action.
ProError ProUIInputpanelValueSet(const char* d, const char* c, const ProCharW* v) {
  HOST_CALL("ProUIInputpanelValueSet");
  return setValue(d, c, kInput, v);
}
ProError ProUIInputpanelValueGet(const char* d, const char* c, ProCharW** v) {
  HOST_CALL("ProUIInputpanelValueGet");
  return getValue(d, c, kInput, v);
}
ProError ProUIInputpanelShow(const char* d, const char* c) {
  HOST_CALL("ProUIInputpanelShow");
  return setVisible(d, c, kInput, true);
}
ProError ProUIInputpanelHide(const char* d, const char* c) {
  HOST_CALL("ProUIInputpanelHide");
  return setVisible(d, c, kInput, false);
}
ProError ProUIInputpanelIsVisible(const char* d, const char* c, ProBoolean* v) {
  HOST_CALL("ProUIInputpanelIsVisible");
  return getVisible(d, c, kInput, v);
}

// Text areas share the value field and its helpers with input panels; only the kind differs, so
// one cannot be addressed through the other's functions.
ProError ProUITextareaValueSet(const char* d, const char* c, const ProCharW* v) {
  HOST_CALL("ProUITextareaValueSet");
  return setValue(d, c, kText, v);
}
ProError ProUITextareaValueGet(const char* d, const char* c, ProCharW** v) {
  HOST_CALL("ProUITextareaValueGet");
  return getValue(d, c, kText, v);
}
ProError ProUITextareaShow(const char* d, const char* c) {
  HOST_CALL("ProUITextareaShow");
  return setVisible(d, c, kText, true);
}
ProError ProUITextareaHide(const char* d, const char* c) {
  HOST_CALL("ProUITextareaHide");
  return setVisible(d, c, kText, false);
}

ProError ProUIProgressbarIntegerSet(const char* d, const char* c, int value) {
  HOST_CALL("ProUIProgressbarIntegerSet");
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kProgress, comp)) return s;
  host::ComponentExtras& bar = comp->extras();
  // Both ends of the range are allowed. A value outside is refused rather than clamped, and the
  // bar keeps its progress: with a range of 10 to 20, 20 is stored and 21 is an error.
  if (value < bar.minimum || value > bar.maximum) return PRO_TK_BAD_INPUTS;
  bar.progress = value;
  return PRO_TK_NO_ERROR;
}
ProError ProUIProgressbarIntegerGet(const char* d, const char* c, int* value) {
  HOST_CALL("ProUIProgressbarIntegerGet");
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kProgress, comp)) return s;
  if (!value) return PRO_TK_BAD_INPUTS;
  *value = std::as_const(*comp).extras().progress;
  return PRO_TK_NO_ERROR;
}
ProError ProUIProgressbarMinintegerSet(const char* d, const char* c, int minimum) {
  HOST_CALL("ProUIProgressbarMinintegerSet");
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kProgress, comp)) return s;
  host::ComponentExtras& bar = comp->extras();
  bar.minimum = minimum;
  // A minimum above the maximum drags the maximum along. This must come before the clamp, since
  // std::clamp needs its lower bound not to exceed the upper. From 0 to 100 with progress 40, a
  // minimum of 120 gives the range 120 to 120 and progress 120.
  bar.maximum = std::max(bar.maximum, minimum);
  bar.progress = std::clamp(bar.progress, bar.minimum, bar.maximum);
  return PRO_TK_NO_ERROR;
}
ProError ProUIProgressbarMaxintegerSet(const char* d, const char* c, int maximum) {
  HOST_CALL("ProUIProgressbarMaxintegerSet");
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kProgress, comp)) return s;
  host::ComponentExtras& bar = comp->extras();
  bar.maximum = maximum;
  // The mirror case: from 10 to 50 with progress 30, a maximum of 5 gives minimum 5 and progress
  // 5. Because each setter repairs the other bound, a new range can be set in either order: 0 to
  // 100 becomes 200 to 300 whichever end is given first.
  bar.minimum = std::min(bar.minimum, maximum);
  bar.progress = std::clamp(bar.progress, bar.minimum, bar.maximum);
  return PRO_TK_NO_ERROR;
}

ProError ProUIDrawingareaLabelAdd(const char* d, const char* area, const char* label) {
  HOST_CALL("ProUIDrawingareaLabelAdd");
  Component* holder = nullptr;
  // The area itself is not changed; the lookup proves that it exists and is a drawing area. It
  // also guarantees that the dialog exists, so the pointer fetched below needs no null check.
  if (ProError s = host::lookUp(d, area, ComponentKind::DrawingArea, holder)) return s;
  if (!label || !*label) return PRO_TK_BAD_INPUTS;
  host::Dialog* dialog = host::dialogNamed(d);
  // The name has to be free in the whole dialog and not just in this area, because components are
  // found by name alone.
  if (host::componentOf(*dialog, label)) return PRO_TK_BAD_INPUTS;
  Component c;
  c.name = label;
  c.kind = kLabel;
  // The container name is the only link between the label and its area, and
  // ProUIDrawingareaLabelRemove relies on it.
  c.container = area;
  // Goes at the end, so the name index of componentOf stays right for the existing components and
  // just has to take in the new one.
  dialog->components.push_back(std::move(c));
  return PRO_TK_NO_ERROR;
}

ProError ProUIDrawingareaLabelRemove(const char* d, const char* area, const char* label) {
  HOST_CALL("ProUIDrawingareaLabelRemove");
  Component* holder = nullptr;
  if (ProError s = host::lookUp(d, area, ComponentKind::DrawingArea, holder)) return s;
  host::Dialog* dialog = host::dialogNamed(d);
  auto& list = dialog->components;
  auto it = std::find_if(list.begin(), list.end(), [&](const Component& c) {
    // Only a label held by this very area matches, which protects other components of the dialog.
    // A null label matches nothing and so answers PRO_TK_E_NOT_FOUND.
    return label && c.name == label && c.kind == kLabel && c.container == area;
  });
  if (it == list.end()) return PRO_TK_E_NOT_FOUND;
  list.erase(it);
  // Erasing moves the later components down, for example from position 6 to 5, so the name index
  // is now wrong and has to be rebuilt.
  dialog->forgetPositions();
  return PRO_TK_NO_ERROR;
}

ProError ProNavigatorpanePHolderDevicenameGet(int windowId, char** dialog) {
  HOST_CALL("ProNavigatorpanePHolderDevicenameGet");
  if (!dialog) return PRO_TK_BAD_INPUTS;
  const auto& windows = host::session().windows;
  const bool known = std::any_of(windows.begin(), windows.end(),
                                 [&](const host::Window& w) { return w.id == windowId; });
  // Without graphics even a known window has no dialog to name.
  if (!known || !host::session().graphics) return PRO_TK_E_NOT_FOUND;
  // Every window of the host is shown by a dialog of its own with the drawing
  // area "proe_win", made when first asked for.
  const std::string name = "proe_window_" + std::to_string(windowId);
  // Window 3 gets the dialog "proe_window_3", and later calls find it again. If a plug-in destroys
  // it, the next call makes a new one with a new serial.
  if (!host::dialogNamed(name.c_str())) {
    auto d = std::make_unique<host::Dialog>();
    d->name = name;
    // It counts as activated without a call of ProUIDialogActivate.
    d->activated = true;
    d->serial = host::uiState().nextSerial++;
    Component area;
    area.name = "proe_win";
    area.kind = ComponentKind::DrawingArea;
    d->components.push_back(std::move(area));
    host::uiState().dialogs.push_back(std::move(d));
  }
  *dialog = host::newString(name);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
