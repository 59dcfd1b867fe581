/*
 * Gives the tests two separate readings of an encoded symbol. decodeWithZxing paints the bitmap
 * into a grey image and leaves the decoding to zxing-cpp, while readSymbol cuts the same bitmap
 * into 17-module patterns and looks them up in the encoder's cluster tables. Both get their
 * modules through barAt, so bit order and inversion are settled in one place. syndromes works on
 * the codeword array instead of the bitmap, so it says something about the drawn symbol once
 * readSymbol's codewords have been compared with that array.
 */
#include "pdf417_reader.h"

#include <ZXing/ReadBarcode.h>

#include <map>
#include <utility>

#include "actions/codes/pdf417/pdf417_tables.h"

namespace zamtest {
namespace {

constexpr int kModulePixels = 3;
constexpr int kRowModules = 3;
constexpr int kQuietModules = 2;

// Rows start on a byte boundary and the leftmost module is the highest bit. With one code column a
// row has 86 modules in 11 bytes, and column 9 is bit 6 of byte 1. Row and column must lie inside
// the symbol.
bool barAt(const zam::Pdf417Encoding& e, int row, int column) {
  const int bytesPerRow = (e.bitColumns + 7) / 8;
  const unsigned char byte = e.bitmap[static_cast<size_t>(row * bytesPerRow + column / 8)];
  const bool set = (byte >> (7 - column % 8)) & 1;
  return (e.options & zam::kPdf417Invert) ? !set : set;
}

std::uint32_t patternAt(const zam::Pdf417Encoding& e, int row, int column, int width) {
  std::uint32_t p = 0;
  for (int i = 0; i < width; ++i) p = (p << 1) | (barAt(e, row, column + i) ? 1u : 0u);
  return p;
}

// Widths of the alternating bars and spaces of a 17-module pattern.
std::vector<int> widths(std::uint32_t pattern) {
  std::vector<int> w;
  // -1 equals neither bit value, so the first module opens a run before back() is used. 0x1FEA8
  // gives 8, 1, 1, 1, 1, 1, 1, 3.
  int previous = -1;
  for (int b = 16; b >= 0; --b) {
    const int bit = (pattern >> b) & 1;
    if (bit == previous) {
      ++w.back();
    } else {
      w.push_back(1);
    }
    previous = bit;
  }
  return w;
}

// Pattern -> (cluster index 0..2, value).
const std::map<std::uint32_t, std::pair<int, int>>& patternIndex() {
  static const auto index = [] {
    std::map<std::uint32_t, std::pair<int, int>> m;
    for (int c = 0; c < 3; ++c)
      for (int v = 0; v < 929; ++v) m[zam::kPdf417Clusters[c][v]] = {c, v};
    return m;
  }();
  return index;
}

}  // namespace

std::string decodeWithZxing(const zam::Pdf417Encoding& e) {
  const int width = (e.bitColumns + 2 * kQuietModules) * kModulePixels;
  const int height = (e.codeRows * kRowModules + 2 * kQuietModules) * kModulePixels;
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width * height), 255);
  for (int r = 0; r < e.codeRows; ++r) {
    for (int m = 0; m < e.bitColumns; ++m) {
      if (!barAt(e, r, m)) continue;
      for (int y = 0; y < kRowModules * kModulePixels; ++y) {
        const int py = (kQuietModules + r * kRowModules) * kModulePixels + y;
        for (int x = 0; x < kModulePixels; ++x)
          pixels[static_cast<size_t>(py * width + (kQuietModules + m) * kModulePixels + x)] = 0;
      }
    }
  }
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::PDF417);
  const ZXing::Result result =
      ZXing::ReadBarcode(ZXing::ImageView(pixels.data(), width, height, ZXing::ImageFormat::Lum), hints);
  // A symbol that was found but failed its checks gives the error text, so a mismatch in a test
  // tells the two failures apart.
  if (result.format() == ZXing::BarcodeFormat::None) return "<no symbol>";
  if (!result.isValid()) return "<error: " + result.error().msg() + ">";
  const ZXing::ByteArray& bytes = result.bytes();
  return std::string(bytes.begin(), bytes.end());
}

