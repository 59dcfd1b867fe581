// Tables: rows, cells and the components copied into them.
#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_set>

#include "internal/toolkit.h"
#include "state.h"
#include "ui/table.h"

using host::Component;
using host::ComponentKind;
using host::TableRow;

namespace {

constexpr ComponentKind kTable = ComponentKind::Table;

TableRow* rowOf(Component& table, const char* row) {
  return row ? table.tablePart().rows.find(row) : nullptr;
}

// Position of a column of the table; the number of columns when it has no such column.
size_t columnAt(const Component& table, const char* column) {
  const host::TablePart& grid = table.tablePart();
  return column ? grid.columnAt(column) : grid.columns.size();
}

// The cell of a row at a column the table has, for setting. The row's first cell makes room
// for every column at once: one allocation per row.
host::TableCell& cellOf(const Component& table, TableRow& row, size_t column) {
  if (row.cells.size() <= column) row.cells.resize(table.tablePart().columns.size());
  return row.cells[column];
}

// Looks up the table, the row and the column of a cell call.
ProError lookUpCell(const char* d, const char* t, const char* row, const char* column,
                    Component*& table, TableRow*& r, size_t& at) {
  if (ProError s = host::lookUp(d, t, kTable, table)) return s;
  r = rowOf(*table, row);
  at = columnAt(*table, column);
  if (!r || at >= table->tablePart().columns.size()) return PRO_TK_E_NOT_FOUND;
  return PRO_TK_NO_ERROR;
}

void forgetComponent(Component& table, const std::string& name) {
  for (auto& r : table.tablePart().rows)
    for (auto& c : r.cells)
      if (c.component == name) c.component.clear();
}

ProError removeCopied(const char* d, const char* t, const char* name, ComponentKind kind) {
  Component* table = nullptr;
  if (ProError s = host::lookUp(d, t, kTable, table)) return s;
  if (!name) return PRO_TK_BAD_INPUTS;
  host::Dialog* dialog = host::dialogNamed(d);
  auto& list = dialog->components;
  auto isTheCopy = [&](const Component& c) {
    return c.name == name && c.kind == kind && c.copiedInto(t);
  };
  // Copies sit behind the resource's components, the latest last; a table emptied in the
  // reverse order of its filling always finds its copy there, without a look-up by name.
  const bool last = !list.empty() && isTheCopy(list.back());
  // A name the dialog does not have is answered without a search through its copies.
  if (!last && !host::componentOf(*dialog, name)) return PRO_TK_E_NOT_FOUND;
  forgetComponent(*table, name);
  auto it = last ? list.rbegin() : std::find_if(list.rbegin(), list.rend(), isTheCopy);
  if (it == list.rend()) return PRO_TK_E_NOT_FOUND;
  const size_t at = static_cast<size_t>(std::distance(list.begin(), std::next(it).base()));
  if (at + 1 == list.size() && dialog->indexed == list.size()) {
    // The last component goes: the others keep their places.
    const auto known = dialog->positions.find(list[at].name);
    if (known != dialog->positions.end() && known->second == at) dialog->positions.erase(known);
    --dialog->indexed;
    list.pop_back();
  } else {
    list.erase(std::next(it).base());
    dialog->forgetPositions();
  }
  return PRO_TK_NO_ERROR;
}

}  // namespace

