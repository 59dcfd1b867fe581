// The model index of sheet-format tables and the temporary table that names the model.
#include "engine/tables/format_tables.h"

#include <climits>

#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/sheets.h"

namespace zam {

namespace {

// The longest text entered into the temporary table's cell.
constexpr size_t kCellLineChars = 99;

// A line as it goes into the log: line feeds written as the two characters "\n", so
// that one cell line stays one log line.
std::u16string loggedLine(std::u16string_view line) {
  std::u16string out;
  for (char16_t ch : line) {
    if (ch == u'\n') out += u"\\n";
    else out += ch;
  }
  return out;
}

bool comesFromFormat(ProDwgtable* table) {
  ProBoolean from = PRO_B_FALSE;
  return ProDwgtableIsFromFormat(table, &from) == PRO_TK_NO_ERROR && from == PRO_B_TRUE;
}

// Reads every cell line of the table raw and hands it to `line`.
template <typename LineAction>
void forEachRawLine(ProDwgtable* table, LineAction line) {
  int rows = 0, columns = 0;
  if (ProDwgtableRowsCount(table, &rows) != PRO_TK_NO_ERROR ||
      ProDwgtableColumnsCount(table, &columns) != PRO_TK_NO_ERROR)
    return;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      ProCharW** lines = nullptr;
      if (ProDwgtableCelltextGet(table, c, r, 2, &lines) != PRO_TK_NO_ERROR || !lines) continue;
      int count = 0;
      ProArraySizeGet(lines, &count);
      for (int i = 0; i < count; ++i)
        if (lines[i]) line(std::u16string_view(lines[i]));
      ProWstringproarrayFree(lines);
    }
  }
}

void logRefusal(std::u16string_view line) {
  writeLogLine(format("More than %d digits or a number beyond range in the format table line '%s': no "
                      "model index",
                      static_cast<int>(kFormatIndexMaxDigits), loggedLine(line)),
               LOG_DEBUG);
}

// Puts one line of text into the cell of the temporary table and reads it back as shown.
std::optional<std::u16string> shownText(const ProDwgtable& table, const std::u16string& text) {
  std::u16string entered = text.substr(0, kCellLineChars);
  void* array = nullptr;
  if (ProArrayAlloc(0, sizeof(ProCharW*), 1, &array) != PRO_TK_NO_ERROR) return std::nullopt;
  ProCharW* line = entered.data();
  const bool added = ProArrayObjectAdd(&array, -1, 1, &line) == PRO_TK_NO_ERROR;
  const bool written = added && ProDwgtableTextEnter(&table, 1, 1, static_cast<ProCharW**>(array)) ==
                                    PRO_TK_NO_ERROR;
  // Only the array is freed: the line is the text's own storage.
  ProArrayFree(&array);
  if (!written) {
    writeLogLine(format("Can't enter '%s' into the temporary table", entered), LOG_ERROR);
    return std::nullopt;
  }
  writeLogIndented(u"table created", LOG_INFO, 1);
  ProCharW** lines = nullptr;
  if (ProDwgtableCelltextGet(&table, 1, 1, 1, &lines) != PRO_TK_NO_ERROR || !lines) {
    writeLogLine(format("Can't read '%s' back from the temporary table", entered), LOG_ERROR);
    return std::nullopt;
  }
  int count = 0;
  ProArraySizeGet(lines, &count);
  std::u16string shown = count > 0 && lines[0] ? std::u16string(lines[0]) : std::u16string();
  ProWstringproarrayFree(lines);
  return shown;
}

}  // namespace

FormatIndexScan scanFormatIndexLine(std::u16string_view line) {
  FormatIndexScan scan;
  int colons = 0;
  long long value = 0;
  for (char16_t ch : line) {
    if (ch == u'}') break;
    if (ch == u':') {
      ++colons;
      continue;
    }
    if (colons < 2) continue;
    if (ch >= u'0' && ch <= u'9') {
      ++scan.digitCount;
      // Once past the limit the number is refused anyway; the value stops growing.
      if (scan.digitCount <= kFormatIndexMaxDigits && value <= INT_MAX) value = value * 10 + (ch - u'0');
    } else {
      colons = 0;
    }
  }
  if (scan.digitCount == 0) return scan;
  if (scan.digitCount > kFormatIndexMaxDigits || value > INT_MAX) scan.refused = true;
  else scan.index = static_cast<int>(value);
  return scan;
}

