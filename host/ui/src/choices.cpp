// Option menus and lists.
#include <algorithm>

#include "internal/toolkit.h"
#include "state.h"
#include "system/codepage.h"
#include "ui/choices.h"

using host::Component;
using host::ComponentKind;

namespace {

// Lets callers fill and read the items of option menus and lists, and set the action for a
// selection. Both kinds keep their items in the same ListPart, so the exported functions mostly
// pass their kind to shared helpers, which reject a component that fails the look-up for that
// kind. Names, labels and selection are separate vectors: a label belongs to a position, a
// selection to a name. Labels may therefore be fewer than names, and reading fills the gap with
// the name itself.
constexpr ComponentKind kMenu = ComponentKind::OptionMenu;
constexpr ComponentKind kList = ComponentKind::List;

// Replaces the names and fits labels and selection to them. With names a, b, c and b selected,
// setting c, d leaves the first two labels in place, now shown for c and d, and drops b from the
// selection. An option menu then selects c, a list nothing.
ProError setNames(const char* d, const char* c, ComponentKind kind, int count,
                  const char* const* names) {
  Component* comp = nullptr;
  // PRO_TK_NO_ERROR is zero, so only a failed look-up returns here; comp may be used only after
  // this line.
  if (ProError s = host::lookUp(d, c, kind, comp)) return s;
  if (count < 0 || (count > 0 && !names)) return PRO_TK_BAD_INPUTS;
  // The names are gathered aside first, so a null entry halfway through returns with the component
  // unchanged.
  std::vector<std::string> items;
  for (int i = 0; i < count; ++i) {
    if (!names[i]) return PRO_TK_BAD_INPUTS;
    items.emplace_back(names[i]);
  }
  host::ListPart& list = comp->listPart();
  list.names = std::move(items);
  // Labels belong to the items by position; new items start without them.
  list.labels.resize(std::min(list.labels.size(), list.names.size()));
  std::vector<std::string> kept;
  for (const auto& s : list.selected)
    if (std::find(list.names.begin(), list.names.end(), s) != list.names.end()) kept.push_back(s);
  // An option menu with items keeps a choice, falling back to the first one. With count 0 there is
  // nothing to fall back to and the selection ends up empty.
  if (kind == kMenu && kept.empty() && !list.names.empty()) kept.push_back(list.names.front());
  list.selected = std::move(kept);
  return PRO_TK_NO_ERROR;
}

// The count is not compared with the number of names: getLabels ignores surplus labels and covers
// missing ones.
ProError setLabels(const char* d, const char* c, ComponentKind kind, int count,
                   const ProCharW* const* labels) {
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kind, comp)) return s;
  if (count < 0 || (count > 0 && !labels)) return PRO_TK_BAD_INPUTS;
  std::vector<std::u16string> items;
  for (int i = 0; i < count; ++i) {
    if (!labels[i]) return PRO_TK_BAD_INPUTS;
    items.emplace_back(labels[i]);
  }
  comp->listPart().labels = std::move(items);
  return PRO_TK_NO_ERROR;
}

ProError getNames(const char* d, const char* c, ComponentKind kind, bool selectedOnly, int* count,
                  char*** names) {
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kind, comp)) return s;
  if (!count || !names) return PRO_TK_BAD_INPUTS;
  // Both branches are vectors of the same type, so the reference binds without a copy. Since comp
  // is not const, even this read creates the list part if the component had none.
  const auto& items = selectedOnly ? comp->listPart().selected : comp->listPart().names;
  *count = static_cast<int>(items.size());
  *names = host::newStringArray(items);
  return PRO_TK_NO_ERROR;
}

ProError getLabels(const char* d, const char* c, ComponentKind kind, int* count,
                   ProCharW*** labels) {
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kind, comp)) return s;
  if (!count || !labels) return PRO_TK_BAD_INPUTS;
  // By position: items may share a name and still carry labels of their own.
  std::vector<std::u16string> shown;
  const host::ListPart& list = comp->listPart();
  // With names a, b, c and the single label X this gives X, b, c. An empty label still counts as a
  // label and is returned empty.
  for (size_t i = 0; i < list.names.size(); ++i)
    shown.push_back(i < list.labels.size() ? list.labels[i] : sys::utf8ToUtf16(list.names[i]));
  *count = static_cast<int>(shown.size());
  *labels = host::newWideStringArray(shown);
  return PRO_TK_NO_ERROR;
}

}  // namespace

