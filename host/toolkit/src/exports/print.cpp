// The host's print pipeline: its one printer, "TIFF", writes each page as a picture.
#include <cmath>

#include "internal/paper.h"
#include "internal/toolkit.h"
#include "output.h"
#include "picture.h"
#include "toolkit/exports/print.h"

using host::session;

namespace {

constexpr int kMostDots = 10000;
const char16_t kTiffPrinter[] = u"TIFF";

// "name.tiff" prints its first page into "name_1.tiff"; a name without the extension
// gets it.
std::string firstPageOf(const std::string& file) {
  for (const char* extension : {".tiff", ".tif"}) {
    const size_t n = std::char_traits<char>::length(extension);
    if (file.size() > n &&
        sys::equalsCaseless(std::string_view(file).substr(file.size() - n), extension))
      return file.substr(0, file.size() - n) + "_1" + file.substr(file.size() - n);
  }
  return file + "_1.tiff";
}

std::u16string_view boundedText(const ProCharW* buffer, size_t capacity) {
  size_t n = 0;
  while (n + 1 < capacity && buffer[n]) ++n;
  return std::u16string_view(buffer, n);
}

bool zeroOrOne(int v) { return v == 0 || v == 1; }

}  // namespace

extern "C" {

ProError ProPrintPrinterOptionsGet(const ProCharW* printerType, ProPrintPrinterOpts* options) {
  HOST_CALL("ProPrintPrinterOptionsGet");
  if (!printerType || !options) return PRO_TK_BAD_INPUTS;
  if (!sys::equalsCaseless(host::wideView(printerType), kTiffPrinter)) return PRO_TK_E_NOT_FOUND;
  *options = ProPrintPrinterOpts{};
  host::copyWide(options->type, kTiffPrinter, 32);
  options->colorMode = PRO_PRINT_COLOR;
  options->paper = ProPrintPaper{PRO_PAPER_A4, 0, 0};
  options->dotsPerInch = 100;
  return PRO_TK_NO_ERROR;
}

ProError ProPrintMdlOptionsGet(ProMdl model, ProPrintMdlOpts* options) {
  HOST_CALL("ProPrintMdlOptionsGet");
  if (!host::modelOf(model) || !options) return PRO_TK_BAD_INPUTS;
  *options = ProPrintMdlOpts{model, 1, 0};
  return PRO_TK_NO_ERROR;
}

ProError ProPrintPlacementOptionsGet(ProPrintPlacementOpts* options) {
  HOST_CALL("ProPrintPlacementOptionsGet");
  if (!options) return PRO_TK_BAD_INPUTS;
  *options = ProPrintPlacementOpts{1.0, 0.0, 0.0};
  return PRO_TK_NO_ERROR;
}

ProError ProPrintExecute(int windowId, const ProPrintPrinterOpts* printer,
                         const ProPrintMdlOpts* model, const ProPrintPlacementOpts* placement) {
  HOST_CALL("ProPrintExecute");
  bool windowExists = false;
  for (const auto& w : session().windows) windowExists = windowExists || w.id == windowId;
  if (!windowExists || !printer || !model || !placement) return PRO_TK_BAD_INPUTS;
  host::Model* m = host::modelOf(model->model);
  if (!m) return PRO_TK_BAD_INPUTS;
  // The records are the caller's: their texts are read within their capacity, even
  // when a caller forgot the terminator.
  const std::u16string_view type = boundedText(printer->type, 32);
  if (!sys::equalsCaseless(type, kTiffPrinter)) return PRO_TK_BAD_INPUTS;
  const std::u16string_view fileName = boundedText(printer->fileName, 260);
  if (fileName.empty()) return PRO_TK_BAD_INPUTS;
  if ((printer->colorMode != PRO_PRINT_MONOCHROME && printer->colorMode != PRO_PRINT_COLOR) ||
      !zeroOrOne(printer->rotate) || !zeroOrOne(printer->mirror) ||
      !(printer->dotsPerInch >= 50 && printer->dotsPerInch <= 600) ||
      !(model->lineWeight >= 1 && model->lineWeight <= 4) || !zeroOrOne(model->hiddenEdges) ||
      !std::isfinite(placement->scale) || !(placement->scale > 0 && placement->scale <= 10) ||
      !std::isfinite(placement->offsetX) || !std::isfinite(placement->offsetY))
    return PRO_TK_BAD_INPUTS;
  const host::PaperSize* paper = host::paperOf(printer->paper.size);
  if (!paper) return PRO_TK_BAD_INPUTS;
  double inchesWide = paper->width, inchesHigh = paper->height;
  if (paper->code == PRO_PAPER_VARIABLE) {
    inchesWide = printer->paper.width;
    inchesHigh = printer->paper.height;
  }
  if (!std::isfinite(inchesWide) || !std::isfinite(inchesHigh) || !(inchesWide > 0) ||
      !(inchesHigh > 0))
    return PRO_TK_BAD_INPUTS;
  if (printer->rotate) std::swap(inchesWide, inchesHigh);
  const double dotsWide = std::round(inchesWide * printer->dotsPerInch);
  const double dotsHigh = std::round(inchesHigh * printer->dotsPerInch);
  if (dotsWide < 1 || dotsHigh < 1 || dotsWide > kMostDots || dotsHigh > kMostDots)
    return PRO_TK_BAD_INPUTS;
  const auto outline = host::outlineOf(*m);
  if (!outline) return PRO_TK_GENERAL_ERROR;

  const bool grey = printer->colorMode == PRO_PRINT_MONOCHROME;
  host::PictureStyle style;
  style.background = host::Rgb{1, 1, 1};
  style.edges = grey ? host::Rgb{0, 0, 0} : host::Rgb{0, 0, 0.6};
  style.lineWidth = model->lineWeight;
  style.hiddenEdges = model->hiddenEdges != 0;
  style.mirror = printer->mirror != 0;
  style.scale = placement->scale;
  style.offsetX = placement->offsetX * printer->dotsPerInch;
  style.offsetY = placement->offsetY * printer->dotsPerInch;
  const std::string bytes =
      host::tiffOf(host::drawPicture(outline, static_cast<int>(dotsWide),
                                     static_cast<int>(dotsHigh), style),
                   grey, printer->dotsPerInch);
  if (bytes.empty()) return PRO_TK_GENERAL_ERROR;
  const std::string file = firstPageOf(sys::utf16ToUtf8(fileName));
  if (const ProError status = host::writeExportFile(file, bytes)) return status;
  host::recordExport("ProPrintExecute", *m, file,
                     {{"format", "TIFF"},
                      {"printer", sys::utf16ToUtf8(type)},
                      {"window", windowId},
                      {"fileName", sys::utf16ToUtf8(fileName)},
                      {"colorMode", printer->colorMode},
                      {"rotate", printer->rotate},
                      {"mirror", printer->mirror},
                      {"paper", {{"size", static_cast<int>(printer->paper.size)},
                                 {"width", inchesWide},
                                 {"height", inchesHigh}}},
                      {"dotsPerInch", printer->dotsPerInch},
                      {"pixels", {static_cast<int>(dotsWide), static_cast<int>(dotsHigh)}},
                      {"lineWeight", model->lineWeight},
                      {"hiddenEdges", model->hiddenEdges},
                      {"scale", placement->scale},
                      {"offset", {placement->offsetX, placement->offsetY}}});
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
