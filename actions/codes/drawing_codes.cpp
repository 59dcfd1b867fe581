// setQRCode, setDMCode and createPDF417Barcode: the text is encoded first, and only a code
// that exists replaces the drawing's definition of that name.
#include "actions/codes/drawing_codes.h"

#include <dmtx.h>
#include <qrencode.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/drawings/transforms.h"
#include "actions/codes/pdf417/pdf417.h"
#include "actions/drawings/drawing_placement.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/codepage.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/detail_entities.h"
#include "toolkit/drawings/detail_symbols.h"
#include "toolkit/drawings/drawing_views.h"
#include "toolkit/features/geometry.h"
#include "toolkit/session/session.h"
#include "toolkit/drawings/sheets.h"

namespace zam {

namespace {

// Draws a QR, Data Matrix or PDF417 code into a drawing as a symbol definition made of short thick
// lines, one per dark module. Each action checks its attributes, builds the text, encodes it and
// turns the result into CodeModule positions in sheet coordinates. drawIfSheet then reads the
// current sheet and calls drawCodeSymbol, which replaces the definition of that name and adds the
// lines through drawModule. CodeSheet carries the sheet's inverse transform and scale through
// these steps, CodeDrawing the name, sizes and colour.
constexpr size_t kNameCapacity = 260;
constexpr size_t kNameChars = 31;
// The eclevel that leaves the choice to the encoder: with 9 createPDF417Barcode neither sets
// kPdf417UseErrorLevel nor hands over a level.
constexpr int kPdf417LevelByEncoder = 9;

// Removes every definition whose name matches without regard to case. The handles are collected
// beforehand, so deleting one does not shift the others; a definition whose name cannot be read is
// left alone.
void deleteDefinitionsNamed(ProDrawing drawing, std::u16string_view name) {
  ProDtlsymdef* symdefs = nullptr;
  if (ProDrawingDtlsymdefsCollect(drawing, &symdefs) != PRO_TK_NO_ERROR) return;
  int count = 0;
  ProArraySizeGet(symdefs, &count);
  for (int i = 0; i < count; ++i)
    if (const auto n = symbolDefinitionName(&symdefs[i]); n && sys::equalsIgnoreCase(*n, name))
      ProDtlsymdefDelete(&symdefs[i]);
  freeArray(symdefs);
}

// A module is one upright line whose width fills the square: at (4, 6) with a size of 2 it runs
// from (4, 6) to (4, 8) and is 2 wide on the sheet. A failure is logged and ends this module only;
// the caller goes on with the next.
void drawModule(ProDrawing drawing, ProDtlsymdef symdef, const CodeSheet& sheet, ProView background,
                const CodeDrawing& d, double lineWidth, const CodeModule& m) {
  ProDtlentitydata data = nullptr;
  if (ProDtlentitydataAlloc(drawing, &data) != PRO_TK_NO_ERROR) {
    writeLogLine(u"1", LOG_ERROR);
    return;
  }
  ProPoint3d from = {m.x, m.y, 0.0};
  ProPoint3d to = {m.x, m.y + d.pixelSize, 0.0};
  // Modules are laid out in sheet coordinates, while the entity needs the drawing's own, so both
  // ends go through the inverse transform.
  ProPntTrfEval(from, sheet.inverse, from);
  ProPntTrfEval(to, sheet.inverse, to);
  ProCurvedata* curve = nullptr;
  if (ProCurvedataAlloc(&curve) != PRO_TK_NO_ERROR || ProLinedataInit(from, to, curve) != PRO_TK_NO_ERROR) {
    writeLogLine(u"2", LOG_ERROR);
  } else if (ProDtlentitydataCurveSet(data, curve) != PRO_TK_NO_ERROR) {
    writeLogLine(u"3", LOG_ERROR);
  } else {
    ProDtlentitydataConstructionSet(data, PRO_B_FALSE);
    ProDtlentitydataViewSet(data, background);
    // The colour number is used only with the type method. The PDF417 code asks for the default
    // method and leaves the value zeroed.
    ProColor colour{};
    colour.method = d.colourMethod;
    if (d.colourMethod == PRO_COLOR_METHOD_TYPE) colour.value.type = d.colour;
    ProDtlentitydataColorSet(data, &colour);
    ProDtlentitydataWidthSet(data, lineWidth);
    ProDtlentity entity{};
    if (const ProError status = ProDtlentityCreate(drawing, symdef, data, &entity); status != PRO_TK_NO_ERROR)
      writeLogLine(format("Err: %d", static_cast<int>(status)), LOG_ERROR);
  }
  // Reached by the failed branches too; the curve is null when its allocation gave nothing.
  if (curve) ProCurvedataFree(curve);
  ProDtlentitydataFree(data);
}

std::u16string actionType(const ActionContext& c) { return std::u16string(c.attribute(u"type")); }

// The definition name from `symname`: a name the host can hold, checked before the old
// definition goes.
std::optional<std::u16string> codeSymbolName(const ActionContext& c, bool substitute) {
  // With `substitute` the placeholders in symname are replaced first, as for the QR and Data
  // Matrix symbols; the PDF417 action takes the attribute literally. The capacity of 260 is far
  // above the 31 allowed, so a result of 40 characters still reaches the length test below and is
  // refused there.
  std::u16string name(c.attribute(u"symname"));
  if (substitute && substitutePlaceholders(name, kNameCapacity, c.attribute(u"symname"), c.model) != 0) {
    writeLogLine(u"There happened a failure inside the variable replacement. Please check your used variables",
                 LOG_ERROR);
    return std::nullopt;
  }
  // The name is later set as the path of the definition, where a slash or backslash would be read
  // as a separator.
  if (name.empty() || name.size() > kNameChars || name.find_first_of(u"/\\") != std::u16string::npos) {
    writeLogLine(format("%s: the symbol name \"%s\" is no name of at most 31 characters", actionType(c), name),
                 LOG_ERROR);
    return std::nullopt;
  }
  return name;
}

std::optional<int> codeColour(const ActionContext& c) {
  const int colour = readLeadingInteger(c.attribute(u"color"));
  if (colour < 0 || colour > 15) {
    writeLogLine(format("%s: the colour number %d is not from 0 to 15", actionType(c), colour), LOG_ERROR);
    return std::nullopt;
  }
  return colour;
}

bool drawingGiven(const ActionContext& c) {
  if (isDrawing(c.model)) return true;
  writeLogLine(format("%s works on drawings only", actionType(c)), LOG_ERROR);
  return false;
}

// The shared frame of the three actions once the code exists: a sheet to draw on, then
// the definition replaced.
void drawIfSheet(ActionContext& c, CodeDrawing& d, const std::vector<CodeModule>& modules) {
  CodeSheet sheet;
  // Without a usable sheet the function ends here, before drawCodeSymbol deletes the old
  // definition.
  if (!readCodeSheet(c.model, d.action, sheet)) return;
  drawCodeSymbol(c.model, sheet, d, modules);
}

}  // namespace

// Module size from `pixelsize`: a size of 0 or below would draw nothing visible, or
// lines pointing down.
std::optional<double> codePixelSize(const ActionContext& c) {
  const double size = readLeadingNumber(c.attribute(u"pixelsize"));
  // Written as a negated comparison so that NaN is refused along with 0 and negative sizes;
  // infinity needs the second test. The dot matrix actions use the same check for the spacing of
  // their points.
  if (!(size > 0.0) || !std::isfinite(size)) {
    writeLogLine(format("%s: the module size pixelsize \"%s\" is no number above 0", actionType(c),
                        std::u16string(c.attribute(u"pixelsize"))),
                 LOG_ERROR);
    return std::nullopt;
  }
  return size;
}

// Fills the whole CodeSheet or returns false after logging; `action` only names the caller in the
// message. After false the sheet may be partly filled and must not be used.
bool readCodeSheet(ProDrawing drawing, const char16_t* action, CodeSheet& sheet) {
  if (ProDrawingCurrentSheetGet(drawing, &sheet.sheet) != PRO_TK_NO_ERROR) {
    writeLogLine(format("%s: the drawing has no current sheet", action), LOG_ERROR);
    return false;
  }
  if (ProDrawingSheetTrfGet(drawing, sheet.sheet, sheet.transform) != PRO_TK_NO_ERROR ||
      !invertTransform(sheet.transform, sheet.inverse)) {
    writeLogLine(format("%s: the transform of sheet %d cannot be read or inverted", action, sheet.sheet), LOG_ERROR);
    return false;
  }
  // The scale of the sheet: the length of its first axis. It is the first element for a
  // sheet that is not turned, and stays above 0 for one that is.
  sheet.scale = std::hypot(sheet.transform[0][0], sheet.transform[0][1], sheet.transform[0][2]);
  return true;
}

// Expects a finished module list and a sheet filled by readCodeSheet, because the old definition
// is deleted in the first step. It has to go before the new one is created under the same name.
void drawCodeSymbol(ProDrawing drawing, const CodeSheet& sheet, const CodeDrawing& d,
                    const std::vector<CodeModule>& modules) {
  deleteDefinitionsNamed(drawing, d.name);
  // The line ends are scaled by the inverse transform, but the width is a plain number and has to
  // be converted here. On a sheet with scale 0.5 a width of 2 becomes 4.
  const double lineWidth = d.lineWidth / sheet.scale;
  ProDtlsymdefdata data = nullptr;
  ProDtlsymdef symdef = nullptr;
  if (ProDtlsymdefdataAlloc(drawing, &data) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Symdef creation failure", LOG_ERROR);
    return;
  }
  // The definition is created only if its name could be set. The data is freed right afterwards in
  // either case, since only the handle symdef is needed for the lines.
  const bool created = ProDtlsymdefdataPathSet(data, d.name.c_str()) == PRO_TK_NO_ERROR &&
                       ProDtlsymdefCreate(drawing, data, &symdef) == PRO_TK_NO_ERROR;
  ProDtlsymdefdataFree(data);
  if (!created) {
    writeLogLine(u"Symdef creation failure", LOG_ERROR);
    return;
  }
  ProView background = nullptr;
  ProDrawingBackgroundViewGet(drawing, sheet.sheet, &background);
  for (const CodeModule& m : modules) drawModule(drawing, symdef, sheet, background, d, lineWidth, m);
  writeLogIndented(format("Symbol definition %s holds %d lines", d.name, static_cast<int>(modules.size())),
                   LOG_INFO, 1);
  markChanged(1);
  ProWindowRepaint(-1);
  ProDrawingtreeRefresh(-1);
}

int setQRCode(ActionContext& c) {
  if (!drawingGiven(c)) return kActionDone;
  // Name, size and colour are all read before any of them ends the action, so that each wrong one
  // is logged.
  const std::optional<std::u16string> name = codeSymbolName(c, true);
  const std::optional<double> size = codePixelSize(c);
  const std::optional<int> colour = codeColour(c);
  const int level = readLeadingInteger(c.attribute(u"eclevel"));
  if (level < QR_ECLEVEL_L || level > QR_ECLEVEL_H) {
    writeLogLine(format("setQRCode: the error correction level %d is not from 0 to 3", level), LOG_ERROR);
    return kActionDone;
  }
  if (!name || !size || !colour) return kActionDone;
  std::string text;
  switch (buildCodeText(c.action, c.model, text)) {
    case CodeTextStatus::kSubstitutionFailed: return kActionVersionMismatch;
    case CodeTextStatus::kRefused: return kActionDone;
    case CodeTextStatus::kBuilt: break;
  }
  // The list's 3 stays 3, while its 4 is passed to the library as 5.
  int hint = readLeadingInteger(c.attribute(u"encoding"));
  // The mode numbers of the list skip the library's internal structure mode.
  if (hint > 3) hint += 1;
  const int caseSensitive = readLeadingInteger(c.attribute(u"casesensitive")) != 0 ? 1 : 0;
  // The owner frees the code on every return. Encoding comes before drawIfSheet, which is why a
  // text without a code can leave the existing symbol alone.
  const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeString(text.c_str(), 0, static_cast<QRecLevel>(level), static_cast<QRencodeMode>(hint),
                          caseSensitive),
      QRcode_free);
  if (!code) {
    writeLogLine(format("setQRCode: the text gives no QR code (mode %d, level %d); the symbol %s is unchanged",
                        hint, level, *name),
                 LOG_ERROR);
    return kActionDone;
  }
  // The size is given twice, as line length and as line width, so neighbouring dark modules join
  // without a gap.
  CodeDrawing d{u"setQRCode", *name, *size, *size, PRO_COLOR_METHOD_TYPE, *colour};
  drawIfSheet(c, d, qrCodeModules(code->width, code->data, *size));
  return kActionDone;
}

