/*
 * Places, moves and deletes tables for the sheets and numbered slots of an action. The handlers
 * pair sheets with slots, drop the pairs whose attributes, sheet format or sheet choice do not
 * fit, and work the rest. Adding retrieves a table and then moves it to its exact position; moving
 * and deleting first gather the matching tables into a list and then change them. Given positions
 * are in sheet coordinates and are turned into drawing coordinates for the host. Adding also
 * changes the working directory and the current sheet, so both are noted first and put back
 * afterwards.
 */
#include <algorithm>
#include <vector>

#include "actions/drawings/transforms.h"
#include "actions/drawings/drawing_placement.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/drawing.h"
#include "toolkit/drawings/drawing_tables.h"
#include "toolkit/session/session.h"
#include "toolkit/drawings/sheets.h"

namespace zam {

namespace {

// `out` must have room for the cut text and one more unit, because the terminating zero is written
// right behind the last copied one. An empty text gives an empty path.
void copyPath(ProPath out, std::u16string_view text) {
  const std::u16string cut = cutText(text, kPathChars);
  std::copy(cut.begin(), cut.end(), out);
  out[cut.size()] = 0;
}

// A table is addressed by its first segment when it has one that lies on a sheet, else
// as a whole; `sheet` is 0 when no segment tells it.
struct TableAddress {
  int segment = -1;
  int sheet = 0;
};

TableAddress addressTable(const ProDwgtable* table) {
  TableAddress a;
  // Segment 0 is used only when the host can tell its sheet. Otherwise -1 stays as the segment,
  // and the sheet is set back to 0 in case the failed call wrote to it.
  if (ProDwgtableSegSheetGet(table, 0, &a.sheet) == PRO_TK_NO_ERROR) a.segment = 0;
  else a.sheet = 0;
  return a;
}

// "*" or a missing or empty choice takes every column (row); otherwise only the one
// whose number the text begins with.
bool cellNumberChosen(const XmlAttribute* choice, int number) {
  if (!choice || choice->value.empty() || choice->value == u"*") return true;
  return readLeadingInteger(choice->value) == number;
}

// Searches the chosen cells, column by column, for one line that matches `text`. Without that
// attribute, or when the table's size cannot be read, the answer is no. With `textc` 2 and no
// `textr`, the cells of column 2 are read in all rows and other columns are skipped.
bool tableTextMatches(const XmlElement* action, int slot, const ProDwgtable* table) {
  if (!slotAttributeGiven(action, u"text", slot)) return false;
  int columns = 0, rows = 0;
  if (ProDwgtableColumnsCount(table, &columns) != PRO_TK_NO_ERROR ||
      ProDwgtableRowsCount(table, &rows) != PRO_TK_NO_ERROR)
    return false;
  const std::u16string pattern = slotAttributeValue(action, u"text", slot);
  const XmlAttribute* columnChoice = findSlotAttribute(action, u"textc", slot);
  const XmlAttribute* rowChoice = findSlotAttribute(action, u"textr", slot);
  // Cells count from 1; asking from 0 to the count costs one refused call each way and
  // keeps a user's 0 from meaning anything.
  for (int c = 0; c <= columns; ++c) {
    if (!cellNumberChosen(columnChoice, c)) continue;
    for (int r = 0; r <= rows; ++r) {
      if (!cellNumberChosen(rowChoice, r)) continue;
      ProCharW** lines = nullptr;
      // A refused cell is passed over and leaves no array to free. A line without text is compared
      // as an empty one, so a null pointer never reaches the pattern match.
      if (ProDwgtableCelltextGet(table, c, r, 1, &lines) != PRO_TK_NO_ERROR) continue;
      int count = 0;
      ProArraySizeGet(lines, &count);
      bool matched = false;
      for (int i = 0; i < count && !matched; ++i) {
        const std::u16string_view line = lines[i] ? std::u16string_view(lines[i]) : std::u16string_view();
        if (matchName(pattern, line) == 1) {
          writeLogIndented(format("y:%d, x:%d, lc:%d, %s", r, c, i, line), LOG_INFO, 1);
          matched = true;
        }
      }
      // The lines are freed before the match is returned, which is why the inner loop sets a flag
      // instead of returning at once.
      ProWstringproarrayFree(lines);
      if (matched) return true;
    }
  }
  return false;
}

bool tableSelected(const XmlElement* action, int slot, ProDrawing drawing, const ProDwgtable* table,
                   int sheet, const ProDwgtableInfo& info) {
  return itemMatchesPosition(action, slot, drawing, sheet, info.origin, LocationLog::kTable) ||
         tableTextMatches(action, slot, table);
}

// Retrieves the table onto sheet `sheet` at the slot's position.
void placeTable(const XmlElement* action, int slot, ProDrawing drawing, int sheet,
                const std::u16string& tableName, const ProPath tablePath) {
  // The retrieval below takes no sheet, so the target sheet has to be current by then. addTable
  // puts the user's sheet back after all placements.
  ProDrawingCurrentSheetSet(drawing, sheet);
  writeLogIndented(format("Sheet %d is worked", sheet), LOG_INFO, 1);
  double x = readLeadingNumber(slotAttributeValue(action, u"posx", slot));
  double y = readLeadingNumber(slotAttributeValue(action, u"posy", slot));
  resolveSheetPosition(drawing, sheet, x, y);

  ProMatrix transform{}, inverse{};
  // The transform is taken from the sheet the host now reports as current; `sheet` remains as the
  // fallback when it reports none.
  int current = sheet;
  ProDrawingCurrentSheetGet(drawing, &current);
  if (!getSheetTransform(drawing, current, transform) || !invertTransform(transform, inverse)) {
    writeLogIndented(format("Can't get the transform of sheet %d", current), LOG_ERROR, 1);
    return;
  }
  const ProPoint3d sheetPoint = {x, y, 0.0};
  ProPoint3d origin{};
  ProPntTrfEval(sheetPoint, inverse, origin);

  ProDwgtable table{};
  const ProError status = ProDwgtableRetrieve(drawing, tableName.c_str(), tablePath, 0, origin,
                                              nullptr, nullptr, &table);
  if (status != PRO_TK_NO_ERROR) {
    writeLogLine(format("Failure while retrieving the table : %d", static_cast<int>(status)), LOG_ERROR);
    return;
  }
  // Asked only after the retrieval, because the table has no segment or sheet before that. The
  // same address serves the info and the move.
  const TableAddress address = addressTable(&table);
  ProDwgtableInfo info{};
  // The depth comes from the retrieved table when its info can be read and otherwise from the
  // computed origin, so the move does not shift the table in z.
  double z = origin[2];
  if (ProDwgtableInfoGet(&table, address.segment, &info) != PRO_TK_NO_ERROR)
    writeLogLine(u"Can't get Table info", LOG_ERROR);
  else
    z = info.origin[2];
  // Only the scale and the shift of each axis are used, which equals the full evaluation above as
  // long as the transform does not rotate. With inverse[0][0] = 2, inverse[3][0] = 5 and x = 10,
  // the target x is 25.
  const ProPoint3d target = {inverse[0][0] * x + inverse[3][0], inverse[1][1] * y + inverse[3][1], z};
  if (ProDwgtableSegMove(&table, address.segment, target, 1) != PRO_TK_NO_ERROR)
    writeLogLine(u"Can't move table segment", LOG_ERROR);
  if (ProDwgtableDisplay(&table) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Table is can't be displayed", LOG_ERROR);
    return;
  }
  markChanged(1);
  writeLogIndented(u"Table is retrieved and displayed", LOG_INFO, 1);
}

// Every table on sheet `sheet` that slot `slot` selects, with where its first segment
// lies; the drawing's table array is freed before the work on them starts.
struct SelectedTable {
  ProDwgtable table;
  TableAddress address;
  ProDwgtableInfo info;
};

// Gathering is kept apart from changing, so that moving or deleting a table cannot disturb the
// host array while it is being walked. The entries are copies and outlive that array. An empty
// list means no match or no readable tables.
std::vector<SelectedTable> selectTables(const XmlElement* action, int slot, ProDrawing drawing,
                                        int sheet) {
  std::vector<SelectedTable> selected;
  ProDwgtable* tables = nullptr;
  if (ProDrawingTablesCollect(drawing, &tables) != PRO_TK_NO_ERROR) return selected;
  int count = 0;
  ProArraySizeGet(tables, &count);
  for (int i = 0; i < count; ++i) {
    const ProDwgtable& table = tables[i];
    const TableAddress address = addressTable(&table);
    // Each table is looked at on its own sheet only: that sheet's format decides
    // whether it is meant and a position counted from the edge is counted from that
    // sheet's edge, never from the edge of another sheet of another size.
    if (address.sheet != sheet) continue;
    ProDwgtableInfo info{};
    if (ProDwgtableInfoGet(&table, address.segment, &info) != PRO_TK_NO_ERROR) continue;
    if (tableSelected(action, slot, drawing, &table, address.sheet, info))
      selected.push_back({table, address, info});
  }
  void* array = tables;
  ProArrayFree(&array);
  return selected;
}

void moveSelectedTable(const XmlElement* action, int slot, ProDrawing drawing, int sheet,
                       const SelectedTable& found) {
  writeLogIndented(u"found a table", LOG_INFO, 1);
  double x = readLeadingNumber(slotAttributeValue(action, u"nposx", slot));
  double y = readLeadingNumber(slotAttributeValue(action, u"nposy", slot));
  writeLogIndented(format("values x: %f, y: %f", x, y), LOG_INFO, 1);
  resolveSheetPosition(drawing, sheet, x, y);
  ProMatrix transform{};
  // The z of the table's present origin is kept; sheetToDrawing fills in only x and y.
  ProPoint3d target = {0.0, 0.0, found.info.origin[2]};
  if (!getSheetTransform(drawing, found.address.sheet, transform) ||
      !sheetToDrawing(transform, x, y, target[0], target[1])) {
    writeLogLine(u"Can't move the table", LOG_ERROR);
    return;
  }
  writeLogIndented(format("set to recalc x: %f, y: %f", target[0], target[1]), LOG_INFO, 1);
  if (ProDwgtableSegMove(&found.table, found.address.segment, target, 1) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't move the table", LOG_ERROR);
    return;
  }
  writeLogIndented(u"Table is moved", LOG_INFO, 1);
  markChanged(1);
}

void deleteSelectedTable(const SelectedTable& found) {
  writeLogIndented(u"found a table", LOG_INFO, 1);
  // The table is taken off the display before it is deleted, while its handle is still valid. The
  // result of the erasure is not used; only the deletion decides whether a change is marked.
  ProDwgtableErase(&found.table);
  if (ProDwgtableDelete(&found.table, 0) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't delete the table", LOG_ERROR);
    return;
  }
  writeLogIndented(u"Table is deleted", LOG_INFO, 1);
  markChanged(1);
}

}  // namespace

int addTable(ActionContext& c) {
  const ProMdl drawing = c.model;
  ProPath workingDirectory{};
  // Noted before anything else, because the table folder is entered below and the session must
  // return to this directory at the end.
  ProDirectoryCurrentGet(workingDirectory);

  std::u16string folder;
  const XmlAttribute* pathAttribute = c.find(u"tablepath");
  if (pathAttribute && !pathAttribute->value.empty() && pathAttribute->value != u"@pro_table_dir@") {
    substitutePath(folder, 260, pathAttribute->value, drawing, u"models");
    writeLogIndented(folder, LOG_INFO, 1);
  } else {
    writeLogIndented(u"Insert from PRO_TABLE_DIR", LOG_INFO, 1);
    ProPath option{};
    if (ProConfigoptionGet(u"PRO_TABLE_DIR", option) == PRO_TK_NO_ERROR) folder = option;
  }
  ProPath folderPath{};
  copyPath(folderPath, folder);
  // A folder that cannot be entered leaves the working directory as the table folder.
  if (ProDirectoryChange(folderPath) != PRO_TK_NO_ERROR && !folder.empty())
    writeLogLine(format("Can't change into the table folder %s", folder), LOG_WARNING);
  ProPath tablePath{};
  // The folder is read back from the host after the change, so the retrieval gets the directory
  // really entered and not the text of the attribute. If the change failed, this is the original
  // working directory.
  ProDirectoryCurrentGet(tablePath);

  if (isDrawing(drawing)) {
    const std::u16string tableName = c.attribute(u"tablename");
    const int sheets = sheetCountOf(drawing);
    int currentSheet = 0;
    if (ProDrawingCurrentSheetGet(drawing, &currentSheet) != PRO_TK_NO_ERROR) currentSheet = 0;
    // Slots are the outer loop here, unlike in moveTable and deleteTable, so one slot is placed on
    // all its sheets before the next slot starts.
    for (int slot = 0; slot < kDrawingSlotCount; ++slot) {
      if (!findSlotAttribute(c.action, u"posx", slot)) continue;
      for (int sheet = 1; sheet <= sheets; ++sheet) {
        if (!sheetFormatPasses(c.action, slot, drawing, sheet, DrawingActionKind::kPlacing)) continue;
        const std::optional<int> choice = readSlotSheet(c.action, slot, drawing, 0, true);
        if (!choice) continue;
        writeLogIndented(format("Check Sheet %d = %d", sheet, *choice), LOG_INFO, 1);
        if (!sheetIsChosen(*choice, sheet, false)) continue;
        placeTable(c.action, slot, drawing, sheet, tableName, tablePath);
      }
    }
    if (currentSheet > 0) ProDrawingCurrentSheetSet(drawing, currentSheet);
  }
  // Stands outside the drawing test, so the directory is put back for a model of another kind too.
  ProDirectoryChange(workingDirectory);
  ProDrawingTablesUpdate(drawing);
  return kActionDone;
}

int moveTable(ActionContext& c) {
  const ProMdl drawing = c.model;
  const int sheets = sheetCountOf(drawing);
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    for (int slot = 0; slot < kDrawingSlotCount; ++slot) {
      // Only slots with a target are worked. The sheet choice is read with other arguments than in
      // deleteTable, so the two conditions are not interchangeable.
      if (!findSlotAttribute(c.action, u"nposx", slot)) continue;
      if (!sheetFormatPasses(c.action, slot, drawing, sheet, DrawingActionKind::kSearching)) continue;
      if (!sheetIsChosen(*readSlotSheet(c.action, slot, drawing, -1, false), sheet, true)) continue;
      // The tables are gathered anew for each slot, so a later slot sees a table where an earlier
      // one has put it. If slot 0 moves a table, slot 1 tests its new position.
      for (const SelectedTable& found : selectTables(c.action, slot, drawing, sheet))
        moveSelectedTable(c.action, slot, drawing, sheet, found);
    }
  }
  return kActionDone;
}

int deleteTable(ActionContext& c) {
  const ProMdl drawing = c.model;
  const int sheets = sheetCountOf(drawing);
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    for (int slot = 0; slot < kDrawingSlotCount; ++slot) {
      // A deletion needs no target, so either a position or a cell text opens the slot. A slot
      // with neither is skipped before the tables are collected.
      if (!findSlotAttribute(c.action, u"posx", slot) && !findSlotAttribute(c.action, u"text", slot))
        continue;
      if (!sheetFormatPasses(c.action, slot, drawing, sheet, DrawingActionKind::kSearching)) continue;
      if (!sheetIsChosen(*readSlotSheet(c.action, slot, drawing, 0, false), sheet, false)) continue;
      // The list belongs to this slot only. The next slot collects from the drawing again and so
      // does not meet the handle of a table deleted here.
      for (const SelectedTable& found : selectTables(c.action, slot, drawing, sheet))
        deleteSelectedTable(found);
    }
  }
  return kActionDone;
}

}  // namespace zam
