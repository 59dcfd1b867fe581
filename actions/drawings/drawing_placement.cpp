/*
 * Turns the text attributes of a numbered slot into sheet choices and positions, and tests drawing
 * items against them. Callers first filter sheets by format and number, then read a position,
 * resolve negative values against the sheet size and map between sheet and drawing coordinates.
 * The position test chains these steps and compares in sheet coordinates. One shared search state
 * carries the current sheet, slot and mode to the toolkit's visit callbacks.
 */
#include "actions/drawings/drawing_placement.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "actions/drawings/transforms.h"
#include "foundation/text/name_pattern.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/drawings/drawing.h"
#include "toolkit/session/session.h"
#include "toolkit/drawings/sheets.h"

namespace zam {

namespace {

// Besides the space this accepts U+0009 to U+000D, which takes in tab, line feed and carriage
// return.
bool isBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The leading number's characters as ASCII: blanks skipped, sign, digits, and for
// floating-point numbers a fraction and an exponent that has digits.
std::string leadingNumberText(std::u16string_view text, bool floating) {
  // Stops at the first character that does not fit, so " -12.5e+3mm" gives "-12.5e3" with
  // `floating` set and "-12" without it.
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  std::string out;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) out += static_cast<char>(text[i++]);
  const auto digits = [&] {
    size_t n = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
      out += static_cast<char>(text[i++]);
      ++n;
    }
    return n;
  };
  // Counts digits on both sides of the point: ".5" is a number, while "." or a sign alone ends as
  // an empty text.
  size_t count = digits();
  if (floating) {
    if (i < text.size() && text[i] == u'.') {
      out += '.';
      ++i;
      count += digits();
    }
    // The exponent is taken only when a digit follows it, so "7e" and "7em" read as 7. A plus sign
    // in it is left out, as it changes nothing.
    if (count > 0 && i + 1 < text.size() && (text[i] == u'e' || text[i] == u'E')) {
      size_t j = i + 1;
      if (text[j] == u'+' || text[j] == u'-') ++j;
      if (j < text.size() && text[j] >= u'0' && text[j] <= u'9') {
        out += 'e';
        if (text[i + 1] == u'-') out += '-';
        i = j;
        digits();
      }
    }
  }
  return count > 0 ? out : std::string();
}

}  // namespace

int sheetCountOf(ProDrawing drawing) {
  int sheets = 0;
  if (ProDrawingSheetsCount(drawing, &sheets) != PRO_TK_NO_ERROR) return 0;
  return sheets;
}

std::u16string slotAttributeName(std::u16string_view stem, int slot) {
  return std::u16string(stem) + u"_" + fromUtf8(std::to_string(slot));
}

// Null when the slot lacks the attribute. An attribute that is present but empty is still
// returned, which slotAttributeGiven tells apart.
const XmlAttribute* findSlotAttribute(const XmlElement* action, std::u16string_view stem, int slot) {
  return getAttribute(action, slotAttributeName(stem, slot));
}

bool slotAttributeGiven(const XmlElement* action, std::u16string_view stem, int slot) {
  const XmlAttribute* a = findSlotAttribute(action, stem, slot);
  return a && !a->value.empty();
}

std::u16string slotAttributeValue(const XmlElement* action, std::u16string_view stem, int slot) {
  const XmlAttribute* a = findSlotAttribute(action, stem, slot);
  return a ? a->value : std::u16string();
}

// A value such as "1e999" overflows to infinity and is answered with 0.
double readLeadingNumber(std::u16string_view text) {
  const std::string number = leadingNumberText(text, true);
  if (number.empty()) return 0.0;
  const double value = std::strtod(number.c_str(), nullptr);
  // A number too large for a double is no position on any sheet.
  return std::isfinite(value) ? value : 0.0;
}

