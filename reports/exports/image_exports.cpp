/*
 * Writes a picture of a model, either a JPEG raster of its window or a TIFF sent through the
 * printer. Both exporters build the target path, ask whether an existing file stays, pick a
 * window, set skip_small_surfaces to "NO" around the write and restore it afterwards. They return
 * kActionDone on every way out, so a failure is told through finishExport and not by the return
 * value. Nothing is restored by a destructor: a new return between a change of a host setting and
 * its restore would leave the setting changed for the session.
 */
#include "reports/exports/image_exports.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "reports/exports/export_frame.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr const char16_t* kSkipSmallSurfaces = u"skip_small_surfaces";

// The comparison is exact, so "TRUE" or "1" counts as false.
bool isTrue(const XmlElement* action, std::u16string_view name) {
  return getAttributeValue(action, name) == u"true";
}

// Hundredths of an inch, read as a decimal number; what is no number reads as 0,
// which the picture output refuses.
double inchesOf(const XmlElement* action, std::u16string_view name) {
  // "850" gives 8.5. strtod stops at the first character that does not belong to a number, so
  // "850mm" gives 8.5 as well.
  return std::strtod(toUtf8(getAttributeValue(action, name)).c_str(), nullptr) / 100.0;
}

bool endsWithIgnoringCase(std::u16string_view text, std::u16string_view end) {
  // Without this test the iterator computed below would lie before the start of a shorter text.
  if (text.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char16_t a, char16_t b) {
                      auto lower = [](char16_t c) {
                        // Only A to Z are folded; other letters have to match exactly.
                        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
                      };
                      return lower(a) == lower(b);
                    });
}

// The printer and model values of a print mode.
struct PrintMode {
  // Goes into colorMode of the printer options, while `model` goes into hiddenEdges of the model
  // options.
  int printer;
  int model;
};

PrintMode printModeOf(const std::u16string& value) {
  // "1" and "3" give the same pair. "2" differs from the fallback only in the model value, 1
  // instead of 0.
  if (value == u"1" || value == u"3") return {PRO_PRINT_MONOCHROME, 0};
  if (value == u"2") return {PRO_PRINT_COLOR, 1};
  return {PRO_PRINT_COLOR, 0};
}

}  // namespace

SkippedSurfaces showSmallSurfaces(bool markFailures) {
  SkippedSurfaces state;
  ProPath value{};
  // The old text has to be read before the option is set below, or "NO" itself would be saved.
  state.read = ProConfigoptionGet(kSkipSmallSurfaces, value) == PRO_TK_NO_ERROR;
  if (state.read) state.saved = value;
  else if (markFailures) writeLogIndented(u"m1", LOG_INFO, 1);
  // A failure here does not stop the export; at most it leaves a marker in the log.
  if (ProConfigoptSet(kSkipSmallSurfaces, u"NO") != PRO_TK_NO_ERROR && markFailures)
    writeLogIndented(u"m2", LOG_INFO, 1);
  return state;
}

void restoreSmallSurfaces(const SkippedSurfaces& state) {
  ProConfigoptSet(kSkipSmallSurfaces, state.saved.c_str());
}

int windowOfModel(ProMdl model) {
  int window = -1;
  if (ProMdlWindowGet(model, &window) == PRO_TK_NO_ERROR) return window;
  ProName name{};
  ProMdlType type = PRO_MDL_UNUSED;
  // The new window is created by name and type, so both must be known before the call; the first
  // failure falls through to the current window.
  if (ProMdlNameGet(model, name) == PRO_TK_NO_ERROR &&
      ProMdlTypeGet(model, &type) == PRO_TK_NO_ERROR &&
      ProObjectwindowMdlnameCreate(name, type, &window) == PRO_TK_NO_ERROR)
    return window;
  // The last resort may be a window that shows another model.
  if (ProWindowCurrentGet(&window) == PRO_TK_NO_ERROR) return window;
  return -1;
}

std::u16string firstPageOf(std::u16string_view path) {
  // The same rule as the printer's: the page number goes before a TIFF extension.
  for (std::u16string_view extension : {u".tiff", u".tif"}) {
    // The extension keeps its spelling: "out/a.TIF" becomes "out/a_1.TIF". A name without either
    // extension, such as "out/a", becomes "out/a_1.tiff".
    if (endsWithIgnoringCase(path, extension)) {
      const size_t stem = path.size() - extension.size();
      return std::u16string(path.substr(0, stem)) + u"_1" + std::u16string(path.substr(stem));
    }
  }
  return std::u16string(path) + u"_1.tiff";
}