void ModelIndexRecord::add(int n) {
  if (index == -1 || index == n) index = n;
  else ++conflicts;
}

ModelIndexRecord& formatModelIndex() {
  static ModelIndexRecord record;
  return record;
}

ModelIndexRecord& sheetFormatModelIndex() {
  static ModelIndexRecord record;
  return record;
}

ProError findFormatModelIndex(ProDwgtable* table, ProError, ProAppData) {
  if (!comesFromFormat(table)) return PRO_TK_NO_ERROR;
  forEachRawLine(table, [](std::u16string_view line) {
    const FormatIndexScan scan = scanFormatIndexLine(line);
    if (scan.refused) logRefusal(line);
    if (scan.index) formatModelIndex().add(*scan.index);
  });
  return PRO_TK_NO_ERROR;
}

ProError findSheetFormatModelIndex(ProDwgtable* table, ProError, ProAppData) {
  int current = 0, sheet = 0;
  if (ProDrawingCurrentSheetGet(table->owner, &current) != PRO_TK_NO_ERROR ||
      ProDwgtableSegSheetGet(table, 0, &sheet) != PRO_TK_NO_ERROR || sheet != current ||
      !comesFromFormat(table))
    return PRO_TK_NO_ERROR;
  forEachRawLine(table, [](std::u16string_view line) {
    const FormatIndexScan scan = scanFormatIndexLine(line);
    const std::u16string logged = loggedLine(line);
    // One line per digit collected, as far as a number can reach.
    for (size_t i = 0; i < scan.digitCount && i < kFormatIndexMaxDigits; ++i)
      writeLogIndented(logged, LOG_INFO, 1);
    if (scan.refused) logRefusal(line);
    if (!scan.index) return;
    writeLogIndented(format("Number : %d", *scan.index), LOG_INFO, 1);
    sheetFormatModelIndex().add(*scan.index);
  });
  return PRO_TK_NO_ERROR;
}

std::optional<DrawingModelReference> resolveDrawingModelIndex(ProDrawing drawing, int index) {
  ProDwgtabledata data = nullptr;
  ProDwgtable table{};
  bool made = ProDwgtabledataAlloc(&data) == PRO_TK_NO_ERROR;
  if (made) {
    const double width = 10.0, height = 1.0;
    const int justification = 0;
    made = ProDwgtabledataSizetypeSet(data, 0) == PRO_TK_NO_ERROR &&
           ProDwgtabledataColumnsSet(data, 1, &width, &justification) == PRO_TK_NO_ERROR &&
           ProDwgtabledataRowsSet(data, 1, &height) == PRO_TK_NO_ERROR &&
           ProDrawingTableCreate(drawing, data, 0, &table) == PRO_TK_NO_ERROR;
    ProDwgtabledataFree(data);
  }
  if (!made) {
    writeLogIndented(u"table creation failure", LOG_INFO, 1);
    return std::nullopt;
  }
  std::optional<DrawingModelReference> found;
  const std::optional<std::u16string> name = shownText(table, format("&model_name:%d", index));
  const std::optional<std::u16string> type = name ? shownText(table, format("&type:%d", index)) : std::nullopt;
  if (name && type) {
    writeLogIndented(*name, LOG_INFO, 1);
    writeLogIndented(*type, LOG_INFO, 1);
    found = DrawingModelReference{*name, *type};
  }
  // The table is the action's own scaffolding: it never stays in the drawing.
  if (ProDwgtableDelete(&table, 0) != PRO_TK_NO_ERROR)
    writeLogLine(u"Can't delete the temporary table", LOG_ERROR);
  return found;
}

}  // namespace zam
