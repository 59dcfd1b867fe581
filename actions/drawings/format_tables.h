// The drawing-side services of the model actions that swap a sheet's format and change
// how drawing views show their models: deleting the tables a sheet format brought, and
// the view visit that replaces display styles.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/readers/xml_reader.h"
#include "toolkit/drawings/drawing_tables.h"
#include "toolkit/drawings/drawing_views.h"
#include "toolkit/types.h"

namespace zam {

// The longest NamePattern a cell-form table description may carry; a longer one is
// refused whole, never cut into another pattern.
constexpr size_t kFormatTablePatternChars = 80;

// A table description from `tab_%d`: "x:y[:t]" (position, tolerance default 5.0; with
// more colons the number after the last one is the tolerance) or, when the value holds no
// colon, "c!!r!!pattern" (a cell and the NamePattern its lines must match).
struct FormatTableDescription {
  enum class Kind { kPosition, kCell } kind = Kind::kPosition;
  double x = 0, y = 0, tolerance = 5.0;
  int column = 0, row = 0;
  std::u16string pattern;
  bool patternTooLong = false;  // a cell form whose pattern is refused: it fits no table
};
// nullopt: the text is no description.
std::optional<FormatTableDescription> readFormatTableDescription(std::u16string_view text);

// Mode 1 (before the new format is added to `sheet`): the format tables of the sheet that
// do not fit `tab_<index>` are deleted, all of them when the action has no such
// attribute. Any other mode (after): the format tables that fit it are deleted.
void deleteFormatTables(const XmlElement* action, ProDrawing drawing, int sheet, int index, int mode);

// View visit action (ProDrawingViewVisit) with the action element of
// replaceViewModelDisplay as data: views whose style `from` selects get the style `to`
// gives. Answers 0.
ProError replaceViewDisplayVisit(ProDrawing drawing, ProView view, ProError status, ProAppData action);

// The display codes of `from` ("0" any, "1" to "6") and `to` ("0" to "5"), and the names
// of the styles in log lines.
std::u16string_view displayStyleName(int style);
std::optional<int> styleOfToCode(std::u16string_view code);
bool fromCodeSelects(std::u16string_view code, int style);

}  // namespace zam