extern "C" {

ProError ProUITableRownamesGet(const char* d, const char* t, int* count, char*** names) {
  HOST_CALL("ProUITableRownamesGet");
  Component* table = nullptr;
  if (ProError s = host::lookUp(d, t, kTable, table)) return s;
  if (!count || !names) return PRO_TK_BAD_INPUTS;
  std::vector<std::string> rows;
  for (const auto& r : table->tablePart().rows) rows.push_back(r.name);
  *count = static_cast<int>(rows.size());
  *names = host::newStringArray(rows);
  return PRO_TK_NO_ERROR;
}

ProError ProUITableRowsInsert(const char* d, const char* t, const char* after, int count,
                              const char* const* names) {
  HOST_CALL("ProUITableRowsInsert");
  Component* table = nullptr;
  if (ProError s = host::lookUp(d, t, kTable, table)) return s;
  if (count < 0 || (count > 0 && !names)) return PRO_TK_BAD_INPUTS;
  const std::string first = after ? after : "";
  if (!first.empty() && !table->tablePart().rows.find(first)) return PRO_TK_E_NOT_FOUND;
  std::set<std::string> fresh;
  for (int i = 0; i < count; ++i) {
    if (!names[i] || !*names[i] || rowOf(*table, names[i]) || !fresh.insert(names[i]).second)
      return PRO_TK_BAD_INPUTS;
  }
  // Each new row goes after the one inserted before it, so the names keep their order.
  std::string previous = first;
  for (int i = 0; i < count; ++i) {
    table->tablePart().rows.insertAfter(previous, names[i]);
    previous = names[i];
  }
  return PRO_TK_NO_ERROR;
}

ProError ProUITableRowsDelete(const char* d, const char* t, int count, const char* const* names) {
  HOST_CALL("ProUITableRowsDelete");
  Component* table = nullptr;
  if (ProError s = host::lookUp(d, t, kTable, table)) return s;
  if (count < 0 || (count > 0 && !names)) return PRO_TK_BAD_INPUTS;
  // Views of the caller's names: a table of many rows is emptied in one call.
  std::unordered_set<std::string_view> gone;
  gone.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (!names[i]) return PRO_TK_BAD_INPUTS;
    gone.insert(names[i]);
  }
  for (const auto name : gone)
    if (!table->tablePart().rows.find(name)) return PRO_TK_E_NOT_FOUND;
  for (const auto name : gone) table->tablePart().rows.erase(name);
  auto& sel = table->tablePart().selectedRows;
  sel.erase(std::remove_if(sel.begin(), sel.end(),
                           [&](const std::string& r) { return gone.count(r) != 0; }),
            sel.end());
  return PRO_TK_NO_ERROR;
}

ProError ProUITableSelectednamesGet(const char* d, const char* t, int* count, char*** names) {
  HOST_CALL("ProUITableSelectednamesGet");
  Component* table = nullptr;
  if (ProError s = host::lookUp(d, t, kTable, table)) return s;
  if (!count || !names) return PRO_TK_BAD_INPUTS;
  *count = static_cast<int>(table->tablePart().selectedRows.size());
  *names = host::newStringArray(table->tablePart().selectedRows);
  return PRO_TK_NO_ERROR;
}

ProError ProUITableSelectActionSet(const char* d, const char* t, ProUIAction a, ProAppData x) {
  HOST_CALL("ProUITableSelectActionSet");
  Component* table = nullptr;
  if (ProError s = host::lookUp(d, t, kTable, table)) return s;
  table->setAction("select", host::UiAction{a, x});
  return PRO_TK_NO_ERROR;
}

ProError ProUITableCellLabelSet(const char* d, const char* t, const char* row, const char* column,
                                const ProCharW* label) {
  HOST_CALL("ProUITableCellLabelSet");
  Component* table = nullptr;
  TableRow* r = nullptr;
  size_t at = 0;
  if (ProError s = lookUpCell(d, t, row, column, table, r, at)) return s;
  if (!label) return PRO_TK_BAD_INPUTS;
  cellOf(*table, *r, at).text = label;
  return PRO_TK_NO_ERROR;
}

ProError ProUITableCellLabelGet(const char* d, const char* t, const char* row, const char* column,
                                ProCharW** label) {
  HOST_CALL("ProUITableCellLabelGet");
  Component* table = nullptr;
  TableRow* r = nullptr;
  size_t at = 0;
  if (ProError s = lookUpCell(d, t, row, column, table, r, at)) return s;
  if (!label) return PRO_TK_BAD_INPUTS;
  // A cell never set reads as empty; reading makes no cells.
  static const std::u16string none;
  *label = host::newWideString(at < r->cells.size() ? r->cells[at].text : none);
  return PRO_TK_NO_ERROR;
}