extern "C" {

ProError ProUIOptionmenuNamesSet(const char* d, const char* c, int n, const char* const* names) {
  HOST_CALL("ProUIOptionmenuNamesSet");
  return setNames(d, c, kMenu, n, names);
}
ProError ProUIOptionmenuLabelsSet(const char* d, const char* c, int n, const ProCharW* const* l) {
  HOST_CALL("ProUIOptionmenuLabelsSet");
  return setLabels(d, c, kMenu, n, l);
}
ProError ProUIOptionmenuNamesGet(const char* d, const char* c, int* n, char*** names) {
  HOST_CALL("ProUIOptionmenuNamesGet");
  return getNames(d, c, kMenu, false, n, names);
}
ProError ProUIOptionmenuLabelsGet(const char* d, const char* c, int* n, ProCharW*** labels) {
  HOST_CALL("ProUIOptionmenuLabelsGet");
  return getLabels(d, c, kMenu, n, labels);
}
ProError ProUIOptionmenuValueGet(const char* d, const char* c, int* n, char*** names) {
  HOST_CALL("ProUIOptionmenuValueGet");
  return getNames(d, c, kMenu, true, n, names);
}
ProError ProUIOptionmenuSelectNamesSet(const char* d, const char* c, int n, const char* const* names) {
  HOST_CALL("ProUIOptionmenuSelectNamesSet");
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kMenu, comp)) return s;
  // An option menu takes exactly one choice, so a count of 0 cannot be used to clear it.
  if (n != 1 || !names || !names[0]) return PRO_TK_BAD_INPUTS;
  const auto& items = comp->listPart().names;
  if (std::find(items.begin(), items.end(), names[0]) == items.end()) return PRO_TK_E_NOT_FOUND;
  // Replaces the former choice without running the "select" action from here.
  comp->listPart().selected = {names[0]};
  return PRO_TK_NO_ERROR;
}
ProError ProUIOptionmenuSelectActionSet(const char* d, const char* c, ProUIAction a, ProAppData x) {
  HOST_CALL("ProUIOptionmenuSelectActionSet");
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kMenu, comp)) return s;
  comp->setAction("select", host::UiAction{a, x});
  return PRO_TK_NO_ERROR;
}
ProError ProUIOptionmenuShow(const char* d, const char* c) {
  HOST_CALL("ProUIOptionmenuShow");
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kMenu, comp)) return s;
  comp->visible = true;
  return PRO_TK_NO_ERROR;
}
ProError ProUIOptionmenuHide(const char* d, const char* c) {
  HOST_CALL("ProUIOptionmenuHide");
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kMenu, comp)) return s;
  comp->visible = false;
  return PRO_TK_NO_ERROR;
}
// Reports the component's own flag only, so the answer can be true while a layout around it is
// hidden.
ProError ProUIOptionmenuIsVisible(const char* d, const char* c, ProBoolean* visible) {
  HOST_CALL("ProUIOptionmenuIsVisible");
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kMenu, comp)) return s;
  if (!visible) return PRO_TK_BAD_INPUTS;
  *visible = comp->visible ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProUIListNamesSet(const char* d, const char* c, int n, const char* const* names) {
  HOST_CALL("ProUIListNamesSet");
  return setNames(d, c, kList, n, names);
}
ProError ProUIListLabelsSet(const char* d, const char* c, int n, const ProCharW* const* l) {
  HOST_CALL("ProUIListLabelsSet");
  return setLabels(d, c, kList, n, l);
}
ProError ProUIListNamesGet(const char* d, const char* c, int* n, char*** names) {
  HOST_CALL("ProUIListNamesGet");
  return getNames(d, c, kList, false, n, names);
}
ProError ProUIListLabelsGet(const char* d, const char* c, int* n, ProCharW*** labels) {
  HOST_CALL("ProUIListLabelsGet");
  return getLabels(d, c, kList, n, labels);
}
// Uses the same "select" key as option menus; actions are stored per component, so the two do not
// collide.
ProError ProUIListSelectActionSet(const char* d, const char* c, ProUIAction a, ProAppData x) {
  HOST_CALL("ProUIListSelectActionSet");
  Component* comp = nullptr;
  if (ProError s = host::lookUp(d, c, kList, comp)) return s;
  comp->setAction("select", host::UiAction{a, x});
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
