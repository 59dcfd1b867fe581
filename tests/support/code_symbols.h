// The code symbols drawn into a drawing, read back as a reader of the printed drawing
// would: the line entities of a symbol definition painted into a grey image and decoded
// with zxing-cpp.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zamtest {

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;  // rows from the top, 0 black, 255 white
};

// Paints every line of `entities` (a definition's "entities") as a bar of its "width"
// with square ends, `pixelsPerUnit` pixels to a drawing unit, on white with a margin of
// `margin` drawing units around the lines. Rows run from the highest y down.
GreyImage paintLines(const nlohmann::json& entities, double pixelsPerUnit, double margin);

enum class CodeFormat { kQRCode, kDataMatrix, kPdf417 };

// The bytes the decoder reads from the image, or "<no symbol>" / "<error: ...>".
std::string decodeCode(const GreyImage& image, CodeFormat format);

// The two steps together for the definition's entities.
std::string decodeLines(const nlohmann::json& entities, CodeFormat format, double pixelsPerUnit, double margin);

}  // namespace zamtest