int setDMCode(ActionContext& c) {
  if (!drawingGiven(c)) return kActionDone;
  const std::optional<std::u16string> name = codeSymbolName(c, true);
  const std::optional<double> size = codePixelSize(c);
  const std::optional<int> colour = codeColour(c);
  if (!name || !size || !colour) return kActionDone;
  DmtxEncode* encoder = dmtxEncodeCreate();
  if (!encoder) return kActionDone;
  // Covers the early returns for a failed text as well, since the encoder is created before the
  // text is built.
  const std::unique_ptr<DmtxEncode, void (*)(DmtxEncode*)> owned(encoder, [](DmtxEncode* e) {
    dmtxEncodeDestroy(&e);
  });
  std::string text;
  switch (buildCodeText(c.action, c.model, text)) {
    case CodeTextStatus::kSubstitutionFailed: return kActionVersionMismatch;
    case CodeTextStatus::kRefused: return kActionDone;
    case CodeTextStatus::kBuilt: break;
  }
  // The tilde stands for FNC1; the flip puts the image's first row at the bottom.
  dmtxEncodeSetProp(encoder, DmtxPropFnc1, '~');
  dmtxEncodeSetProp(encoder, DmtxPropImageFlip, DmtxFlipY);
  std::vector<unsigned char> input(text.begin(), text.end());
  if (dmtxEncodeDataMatrix(encoder, static_cast<int>(input.size()), input.data()) != DmtxPass || !encoder->image) {
    writeLogLine(format("setDMCode: the text gives no Data Matrix code; the symbol %s is unchanged", *name),
                 LOG_ERROR);
    return kActionDone;
  }
  const int width = dmtxImageGetProp(encoder->image, DmtxPropWidth);
  const int height = dmtxImageGetProp(encoder->image, DmtxPropHeight);
  const int bytesPerPixel = dmtxImageGetProp(encoder->image, DmtxPropBytesPerPixel);
  // Copies the whole image. The cast makes the product a size_t from its first factor on: 70 x 70
  // pixels of 3 bytes give 14700 bytes.
  const std::vector<unsigned char> pixels(
      encoder->image->pxl, encoder->image->pxl + static_cast<size_t>(width) * height * bytesPerPixel);
  CodeDrawing d{u"setDMCode", *name, *size, *size, PRO_COLOR_METHOD_TYPE, *colour};
  drawIfSheet(c, d, dataMatrixModules(pixels.data(), width, height, bytesPerPixel, *size));
  return kActionDone;
}

