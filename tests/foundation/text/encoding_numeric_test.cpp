/*
 * Pins down Base64 and hex encoding, the tolerance and rounding rules of the numeric helpers, the
 * reduction of decimal texts to fractions, and the expression tokenizer. Most tests are tables of
 * input and expected output that need no host. The fraction tests are the exception: an unreadable
 * text writes to the run log, so their fixture first points the shared settings at a log file of
 * its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/text/encoding.h"
#include "foundation/text/numeric.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "support/test_support.h"

namespace {

using namespace zam;

std::string b64(std::string_view bytes, int urlSafe = 0) {
  return encodeBase64(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), urlSafe);
}

// Only the value 1 selects the URL-safe alphabet; 7 encodes like 0. The bytes FB FF split into the
// six-bit values 62, 63 and 60, so they reach both characters in which the alphabets differ.
TEST(Base64, EncodesPerRfc4648WithEitherAlphabet) {
  const struct {
    std::string bytes;
    int urlSafe;
    std::string want;
  } cases[] = {
      {"abc", 0, "YWJj"},        {"ab", 0, "YWI="},          {"a", 0, "YQ=="},
      {"", 0, ""},               {"\xFB\xFF", 0, "+/8="},    {"\xFB\xFF", 1, "-_8="},
      {"\xFB\xFF", 7, "+/8="},   {"foobar", 1, "Zm9vYmFy"},  {std::string("\0\0\0", 3), 0, "AAAA"},
  };
  for (const auto& c : cases) EXPECT_EQ(b64(c.bytes, c.urlSafe), c.want) << c.want;
}

// Padding is optional: "YWI" gives "ab" as "YWI=" does. A blank ends the text, so the second
// "YWJj" is dropped, and a lone "Y" carries six bits, too few for a byte. With the wrong alphabet
// "-" stops decoding at once.
TEST(Base64, DecodesUpToTheFirstCharacterOutsideTheAlphabet) {
  const struct {
    std::string text;
    int urlSafe;
    std::string want;
  } cases[] = {
      {"YWI=", 0, "ab"}, {"YWI", 0, "ab"},       {"YWJj", 0, "abc"}, {"YWJj YWJj", 0, "abc"},
      {"YQ", 0, "a"},    {"-_8=", 1, "\xFB\xFF"}, {"-_8=", 0, ""},    {"+/8=", 0, "\xFB\xFF"},
      {"Y", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(bytesToString(decodeBase64(c.text, c.urlSafe)), c.want) << c.text;
}

TEST(Hex, TwoUpperCaseDigitsPerByte) {
  std::string out;
  EXPECT_EQ(encodeHex("A", out), 2);
  EXPECT_EQ(out, "41");
  // E4 is a negative value where char is signed, so this catches a sign extension that would print
  // more than two digits.
  EXPECT_EQ(encodeHex("\xE4z", out), 4);
  EXPECT_EQ(out, "E47A");
  EXPECT_EQ(encodeHex("", out), 0);
  EXPECT_EQ(out, "");
}

TEST(Numeric, NearlyEqualAndGreatestCommonDivisor) {
  EXPECT_TRUE(nearlyEqual(0, 0));
  EXPECT_TRUE(nearlyEqual(1, 1 + 1e-16));
  EXPECT_FALSE(nearlyEqual(1, 1.000001));
  // The two values differ by about 4e284, so the tolerance has to grow with the operands.
  EXPECT_TRUE(nearlyEqual(1e300, 1e300 * (1 + 4e-16)));
  // A second argument of 0 gives 1, not the first argument, whereas 0 and 5 give 5. The last row
  // is the smallest int with -1, whose remainder overflows in plain int arithmetic; it is written
  // as a difference because 2147483648 does not fit an int.
  const struct {
    int a, b, want;
  } gcds[] = {{12, 8, 4}, {7, 0, 1}, {9, 3, 3}, {10, 3, 1}, {0, 5, 5}, {-2147483647 - 1, -1, -1}};
  for (const auto& g : gcds) EXPECT_EQ(greatestCommonDivisor(g.a, g.b), g.want) << g.a << "," << g.b;
}

// Unreadable texts write a run-log line: the log goes to the test's own folder.
class ShortFractionLog : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zam::Settings& s = zam::getSettings();
    // One fixed file instead of a new one per run, so the log can be read back at a known path.
    s.newLogFileForEveryRun = 0;
    s.logFileName = zam::fromUtf8(temp_.file("log.txt"));
  }
};

TEST_F(ShortFractionLog, ReducedFractions) {
  // 1.25 is 125/100, and dividing both by 25 gives 5/4. The last text has eleven decimals, more
  // than an int can hold, and counts as unreadable.
  const struct {
    const char16_t* text;
    int numerator, denominator;
  } cases[] = {
      {u"0.5", 1, 2}, {u"1.25", 5, 4}, {u"2", 2, 1}, {u"0.125", 1, 8}, {u"3.", 3, 1},
      {u"0.25", 1, 4}, {u"1.5", 3, 2},
      // Unreadable texts leave the outputs as they were at that moment.
      {u"x", 1, 1}, {u"", 1, 1}, {u"0.12345678901", 1, 1},
  };
  for (const auto& c : cases) {
    // -7 is no expected result, so the 1/1 of the unreadable texts proves that the outputs were
    // set before parsing failed.
    int n = -7, d = -7;
    shortFraction(c.text, n, d);
    EXPECT_EQ(n, c.numerator);
    EXPECT_EQ(d, c.denominator);
  }
}

TEST_F(ShortFractionLog, UnreadableTextIsLogged) {
  int n = 0, d = 0;
  shortFraction(u"x", n, d);
  // Closed before reading, so that the line cannot still sit in an open stream.
  zam::closeLogFile();
  EXPECT_EQ(zamtest::readFile(temp_.file("log.txt")), "0 Error in shortFraction: stoi\r\n");
}

TEST(Numeric, RoundingAndFormatting) {
  EXPECT_NEAR(roundFractionToDecimals(2.345, 2), 2.35, 1e-12);
  // Negative values mirror positive ones and round away from zero here.
  EXPECT_NEAR(roundFractionToDecimals(-2.345, 2), -2.35, 1e-12);
  EXPECT_EQ(formatNumber(2.345, 2, false), u"2.35");
  EXPECT_EQ(formatNumber(std::nan(""), 2, false), u"");
  // The exponent carries no leading zero, unlike printf, which would write e-04.
  EXPECT_EQ(formatNumber(0.00012, 1, true), u"1.2e-4");
  EXPECT_EQ(stripTrailingZeros(u"1.500"), u"1.5");
  EXPECT_EQ(stripTrailingZeros(u"2.000"), u"2");
  // Zeros are stripped only behind a decimal point; otherwise 100 would turn into 1.
  EXPECT_EQ(stripTrailingZeros(u"100"), u"100");
  EXPECT_EQ(stripTrailingZerosNarrow("0.10"), "0.1");
  // The conversion takes pi as 3.14159265. With full precision the result would miss 180 by about
  // 2e-7, far outside the tolerance.
  EXPECT_NEAR(radiansToDegrees(3.14159265), 180, 1e-12);
  EXPECT_NEAR(degreesToRadians(180), 3.14159265, 1e-12);
  EXPECT_DOUBLE_EQ(distanceBetweenPoints(0, 0, 3, 4), 5);
  // The angle is that of the direction from the second point to the first; the reverse direction
  // would give atan2(-1, -1).
  EXPECT_DOUBLE_EQ(angleBetweenPoints(1, 1, 0, 0), std::atan2(1, 1));
}

TEST(Numeric, TokenizeExpression) {
  // Underscores and decimal points stay inside a token, each operator stands alone, and the blank
  // after the comma is a token too.
  const std::vector<std::string> want = {"d1", "=", "(", "a_b", "+", "2.5", ")", "*", "c", ",",
                                         " ", "x"};
  EXPECT_EQ(tokenizeExpression("d1=(a_b+2.5)*c, x"), want);
  EXPECT_TRUE(tokenizeExpression("").empty());
}

}  // namespace

namespace {

TEST(Numeric, RelativeEpsilonScalesWithTheLargerMagnitude) {
  EXPECT_DOUBLE_EQ(zam::relativeEpsilon(1.0, -2.0), 2.0 * 3.552713678800501e-15);
  EXPECT_DOUBLE_EQ(zam::relativeEpsilon(-1024.0, 3.0), 1024.0 * 3.552713678800501e-15);
  EXPECT_EQ(zam::relativeEpsilon(0.0, 0.0), 0.0);
}

}  // namespace
