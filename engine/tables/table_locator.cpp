/*
 * Turns locator and cell texts into numbers and parts, and tests drawing tables against them. A
 * TableSearch splits and checks its locator once in the constructor; matches() then compares each
 * table either by the text of a search cell or by its origin. The remaining functions wrap toolkit
 * calls, copying returned arrays into vectors and freeing them, so callers own plain values.
 */
#include "engine/tables/table_locator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/sheets.h"

namespace zam {

namespace {

// The leading decimal number of a text as the C library reads it: blanks, a sign,
// digits and, for a number with a point, a point and more digits. What follows is
// ignored; a text without digits reads as 0.
std::string leadingDecimal(std::u16string_view text, bool point) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  std::string out;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) out += static_cast<char>(text[i++]);
  bool digits = false;
  const auto take = [&] {
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
      out += static_cast<char>(text[i]);
      digits = true;
    }
  };
  // `digits` is shared by both runs of take(), so ".5" and "5." count as numbers while "-" or "."
  // alone gives an empty result. For " -12.5mm" the result is "-12.5" with `point` and "-12"
  // without. An exponent isn't taken: "1e3" reads as 1.
  take();
  if (point && i < text.size() && text[i] == u'.') {
    out += '.';
    ++i;
    take();
  }
  return digits ? out : std::string();
}

// ProArrayFree wants the address of a void pointer, hence the local copy. The caller's own pointer
// isn't cleared and must not be used afterwards.
void freeTables(ProDwgtable* tables) {
  void* array = tables;
  if (array) ProArrayFree(&array);
}

}  // namespace

