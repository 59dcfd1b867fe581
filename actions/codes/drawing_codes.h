// setQRCode, setDMCode and createPDF417Barcode: a text turned into a two-dimensional
// code and drawn as a symbol definition of the drawing, one line entity per dark module.
// What the three share is here, apart from the host calls, so that the text and the
// geometry can be checked on their own.
#pragma once

#include <string>
#include <vector>

#include <optional>

#include "engine/frame/action_frame.h"
#include "foundation/readers/xml_reader.h"
#include "toolkit/types.h"

namespace zam {

// The lower end of a dark module's line in sheet units; the line runs up one module.
struct CodeModule {
  double x;
  double y;
  bool operator==(const CodeModule&) const = default;
};

enum class CodeTextStatus {
  kBuilt,
  // A part's placeholders could not be substituted (logged): the action answers 1.
  kSubstitutionFailed,
  // `valuec` is no count of parts (logged): nothing is drawn.
  kRefused,
};

// The parts `value0` .. `value<valuec - 1>` after their placeholders, as UTF-8, joined by
// single line feeds. The text grows as needed, however long the parts are.
CodeTextStatus buildCodeText(const XmlElement* action, ProMdl model, std::string& text);

// The module size from `pixelsize`; a size that is no number above 0 is an error line
// naming the action, and no size.
std::optional<double> codePixelSize(const ActionContext& c);

// Modules of a QR code: `width` x `width` bytes in rows from the top, bit 0 dark.
std::vector<CodeModule> qrCodeModules(int width, const unsigned char* data, double pixelSize);
// Modules of a Data Matrix image (`width` x `height` pixels of `bytesPerPixel` bytes, a
// module 5 pixels wide), sampled every 5 pixels; a pixel whose first byte is 0 is dark.
// An image whose sides are no multiples of 5 gives none.
std::vector<CodeModule> dataMatrixModules(const unsigned char* pixels, int width, int height, int bytesPerPixel,
                                          double pixelSize);
// Modules of an inverted PDF417 bitmap (rows of ceil(bitColumns / 8) bytes, 0 bits are
// bars): the first row is drawn lowest.
std::vector<CodeModule> pdf417Modules(const unsigned char* bitmap, int length, int bitColumns, double pixelSize);

// How the modules are drawn.
struct CodeDrawing {
  const char16_t* action;     // the action's type, for the log lines
  std::u16string name;        // of the symbol definition
  double pixelSize = 0.0;     // module size in sheet units
  double lineWidth = 0.0;     // in sheet units, before the sheet's scale
  int colourMethod = 0;       // 0 default, 1 colour number
  int colour = 0;
};

// The current sheet of the drawing and the drawing coordinates of the modules, checked
// before anything in the drawing changes; false (logged) when they cannot be had.
struct CodeSheet {
  int sheet = 0;
  double transform[4][4] = {};
  double inverse[4][4] = {};
  double scale = 1.0;
};
bool readCodeSheet(ProDrawing drawing, const char16_t* action, CodeSheet& sheet);

// Replaces every definition named `d.name` (without case) by a new one holding the
// modules' lines. Logs what fails.
void drawCodeSymbol(ProDrawing drawing, const CodeSheet& sheet, const CodeDrawing& d,
                    const std::vector<CodeModule>& modules);

}  // namespace zam
