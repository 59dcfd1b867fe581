// Deleting the tables a sheet format brought, around the swap of a sheet's format.
#include "actions/drawings/format_tables.h"

#include <cmath>

#include "actions/drawings/drawing_placement.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/session/core.h"

namespace zam {

namespace {

// Whether every line of the cell, read in `mode`, matches the pattern. A cell that cannot
// be read, or holds no line, does not fit: only a table that shows what the description
// asks for fits it.
bool cellLinesMatch(ProDwgtable& table, const FormatTableDescription& d, int mode) {
  // `lines` stays null unless the call fills it. Once filled, it must reach the free below, so a
  // new early return would have to free it as well.
  ProCharW** lines = nullptr;
  if (ProDwgtableCelltextGet(&table, d.column, d.row, mode, &lines) != PRO_TK_NO_ERROR || !lines)
    return false;
  int count = 0;
  ProArraySizeGet(lines, &count);
  bool all = count > 0;
  // Only an answer of 1 is a match; anything else, such as the -1 of an invalid expression, counts
  // as a mismatch. The loop stops at the first line that fails, and a null line fails too.
  for (int i = 0; i < count && all; ++i) all = lines[i] && matchName(d.pattern, lines[i]) == 1;
  ProWstringproarrayFree(lines);
  return all;
}

bool tableDiffers(ProDwgtable& table, const FormatTableDescription& d, const ProDwgtableInfo& info) {
  // The axes are compared separately, so the accepted area is a square around x and y, its border
  // included. With "100:50" and the default 5.0, an origin of (104, 55) fits, since 4 and 5 are
  // not above 5.0, while (105.5, 50) differs.
  if (d.kind == FormatTableDescription::Kind::kPosition)
    return std::fabs(info.origin[0] - d.x) > d.tolerance || std::fabs(info.origin[1] - d.y) > d.tolerance;
  // Counted as differing, a refused pattern lets mode 1 of deleteFormatTables delete the table and
  // makes the other modes keep it.
  if (d.patternTooLong) return true;
  // The shown text first; a table fits only when its stored text matches as well.
  return !cellLinesMatch(table, d, 1) || !cellLinesMatch(table, d, 2);
}

void deleteTable(ProDwgtable& table) {
  if (ProDwgtableDelete(&table, 0) != PRO_TK_NO_ERROR)
    writeLogLine(u"Can't delete the format table", LOG_ERROR);
}

}  // namespace

std::optional<FormatTableDescription> readFormatTableDescription(std::u16string_view text) {
  FormatTableDescription d;
  // The colon decides the form before "!!" is looked for, so a cell pattern cannot contain one.
  // "10:20:3" gives x 10, y 20 and tolerance 3; y is read from "20:3", of which only the leading
  // number counts.
  const size_t colon = text.find(u':');
  if (colon != std::u16string_view::npos) {
    d.x = readLeadingNumber(text.substr(0, colon));
    d.y = readLeadingNumber(text.substr(colon + 1));
    const size_t last = text.rfind(u':');
    if (last != colon) d.tolerance = readLeadingNumber(text.substr(last + 1));
    return d;
  }
  const size_t first = text.find(u"!!");
  const size_t second = first == std::u16string_view::npos ? first : text.find(u"!!", first + 2);
  if (second == std::u16string_view::npos) return std::nullopt;
  d.kind = FormatTableDescription::Kind::kCell;
  d.column = readLeadingInteger(text.substr(0, first));
  // In "2!!3!!AB*" the separators start at 1 and 4: the row is the 4 - 1 - 2 = 1 character at 3,
  // and the pattern is everything from 6 on, further "!!" included.
  d.row = readLeadingInteger(text.substr(first + 2, second - first - 2));
  const std::u16string_view pattern = text.substr(second + 2);
  if (pattern.size() > kFormatTablePatternChars) {
    d.patternTooLong = true;
    writeLogLine(format("The table pattern '%s' is longer than %d characters and matches no table",
                        std::u16string(pattern), static_cast<int>(kFormatTablePatternChars)),
                 LOG_DEBUG);
  } else {
    d.pattern = std::u16string(pattern);
  }
  return d;
}

void deleteFormatTables(const XmlElement* action, ProDrawing drawing, int sheet, int index, int mode) {
  ProDwgtable* tables = nullptr;
  if (ProDrawingTablesCollect(drawing, &tables) != PRO_TK_NO_ERROR) return;
  int count = 0;
  ProArraySizeGet(tables, &count);
  const XmlAttribute* given = getAttribute(action, format("tab_%d", index));
  // A text that is no description ends as nullopt, just like an absent attribute, so mode 1 then
  // deletes the sheet's format tables without comparing them.
  const std::optional<FormatTableDescription> description =
      given ? readFormatTableDescription(getAttributeValue(action, format("tab_%d", index))) : std::nullopt;

  for (int i = 0; i < count; ++i) {
    ProDwgtable& table = tables[i];
    writeLogLine(u"table found", LOG_DEBUG);
    int segment = 0, tableSheet = 0;
    if (ProDwgtableSegSheetGet(&table, segment, &tableSheet) != PRO_TK_NO_ERROR) {
      // `segment` keeps the value that answered, because the origin below has to be read from the
      // same segment.
      segment = -1;
      if (ProDwgtableSegSheetGet(&table, segment, &tableSheet) != PRO_TK_NO_ERROR) continue;
    }
    if (tableSheet != sheet) continue;
    writeLogLine(u"on same side", LOG_DEBUG);
    ProBoolean fromFormat = PRO_B_FALSE;
    // A failed query keeps the table: only a clear yes makes it a candidate for deletion.
    if (ProDwgtableIsFromFormat(&table, &fromFormat) != PRO_TK_NO_ERROR || fromFormat != PRO_B_TRUE) continue;
    writeLogLine(u"from format", LOG_DEBUG);
    ProDwgtableInfo info{};
    // Without its origin a table can be neither compared nor logged; it stays.
    if (ProDwgtableInfoGet(&table, segment, &info) != PRO_TK_NO_ERROR) {
      writeLogLine(u"Can't read the format table's position", LOG_ERROR);
      continue;
    }
    const double ox = info.origin[0], oy = info.origin[1];

    if (mode == 1 && !description) {
      writeLogIndented(format("delete table found with x => %f ; y => %f", ox, oy), LOG_INFO, 2);
      deleteTable(table);
      continue;
    }
    if (!description) continue;
    const bool differs = tableDiffers(table, *description, info);
    if (mode == 1) {
      if (differs) {
        writeLogIndented(format("delete table found with x => %f = %f ; y => %f = %f", description->x, ox,
                                description->y, oy),
                         LOG_INFO, 2);
        deleteTable(table);
      } else {
        writeLogIndented(format("table found with x => %f = %f ; y => %f = %f (not deleted)", description->x,
                                ox, description->y, oy),
                         LOG_INFO, 2);
      }
    } else if (!differs) {
      deleteTable(table);
    }
  }
  freeArray(tables);
}

}  // namespace zam