ProError ProUITableCellComponentCopy(const char* d, const char* t, const char* row,
                                     const char* column, const char* sourceDialog,
                                     const char* source, const char* name) {
  HOST_CALL("ProUITableCellComponentCopy");
  Component* table = nullptr;
  TableRow* r = nullptr;
  size_t at = 0;
  if (ProError s = lookUpCell(d, t, row, column, table, r, at)) return s;
  Component* from = nullptr;
  if (ProError s = host::lookUpAny(sourceDialog, source, from)) return s;
  if (from->kind != ComponentKind::CheckButton && from->kind != ComponentKind::Label &&
      from->kind != ComponentKind::PushButton)
    return PRO_TK_BAD_INPUTS;
  host::Dialog* dialog = host::dialogNamed(d);
  if (!name || !*name || host::componentOf(*dialog, name)) return PRO_TK_BAD_INPUTS;
  host::TableCell& cell = cellOf(*table, *r, at);
  if (!cell.component.empty()) return PRO_TK_BAD_INPUTS;
  cell.component = name;
  // Made in its place: a component is large, and a table of many rows makes three per row.
  // Appending keeps `from` where it is.
  Component& copy = dialog->components.emplace_back(*from);
  copy.name = name;
  // A copy shows where its table shows; it does not take the template's actions.
  copy.container = t;
  copy.copied = true;
  copy.clearActions();
  return PRO_TK_NO_ERROR;
}

ProError ProUITableCellComponentDelete(const char* d, const char* t, const char* row,
                                       const char* column) {
  HOST_CALL("ProUITableCellComponentDelete");
  Component* table = nullptr;
  TableRow* r = nullptr;
  size_t at = 0;
  if (ProError s = lookUpCell(d, t, row, column, table, r, at)) return s;
  if (at >= r->cells.size() || r->cells[at].component.empty()) return PRO_TK_E_NOT_FOUND;
  host::TableCell& cell = r->cells[at];
  const std::string name = cell.component;
  cell.component.clear();
  auto& list = host::dialogNamed(d)->components;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const Component& c) { return c.name == name && c.copiedInto(t); }),
             list.end());
  host::dialogNamed(d)->forgetPositions();
  return PRO_TK_NO_ERROR;
}

ProError ProUITableCheckbuttonRemove(const char* d, const char* t, const char* component) {
  HOST_CALL("ProUITableCheckbuttonRemove");
  return removeCopied(d, t, component, ComponentKind::CheckButton);
}

ProError ProUITableLabelRemove(const char* d, const char* t, const char* component) {
  HOST_CALL("ProUITableLabelRemove");
  return removeCopied(d, t, component, ComponentKind::Label);
}

ProError ProUITableColumnLabelSet(const char* d, const char* t, const char* column,
                                  const ProCharW* label) {
  HOST_CALL("ProUITableColumnLabelSet");
  Component* table = nullptr;
  if (ProError s = host::lookUp(d, t, kTable, table)) return s;
  const size_t at = columnAt(*table, column);
  if (at >= table->tablePart().columns.size()) return PRO_TK_E_NOT_FOUND;
  if (!label) return PRO_TK_BAD_INPUTS;
  table->tablePart().titles[at] = label;
  return PRO_TK_NO_ERROR;
}

ProError ProUITableColumnWidthSet(const char* d, const char* t, const char* column, int width) {
  HOST_CALL("ProUITableColumnWidthSet");
  Component* table = nullptr;
  if (ProError s = host::lookUp(d, t, kTable, table)) return s;
  const size_t at = columnAt(*table, column);
  if (at >= table->tablePart().columns.size()) return PRO_TK_E_NOT_FOUND;
  if (width < 0) return PRO_TK_BAD_INPUTS;
  table->tablePart().widths[at] = width;
  return PRO_TK_NO_ERROR;
}

ProError ProUITableShow(const char* d, const char* t) {
  HOST_CALL("ProUITableShow");
  Component* table = nullptr;
  if (ProError s = host::lookUp(d, t, kTable, table)) return s;
  table->visible = true;
  return PRO_TK_NO_ERROR;
}

ProError ProUITableHide(const char* d, const char* t) {
  HOST_CALL("ProUITableHide");
  Component* table = nullptr;
  if (ProError s = host::lookUp(d, t, kTable, table)) return s;
  table->visible = false;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
