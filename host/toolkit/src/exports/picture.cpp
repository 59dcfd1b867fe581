#include "picture.h"

#include <gd.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "box.h"

namespace host {

namespace {

int gdColour(const Rgb& c, double shade = 1.0) {
  auto channel = [&](double v) {
    return static_cast<int>(std::lround(std::clamp(v * shade, 0.0, 1.0) * 255.0));
  };
  return gdTrueColor(channel(c.red), channel(c.green), channel(c.blue));
}

// Looking at the box from the front right and above, a little off the diagonal so
// that the far corner does not hide behind the near one.
struct View {
  double right[3];
  double up[3];
};

View viewFrom(double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  const double v[3] = {x / length, y / length, z / length};
  // Up is the z axis without its part along the line of sight; right is up x sight.
  double up[3] = {-v[2] * v[0], -v[2] * v[1], 1 - v[2] * v[2]};
  const double upLength = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
  for (double& c : up) c /= upLength;
  View view{{up[1] * v[2] - up[2] * v[1], up[2] * v[0] - up[0] * v[2],
             up[0] * v[1] - up[1] * v[0]},
            {up[0], up[1], up[2]}};
  return view;
}

void project(const View& view, const std::array<double, 3>& p, double* x, double* y) {
  *x = view.right[0] * p[0] + view.right[1] * p[1] + view.right[2] * p[2];
  *y = view.up[0] * p[0] + view.up[1] * p[1] + view.up[2] * p[2];
}

// The faces seen from that side (+z, +y, +x) with their shades, and the edges of the
// corner that hides behind them.
constexpr int kVisibleFaces[3] = {1, 3, 5};
constexpr double kFaceShade[3] = {1.0, 0.8, 0.65};
bool hiddenEdge(int e) { return kBoxEdges[e][0] == 0; }

}  // namespace

Picture drawPicture(const std::optional<Outline>& outline, int width, int height,
                    const PictureStyle& style) {
  Picture picture;
  gdImagePtr image = gdImageCreateTrueColor(width, height);
  if (!image) return picture;
  gdImageFilledRectangle(image, 0, 0, width - 1, height - 1, gdColour(style.background));
  if (outline) {
    const View view = viewFrom(1.0, 0.75, 0.65);
    double sx[8], sy[8];
    for (int i = 0; i < 8; ++i) project(view, boxCorner(*outline, i), &sx[i], &sy[i]);
    const double left = *std::min_element(sx, sx + 8), right = *std::max_element(sx, sx + 8);
    const double low = *std::min_element(sy, sy + 8), high = *std::max_element(sy, sy + 8);
    // A tenth of the picture stays free on every side.
    const double fit = std::min(0.8 * width / (right - left), 0.8 * height / (high - low));
    const double scale = fit * style.scale;
    gdPoint corner[8];
    for (int i = 0; i < 8; ++i) {
      double x = width / 2.0 + (sx[i] - (left + right) / 2) * scale + style.offsetX;
      const double y = height / 2.0 - (sy[i] - (low + high) / 2) * scale - style.offsetY;
      if (style.mirror) x = width - 1 - x;
      corner[i] = gdPoint{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
    }
    if (style.faces) {
      for (int k = 0; k < 3; ++k) {
        gdPoint polygon[4];
        for (int j = 0; j < 4; ++j) polygon[j] = corner[kBoxFaces[kVisibleFaces[k]][j]];
        gdImageFilledPolygon(image, polygon, 4, gdColour(*style.faces, kFaceShade[k]));
      }
    }
    gdImageSetThickness(image, style.lineWidth);
    const int edgeColour = gdColour(style.edges);
    for (int e = 0; e < 12; ++e) {
      const gdPoint a = corner[kBoxEdges[e][0]], b = corner[kBoxEdges[e][1]];
      if (!hiddenEdge(e))
        gdImageLine(image, a.x, a.y, b.x, b.y, edgeColour);
      else if (style.hiddenEdges)
        gdImageDashedLine(image, a.x, a.y, b.x, b.y, edgeColour);
    }
  }
  picture.width = width;
  picture.height = height;
  picture.rgb.resize(static_cast<size_t>(width) * height * 3);
  size_t at = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int c = gdImageTrueColorPixel(image, x, y);
      picture.rgb[at++] = static_cast<char>(gdTrueColorGetRed(c));
      picture.rgb[at++] = static_cast<char>(gdTrueColorGetGreen(c));
      picture.rgb[at++] = static_cast<char>(gdTrueColorGetBlue(c));
    }
  gdImageDestroy(image);
  return picture;
}

std::string jpegOf(const Picture& picture, int dotsPerInch) {
  if (picture.width <= 0 || picture.height <= 0 || dotsPerInch <= 0) return {};
  gdImagePtr image = gdImageCreateTrueColor(picture.width, picture.height);
  if (!image) return {};
  // Without it the header says the library's 96 dpi and viewers size the picture wrong.
  gdImageSetResolution(image, static_cast<unsigned>(dotsPerInch), static_cast<unsigned>(dotsPerInch));
  size_t at = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x, at += 3)
      image->tpixels[y][x] = gdTrueColor(static_cast<unsigned char>(picture.rgb[at]),
                                         static_cast<unsigned char>(picture.rgb[at + 1]),
                                         static_cast<unsigned char>(picture.rgb[at + 2]));
  int size = 0;
  void* bytes = gdImageJpegPtr(image, &size, 90);
  gdImageDestroy(image);
  if (!bytes) return {};
  std::string out(static_cast<const char*>(bytes), static_cast<size_t>(size));
  gdFree(bytes);
  return out;
}

