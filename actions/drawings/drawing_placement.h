// Where a drawing action places an item and which existing items it means: numbered
// attribute slots (`posx_0` ... `posx_99`), the sheet-format filter, the sheet choice,
// positions measured back from the sheet's right or top edge, the mapping between sheet
// and drawing coordinates, and the search by position and by text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/readers/xml_reader.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/detail_symbols.h"
#include "toolkit/features/geometry.h"
#include "toolkit/types.h"

namespace zam {

constexpr int kDrawingSlotCount = 100;

// The drawing's sheets; 0 when they cannot be counted.
int sheetCountOf(ProDrawing drawing);
// Frees a toolkit array; a null one is left alone.
template <typename T>
void freeArray(T* array) {
  void* a = array;
  if (a) ProArrayFree(&a);
}

// How far (sheet units, inclusive) an item may lie from the position a slot gives and
// still be the item meant.
constexpr double kPositionTolerance = 5.0;

// "posx_7" for ("posx", 7).
std::u16string slotAttributeName(std::u16string_view stem, int slot);
const XmlAttribute* findSlotAttribute(const XmlElement* action, std::u16string_view stem, int slot);
// Present and not empty.
bool slotAttributeGiven(const XmlElement* action, std::u16string_view stem, int slot);
// The value, or an empty text for an absent attribute.
std::u16string slotAttributeValue(const XmlElement* action, std::u16string_view stem, int slot);

// Numbers in slot attributes are the leading decimal number of the text (blanks
// skipped); a text without one gives 0. Integers beyond the int range are clamped.
double readLeadingNumber(std::u16string_view text);
int readLeadingInteger(std::u16string_view text);

// Placing actions log and filter slightly differently from the moving and deleting ones.
enum class DrawingActionKind { kPlacing, kSearching };

// The name of the sheet's format, "no_format" when the sheet has none.
std::u16string sheetFormatName(ProDrawing drawing, int sheet);
// Logs the sheet's format and answers whether the slot's `fn_%d` lets the sheet pass: an
// empty value or a matching NamePattern; for searching actions also an absent one.
bool sheetFormatPasses(const XmlElement* action, int slot, ProDrawing drawing, int sheet,
                       DrawingActionKind kind);

// The slot's sheet number: `sheet_%d` when given and not empty (placeholders substituted
// first when `substitute`), else `defaultSheet`. nullopt when the substitution failed: a
// sheet number that could not be worked out chooses no sheet, never every sheet.
std::optional<int> readSlotSheet(const XmlElement* action, int slot, ProMdl model,
                                 int defaultSheet, bool substitute);
// Whether sheet `sheet` is worked for the chosen number: every sheet for 0 and -1 (for -1
// only when `allSheetsOnlyForMinusOne`), else only the sheet of that number.
bool sheetIsChosen(int choice, int sheet, bool allSheetsOnlyForMinusOne);

// Adds the sheet's width to a negative x and its height to a negative y; a sheet whose
// size cannot be read leaves them as they are.
void resolveSheetPosition(ProDrawing drawing, int sheet, double& x, double& y);

// The transform of a sheet from drawing to sheet coordinates; false when unreadable.
bool getSheetTransform(ProDrawing drawing, int sheet, ProMatrix transform);
// Drawing coordinates of a sheet point through the scale and translation of the
// inverse transform. False when the transform has no inverse.
bool sheetToDrawing(const ProMatrix transform, double x, double y, double& outX, double& outY);
// Sheet coordinates of a drawing point through the scale and translation of the transform.
void drawingToSheet(const ProMatrix transform, double x, double y, double& outX, double& outY);

bool withinPositionTolerance(double x, double y, double wantedX, double wantedY);

// How an item's location is logged before the match.
enum class LocationLog { kTable, kAnnotation };

// Whether an item at `location` (drawing coordinates) on sheet `itemSheet` lies where the
// slot's `posx_%d`/`posy_%d` point (negative values measured from the edges of the item's
// own sheet). False when `posx_%d` is absent or empty, or the sheet's transform cannot
// be read.
bool itemMatchesPosition(const XmlElement* action, int slot, ProDrawing drawing, int itemSheet,
                         const ProPoint3d location, LocationLog log);

// The search state that the visits of symbol instances and notes read: the handler sets
// it right before every visit it starts.
struct DrawingSearchState {
  ProDrawing drawing = nullptr;
  int sheet = 0;
  int slot = 0;
  int mode = 0;  // kSearchMove, kSearchDelete, kSearchChangeGroup
};
constexpr int kSearchMove = 0;
constexpr int kSearchDelete = 1;
constexpr int kSearchChangeGroup = 2;

DrawingSearchState& drawingSearchState();

// A symbol definition's name; nullopt when its data cannot be read.
std::optional<std::u16string> symbolDefinitionName(ProDtlsymdef* symdef);

}  // namespace zam
