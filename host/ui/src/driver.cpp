// Reading the dialogs as a user would see them.
#include <algorithm>

#include "state.h"
#include "system/codepage.h"

namespace host {

// The words match the keywords that kindsByName accepts in a resource file, so a message names a
// kind as its author wrote it. There is no default case: a value outside the list leaves the
// switch and gets the general word at the end.
const char* kindName(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::PushButton: return "pushbutton";
    case ComponentKind::CheckButton: return "checkbutton";
    case ComponentKind::OptionMenu: return "optionmenu";
    case ComponentKind::InputPanel: return "inputpanel";
    case ComponentKind::Label: return "label";
    case ComponentKind::TextArea: return "textarea";
    case ComponentKind::List: return "list";
    case ComponentKind::Table: return "table";
    case ComponentKind::Tree: return "tree";
    case ComponentKind::ProgressBar: return "progressbar";
    case ComponentKind::Layout: return "layout";
    case ComponentKind::MenuPane: return "menupane";
    case ComponentKind::DrawingArea: return "drawingarea";
  }
  return "component";
}

// The comparison is made against default-constructed extras, so the default numbers and flags are
// not repeated here. A field added to the extras must be tested here too, or clearActions could
// drop extras that still hold a value.
bool ComponentExtras::plain() const {
  const ComponentExtras none;
  return helpText.empty() && value.empty() && x == none.x && y == none.y &&
         anchored == none.anchored && resizable == none.resizable && minimum == none.minimum &&
         maximum == none.maximum && progress == none.progress && actions.empty() &&
         !list.made() && !table.made() && !tree.made();
}

// A name that was not set yields a default UiAction, not an error. performInteraction hands the
// result to callAction without testing it first.
UiAction Component::action(std::string_view which) const {
  for (const auto& [name, action] : extras().actions)
    if (name == which) return action;
  return {};
}

// Replacing a known name in place keeps each name at most once in the list. That matters because
// action() stops at the first match.
void Component::setAction(std::string_view which, UiAction action) {
  auto& actions = extras().actions;
  for (auto& [name, known] : actions)
    if (name == which) {
      known = action;
      return;
    }
  actions.emplace_back(std::string(which), action);
}

void Component::clearActions() {
  if (!extras_.made()) return;
  extras_.get().actions.clear();
  // This has to follow the clearing, because plain() also requires the list of actions to be
  // empty. Extras that hold any other value stay.
  if (extras_.get().plain()) extras_.drop();
}

const TableRow* Component::row(const std::string& rowName) const {
  return tablePart().rows.find(rowName);
}

// An unknown column gives columns.size(), one past the last valid position, so callers compare
// with a size. With columns a, b and c, "b" gives 1 and "z" gives 3.
size_t TablePart::columnAt(std::string_view column) const {
  return static_cast<size_t>(std::find(columns.begin(), columns.end(), column) - columns.begin());
}

const TableCell* Component::cell(const std::string& rowName, const std::string& column) const {
  const TableRow* r = row(rowName);
  const size_t at = tablePart().columnAt(column);
  // The size test covers both an unknown column and a row whose cells are not filled yet:
  // insertAfter creates rows without cells, so even position 0 is out of range there. The pointer
  // leads into the row and must not outlive it.
  return r && at < r->cells.size() ? &r->cells[at] : nullptr;
}

// The index maps a name to an iterator into rows_, which alone holds the order of the rows. Both
// must change together, as insertAfter and erase do.
TableRow* TableRows::find(std::string_view name) {
  const auto place = index_.find(name);
  return place == index_.end() ? nullptr : &*place->second;
}

const TableRow* TableRows::find(std::string_view name) const {
  const auto place = index_.find(name);
  return place == index_.end() ? nullptr : &*place->second;
}

// An empty `after` puts the row first; with rows a and b, `after` = "a" gives a, new, b. A
// repeated name or an unknown `after` returns false before anything has changed.
bool TableRows::insertAfter(const std::string& after, const std::string& name) {
  if (index_.count(name)) return false;
  auto at = rows_.begin();
  if (!after.empty()) {
    const auto place = index_.find(after);
    if (place == index_.end()) return false;
    at = std::next(place->second);
  }
  const auto row = rows_.insert(at, TableRow{name, {}});
  // The key is built from the name stored in the new row, not from the parameter, because the
  // index only views the characters and the parameter may be gone after the call.
  index_.emplace(row->name, row);
  return true;
}

bool TableRows::erase(std::string_view name) {
  const auto place = index_.find(name);
  if (place == index_.end()) return false;
  // The key views the row's name: it goes before the row.
  const auto row = place->second;
  index_.erase(place);
  rows_.erase(row);
  return true;
}

// Keys and iterators refer to the rows of this very container, so an index taken over from another
// one would point at foreign rows. Clearing first removes such entries before the new ones are
// made.
void TableRows::reindex() {
  index_.clear();
  for (auto it = rows_.begin(); it != rows_.end(); ++it) index_.emplace(it->name, it);
}

const TreeNode* Component::node(const std::string& nodeName) const {
  for (const auto& n : treePart().nodes)
    if (n.name == nodeName) return &n;
  return nullptr;
}

// Labels may be fewer than names: with names a and b and the single label "First", item "b" is
// shown as "b". An item that is not in the list gives an empty text.
std::u16string Component::labelOf(const std::string& item) const {
  const ListPart& items = listPart();
  for (size_t i = 0; i < items.names.size(); ++i)
    if (items.names[i] == item)
      return i < items.labels.size() ? items.labels[i] : sys::utf8ToUtf16(item);
  return {};
}

const Component* Dialog::find(const std::string& component) const {
  for (const auto& c : components)
    if (c.name == component) return &c;
  return nullptr;
}

const Dialog* findDialog(const std::string& dialog) { return dialogNamed(dialog.c_str()); }

const Dialog* destroyedDialog(const std::string& dialog) {
  const auto& destroyed = uiState().destroyed;
  const auto it = destroyed.find(dialog);
  return it == destroyed.end() ? nullptr : it->second.get();
}

const Component* findComponent(const std::string& dialog, const std::string& component) {
  const Dialog* d = findDialog(dialog);
  return d ? d->find(component) : nullptr;
}

std::vector<std::string> dialogNames() {
  std::vector<std::string> names;
  for (const auto& d : uiState().dialogs) names.push_back(d->name);
  return names;
}

// An empty result tells a dialog without a recorded exit from one that exited with some status, so
// no status value has to be reserved for it.
std::optional<int> lastExitStatus(const std::string& dialog) {
  auto it = uiState().lastExit.find(dialog);
  if (it == uiState().lastExit.end()) return std::nullopt;
  return it->second;
}

// Only direct children are returned, in stored order. The pointers lead into the tree's own nodes,
// so they must be used before that list changes.
std::vector<const TreeNode*> childNodes(const Component& tree, const std::string& parent) {
  std::vector<const TreeNode*> children;
  for (const auto& n : tree.treePart().nodes)
    if (n.parent == parent) children.push_back(&n);
  return children;
}

const std::vector<MessageBoxRecord>& messageBoxes() { return uiState().messageBoxes; }
const std::vector<ChooserRecord>& choosers() { return uiState().choosers; }

}  // namespace host
