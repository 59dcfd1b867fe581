// The one way tests and zamhost act in the host's headless dialogs, menus and
// commands as a user would, and read what a user would see. Host-only: the plug-in
// never calls it.
#pragma once

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/types.h"

namespace host {

enum class ComponentKind {
  PushButton, CheckButton, OptionMenu, InputPanel, Label, TextArea, List, Table, Tree,
  ProgressBar, Layout, MenuPane, DrawingArea,
};
const char* kindName(ComponentKind kind);

struct UiAction {
  ProUIAction function = nullptr;
  ProAppData data = nullptr;
};

struct TableCell {
  std::u16string text;
  std::string component;  // a copied component, or empty
};

struct TableRow {
  std::string name;
  // By the position of the table's columns; empty until a cell of the row is set.
  std::vector<TableCell> cells;
};

// A table's rows in order, found by name at once. A list, so that a row inserted in the
// middle costs the same in a table of ten rows as in one of ten thousand. The index views
// the rows' own names, which stay where they are in the list. A copy builds its own index,
// so no copy ever points into the rows of another table.
class TableRows {
 public:
  using Rows = std::list<TableRow>;
  TableRows() = default;
  TableRows(const TableRows& other) : rows_(other.rows_) { reindex(); }
  TableRows& operator=(const TableRows& other) {
    if (this != &other) {
      rows_ = other.rows_;
      reindex();
    }
    return *this;
  }
  // Moving a list keeps its elements where they are, so the index stays right.
  TableRows(TableRows&&) noexcept = default;
  TableRows& operator=(TableRows&&) noexcept = default;

  Rows::iterator begin() { return rows_.begin(); }
  Rows::iterator end() { return rows_.end(); }
  Rows::const_iterator begin() const { return rows_.begin(); }
  Rows::const_iterator end() const { return rows_.end(); }
  size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }

  TableRow* find(std::string_view name);
  const TableRow* find(std::string_view name) const;
  // Inserts a new row named `name` after the row `after` (at the top when empty).
  // False when `after` is not a row or `name` is one already.
  bool insertAfter(const std::string& after, const std::string& name);
  // False when there is no such row.
  bool erase(std::string_view name);

 private:
  void reindex();
  Rows rows_;
  std::unordered_map<std::string_view, Rows::iterator> index_;
};

struct TreeNode {
  std::string name;
  std::u16string label;
  std::string parent;  // empty for a top node
  std::string type;
  bool expanded = false;
  bool selected = false;
};

// A part of a component that only some components have, made on the first write to it. A
// dialog holds tens of thousands of label and check button copies in a large table;
// without the parts that tables, trees, lists and a few other components need, each of
// them is a small object. Reading a part a component never had gives an empty one. Copies
// are deep.
template <typename T>
class KindPart {
 public:
  KindPart() = default;
  KindPart(const KindPart& other)
      : part_(other.part_ ? std::make_unique<T>(*other.part_) : nullptr) {}
  KindPart& operator=(const KindPart& other) {
    if (this != &other) part_ = other.part_ ? std::make_unique<T>(*other.part_) : nullptr;
    return *this;
  }
  KindPart(KindPart&&) noexcept = default;
  KindPart& operator=(KindPart&&) noexcept = default;

  T& get() {
    if (!part_) part_ = std::make_unique<T>();
    return *part_;
  }
  const T& get() const {
    static const T none;
    return part_ ? *part_ : none;
  }
  bool made() const { return part_ != nullptr; }
  void drop() { part_.reset(); }

 private:
  std::unique_ptr<T> part_;
};

// Option menus and lists.
struct ListPart {
  std::vector<std::string> names;
  std::vector<std::u16string> labels;  // by position of names
  std::vector<std::string> selected;   // selected names
};

struct TablePart {
  std::vector<std::string> columns;
  std::vector<int> widths;
  std::vector<std::u16string> titles;
  TableRows rows;
  std::vector<std::string> selectedRows;

  // Position of a column; the number of columns when the table has no such column.
  size_t columnAt(std::string_view column) const;
};

struct TreePart {
  std::vector<TreeNode> nodes;                   // in order of addition
  std::map<std::string, std::string> nodeTypes;  // type -> bitmap
  int redraws = 0;
};

