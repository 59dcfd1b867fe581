// The encoder's decisions: segments, compaction, error levels, shapes and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "actions/codes/pdf417/pdf417_parts.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "support/run_log_reader.h"

namespace {

using namespace zam;

std::string describe(std::string_view text, const Pdf417SegmentList& list) {
  std::string out;
  for (const Pdf417Segment& s : list) {
    if (!out.empty()) out += '|';
    out += s.type;
    for (const char c : text.substr(static_cast<size_t>(s.start), static_cast<size_t>(s.length()))) {
      const auto b = static_cast<unsigned char>(c);
      out += b >= 32 && b < 127 ? std::string(1, c) : "<" + std::to_string(b) + ">";
    }
  }
  return out;
}

TEST(Pdf417Segments, SplitAndMergePasses) {
  const struct {
    std::string text;
    std::string segments;
  } cases[] = {
      {"", ""},
      {"1234567890123", "N1234567890123"},
      {"123456789012", "N123456789012"},                // all digits, more than 7
      {"12345678", "N12345678"},
      {"1234567", "T1234567"},
      {"abc123456789012", "Tabc123456789012"},          // shorter digit runs stay in the text
      {"abc12345678901234567def", "Tabc|N12345678901234567|Tdef"},
      {"a\xC8" "bc", "Ta<200>bc"},                       // lone byte between text runs of 1 and 2
      {"a\xC8" "b", "Ba<200>b"},                          // runs of 1 and 1: too short, all bytes
      {"abcdefgh\x01\x02", "Tabcdefgh|B<1><2>"},         // a long text keeps two bytes apart
      {"abcdefgh\x01", "Tabcdefgh<1>"},                  // and takes in a single one
      {"\x01" "abcde", "T<1>abcde"},
      {"ab\x01\x02" "cd", "Bab<1><2>cd"},                // bytes take in short texts on both sides
      {"x\x01", "Bx<1>"},
      {"\x80", "B<128>"},
      {"ab\x01" "ab\x01" "ab", "Tab<1>ab<1>ab"},         // the pass starts again after a merge
      {"abcd\x01\x02" "efghij", "Babcd<1><2>|Tefghij"},
      {"1234567890123\x01" "ab", "N1234567890123|B<1>ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.text, {{'T', 0, static_cast<int>(c.text.size())}}));
    EXPECT_EQ(describe(c.text, splitIntoSegments(c.text)), c.segments);
  }
}

std::vector<int> compacted(int (*compact)(Pdf417Encoding&, std::string_view), std::string_view text) {
  Pdf417Encoding e;
  EXPECT_EQ(compact(e, text), kPdf417Ok);
  return std::vector<int>(e.codewords, e.codewords + e.codewordCount);
}

TEST(Pdf417Compaction, TextSubModesLatchesShiftsAndPadding) {
  const struct {
    std::string text;
    std::vector<int> values;  // before packing, two per codeword
  } cases[] = {
      {"AB", {0, 1}},
      {"A", {0, 29}},                                  // odd count padded with 29
      {"ab", {27, 0, 1, 29}},                          // latch to Lower
      {"aBc", {27, 0, 27, 1, 2, 29}},                  // shift to Upper
      {"aBCD", {27, 0, 28, 28, 1, 2, 3, 29}},          // latch back to Upper
      {"A1", {0, 28, 1, 29}},                          // latch to Mixed
      {";;;", {28, 25, 0, 0, 0, 29}},                  // latch to Punctuation (29 back to Upper pads)
      {"a;b", {27, 0, 29, 0, 1, 29}},                  // shift to Punctuation
      {";;;A", {28, 25, 0, 0, 0, 29, 0, 29}},
      {"1;;;", {28, 1, 25, 0, 0, 0}},
      {"1a", {28, 1, 27, 0}},
      {"1A", {28, 1, 28, 0}},
      {"A B", {0, 26, 1, 29}},                         // space in Upper
      {"\n", {29, 15}},                                // line feed only in Punctuation
      {",", {28, 13}},                                 // both Mixed and Punctuation: Mixed
      {"a\xC8" "bc", {27, 0, 913, 200, 1, 2}},             // byte shift on an even count
      {"ab\xC8", {27, 0, 1, 29, 913, 200}},                 // after the odd pad
      {";;;\xC8" "A", {28, 25, 0, 0, 0, 29, 913, 200, 0, 29}},  // pad leaves Punctuation
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<int> packed;
    for (size_t i = 0; i + 1 < c.values.size(); i += 2) {
      if (c.values[i] == 913) {
        packed.push_back(913);
        packed.push_back(c.values[i + 1]);
      } else {
        packed.push_back(30 * c.values[i] + c.values[i + 1]);
      }
    }
    EXPECT_EQ(compacted(compactText, c.text), packed);
  }
}

TEST(Pdf417Compaction, NumbersAndBytes) {
  // "1" + "000" = 1000 = 1 x 900 + 100.
  EXPECT_EQ(compacted(compactNumbers, "000"), (std::vector<int>{1, 100}));
  EXPECT_EQ(compacted(compactNumbers, "1"), (std::vector<int>{11}));
  // 44 digits make 15 codewords; the 45th starts a group of its own.
  EXPECT_EQ(compacted(compactNumbers, std::string(44, '9')).size(), 15u);
  EXPECT_EQ(compacted(compactNumbers, std::string(45, '9')).size(), 16u);
  EXPECT_EQ(compacted(compactNumbers, std::string(45, '9')).back(), 19 % 900);
  // 6 bytes: 0x000000000001 -> five codewords; the rest one per byte.
  EXPECT_EQ(compacted(compactBytes, std::string("\0\0\0\0\0\x01", 6)), (std::vector<int>{0, 0, 0, 0, 1}));
  EXPECT_EQ(compacted(compactBytes, std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x07", 7)),
            (std::vector<int>{429, 11, 71, 222, 855, 7}));
}

TEST(Pdf417Compaction, AssemblyLatches) {
  const struct {
    std::string text;
    std::vector<int> head;  // codewords after the reserved codeword 0
  } cases[] = {
      {std::string(12, '\x81'), {924}},
      {std::string(13, '\x81'), {901}},
      {"1234567890123", {902}},
      {"AB", {1}},
      {"abc12345678901234567def", {30 * 27 + 0, 30 * 1 + 2, 902}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Pdf417Encoding e;
    ASSERT_EQ(assembleCodewords(e, c.text, splitIntoSegments(c.text)), kPdf417Ok);
    ASSERT_GT(e.codewordCount, static_cast<int>(c.head.size()));
    EXPECT_EQ(std::vector<int>(e.codewords + 1, e.codewords + 1 + c.head.size()), c.head);
  }
  Pdf417Encoding e;
  EXPECT_EQ(assembleCodewords(e, "", {}), kPdf417Ok);
  EXPECT_EQ(e.codewordCount, 0);
}

TEST(Pdf417Levels, HighestLevelThatFitsAndAutomaticLevels) {
  const int fits[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}, {511, 7}, {512, 8}, {928, 8}};
  for (const auto& f : fits) EXPECT_EQ(maxErrorLevel(f[0]), f[1]) << f[0];
  const int automatic[][2] = {{1, 2}, {40, 2}, {41, 3}, {160, 3}, {161, 4}, {320, 4}, {321, 5}, {926, 5}};
  for (const auto& a : automatic) EXPECT_EQ(automaticErrorLevel(a[0]), a[1]) << a[0];
}

Pdf417Encoding rawSymbol(int count, int options = 0) {
  Pdf417Encoding e;
  initPdf417Encoding(e);
  e.options = kPdf417RawCodewords | options;
  e.codewordCount = count;
  e.codewords[0] = count;
  for (int i = 1; i < count; ++i) e.codewords[i] = i % 900;
  return e;
}

// With one fixed column the shape holds exactly count + checks, so the level the
// encoder starts from is the level it ends with while the rows suffice.
TEST(Pdf417Levels, AutomaticLevelOfTheCodewordCount) {
  const int cases[][2] = {{40, 2}, {41, 3}, {74, 3}};
  for (const auto& c : cases) {
    Pdf417Encoding e = rawSymbol(c[0], kPdf417FixedColumns);
    e.codeColumns = 1;
    encodePdf417(e);
    ASSERT_EQ(e.errorCode, kPdf417Ok);
    EXPECT_EQ(e.errorLevel, c[1]) << c[0];
  }
}

// The level is chosen again from the room the shape leaves, so a forced level can rise.
TEST(Pdf417Levels, ForcedLevelRisesToFillTheRectangle) {
  Pdf417Encoding e = rawSymbol(10, kPdf417UseErrorLevel | kPdf417FixedRectangle);
  e.errorLevel = 0;
  e.codeColumns = 10;
  e.codeRows = 10;
  encodePdf417(e);
  ASSERT_EQ(e.errorCode, kPdf417Ok);
  EXPECT_EQ(e.errorLevel, 5);  // 100 - 10 = 90 codewords of room: 64 checks
  EXPECT_EQ(e.codewords[0], 36);
  EXPECT_EQ(e.codewords[35], 900);
  // A level beyond the room shrinks to the highest that fits.
  Pdf417Encoding big = rawSymbol(900, kPdf417UseErrorLevel);
  big.errorLevel = 8;
  encodePdf417(big);
  ASSERT_EQ(big.errorCode, kPdf417Ok);
  EXPECT_EQ(big.errorLevel, 3);
}

TEST(Pdf417Shapes, ClampsAndMaximumRectangles) {
  const struct {
    int options, columns, rows, count;
    int wantColumns, wantRows;
  } cases[] = {
      {kPdf417FixedRectangle, 40, 40, 10, 29, 32},   // more than 928 asked, 22 columns or more
      {kPdf417FixedRectangle, 20, 60, 10, 16, 58},   // fewer than 22 columns
      {kPdf417FixedRectangle, 0, 0, 10, 1, 18},      // clamped to 1 x 3, grown to 10 + 8
      {kPdf417FixedColumns, 1, 0, 200, 3, 90},       // 90 rows at most; the columns grow
      {kPdf417FixedRows, 0, 1, 10, 6, 3},            // rows clamped to 3
      {kPdf417FixedRows, 0, 3, 800, 30, 29},         // 30 columns at most; the rows grow
      {kPdf417FixedColumns, 25, 0, 900, 25, 37},     // 916 codewords in 925
      {kPdf417FixedColumns, 30, 0, 900, 29, 32},     // 930 > 928: the larger maximum rectangle
      {kPdf417FixedColumns, 19, 0, 900, 16, 58},     // 931 > 928 with fewer than 22 columns
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.options << " " << c.columns << "x" << c.rows << " " << c.count);
    Pdf417Encoding e = rawSymbol(c.count, c.options);
    e.codeColumns = c.columns;
    e.codeRows = c.rows;
    encodePdf417(e);
    ASSERT_EQ(e.errorCode, kPdf417Ok);
    EXPECT_EQ(e.codeColumns, c.wantColumns);
    EXPECT_EQ(e.codeRows, c.wantRows);
    EXPECT_EQ(e.codewordCount, e.codeColumns * e.codeRows);
  }
}

TEST(Pdf417Shapes, AspectRatioChoosesTheColumns) {
  const struct {
    float aspect;
    int wantColumns;
  } cases[] = {{0.5f, 2}, {0.1f, 6}, {0.0f, 30}, {100000.0f, 1}, {NAN, 1}};
  for (const auto& c : cases) {
    Pdf417Encoding e = rawSymbol(20);  // 28 codewords with the checks
    e.aspectRatio = c.aspect;
    encodePdf417(e);
    ASSERT_EQ(e.errorCode, kPdf417Ok);
    EXPECT_EQ(e.codeColumns, c.wantColumns) << c.aspect;
  }
}

TEST(Pdf417Errors, TooBigAndInvalidRawCodewords) {
  const std::string tooLong(5421, 'a');
  Pdf417Encoding e;
  initPdf417Encoding(e);
  e.text = tooLong.c_str();
  encodePdf417(e);
  EXPECT_EQ(e.errorCode, kPdf417TextTooBig);
  EXPECT_EQ(e.bitmap, nullptr);

  // Within the byte limit but beyond the codewords: 1852 letters need 926 codewords.
  const std::string letters(1852, 'A');
  e.text = letters.c_str();
  e.textLength = static_cast<int>(letters.size());
  encodePdf417(e);
  EXPECT_EQ(e.errorCode, kPdf417TextTooBig);
  EXPECT_EQ(e.bitmap, nullptr);
  e.textLength = 1850;
  encodePdf417(e);
  EXPECT_EQ(e.errorCode, kPdf417Ok);
  // A failed encoding leaves no bitmap of the one before.
  e.textLength = 1852;
  encodePdf417(e);
  EXPECT_EQ(e.errorCode, kPdf417TextTooBig);
  EXPECT_EQ(e.bitmap, nullptr);

  // The most digits a symbol holds (2 + 924 codewords); every longer run fails.
  for (const int digits : {2710, 2711, 2713, 2714, 5420}) {
    const std::string number(static_cast<size_t>(digits), '3');
    e.text = number.c_str();
    e.textLength = digits;
    encodePdf417(e);
    EXPECT_EQ(e.errorCode, digits == 2710 ? kPdf417Ok : kPdf417TextTooBig) << digits;
  }

  const struct {
    int count;
    int first;
    int other;  // value of codeword 1
  } invalid[] = {{0, 0, 1}, {927, 927, 1}, {5, 4, 1}, {5, 5, 929}, {5, 5, -1}};
  for (const auto& c : invalid) {
    Pdf417Encoding raw = rawSymbol(5);
    raw.codewordCount = c.count;
    raw.codewords[0] = c.first;
    raw.codewords[1] = c.other;
    encodePdf417(raw);
    EXPECT_EQ(raw.errorCode, kPdf417InvalidParameters) << c.count << " " << c.first << " " << c.other;
    EXPECT_EQ(raw.bitmap, nullptr);
  }
}

// The host program's standard output would carry the segment list.
class Pdf417Log : public zamtest::LoggedTest {};

TEST_F(Pdf417Log, SegmentsGoToTheDebugLogNotToStandardOutput) {
  getSettings().showNoDebugInLog = 0;
  Pdf417Encoding e;
  initPdf417Encoding(e);
  e.text = "abc\n12345678901234567";
  testing::internal::CaptureStdout();
  encodePdf417(e);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_EQ(e.errorCode, kPdf417Ok);
  const std::vector<std::string> lines = zamtest::runLogLines();
  EXPECT_EQ(lines, (std::vector<std::string>{"8(DBG) Tabc\\x0A", "8(DBG) N12345678901234567"}));
}

}  // namespace
