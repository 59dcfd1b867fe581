// Painting the codewords of a PDF417 symbol as rows of modules.

#include "actions/codes/pdf417/pdf417_parts.h"
#include "actions/codes/pdf417/pdf417_tables.h"

namespace zam {
namespace {

// Packs the finished codewords into a bitmap, one bit per module. Each row is written through one
// bit cursor: start pattern, left indicator, data, right indicator, stop pattern. Shape, error
// level and check codewords must be settled first.
constexpr std::uint32_t kStartPattern = 0x1FEA8;  // 17 modules
constexpr std::uint32_t kStopPattern = 0x3FA29;   // 18 modules

// Writes the low `width` bits of `pattern`, most significant first, from bit `at` on.
void putBits(unsigned char* row, int& at, std::uint32_t pattern, int width) {
  for (int b = width - 1; b >= 0; --b, ++at) {
    // Bits are only ever set, so the row must start zeroed; at = 10 sets 0x20 in byte 1.
    if ((pattern >> b) & 1u) row[at >> 3] |= static_cast<unsigned char>(0x80u >> (at & 7));
  }
}

}  // namespace

void paintPdf417Rows(Pdf417Encoding& e) {
  const int rows = e.codeRows;
  const int columns = e.codeColumns;
  e.bitColumns = 17 * columns + 69;
  const int bytesPerRow = (e.bitColumns + 7) / 8;
  e.bitmapLength = rows * bytesPerRow;
  e.bitmap = std::make_unique<unsigned char[]>(static_cast<size_t>(e.bitmapLength));  // zeroed

  const int rowGroups = (rows - 1) / 3;
  // With 10 rows, 4 columns and level 2 this is 6 and rowGroups is 3, so row 4 (k = 30) gets
  // indicators 36 and 33.
  const int levelAndRest = 3 * e.errorLevel + (rows - 1) % 3;
  for (int r = 0; r < rows; ++r) {
    const int cluster = r % 3;
    const std::uint32_t* patterns = kPdf417Clusters[cluster];
    const int k = 30 * (r / 3);
    int left = 0;
    int right = 0;
    switch (cluster) {
      case 0:
        left = k + rowGroups;
        right = k + columns - 1;
        break;
      case 1:
        left = k + levelAndRest;
        right = k + rowGroups;
        break;
      default:
        left = k + columns - 1;
        right = k + levelAndRest;
        break;
    }
    unsigned char* row = e.bitmap.get() + static_cast<size_t>(r) * bytesPerRow;
    int at = 0;
    putBits(row, at, kStartPattern, 17);
    putBits(row, at, patterns[left], 17);
    // Reads rows * columns codewords in total, check codewords included.
    for (int c = 0; c < columns; ++c) putBits(row, at, patterns[e.codewords[r * columns + c]], 17);
    putBits(row, at, patterns[right], 17);
    putBits(row, at, kStopPattern, 18);
  }
  if (e.options & kPdf417Invert) {
    // Spare bits ending a row become 1 too, so they show no bar.
    for (int i = 0; i < e.bitmapLength; ++i) e.bitmap[i] = static_cast<unsigned char>(~e.bitmap[i]);
  }
}

}  // namespace zam
