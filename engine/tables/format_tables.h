// Which drawing model the tables of a sheet format refer to. A format table names a model
// by its index in the drawing ("&model_name:2", read raw as "{0:@...:2}"); the scan finds
// that index in every cell line, the two table visits gather it into their records, and
// a temporary one-cell table turns an index back into the model's name and type text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/drawings/drawing_tables.h"
#include "toolkit/types.h"

namespace zam {

// A longer run of digits in one line is no index: it is refused whole rather than cut
// into another number.
constexpr size_t kFormatIndexMaxDigits = 31;

// What the scan of one line found. Colons are counted; once two have been seen, digits
// are collected and any other character sets the count back to 0 (digits collected so
// far stay); a '}' ends the scan.
struct FormatIndexScan {
  size_t digitCount = 0;        // digits collected, also beyond the limit
  std::optional<int> index;     // the digits as a number, when there were some and it fits
  bool refused = false;         // digits, but too many or beyond the int range
};
FormatIndexScan scanFormatIndexLine(std::u16string_view line);

// The index the format tables name and how many other indexes they named. A caller
// resets the record, starts its visit and then reads it: one model is meant when
// `single()`.
struct ModelIndexRecord {
  int index = -1;
  int conflicts = 0;
  void reset() {
    index = -1;
    conflicts = 0;
  }
  bool single() const { return conflicts == 0 && index != -1; }
  // The same index again confirms it, another one counts as a conflict.
  void add(int n);
};

// FormatModelIndex: filled by findFormatModelIndex.
ModelIndexRecord& formatModelIndex();
// SheetFormatModelIndex: filled by findSheetFormatModelIndex.
ModelIndexRecord& sheetFormatModelIndex();

// Table visit actions (ProDrawingTableVisit); both answer 0, so the visit goes on. Only
// tables that came with the sheet format are read, each cell line raw (mode 2).
// findFormatModelIndex reads such a table wherever it lies (a caller that wants one sheet
// filters or works sheet by sheet); findSheetFormatModelIndex only those on the current
// sheet of their drawing, and logs what it collects.
ProError findFormatModelIndex(ProDwgtable* table, ProError status, ProAppData data);
ProError findSheetFormatModelIndex(ProDwgtable* table, ProError status, ProAppData data);

// The name and type text of drawing model `index` (from 1) as the host shows
// "&model_name:N" and "&type:N", read through a temporary one-cell table that is deleted
// on every road once it was made. nullopt when the table cannot be made, written or read
// (logged).
struct DrawingModelReference {
  std::u16string name;
  std::u16string type;
};
std::optional<DrawingModelReference> resolveDrawingModelIndex(ProDrawing drawing, int index);

}  // namespace zam