// Reads whole digits only, so "3.7" gives 3. strtoll itself stops at the long long limits, so even
// longer numbers end up clamped: "3000000000" gives 2147483647.
int readLeadingInteger(std::u16string_view text) {
  const std::string number = leadingNumberText(text, false);
  if (number.empty()) return 0;
  const long long value = std::strtoll(number.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::u16string sheetFormatName(ProDrawing drawing, int sheet) {
  ProMdl format = nullptr;
  ProName name{};
  // A failure in either call ends in "no_format", and filters are matched against that text like
  // against a real name.
  if (ProDrawingFormatGet(drawing, sheet, &format) != PRO_TK_NO_ERROR ||
      ProMdlNameGet(format, name) != PRO_TK_NO_ERROR)
    return u"no_format";
  return std::u16string(name);
}

bool sheetFormatPasses(const XmlElement* action, int slot, ProDrawing drawing, int sheet,
                       DrawingActionKind kind) {
  const std::u16string formatName = sheetFormatName(drawing, sheet);
  writeLogIndented(format(kind == DrawingActionKind::kPlacing ? "The format of page %d is %s."
                                                              : "The format of page %d is %s",
                          sheet, formatName),
                   LOG_INFO, 1);
  const XmlAttribute* filter = findSlotAttribute(action, u"fn", slot);
  // Without a filter, moving and deleting accept the sheet, while placing refuses it.
  if (!filter) return kind == DrawingActionKind::kSearching;
  return filter->value.empty() || matchName(filter->value, formatName) == 1;
}

std::optional<int> readSlotSheet(const XmlElement* action, int slot, ProMdl model,
                                 int defaultSheet, bool substitute) {
  const XmlAttribute* a = findSlotAttribute(action, u"sheet", slot);
  if (!a || a->value.empty()) return defaultSheet;
  // Text without a leading number reads as 0, not as the default sheet.
  if (!substitute) return readLeadingInteger(a->value);
  std::u16string value;
  // Both the return code and the failure text are checked; otherwise that text would go on to be
  // read as a sheet number.
  if (substitutePlaceholders(value, 260, a->value, model) != 0 || value == kSubstitutionFailure)
    return std::nullopt;
  return readLeadingInteger(value);
}

bool sheetIsChosen(int choice, int sheet, bool allSheetsOnlyForMinusOne) {
  if (choice == -1) return true;
  // With the flag set, 0 falls through to the comparison and matches no sheet, as sheets count
  // from 1.
  if (choice == 0 && !allSheetsOnlyForMinusOne) return true;
  return choice == sheet;
}

// On a sheet 420 wide, x = -20 becomes 400, while a y of 10 stays. The two axes are handled
// separately.
void resolveSheetPosition(ProDrawing drawing, int sheet, double& x, double& y) {
  if (x >= 0 && y >= 0) return;
  ProDrawingSheetInfo info{};
  if (ProDrawingSheetInfoGet(drawing, sheet, &info) != PRO_TK_NO_ERROR) return;
  if (x < 0) x += info.width;
  if (y < 0) y += info.height;
}

bool getSheetTransform(ProDrawing drawing, int sheet, ProMatrix transform) {
  return ProDrawingSheetTrfGet(drawing, sheet, transform) == PRO_TK_NO_ERROR;
}

// Undoes drawingToSheet for a transform of scale and shift. With scale 0.5 and shift 10, the
// inverse has 2 and -20, so sheet x = 60 gives 100. The outputs stay untouched when there is no
// inverse.
bool sheetToDrawing(const ProMatrix transform, double x, double y, double& outX, double& outY) {
  ProMatrix inverse{};
  if (!invertTransform(transform, inverse)) return false;
  outX = inverse[0][0] * x + inverse[3][0];
  outY = inverse[1][1] * y + inverse[3][1];
  return true;
}

// With scale 0.5 and shift 10, drawing x = 100 gives 60. Terms off the diagonal are ignored, so a
// rotation would not be followed.
void drawingToSheet(const ProMatrix transform, double x, double y, double& outX, double& outY) {
  outX = transform[0][0] * x + transform[3][0];
  outY = transform[1][1] * y + transform[3][1];
}

// Each axis is tested on its own, so the area is a square: an offset of 5 in both directions still
// matches, 5.1 in one does not.
bool withinPositionTolerance(double x, double y, double wantedX, double wantedY) {
  return std::fabs(x - wantedX) <= kPositionTolerance && std::fabs(y - wantedY) <= kPositionTolerance;
}

bool itemMatchesPosition(const XmlElement* action, int slot, ProDrawing drawing, int itemSheet,
                         const ProPoint3d location, LocationLog log) {
  // posx alone decides whether a position is given; an absent posy reads as 0.
  if (!slotAttributeGiven(action, u"posx", slot)) return false;
  ProMatrix transform{};
  if (!getSheetTransform(drawing, itemSheet, transform)) return false;
  if (log == LocationLog::kTable)
    writeLogIndented(format("x: %f, y: %f", location[0], location[1]), LOG_INFO, 1);
  else
    writeLogIndented(format("x: %f, y: %f, m1:%f, m2:%f", location[0], location[1], transform[0][0],
                            transform[1][1]),
                     LOG_INFO, 1);
  double x = 0, y = 0;
  // The item is brought to sheet coordinates, not the wanted point to drawing ones, so the
  // tolerance means the same at every drawing scale.
  drawingToSheet(transform, location[0], location[1], x, y);
  writeLogIndented(format("recalc x: %f, y: %f", x, y), LOG_INFO, 1);
  double wantedX = readLeadingNumber(slotAttributeValue(action, u"posx", slot));
  double wantedY = readLeadingNumber(slotAttributeValue(action, u"posy", slot));
  resolveSheetPosition(drawing, itemSheet, wantedX, wantedY);
  return withinPositionTolerance(x, y, wantedX, wantedY);
}

// A single instance shared by all callers. A search started from inside a visit would overwrite
// what the outer visit still reads.
DrawingSearchState& drawingSearchState() {
  static DrawingSearchState state;
  return state;
}

std::optional<std::u16string> symbolDefinitionName(ProDtlsymdef* symdef) {
  ProDtlsymdefdata data = nullptr;
  if (ProDtlsymdefDataGet(symdef, &data) != PRO_TK_NO_ERROR) return std::nullopt;
  ProName name{};
  // The result is kept so that the data is freed on both paths; the name already lies in the local
  // buffer by then.
  const bool read = ProDtlsymdefdataNameGet(data, name) == PRO_TK_NO_ERROR;
  ProDtlsymdefdataFree(data);
  if (!read) return std::nullopt;
  return std::u16string(name);
}

}  // namespace zam
