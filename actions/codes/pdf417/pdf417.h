// The PDF417 encoder: text in, a bitmap of modules out. Plain computation, no host calls;
// the bar code action is its user.
#pragma once

#include <memory>

namespace zam {

// Option bits of Pdf417Encoding::options.
constexpr int kPdf417FixedRectangle = 0x01;  // keep code columns and rows (grown when too small)
constexpr int kPdf417FixedColumns = 0x02;    // keep code columns, derive the rows
constexpr int kPdf417FixedRows = 0x04;       // keep code rows, derive the columns
constexpr int kPdf417UseErrorLevel = 0x10;   // start from the given error level
constexpr int kPdf417RawCodewords = 0x40;    // codewords and count come filled in; no text
constexpr int kPdf417Invert = 0x80;          // bar modules are the 0 bits

// Error codes.
constexpr int kPdf417Ok = 0;
constexpr int kPdf417TextTooBig = 1;
constexpr int kPdf417InvalidParameters = 2;

constexpr int kPdf417MaxCodewords = 928;
constexpr int kPdf417MaxTextLength = 5420;

// Settings in, results out. Code rows, columns and error level are read only when the
// options ask for them.
struct Pdf417Encoding {
  // Rows of ceil(bitColumns / 8) bytes, bits most significant first, a set bit a bar.
  std::unique_ptr<unsigned char[]> bitmap;
  int bitmapLength = 0;
  int bitColumns = 0;  // 17 x code columns + 69
  int codeRows = 0;    // 3..90
  int codeColumns = 0; // 1..30
  // Codeword 0 is the length descriptor, then data, padding and check codewords.
  int codewords[kPdf417MaxCodewords] = {};
  int codewordCount = 0;
  int errorLevel = 0;
  const char* text = "";  // borrowed
  int textLength = -1;    // -1: up to the terminating zero byte
  int options = 0;
  float aspectRatio = 0.5f;  // height / width
  float rowHeight = 3.0f;    // in module widths
  int errorCode = kPdf417Ok;
};

void initPdf417Encoding(Pdf417Encoding& e);
// Afterwards the error code is 0 and the bitmap and the shape fields describe the
// symbol, or it is 1 or 2 and there is no bitmap.
void encodePdf417(Pdf417Encoding& e);
void freePdf417Bitmap(Pdf417Encoding& e);

// The highest error level (8 down to 1) whose 2^(level + 1) check codewords fit into
// `available`; 0 when none does.
int maxErrorLevel(int available);

}  // namespace zam
