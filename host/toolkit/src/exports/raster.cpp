// Pictures of a window and the colour map they are taken with.
#include <cmath>

#include "internal/toolkit.h"
#include "output.h"
#include "picture.h"
#include "toolkit/exports/raster.h"

using host::session;

namespace {

// Beyond this a picture would take more memory than any screen shot should.
constexpr int kMostDots = 10000;

// The standard scheme: light edges and faces on a dark slate background.
const host::Rgb kStandardBackground{0.2, 0.27, 0.36};
const host::Rgb kStandardFaces{0.7, 0.74, 0.8};
const host::Rgb kStandardEdges{0.95, 0.95, 0.95};

// Looks the number up with find rather than operator[], so asking for a colour that was never set
// adds no entry to the session's map.
host::Rgb mapColour(int number, const host::Rgb& fallback) {
  auto it = session().colorMap.find(number);
  return it == session().colorMap.end() ? fallback : it->second;
}

bool validDpi(int dpi) {
  return dpi == 100 || dpi == 200 || dpi == 300 || dpi == 400 || dpi == 600;
}

// Turns a length in inches into a dot count, and writes *dots only on success. 8.5 inches at 300
// dpi give 2550 dots; 0.004 inches at 100 dpi round to 0 and are refused, as are 34 inches at 300
// dpi, which would need 10200.
bool dotsOf(double inches, int dpi, int* dots) {
  if (!std::isfinite(inches) || !(inches > 0)) return false;
  const double d = std::round(inches * dpi);
  // The range is tested on the double, before the cast, because converting a double that does not
  // fit an int is undefined.
  if (d < 1 || d > kMostDots) return false;
  *dots = static_cast<int>(d);
  return true;
}

nlohmann::json rgbJson(const host::Rgb& c) { return {c.red, c.green, c.blue}; }

}  // namespace

extern "C" {

// Checks the arguments, then the format, and builds the whole picture in memory before it touches
// the file. The export is recorded after the write has succeeded, so a failed call leaves no
// record.
ProError ProRasterFileWrite(int windowId, ProRasterType type, double width, double height,
                            ProDotsPerInch dpi, ProRasterDepth depth, const ProCharW* path) {
  HOST_CALL("ProRasterFileWrite");
  const host::Window* window = nullptr;
  for (const auto& w : session().windows)
    if (w.id == windowId) window = &w;
  int dotsWide = 0, dotsHigh = 0;
  if (!window || !path || !*path || !validDpi(dpi) || !dotsOf(width, dpi, &dotsWide) ||
      !dotsOf(height, dpi, &dotsHigh))
    return PRO_TK_BAD_INPUTS;
  if (type != PRO_RASTER_JPEG || depth != PRO_RASTERDEPTH_24) return PRO_TK_UNSUPPORTED;
  // Stays empty for a window without a model, which still gets its picture; a model whose outline
  // cannot be had ends the call with an error instead.
  std::optional<host::Outline> outline;
  if (window->model) {
    outline = host::outlineOf(*window->model);
    if (!outline) return PRO_TK_GENERAL_ERROR;
  }
  host::PictureStyle style;
  const bool alternate = session().alternateColorScheme;
  // The map is read only under the alternate scheme, so colours stored through ProColormapSet do
  // not show in pictures until that scheme is on.
  style.background = alternate ? mapColour(6, kStandardBackground) : kStandardBackground;
  style.faces = alternate ? mapColour(1, kStandardFaces) : kStandardFaces;
  style.edges = alternate ? mapColour(0, kStandardEdges) : kStandardEdges;
  style.lineWidth = 2;
  const std::string bytes = host::jpegOf(host::drawPicture(outline, dotsWide, dotsHigh, style),
                                             static_cast<int>(dpi));
  if (bytes.empty()) return PRO_TK_GENERAL_ERROR;
  const std::string file = host::narrow(path);
  if (const ProError status = host::writeExportFile(file, bytes)) return status;
  if (window->model)
    host::recordExport("ProRasterFileWrite", *window->model, file,
                       {{"format", "JPEG"},
                        {"window", windowId},
                        {"width", width},
                        {"height", height},
                        {"dpi", static_cast<int>(dpi)},
                        {"depth", static_cast<int>(depth)},
                        {"pixels", {dotsWide, dotsHigh}},
                        {"alternateColorScheme", alternate},
                        {"background", rgbJson(style.background)},
                        {"refits", window->refits}});
  else
    session().exports.push_back(host::ExportRecord{"ProRasterFileWrite", u"", 0, file,
                                                   {{"format", "JPEG"}, {"window", windowId}}});
  return PRO_TK_NO_ERROR;
}

ProError ProColormapAlternateschemeGet(ProBoolean* on) {
  HOST_CALL("ProColormapAlternateschemeGet");
  if (!on) return PRO_TK_BAD_INPUTS;
  *on = session().alternateColorScheme ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProColormapAlternateschemeSet(ProBoolean on) {
  HOST_CALL("ProColormapAlternateschemeSet");
  // Any value other than PRO_B_FALSE switches the scheme on.
  session().alternateColorScheme = on != PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProColormapSet(ProColortype colour, const ProColormap* value) {
  HOST_CALL("ProColormapSet");
  if (!value || colour < 0 || colour > 15) return PRO_TK_BAD_INPUTS;
  // The test is phrased so that a NaN component fails too. The three components are checked before
  // the store, so a refused colour leaves the old entry as it was.
  for (double c : {value->red, value->green, value->blue})
    if (!(c >= 0.0 && c <= 1.0)) return PRO_TK_BAD_INPUTS;
  session().colorMap[colour] = host::Rgb{value->red, value->green, value->blue};
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
