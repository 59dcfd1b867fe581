// Every symbol of the table is decoded by zxing-cpp byte for byte and read back module by
// module: Reed-Solomon syndromes, codeword patterns and clusters, row indicators.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "actions/codes/pdf417/pdf417.h"
#include "pdf417_reader.h"

namespace {

using namespace zam;

// The defaults let a case name just its text. A text given as a literal ends at its first zero
// byte, so a case containing one needs a string built with a length.
struct SymbolCase {
  const char* name;
  std::string text;
  int options = 0;
  int columns = 0;  // asked for, with the options that read them
  int rows = 0;
  int level = 0;
  int wantColumns = -1;  // -1: not checked
  int wantRows = -1;
  // zxing-cpp drops a symbol whose message is empty; its sound shape is then shown by the
  // read-back checks alone.
  bool decodable = true;
};

// GoogleTest finds this by its name and prints the case's name in place of the raw bytes of the
// struct.
void PrintTo(const SymbolCase& c, std::ostream* os) { *os << c.name; }

std::string repeat(const std::string& unit, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += unit;
  return s;
}

std::string bytes(int count, int first) {
  std::string s;
  for (int i = 0; i < count; ++i) s.push_back(static_cast<char>(first + i));
  return s;
}

// Some literals are split, as in "\xC8" "bc", because a hex escape would otherwise take the
// following b and c as further digits. The byte runs of 12 and 13 differ in being a multiple of
// six or not. 40 x 40 asks for 1600 codewords, more than 928, and so ends as 29 x 32. The 2710
// digits make 61 groups of 44, at 15 codewords each, and 26 digits more in 9: 924 in all.
const SymbolCase kSymbols[] = {
    {"digits only", "31415926535897932384626433832795028841971693993751058209"},
    {"thirteen digits", "1234567890123"},
    {"twelve digits", "123456789012"},
    {"letters then twelve digits", "abc123456789012"},
    {"punctuation latch", ";;;"},
    {"punctuation shift", "a;b"},
    {"byte between text runs of 1 and 2", "a\xC8" "bc"},
    {"leading zeros", "0000000000000042"},
    {"byte after an odd count", "ab\xC8" "cd"},
    {"byte while in punctuation", ";;;\xC8" "A;;;"},
    {"twelve bytes", bytes(12, 0x80)},
    {"thirteen bytes", bytes(13, 0x90)},
    {"all sub-modes", "Hello, World! 42 times: a@b.c [x] {y} ~z~ \"q\" 'r' | \t\r\nEND"},
    {"upper shift and latch from lower", "abCdEFGhi"},
    {"short text and byte runs", repeat("ab\x01\x02" "cdefg\xE9\xEA\xEB\xEC\xED\xEE", 5)},
    {"empty text", "", 0, 0, 0, 0, -1, -1, false},
    {"near capacity", repeat("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 70)},
    {"digits at capacity", std::string(2710, '7')},
    {"fixed rectangle 40 x 40 asked", "fixed rectangle", kPdf417FixedRectangle, 40, 40, 0, 29, 32},
    {"fixed rectangle too small grows", repeat("rectangle ", 20), kPdf417FixedRectangle, 2, 3, 0, 2, -1},
    {"fixed columns", repeat("fixed columns ", 8), kPdf417FixedColumns, 3, 0, 0, 3, -1},
    {"fixed rows", repeat("fixed rows ", 8), kPdf417FixedRows, 0, 12, 0, -1, 12},
    {"given error level", "given level", kPdf417UseErrorLevel, 0, 0, 6},
    {"inverted", "inverted bars", kPdf417Invert},
};

class Pdf417Symbols : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(Pdf417Symbols, DecodeByteForByteAndReadBackSound) {
  const SymbolCase& c = GetParam();
  Pdf417Encoding e;
  initPdf417Encoding(e);
  // The encoding points into the table's text, which outlives it. The explicit length makes the
  // byte count independent of a terminator.
  e.text = c.text.data();
  e.textLength = static_cast<int>(c.text.size());
  e.options = c.options;
  e.codeColumns = c.columns;
  e.codeRows = c.rows;
  e.errorLevel = c.level;
  encodePdf417(e);
  ASSERT_EQ(e.errorCode, kPdf417Ok);
  ASSERT_NE(e.bitmap, nullptr);
  if (c.wantColumns >= 0) {
    EXPECT_EQ(e.codeColumns, c.wantColumns);
  }
  if (c.wantRows >= 0) {
    EXPECT_EQ(e.codeRows, c.wantRows);
  }
  EXPECT_EQ(e.codewordCount, e.codeRows * e.codeColumns);
  // Rows are rounded up to whole bytes: 2 code columns make 103 modules and so 13 bytes.
  EXPECT_EQ(e.bitmapLength, e.codeRows * ((17 * e.codeColumns + 69 + 7) / 8));
  // The descriptor counts itself, the data and the padding, but not the 2 << level check
  // codewords. A 10 x 10 symbol at level 5 holds 100 - 64 = 36.
  EXPECT_EQ(e.codewords[0], e.codewordCount - (2 << e.errorLevel)) << "length descriptor";

  if (c.decodable) {
    EXPECT_EQ(zamtest::decodeWithZxing(e), c.text);
  }

  for (const int s : zamtest::syndromes(e)) EXPECT_EQ(s, 0);
  const zamtest::ReadSymbol read = zamtest::readSymbol(e);
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(read.faults.empty()) << read.faults.front();
  // This ties the drawn patterns to the array whose syndromes were checked above; without it a
  // sound array could hide a wrongly drawn bitmap.
  EXPECT_EQ(read.codewords, std::vector<int>(e.codewords, e.codewords + e.codewordCount));
  EXPECT_EQ(read.rows, e.codeRows);
  EXPECT_EQ(read.columns, e.codeColumns);
  EXPECT_EQ(read.level, e.errorLevel);
  freePdf417Bitmap(e);
  EXPECT_EQ(e.bitmap, nullptr);
}

// GoogleTest accepts letters, digits and underscores in these names and wants them unique, so two
// case names must still differ after the replacement: "a;b" and "a b" would collide. The cast
// keeps isalnum off negative char values.
INSTANTIATE_TEST_SUITE_P(Table, Pdf417Symbols, ::testing::ValuesIn(kSymbols),
                         [](const ::testing::TestParamInfo<SymbolCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p != 0; ++p)
                             name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                           return name;
                         });

// With 0x80 the bar modules are the 0 bits, also the unused bits after the stop pattern.
TEST(Pdf417Invert, EveryByteIsTheComplementOfThePlainSymbol) {
  Pdf417Encoding plain;
  initPdf417Encoding(plain);
  plain.text = "inverted bars";
  encodePdf417(plain);
  Pdf417Encoding inverted;
  initPdf417Encoding(inverted);
  inverted.text = "inverted bars";
  inverted.options = kPdf417Invert;
  encodePdf417(inverted);
  // Equal lengths have to be certain before the loop indexes both bitmaps by the plain one's
  // length.
  ASSERT_EQ(plain.bitmapLength, inverted.bitmapLength);
  // ~ works on an int, so ~0x0F is -16; the cast brings it back to 0xF0 for the comparison.
  for (int i = 0; i < plain.bitmapLength; ++i)
    ASSERT_EQ(inverted.bitmap[i], static_cast<unsigned char>(~plain.bitmap[i])) << "byte " << i;
}

}  // namespace