int exportjpg(ActionContext& c) {
  const auto path = buildExportPath(c.action, c.model, u"exportname", u".jpg", {u".jpg"});
  if (!path) return kActionDone;
  writeLogIndented(*path, LOG_INFO, 1);

  // -1 is neither of the two boolean values and means the scheme was not touched, so restoreScheme
  // does nothing.
  ProBoolean savedScheme = -1;
  if (isTrue(c.action, u"colorscheme")) {
    ProBoolean on = PRO_B_FALSE;
    if (ProColormapAlternateschemeGet(&on) == PRO_TK_NO_ERROR) {
      savedScheme = on;
      ProColormapAlternateschemeSet(PRO_B_TRUE);
      const ProColormap white{1.0, 1.0, 1.0};
      ProColormapSet(6, &white);
    }
  }
  // Has to run on every way out from here on, because the scheme may already be switched.
  auto restoreScheme = [&] {
    if (savedScheme != -1) ProColormapAlternateschemeSet(savedScheme);
  };
  if (keepsExistingFile(c.action, *path, OverwriteRule::kOnlyWhenTrue)) {
    restoreScheme();
    return kActionDone;
  }

  const int window = windowOfModel(c.model);
  const double height = inchesOf(c.action, u"height");
  const double width = inchesOf(c.action, u"width");
  const SkippedSurfaces surfaces = showSmallSurfaces(false);
  int current = -1;
  // The attribute is tested first, so the current window is asked for only when a refit is wanted.
  if (isTrue(c.action, u"refit") && ProWindowCurrentGet(&current) == PRO_TK_NO_ERROR)
    ProWindowRefit(current);
  writeLogIndented(*path, LOG_INFO, 1);
  // At 100 dots per inch a width of "850" is 8.5 inches and so 850 pixels: the attributes, in
  // hundredths of an inch, amount to pixel counts.
  const ProError status = ProRasterFileWrite(window, PRO_RASTER_JPEG, width, height,
                                             PRO_DPI_100, PRO_RASTERDEPTH_24, path->c_str());
  finishExport(status == PRO_TK_NO_ERROR, {{}, msg::kExportJpgFailed});
  restoreScheme();
  restoreSmallSurfaces(surfaces);
  return kActionDone;
}

int exporttiff(ActionContext& c) {
  const auto path = buildExportPath(c.action, c.model, u"exportname", u".tiff", {u".tiff"});
  if (!path) return kActionDone;
  // The printer writes page 1 under its own name; the name asked for stays unwritten.
  if (keepsExistingFile(c.action, firstPageOf(*path), OverwriteRule::kOnlyWhenTrue))
    return kActionDone;

  const int window = windowOfModel(c.model);
  ProWindowRefit(window);
  const SkippedSurfaces surfaces = showSmallSurfaces(true);
  writeLogIndented(*path, LOG_INFO, 1);

  // The structures start zeroed, because a failed query below only leaves a marker and printing
  // goes on with what they hold.
  ProPrintPrinterOpts printer{};
  ProPrintMdlOpts modelOptions{};
  ProPrintPlacementOpts placement{};
  if (ProPrintPrinterOptionsGet(u"TIFF", &printer) != PRO_TK_NO_ERROR)
    writeLogIndented(u"m3", LOG_INFO, 1);
  if (ProPrintMdlOptionsGet(c.model, &modelOptions) != PRO_TK_NO_ERROR)
    writeLogIndented(u"m4", LOG_INFO, 1);
  if (ProPrintPlacementOptionsGet(&placement) != PRO_TK_NO_ERROR)
    writeLogIndented(u"m5", LOG_INFO, 1);
  // Stays 0 when the current sheet cannot be read; the size is then still asked for with that
  // number.
  int sheet = 0;
  bool sheetKnown = false;
  ProPlotPaperSize size = PRO_PAPER_A;
  double sheetWidth = 0, sheetHeight = 0;
  if (ProDrawingCurrentSheetGet(reinterpret_cast<ProDrawing>(c.model), &sheet) != PRO_TK_NO_ERROR)
    writeLogIndented(u"m6", LOG_INFO, 1);
  if (ProDrawingSheetSizeGet(reinterpret_cast<ProDrawing>(c.model), sheet, &size, &sheetWidth,
                             &sheetHeight) != PRO_TK_NO_ERROR)
    writeLogIndented(u"m7", LOG_INFO, 1);
  else
    sheetKnown = true;

  // The cut bounds the copy into the fixed fileName buffer, which must hold kExportPathChars
  // characters and the closing zero.
  const std::u16string file = cutText(*path, kExportPathChars);
  std::copy(file.begin(), file.end(), printer.fileName);
  printer.fileName[file.size()] = 0;
  printer.rotate = 0;
  printer.mirror = 0;
  // These assignments have to follow the queries above, which fill the same structures with the
  // host's values.
  const PrintMode mode = printModeOf(c.attribute(u"printmode"));
  printer.colorMode = mode.printer;
  modelOptions.hiddenEdges = mode.model;
  modelOptions.lineWeight = 3;
  // Without a sheet (a part, an assembly) the printer's own paper stays.
  // A sheet of variable size needs its width and height as much as `varsize` does.
  if (sheetKnown)
    printer.paper = ProPrintPaper{isTrue(c.action, u"varsize") ? PRO_PAPER_VARIABLE : size,
                                  sheetWidth, sheetHeight};

  const ProError status = ProPrintExecute(window, &printer, &modelOptions, &placement);
  finishExport(status == PRO_TK_NO_ERROR, {{}, msg::kExportTiffFailed});
  if (status != PRO_TK_NO_ERROR)
    writeLogIndented(format("Error %d", static_cast<int>(status)), LOG_INFO, 1);
  restoreSmallSurfaces(surfaces);
  return kActionDone;
}

}  // namespace zam