// What only some components have: help texts, input values, positions, progress ranges,
// actions, and the items of lists, tables and trees. Labels and check buttons copied into
// a table have none of it.
struct ComponentExtras {
  std::u16string helpText;
  std::u16string value;  // input panels, text areas
  int x = 0, y = 0;
  bool anchored = false;
  bool resizable = false;
  int minimum = 0, maximum = 100, progress = 0;  // progress bars
  // "activate", "select", "expand", ...: a component has a handful at most.
  std::vector<std::pair<std::string, UiAction>> actions;
  KindPart<ListPart> list;
  KindPart<TablePart> table;
  KindPart<TreePart> tree;

  // Whether it holds only what a component without extras shows.
  bool plain() const;
};

// One component with everything a user can see of it. Fields and parts that do not
// belong to the component's kind stay empty.
struct Component {
  std::string name;
  std::string container;  // the layout or menu pane holding it, or the table it was copied into
  std::u16string text;    // caption of buttons and labels
  std::string bitmap;
  ComponentKind kind = ComponentKind::Label;
  bool visible = true;
  bool enabled = true;
  bool mapped = true;  // layouts
  bool checked = false;
  bool copied = false;  // copied into the table `container` names

  // Whether it is a copy in a cell of the table `table`.
  bool copiedInto(std::string_view table) const { return copied && container == table; }

  ComponentExtras& extras() { return extras_.get(); }
  const ComponentExtras& extras() const { return extras_.get(); }
  ListPart& listPart() { return extras().list.get(); }
  const ListPart& listPart() const { return extras().list.get(); }
  TablePart& tablePart() { return extras().table.get(); }
  const TablePart& tablePart() const { return extras().table.get(); }
  TreePart& treePart() { return extras().tree.get(); }
  const TreePart& treePart() const { return extras().tree.get(); }

  // The action set for `which`; an empty one when none is.
  UiAction action(std::string_view which) const;
  void setAction(std::string_view which, UiAction action);
  // Forgets every action (and the extras, when nothing else is in them).
  void clearActions();

  const TableRow* row(const std::string& name) const;
  // A cell of a table; nullptr when the row or column is not the table's, or no cell of the
  // row was set.
  const TableCell* cell(const std::string& row, const std::string& column) const;
  const TreeNode* node(const std::string& name) const;
  // The label shown for item `name` of an option menu or list.
  std::u16string labelOf(const std::string& name) const;

 private:
  KindPart<ComponentExtras> extras_;
};

struct Dialog {
  Dialog() = default;
  // The index of components views the components' names: a copy would view another
  // dialog's components.
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  std::string name;
  std::string resource;  // path of the resource file
  std::u16string title;
  std::string bitmap;
  bool activated = false;  // displayed by an activation and not exited
  bool hidden = false;
  bool exited = false;
  int exitStatus = 0;
  int activations = 0;
  int raised = 0;  // times shown again while displayed, also after a hide (brought to the front)
  UiAction closeAction;
  std::deque<Component> components;  // in resource order, copies after
  long serial = 0;
  // Positions of the first `indexed` components by name, for quick look-ups; a removal
  // empties it (forgetPositions) and it is built again on the next look-up. The keys view
  // the components' own names, which stay where they are while indexed: appending to the
  // deque moves no component, and every removal takes its key out or empties the index.
  mutable std::unordered_map<std::string_view, size_t> positions;
  mutable size_t indexed = 0;
  void forgetPositions() const {
    positions.clear();
    indexed = 0;
  }

  const Component* find(const std::string& component) const;
};

// Reading. Pointers stay valid until the next call into the dialog toolkit.
const Dialog* findDialog(const std::string& dialog);
// The last dialog of that name the plug-in destroyed, as it was when destroyed (what it
// showed then); nullptr when none was. A dialog shown and destroyed within one call of
// the plug-in is read here.
const Dialog* destroyedDialog(const std::string& dialog);
const Component* findComponent(const std::string& dialog, const std::string& component);
// Names of the existing dialogs, in order of creation.
std::vector<std::string> dialogNames();
// Whether the user sees the component: its own flag and every layout or pane
// around it shown (and mapped), in a dialog that is displayed.
bool isShown(const std::string& dialog, const std::string& component);
// Exit status of the last exit of a dialog of that name (also after destruction).
std::optional<int> lastExitStatus(const std::string& dialog);
// The nodes below `parent` (empty: the top nodes), in order.
std::vector<const TreeNode*> childNodes(const Component& tree, const std::string& parent);

