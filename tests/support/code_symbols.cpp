/*
 * Turns the line entities of a symbol into a black and white raster and has ZXing read it back.
 * Entities first become segments, whose common bounding box plus the margin fixes the image size;
 * each segment then blackens the pixels whose centres it covers. The decoder gets that image
 * together with the one format expected. Entities without a line lead to an empty image, which
 * decodes to "<no symbol>".
 */
#include "support/code_symbols.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zamtest {

namespace {

struct Segment {
  double ax, ay, bx, by, halfWidth;
};

std::vector<Segment> segmentsOf(const nlohmann::json& entities) {
  std::vector<Segment> out;
  for (const auto& e : entities) {
    // Other entity kinds are passed over, but a line must have both end points, since at() throws
    // without them. A line without a width gets half width 0.
    if (!e.is_object() || e.value("type", std::string()) != "line") continue;
    const auto& from = e.at("from");
    const auto& to = e.at("to");
    out.push_back({from[0].get<double>(), from[1].get<double>(), to[0].get<double>(), to[1].get<double>(),
                   e.value("width", 0.0) / 2.0});
  }
  return out;
}

// Inside the bar: within half the width of the segment's axis and between its ends.
bool covers(const Segment& s, double x, double y) {
  const double dx = s.bx - s.ax;
  const double dy = s.by - s.ay;
  const double length = std::hypot(dx, dy);
  // A line without length has no direction, and the divisions below would be by zero; it paints
  // nothing.
  if (length == 0.0) return false;
  // Dot and cross product over the length give the distances along and across the axis. For a bar
  // from (0,0) to (10,0) and the point (4,0.5) these are 4 and 0.5, inside if the half width is at
  // least 0.5.
  const double along = ((x - s.ax) * dx + (y - s.ay) * dy) / length;
  const double across = std::fabs((x - s.ax) * dy - (y - s.ay) * dx) / length;
  return along >= 0.0 && along <= length && across <= s.halfWidth;
}

}  // namespace

GreyImage paintLines(const nlohmann::json& entities, double pixelsPerUnit, double margin) {
  GreyImage image;
  const std::vector<Segment> segments = segmentsOf(entities);
  if (segments.empty()) return image;
  double minX = std::numeric_limits<double>::max(), minY = minX;
  // Has to be lowest(): min() of a double is the smallest positive value, so negative coordinates
  // would never replace it.
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  for (const Segment& s : segments) {
    minX = std::min({minX, s.ax - s.halfWidth, s.bx - s.halfWidth});
    maxX = std::max({maxX, s.ax + s.halfWidth, s.bx + s.halfWidth});
    minY = std::min({minY, s.ay - s.halfWidth, s.by - s.halfWidth});
    maxY = std::max({maxY, s.ay + s.halfWidth, s.by + s.halfWidth});
  }
  minX -= margin;
  minY -= margin;
  maxX += margin;
  maxY += margin;
  // Rounding up keeps the last partial pixel: 10.2 units at 4 pixels per unit need 41 pixels, not
  // 40.
  image.width = static_cast<int>(std::ceil((maxX - minX) * pixelsPerUnit));
  image.height = static_cast<int>(std::ceil((maxY - minY) * pixelsPerUnit));
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 255);
  for (const Segment& s : segments) {
    // Only the pixels around the segment are tested. The extra pixel on each side makes up for the
    // truncation, and the clamping keeps the indexes inside the image.
    const int x0 = std::max(0, static_cast<int>((std::min(s.ax, s.bx) - s.halfWidth - minX) * pixelsPerUnit) - 1);
    const int x1 = std::min(image.width - 1,
                            static_cast<int>((std::max(s.ax, s.bx) + s.halfWidth - minX) * pixelsPerUnit) + 1);
    // Rows count down from maxY, so the segment's highest y gives its first row.
    const int r0 = std::max(0, static_cast<int>((maxY - std::max(s.ay, s.by) - s.halfWidth) * pixelsPerUnit) - 1);
    const int r1 = std::min(image.height - 1,
                            static_cast<int>((maxY - std::min(s.ay, s.by) + s.halfWidth) * pixelsPerUnit) + 1);
    for (int r = r0; r <= r1; ++r)
      for (int c = x0; c <= x1; ++c) {
        // Pixel centres: a bar's edge on a pixel boundary paints whole pixels.
        const double x = minX + (c + 0.5) / pixelsPerUnit;
        const double y = maxY - (r + 0.5) / pixelsPerUnit;
        if (covers(s, x, y)) image.pixels[static_cast<size_t>(r) * image.width + c] = 0;
      }
  }
  return image;
}

std::string decodeCode(const GreyImage& image, CodeFormat format) {
  if (image.pixels.empty()) return "<no symbol>";
  ZXing::DecodeHints hints;
  // Only the requested format is searched for, so a symbol of another kind counts as none.
  hints.setFormats(format == CodeFormat::kQRCode       ? ZXing::BarcodeFormat::QRCode
                   : format == CodeFormat::kDataMatrix ? ZXing::BarcodeFormat::DataMatrix
                                                       : ZXing::BarcodeFormat::PDF417);
  hints.setTryHarder(true);
  const ZXing::Result result = ZXing::ReadBarcode(
      ZXing::ImageView(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum), hints);
  // Tested before isValid(), which is false in this case too, to keep a symbol not found apart
  // from one found with an error.
  if (result.format() == ZXing::BarcodeFormat::None) return "<no symbol>";
  if (!result.isValid()) return "<error: " + result.error().msg() + ">";
  const ZXing::ByteArray& bytes = result.bytes();
  return std::string(bytes.begin(), bytes.end());
}

std::string decodeLines(const nlohmann::json& entities, CodeFormat format, double pixelsPerUnit, double margin) {
  return decodeCode(paintLines(entities, pixelsPerUnit, margin), format);
}

}  // namespace zamtest
