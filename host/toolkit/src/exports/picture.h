// Pictures of a model: the host has no shaded image of a model, so it draws the
// model's outline box as seen from the front, right and above, fitted to the picture.
#pragma once

#include <optional>
#include <string>

#include "session/outline.h"
#include "session/session.h"

namespace host {

struct PictureStyle {
  Rgb background;
  Rgb edges;
  std::optional<Rgb> faces;  // the visible faces filled, in three shades; none: lines only
  int lineWidth = 1;
  bool hiddenEdges = false;  // the three edges behind the box, dashed
  bool mirror = false;       // left and right exchanged
  double scale = 1.0;        // of the fitted size
  double offsetX = 0;        // dots to the right
  double offsetY = 0;        // dots upwards
};

// The picture as RGB rows, top row first: width * height * 3 bytes.
struct Picture {
  int width = 0;
  int height = 0;
  std::string rgb;
};

// `outline` may be empty: a window without a model shows its background only.
Picture drawPicture(const std::optional<Outline>& outline, int width, int height,
                    const PictureStyle& style);
// JPEG bytes of the picture with its resolution; empty when the encoder fails.
std::string jpegOf(const Picture& picture, int dotsPerInch);
// TIFF bytes of the picture, in colour or as grey values, with its resolution;
// empty when the encoder fails.
std::string tiffOf(const Picture& picture, bool grey, int dotsPerInch);

// The three above live in a library of their own, libzamtk_pictures.so beside
// libzamtk.so, loaded on the first picture: the picture library and its codecs
// (PNG, WebP, HEIF, fonts, ...) cost every start of the host a good part of its time,
// and only exports use them. The library answers its functions through this table.
struct PictureFunctions {
  Picture (*draw)(const std::optional<Outline>&, int, int, const PictureStyle&);
  std::string (*jpeg)(const Picture&, int dotsPerInch);
  std::string (*tiff)(const Picture&, bool, int);
};
inline constexpr const char* kPictureLibrary = "libzamtk_pictures.so";
inline constexpr const char* kPictureFunctionsEntry = "zamtkPictureFunctions";

}  // namespace host
