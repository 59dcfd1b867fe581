// The PDF417 encoder on any text and settings: the first five bytes are the options,
// code columns, code rows, error level and aspect ratio, the rest is the text (or, with
// raw codewords, the codewords). The text sits in a buffer of its exact size, so a read
// past it is caught.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "actions/codes/pdf417/pdf417.h"

namespace {

// An option bit the encoder does not know: asks for the length -1 road when the text
// holds a zero byte to end it.
constexpr int kZeroTerminated = 0x20;

float aspectFrom(std::uint8_t b) {
  switch (b) {
    case 0: return std::numeric_limits<float>::quiet_NaN();
    case 1: return std::numeric_limits<float>::infinity();
    case 2: return -1.0f;
    default: return static_cast<float>(b) / 32.0f;
  }
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  zam::Pdf417Encoding e;
  zam::initPdf417Encoding(e);
  e.options = data[0];
  e.codeColumns = static_cast<int8_t>(data[1]);
  e.codeRows = static_cast<int8_t>(data[2]);
  e.errorLevel = static_cast<int8_t>(data[3]);
  e.aspectRatio = aspectFrom(data[4]);
  e.rowHeight = data[4] % 2 == 0 ? 3.0f : static_cast<float>(data[4]);
  const size_t length = size - 5;
  std::unique_ptr<char[]> text(new char[length == 0 ? 1 : length]);
  if (length != 0) std::memcpy(text.get(), data + 5, length);

  if (e.options & zam::kPdf417RawCodewords) {
    // Two bytes per codeword, values up to 1023 so that invalid ones come too; the
    // count is the first of them.
    e.codewordCount = static_cast<int>(length / 2);
    for (size_t i = 0; i + 1 < length && i / 2 < zam::kPdf417MaxCodewords; i += 2)
      e.codewords[i / 2] = (data[5 + i] << 8 | data[6 + i]) & 1023;
  } else {
    e.text = text.get();
    const bool terminated = length != 0 && std::memchr(text.get(), 0, length) != nullptr;
    e.textLength = (e.options & kZeroTerminated) && terminated ? -1 : static_cast<int>(length);
  }
  zam::encodePdf417(e);

  if (e.errorCode != zam::kPdf417Ok) {
    check(e.bitmap == nullptr);
    return 0;
  }
  check(e.bitmap != nullptr);
  check(e.codeColumns >= 1 && e.codeColumns <= 30 && e.codeRows >= 3 && e.codeRows <= 90);
  check(e.codewordCount == e.codeColumns * e.codeRows && e.codewordCount <= zam::kPdf417MaxCodewords);
  check(e.bitColumns == 17 * e.codeColumns + 69);
  check(e.bitmapLength == e.codeRows * ((e.bitColumns + 7) / 8));
  check(e.errorLevel >= 0 && e.errorLevel <= 8 && e.codewords[0] == e.codewordCount - (2 << e.errorLevel));
  zam::freePdf417Bitmap(e);
  return 0;
}
