// The PDF417 encoder's entry points: the record, the error level and the shape of the symbol.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "actions/codes/pdf417/pdf417_parts.h"

namespace zam {
namespace {

constexpr int kPadding = 900;

void useMaximumRectangle(Pdf417Encoding& e, int& total) {
  if (e.codeColumns < 22) {
    e.codeColumns = 16;
    e.codeRows = 58;
  } else {
    e.codeColumns = 29;
    e.codeRows = 32;
  }
  total = kPdf417MaxCodewords;
}

// Derives the dimension the options leave open so that `total` codewords fit.
void fitOtherDimension(Pdf417Encoding& e, int& total) {
  const int t = total - 1;
  if (!(e.options & kPdf417FixedRows)) {
    e.codeRows = std::max(t / e.codeColumns + 1, 3);
    if (e.codeRows > 90) {
      e.codeRows = 90;
      e.codeColumns = t / 90 + 1;
    }
  } else {
    e.codeColumns = t / e.codeRows + 1;
    if (e.codeColumns > 30) {
      e.codeColumns = 30;
      e.codeRows = t / 30 + 1;
    }
  }
  total = e.codeRows * e.codeColumns;
}

int columnsForAspectRatio(const Pdf417Encoding& e, int total) {
  const double a = std::clamp(static_cast<double>(e.aspectRatio), 0.001, 1000.0);
  const double h = e.rowHeight;
  const double b = 73.0 * a - 4.0;
  const double root = std::sqrt(std::max(0.0, b * b + 68.0 * a * total * h));
  const double columns = (-b + root) / (34.0 * a) + 0.5;
  // A NaN or huge row height must not reach the integer conversion.
  if (!(columns >= 1.0)) return 1;
  if (columns >= 30.0) return 30;
  return static_cast<int>(columns);
}

bool rawCodewordsValid(const Pdf417Encoding& e) {
  if (e.codewordCount < 1 || e.codewordCount > 926 || e.codewords[0] != e.codewordCount) return false;
  // A value outside the cluster tables would be painted from beyond them.
  return std::all_of(e.codewords, e.codewords + e.codewordCount, [](int c) { return c >= 0 && c <= 928; });
}

}  // namespace

int maxErrorLevel(int available) {
  for (int level = 8; level >= 1; --level) {
    if ((2 << level) <= available) return level;
  }
  return 0;
}

int automaticErrorLevel(int codewordCount) {
  if (codewordCount <= 40) return 2;
  if (codewordCount <= 160) return 3;
  if (codewordCount <= 320) return 4;
  return 5;
}

void initPdf417Encoding(Pdf417Encoding& e) {
  e.options = 0;
  e.bitmap.reset();
  e.bitmapLength = 0;
  e.errorCode = kPdf417Ok;
  e.textLength = -1;
  e.text = "";
  e.aspectRatio = 0.5f;
  e.rowHeight = 3.0f;
}

void freePdf417Bitmap(Pdf417Encoding& e) {
  e.bitmap.reset();
  e.bitmapLength = 0;
}

void encodePdf417(Pdf417Encoding& e) {
  e.errorCode = kPdf417Ok;
  // A bitmap of an earlier encoding must not pass for the result of this one.
  freePdf417Bitmap(e);

  if (!(e.options & kPdf417RawCodewords)) {
    const char* text = e.text != nullptr ? e.text : "";
    const size_t length = e.textLength < 0 ? std::strlen(text) : static_cast<size_t>(e.textLength);
    // No compaction packs more than 44 bytes (digits) into 15 codewords and at most 925
    // follow the length descriptor, so a longer text fails whatever its segments; saying
    // so at once spares the merge passes over thousands of bytes.
    if (length > static_cast<size_t>(kPdf417MaxTextLength) || 15 * length > 44 * 925) {
      e.errorCode = kPdf417TextTooBig;
      return;
    }
    const std::string_view view(text, length);
    const int error = assembleCodewords(e, view, splitIntoSegments(view));
    if (error != kPdf417Ok) {
      e.errorCode = error;
      return;
    }
    // An empty text still needs its length descriptor: without it the check codewords
    // would be computed over a stale codeword 0.
    if (e.codewordCount == 0) e.codewordCount = 1;
    e.codewords[0] = e.codewordCount;
  } else if (!rawCodewordsValid(e)) {
    e.errorCode = kPdf417InvalidParameters;
    return;
  }

  const int count = e.codewordCount;
  const int highest = maxErrorLevel(kPdf417MaxCodewords - count);
  if (!(e.options & kPdf417UseErrorLevel)) e.errorLevel = automaticErrorLevel(count);
  e.errorLevel = std::clamp(e.errorLevel, 0, highest);
  e.codeColumns = std::clamp(e.codeColumns, 1, 30);
  e.codeRows = std::clamp(e.codeRows, 3, 90);
  int checks = 2 << e.errorLevel;

  int total = 0;
  if (e.options & kPdf417FixedRectangle) {
    total = e.codeColumns * e.codeRows;
    if (total > kPdf417MaxCodewords) useMaximumRectangle(e, total);
    if (total < count + checks) {
      total = count + checks;
      fitOtherDimension(e, total);
    }
  } else {
    total = count + checks;
    if (!(e.options & (kPdf417FixedColumns | kPdf417FixedRows))) e.codeColumns = columnsForAspectRatio(e, total);
    fitOtherDimension(e, total);
  }
  if (total > kPdf417MaxCodewords) useMaximumRectangle(e, total);

  // The shape may leave more room than the level asked for; it goes to error correction.
  e.errorLevel = maxErrorLevel(total - count);
  checks = 2 << e.errorLevel;
  while (e.codewordCount < total - checks) e.codewords[e.codewordCount++] = kPadding;
  e.codewords[0] = e.codewordCount;

  computePdf417ErrorCorrection(e);
  paintPdf417Rows(e);
}

}  // namespace zam