ReadSymbol readSymbol(const zam::Pdf417Encoding& e) {
  ReadSymbol s;
  const auto fault = [&](int row, int column, const std::string& what) {
    s.faults.push_back("row " + std::to_string(row) + " column " + std::to_string(column) + ": " + what);
  };
  // 69 = 17 for the start pattern, 17 for each of the two row indicators and 18 for the stop
  // pattern.
  if (e.bitColumns != 17 * e.codeColumns + 69) fault(-1, -1, "bit columns do not fit the code columns");
  std::vector<int> indicatorValues[3];  // per cluster: left and right value minus 30 * (r / 3)
  for (int r = 0; r < e.codeRows; ++r) {
    if (patternAt(e, r, 0, 17) != 0x1FEA8) fault(r, 0, "no start pattern");
    if (patternAt(e, r, e.bitColumns - 18, 18) != 0x3FA29) fault(r, e.bitColumns - 18, "no stop pattern");
    for (int c = 0; c < e.codeColumns + 2; ++c) {
      const std::uint32_t p = patternAt(e, r, 17 * (c + 1), 17);
      const std::vector<int> w = widths(p);
      bool sound = (p >> 16) == 1 && w.size() == 8;
      for (int x : w) sound = sound && x <= 6;
      if (!sound) {
        fault(r, c, "not 4 bars and 4 spaces of at most 6 modules");
        continue;
      }
      // Bars minus bars gives 0, 3 or 6 for rows 0, 1 and 2 of a group: widths 3, 1, 2, 1 give 3 +
      // 9 = 12, remainder 3. The bars fill at most 13 modules, so the sum is -9 or more and adding
      // 9 keeps the remainder from going negative.
      if ((w[0] - w[2] + w[4] - w[6] + 9) % 9 != 3 * (r % 3)) fault(r, c, "widths of another cluster");
      const auto found = patternIndex().find(p);
      if (found == patternIndex().end() || found->second.first != r % 3) {
        fault(r, c, "pattern not in the row's cluster table");
        continue;
      }
      const int value = found->second.second;
      if (c == 0 || c == e.codeColumns + 1) {
        const int k = 30 * (r / 3);
        if (value < k) fault(r, c, "row indicator below its row group");
        // Left and right values alternate in this list, and same() picks a side by stepping in
        // twos.
        indicatorValues[r % 3].push_back(value - k);
      } else {
        s.codewords.push_back(value);
      }
    }
  }
  // Cluster 0: left (R - 1) / 3, right C - 1; cluster 1: left 3L + (R - 1) % 3, right
  // (R - 1) / 3; cluster 2: left C - 1, right 3L + (R - 1) % 3. Every row of a cluster
  // must say the same.
  const auto same = [&](int cluster, int side) {
    const std::vector<int>& v = indicatorValues[cluster];
    int answer = v.size() > static_cast<size_t>(side) ? v[static_cast<size_t>(side)] : -1;
    for (size_t i = static_cast<size_t>(side); i < v.size(); i += 2)
      if (v[i] != answer) fault(-1, side, "row indicators of cluster " + std::to_string(cluster) + " disagree");
    return answer;
  };
  const int groups = same(0, 0);
  s.columns = same(0, 1) + 1;
  if (same(1, 1) != groups && !indicatorValues[1].empty()) fault(-1, 1, "row groups disagree");
  const int levelAndRest = same(1, 0);
  if (same(2, 0) + 1 != s.columns) fault(-1, 0, "columns disagree");
  if (same(2, 1) != levelAndRest) fault(-1, 1, "level disagrees");
  // For 12 rows at level 2 the indicators hold groups = 3 and 3 * 2 + 2 = 8, which gives back
  // level 2 and 3 * 3 + 2 + 1 = 12 rows.
  s.level = levelAndRest / 3;
  s.rows = 3 * groups + levelAndRest % 3 + 1;
  return s;
}

std::vector<int> syndromes(const zam::Pdf417Encoding& e) {
  std::vector<int> result;
  int x = 1;
  for (int i = 1; i <= (2 << e.errorLevel); ++i) {
    x = x * 3 % 929;
    int s = 0;
    // Horner's scheme, with codeword 0 as the highest coefficient. Reducing at each step keeps the
    // value below 929 * 929, well within an int.
    for (int k = 0; k < e.codewordCount; ++k) s = (s * x + e.codewords[k]) % 929;
    result.push_back(s);
  }
  return result;
}

}  // namespace zamtest