int readDecimalInteger(std::u16string_view text) {
  const std::string number = leadingDecimal(text, false);
  if (number.empty()) return 0;
  // strtoll stops at the long long limits on overflow, so the clamp gets a usable value for any
  // digit count: "3000000000" becomes 2147483647.
  const long long value = std::strtoll(number.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double readDecimalNumber(std::u16string_view text) {
  const std::string number = leadingDecimal(text, true);
  if (number.empty()) return 0.0;
  const double value = std::strtod(number.c_str(), nullptr);
  // A digit run too long for a double comes back from strtod as infinity and is answered as 0.
  return std::isfinite(value) ? value : 0.0;
}

// Both counts include the closing part, so "2::3::ABC" has 3 colon parts and 1 of the other, while
// "10!!20" has 2 and 1. "2::3::A::B" reaches 4 colon parts and has no form.
LocatorForm TableLocator::form() const {
  if (colonCount == 3) return LocatorForm::kColon;
  if (exclamationCount >= 2) return LocatorForm::kExclamation;
  return LocatorForm::kNone;
}

TableLocator splitTableLocator(std::u16string_view text) {
  TableLocator l;
  const size_t n = text.size();
  size_t start = 0;
  // Both counts stay below 4 on entry, which keeps each index into `parts` within its four
  // elements.
  for (size_t i = 0; i < n && l.colonCount < 4 && l.exclamationCount < 4;) {
    // Only a doubled character separates, so a single ":" stays part of the text around it.
    const bool pair = i + 1 < n && text[i] == text[i + 1];
    if (pair && (text[i] == u':' || text[i] == u'!')) {
      int& count = text[i] == u':' ? l.colonCount : l.exclamationCount;
      l.parts[count++] = std::u16string(text.substr(start, i - start));
      i += 2;
      start = i;
      continue;
    }
    // The rest is stored only when the scan lands on the last character. A text ending in a
    // separator jumps past it: "2::3::" leaves 2 colon parts and so no form.
    if (i == n - 1) {
      l.parts[std::max(l.colonCount, l.exclamationCount)] = std::u16string(text.substr(start));
      ++l.colonCount;
      ++l.exclamationCount;
      break;
    }
    ++i;
  }
  return l;
}

CellPosition readCellPosition(std::u16string_view text) {
  CellPosition p;
  const size_t first = text.find(u':');
  p.row = readDecimalInteger(text.substr(0, first));
  if (first == std::u16string_view::npos) return p;
  const std::u16string_view rest = text.substr(first + 1);
  const size_t second = rest.find(u':');
  p.column = readDecimalInteger(rest.substr(0, second));
  if (second != std::u16string_view::npos) p.line = readDecimalInteger(rest.substr(rest.rfind(u':') + 1));
  return p;
}

// A tolerance of 0 accepts nothing, not even an equal value; a tolerance text without digits reads
// as 0 and has the same effect.
bool withinOpenTolerance(double value, double target, double tolerance) {
  return std::fabs(value - target) < tolerance;
}

// The text is cut before it is split, so separators beyond the limit don't count. The cell is only
// checked here, not stored, and it is checked even after a bad locator, so both errors can be
// logged.
TableSearch::TableSearch(std::u16string_view locatorText, const CellPosition& cell)
    : locator_(splitTableLocator(cutText(locatorText, kLocatorChars))) {
  canMatch_ = locator_.form() != LocatorForm::kNone;
  if (!canMatch_) writeLogLine(u"Can't parse line", LOG_ERROR);
  if (cell.row == 0 || cell.column == 0) {
    writeLogLine(u"Can't parse cellcol or cellrow", LOG_ERROR);
    canMatch_ = false;
  }
  // An expression that does not compile would answer "no match" for every table
  // without a word; said once here instead.
  if (canMatch_ && locator_.form() == LocatorForm::kColon && matchName(locator_.parts[2], u"") < 0) {
    writeLogLine(format("The pattern %s is no valid regular expression; it matches no table", locator_.parts[2]),
                 LOG_ERROR);
    canMatch_ = false;
  }
}

bool TableSearch::matches(const ProDwgtable& table) const {
  if (!canMatch_) return false;
  if (locator_.form() == LocatorForm::kColon) {
    // These name the search cell that identifies the table, not the cell position given to the
    // constructor.
    const int row = readDecimalInteger(locator_.parts[0]);
    const int column = readDecimalInteger(locator_.parts[1]);
    if (row == 0 || column == 0) {
      writeLogLine(u"Row and/or Col can't be 0", LOG_ERROR);
      return false;
    }
    writeLogIndented(u"Found a table with colon separated", LOG_INFO, 1);
    const auto lines = readCellLines(table, row, column, kCellTextShown);
    if (!lines) return false;
    std::u16string joined;
    // Lines are joined without a separator, so "AB" and "CD" are matched as "ABCD" and a pattern
    // can span the line break.
    for (const auto& line : *lines) joined += line;
    return matchName(locator_.parts[2], cutText(joined, kSearchCellChars)) == 1;
  }
  writeLogIndented(u"Found a table with ! separated", LOG_INFO, 1);
  ProDwgtableInfo info{};
  if (ProDwgtableInfoGet(&table, 0, &info) != PRO_TK_NO_ERROR) return false;
  const double x = readDecimalNumber(locator_.parts[0]);
  const double y = readDecimalNumber(locator_.parts[1]);
  // "100!!50" accepts origins between 95 and 105 in x and between 45 and 55 in y, limits excluded;
  // "100!!50!!0.5" narrows both to half a unit either side.
  const double tolerance = locator_.exclamationCount >= 3 ? readDecimalNumber(locator_.parts[2]) : kTableOriginTolerance;
  return withinOpenTolerance(info.origin[0], x, tolerance) && withinOpenTolerance(info.origin[1], y, tolerance);
}

std::optional<std::vector<ProDwgtable>> collectDrawingTables(ProDrawing drawing, ProError* status) {
  ProDwgtable* array = nullptr;
  const ProError e = ProDrawingTablesCollect(drawing, &array);
  // The raw code is passed out before the failure return, so the caller can see why there is no
  // list.
  if (status) *status = e;
  if (e != PRO_TK_NO_ERROR) return std::nullopt;
  int count = 0;
  ProArraySizeGet(array, &count);
  std::vector<ProDwgtable> tables(array, array + std::max(count, 0));
  freeTables(array);
  return tables;
}

int tableSheet(const ProDwgtable& table) {
  int sheet = -1;
  if (ProDwgtableSegSheetGet(&table, 0, &sheet) == PRO_TK_NO_ERROR) return sheet;
  if (ProDwgtableSegSheetGet(&table, -1, &sheet) == PRO_TK_NO_ERROR) return sheet;
  return -1;
}

bool isOnCurrentSheet(ProDrawing drawing, int sheet, bool unknownPasses) {
  int current = 0;
  // An unreadable current sheet passes whatever `unknownPasses` says; the flag decides only for a
  // table whose sheet is -1.
  if (ProDrawingCurrentSheetGet(drawing, &current) != PRO_TK_NO_ERROR) return true;
  if (sheet == -1) return unknownPasses;
  return sheet == current;
}

std::optional<std::vector<std::u16string>> readCellLines(const ProDwgtable& table, int row, int column, int mode) {
  ProCharW** lines = nullptr;
  // The toolkit call takes the column before the row, the reverse of this function's parameters.
  if (ProDwgtableCelltextGet(&table, column, row, mode, &lines) != PRO_TK_NO_ERROR) return std::nullopt;
  int count = 0;
  ProArraySizeGet(lines, &count);
  std::vector<std::u16string> out;
  // A null entry becomes an empty string rather than being dropped, so later lines keep their
  // positions.
  for (int i = 0; i < count; ++i) out.emplace_back(lines[i] ? lines[i] : u"");
  ProWstringproarrayFree(lines);
  return out;
}

}  // namespace zam