// User interaction, queued; it runs inside ProUIDialogActivate of its dialog, or at
// once through driveDialog when the dialog is displayed.
void queuePress(const std::string& dialog, const std::string& component);
// Sets a check button to `state` as a user's click would (no click when it has it).
void queueTick(const std::string& dialog, const std::string& component, bool state);
// Chooses an item of an option menu or a list by name.
void queueChoose(const std::string& dialog, const std::string& component, const std::string& name);
void queueType(const std::string& dialog, const std::string& component, const std::u16string& text);
void queueSelectRows(const std::string& dialog, const std::string& table,
                     const std::vector<std::string>& rows);
void queueSelectNodes(const std::string& dialog, const std::string& tree,
                      const std::vector<std::string>& nodes);
void queueClose(const std::string& dialog);
void queueMessageAnswer(ProUIMessageButton button);
void queueFileChoice(const std::u16string& path);
void queueFolderChoice(const std::u16string& path);
// The next chooser is closed without a choice.
void queueChooserCancel();
// Runs the interaction queued for a displayed dialog; returns how many steps ran.
int driveDialog(const std::string& dialog);
// Interaction still waiting in the queue.
size_t pendingInteraction();
// Interaction that could not be carried out (no such component, hidden, disabled,
// unknown item) and resource files that failed, each as one line of text.
const std::vector<std::string>& uiErrors();

struct MessageBoxRecord {
  ProUIMessageType type = PROUIMESSAGE_INFO;
  std::u16string title;
  std::u16string text;
  std::vector<ProUIMessageButton> buttons;
  ProUIMessageButton defaultButton = PRO_UI_MESSAGE_OK;
  ProUIMessageButton answer = PRO_UI_MESSAGE_OK;
  bool closed = false;  // answered by closing, nothing was queued
};
const std::vector<MessageBoxRecord>& messageBoxes();

struct ChooserRecord {
  std::string kind;  // "open", "save", "folder"
  std::u16string title;
  std::u16string filter;
  std::u16string folder;
  std::u16string defaultName;
  std::u16string answer;  // empty when closed
  bool closed = false;
};
const std::vector<ChooserRecord>& choosers();

// Menus and commands.
struct MenuButton {
  std::string name;
  std::u16string label;
  std::u16string help;
  std::string command;
};
struct Menu {
  std::string name;
  std::u16string label;
  bool builtIn = false;
  std::vector<MenuButton> buttons;
};
struct Command {
  std::string name;
  uiCmdCmdActFn action = nullptr;
  uiCmdAccessFn access = nullptr;
  int priority = 0;
  std::u16string label, help, description;
  std::string icon;
  int lastAccess = ACCESS_UNAVAILABLE;
  int evaluations = 0;
  int runs = 0;
};
// The menu bar in order.
const std::vector<Menu>& menuBar();
const Command* findCommand(const std::string& name);
std::vector<std::string> commandNames();
// Re-evaluates the availability of every command, as the host does after each user
// event: every access function runs once, in order of addition.
void evaluateCommandAvailability();
// Runs a command as the user would: its availability is evaluated first and only
// an available command runs. Answers the action's result, PRO_TK_E_NOT_FOUND for an
// unknown command, PRO_TK_BAD_CONTEXT for one that is not available.
int runCommand(const std::string& name);
// Runs the commands of this host that a macro names in "~ Command `NAME`" entries, in
// order; other entries are only recorded by whoever runs the macro.
void runMacroCommands(const std::u16string& macro);
// Presses a push button of a menu bar menu (runs its command).
int pressMenuButton(const std::string& menu, const std::string& button);

// Ribbon layout files imported by executed macros (the ribbon customisation import).
std::vector<std::string> importedRibbonFiles();

}  // namespace host

namespace host {

// Mapkeys defined by the configuration files read into the session ("mapkey NAME
// MACRO" lines with their "mapkey(continued) ..." lines), by name; a later
// definition replaces an earlier one.
std::map<std::string, std::u16string> mapkeys();
// Plays a mapkey as the user's key sequence would: its macro is queued to run when
// control returns to the host, and the commands of this host it names with
// "~ Command `NAME`" run, in order. PRO_TK_E_NOT_FOUND for an unknown mapkey.
int playMapkey(const std::string& name);

}  // namespace host