namespace {

// libtiff writes through these into memory, so that the file itself is written whole
// or not at all like every other export.
struct TiffBuffer {
  std::string data;
  size_t position = 0;
};

tsize_t tiffRead(thandle_t h, tdata_t buffer, tsize_t size) {
  auto* b = static_cast<TiffBuffer*>(h);
  const size_t n = std::min<size_t>(size, b->position < b->data.size()
                                              ? b->data.size() - b->position
                                              : 0);
  std::memcpy(buffer, b->data.data() + b->position, n);
  b->position += n;
  return static_cast<tsize_t>(n);
}

tsize_t tiffWrite(thandle_t h, tdata_t buffer, tsize_t size) {
  auto* b = static_cast<TiffBuffer*>(h);
  if (b->data.size() < b->position + size) b->data.resize(b->position + size);
  std::memcpy(b->data.data() + b->position, buffer, size);
  b->position += size;
  return size;
}

toff_t tiffSeek(thandle_t h, toff_t offset, int whence) {
  auto* b = static_cast<TiffBuffer*>(h);
  size_t base = 0;
  if (whence == SEEK_CUR) base = b->position;
  if (whence == SEEK_END) base = b->data.size();
  b->position = base + offset;
  return b->position;
}

int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t h) { return static_cast<TiffBuffer*>(h)->data.size(); }
int tiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void tiffUnmap(thandle_t, tdata_t, toff_t) {}

}  // namespace

std::string tiffOf(const Picture& picture, bool grey, int dotsPerInch) {
  if (picture.width <= 0 || picture.height <= 0) return {};
  TiffBuffer buffer;
  TIFF* tiff = TIFFClientOpen("page", "w", &buffer, tiffRead, tiffWrite, tiffSeek, tiffClose,
                              tiffSize, tiffMap, tiffUnmap);
  if (!tiff) return {};
  const int samples = grey ? 1 : 3;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, picture.width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, picture.height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(dotsPerInch));
  TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(dotsPerInch));
  TIFFSetField(tiff, TIFFTAG_SOFTWARE, "zamtk");
  std::string row(static_cast<size_t>(picture.width) * samples, '\0');
  bool ok = true;
  for (int y = 0; y < picture.height && ok; ++y) {
    const char* source = picture.rgb.data() + static_cast<size_t>(y) * picture.width * 3;
    for (int x = 0; x < picture.width; ++x) {
      const auto r = static_cast<unsigned char>(source[3 * x]);
      const auto g = static_cast<unsigned char>(source[3 * x + 1]);
      const auto b = static_cast<unsigned char>(source[3 * x + 2]);
      if (grey)
        row[x] = static_cast<char>((299 * r + 587 * g + 114 * b + 500) / 1000);
      else
        std::memcpy(&row[3 * x], source + 3 * x, 3);
    }
    ok = TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) == 1;
  }
  TIFFClose(tiff);
  return ok ? buffer.data : std::string();
}

}  // namespace host

// The library's one visible name: everything else in it stays hidden, so that its
// functions never stand in for the forwarding ones of libzamtk.
extern "C" __attribute__((visibility("default"))) const host::PictureFunctions*
zamtkPictureFunctions() {
  static const host::PictureFunctions functions{&host::drawPicture, &host::jpegOf,
                                                &host::tiffOf};
  return &functions;
}
