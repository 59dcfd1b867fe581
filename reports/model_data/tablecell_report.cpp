// reportTablecell: up to 100 columns, each the text of one cell of the drawing tables a
// locator finds (engine/tables/table_locator.h), several tables' texts one after the other.
#include <string>

#include "engine/frame/action_frame.h"
#include "engine/tables/table_locator.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "foundation/text/text_replace.h"
#include "reports/csv/report_frame.h"

namespace zam {

namespace {

// Slots run from 0 to 99, and an incomplete slot is skipped without ending the loop.
constexpr int kTablecellSlots = 100;
// Applies to the search text and the cell position; the title is not cut.
constexpr size_t kAttributeChars = 259;

// Builds the attribute name of one slot: "cell0" and 7 give "cell0_7".
std::u16string slotName(std::string_view stem, int i) { return format("%s_%d", fromUtf8(stem), i); }

// Read once per action and shared by all its slots. The first four steer collectCellText; the last
// two are applied by reportTablecell to the finished text.
struct TablecellSwitches {
  bool onlyOnCurrentSheet = false;
  bool sheetPrefix = false;
  bool asText = false;
  bool onlyFirstTable = false;
  bool noLineBreaks = false;
  bool quoteReplace = false;
};

// The text of the cell in every table the search finds; nullopt when the drawing's
// tables cannot be collected.
std::optional<std::u16string> collectCellText(ProDrawing drawing, const TableSearch& search,
                                              const CellPosition& cell, const TablecellSwitches& on) {
  const auto tables = collectDrawingTables(drawing);
  if (!tables) return std::nullopt;
  std::u16string text;
  for (const ProDwgtable& table : *tables) {
    const int sheet = tableSheet(table);
    // Sheet and search are both tested before anything is written, so with onlyFirstTable the loop
    // stops at the first table that passes both.
    if (on.onlyOnCurrentSheet && !isOnCurrentSheet(drawing, sheet, false)) continue;
    if (!search.matches(table)) continue;
    // On sheet 2 this writes "2: ", with a line break after it under asText. It comes before the
    // read, so it stays even when the cell gives no lines.
    if (on.sheetPrefix) text += format("%d: ", sheet) + (on.asText ? u"\n" : u"");
    if (const auto lines = readCellLines(table, cell.row, cell.column, on.asText ? kCellTextShown : kCellTextFull))
      for (const auto& line : *lines) text += line + u"\n";
    if (on.onlyFirstTable) break;
  }
  // Empty text is still a result: when no table matches, the column is added with an empty cell.
  // Only nullopt leaves the column out.
  return text;
}

}  // namespace

int reportTablecell(ActionContext& c, CsvReport& report) {
  TablecellSwitches on;
  on.onlyOnCurrentSheet = isSwitchOn(c.action, u"onlyOnCurrentSheet");
  on.sheetPrefix = isSwitchOn(c.action, u"ss");
  on.asText = isSwitchOn(c.action, u"asText");
  on.onlyFirstTable = isSwitchOn(c.action, u"onlyfirsttable");
  on.noLineBreaks = isSwitchOn(c.action, u"nolinebreaks");
  on.quoteReplace = isSwitchOn(c.action, u"quoterepl");
  for (int i = 0; i < kTablecellSlots; ++i) {
    const std::u16string searchText = cutText(getAttributeValue(c.action, slotName("cell0", i)), kAttributeChars);
    const std::u16string cellText = cutText(getAttributeValue(c.action, slotName("cell1", i)), kAttributeChars);
    if (searchText.empty() || cellText.empty()) continue;
    const CellPosition cell = readCellPosition(cellText);
    const TableSearch search(searchText, cell);
    auto text = collectCellText(c.model, search, cell, on);
    if (!text) continue;
    // Breaks are removed without a blank in their place, so the lines "A" and "B" become "AB".
    if (on.noLineBreaks) replaceAllInString(*text, u"\n", u"");
    if (on.quoteReplace) replaceAllInString(*text, u"\"", u"''");
    std::u16string title(getAttributeValue(c.action, slotName("cell2", i)));
    if (title.empty()) title = searchText + u"--" + cellText;
    // The key carries the slot number, so slot 3 stays "reportTablecell-3" even when slot 2 is
    // empty.
    addReportColumn(report, format("reportTablecell-%d", i), title, *text);
  }
  return kActionDone;
}

}  // namespace zam