// Follows the order of the other two actions, but takes no colour, and its bitmap is released by
// hand: each return after encodePdf417 needs freePdf417Bitmap first.
int createPDF417Barcode(ActionContext& c) {
  if (!drawingGiven(c)) return kActionDone;
  const std::optional<std::u16string> name = codeSymbolName(c, false);
  const std::optional<double> size = codePixelSize(c);
  if (!name || !size) return kActionDone;
  const double slim = c.find(u"pixelslim") ? readLeadingNumber(c.attribute(u"pixelslim")) : 0.0;
  // Lines of no width or less would be refused by the host one by one.
  if (!(slim >= 0.0) || !(slim < *size)) {
    writeLogLine(format("createPDF417Barcode: pixelslim %f is not from 0 up to the module size %f", slim, *size),
                 LOG_ERROR);
    return kActionDone;
  }
  const int level = readLeadingInteger(c.attribute(u"eclevel"));
  std::string text;
  switch (buildCodeText(c.action, c.model, text)) {
    case CodeTextStatus::kSubstitutionFailed: return kActionVersionMismatch;
    case CodeTextStatus::kRefused: return kActionDone;
    case CodeTextStatus::kBuilt: break;
  }
  Pdf417Encoding e;
  initPdf417Encoding(e);
  // The encoding only points into the string, so `text` must stay alive and unchanged until
  // encodePdf417 has returned.
  e.text = text.data();
  e.textLength = static_cast<int>(text.size());
  // pdf417Modules takes a cleared bit as dark, so this option and that test belong together;
  // changing only one would draw the light modules instead.
  e.options = kPdf417Invert;
  if (level != kPdf417LevelByEncoder) {
    e.options |= kPdf417UseErrorLevel;
    e.errorLevel = level;
  }
  encodePdf417(e);
  if (e.errorCode != kPdf417Ok) {
    freePdf417Bitmap(e);
    writeLogLine(u"Can't create the Barcode", LOG_ERROR);
    return kActionDone;
  }
  // The encoder takes a level below 0 as 0 and one above the highest the text leaves
  // room for as that highest level; the user learns which level the code got.
  if (level != kPdf417LevelByEncoder && (level < 0 || level > 8))
    writeLogLine(format("createPDF417Barcode: the error level %d was changed to %d", level, e.errorLevel),
                 LOG_WARNING);
  CodeDrawing d{u"createPDF417Barcode", *name, *size, *size - slim, PRO_COLOR_METHOD_DEFAULT, 0};
  drawIfSheet(c, d, pdf417Modules(e.bitmap.get(), e.bitmapLength, e.bitColumns, *size));
  // Allowed only now, because pdf417Modules reads the bitmap while building its list; the list
  // itself holds plain coordinates.
  freePdf417Bitmap(e);
  return kActionDone;
}

}  // namespace zam
