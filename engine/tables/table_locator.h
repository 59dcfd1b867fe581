// How an action names a drawing table and a cell of it: a locator, either the text a
// search cell holds ("row::column::pattern") or the table's origin ("x!!y" or
// "x!!y!!tolerance"), and a cell position ("row:column" or "row:column:line"). The
// parameter actions and the table-cell report share the split, the readings and the
// search, so that one locator finds the same table in both.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/drawings/drawing_tables.h"
#include "toolkit/types.h"

namespace zam {

// What of a locator and of a search cell's text is looked at; longer texts are cut.
constexpr size_t kLocatorChars = 259;
constexpr size_t kSearchCellChars = 779;
// Half the width of the open interval around the locator's x and y in which a table's
// origin must lie. Unlike the inclusive kPositionTolerance of the placing actions, a
// table exactly this far away is not found.
constexpr double kTableOriginTolerance = 5.0;

// The cell text modes of ProDwgtableCelltextGet.
constexpr int kCellTextShown = 1;
constexpr int kCellTextFull = 2;

enum class LocatorForm { kNone, kColon, kExclamation };

struct TableLocator {
  // Parts by number; a later part of the same number replaces an earlier one.
  std::array<std::u16string, 4> parts;
  int colonCount = 0;
  int exclamationCount = 0;
  // Colon form for exactly three colon parts, else the "!!" form for at least two "!!"
  // parts, else none.
  LocatorForm form() const;
};

// Scans from the left: each "::" closes the part numbered by the colon parts so far,
// each "!!" the part numbered by the "!!" parts so far; the last character closes the
// rest as the part numbered by the greater count, and both counts grow. The scan ends
// once a count reaches 4.
TableLocator splitTableLocator(std::u16string_view text);

// The row before the first ":", the column after it, the line after a further ":" (a
// later ":" replaces it); each the leading decimal number of its text, 0 without one.
struct CellPosition {
  int row = 0;
  int column = 0;
  int line = 0;
};
CellPosition readCellPosition(std::u16string_view text);

// The leading decimal number of a text (blanks and a sign allowed, what follows
// ignored); 0 for a text without digits. Integers beyond the int range are held to it.
int readDecimalInteger(std::u16string_view text);
double readDecimalNumber(std::u16string_view text);

// |value - target| < tolerance: the comparison of table origins, never inclusive.
bool withinOpenTolerance(double value, double target, double tolerance);

// One locator and cell position, checked once and then tried on every table.
class TableSearch {
 public:
  // Logs "Can't parse line" for a locator of neither form, "Can't parse cellcol or
  // cellrow" for a row or column of 0, and a pattern that is no valid regular
  // expression; each of them makes the search match no table.
  TableSearch(std::u16string_view locatorText, const CellPosition& cell);
  const TableLocator& locator() const { return locator_; }
  bool canMatch() const { return canMatch_; }
  // Whether the table is the one the locator means; logs which form is tried.
  bool matches(const ProDwgtable& table) const;

 private:
  TableLocator locator_;
  bool canMatch_ = false;
};

// The drawing's tables in collection order; nullopt when they cannot be collected
// (a drawing without tables included).
std::optional<std::vector<ProDwgtable>> collectDrawingTables(ProDrawing drawing, ProError* status = nullptr);
// The table's sheet: that of its first segment, else of the whole table; -1 unknown.
int tableSheet(const ProDwgtable& table);
// Whether a table on `sheet` lies on the drawing's current sheet. A sheet that cannot
// be read on either side passes when `unknownPasses`.
bool isOnCurrentSheet(ProDrawing drawing, int sheet, bool unknownPasses);
// A cell's lines (row and column from 1); nullopt when they cannot be read.
std::optional<std::vector<std::u16string>> readCellLines(const ProDwgtable& table, int row, int column, int mode);

}  // namespace zam
