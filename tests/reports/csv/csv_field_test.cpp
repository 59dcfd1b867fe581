// How one value becomes one field of a report file.
#include <gtest/gtest.h>

#include "foundation/text/name_pattern.h"
#include "foundation/text/text.h"
#include "reports/csv/csv_report.h"
#include "support/run_log_reader.h"

namespace {

using zam::CsvFieldOptions;

struct FieldCase {
  const char* what;
  std::u16string value;
  CsvFieldOptions options;
  bool first;
  std::string bytes;
  const char* logged;  // part of a run-log line the value must cause, or nullptr
};

constexpr CsvFieldOptions kUtf8{true, false, false};
constexpr CsvFieldOptions kUtf8Comma{true, false, true};
constexpr CsvFieldOptions kLatin{false, true, false};

class CsvFieldTest : public zamtest::LoggedTest {};

TEST_F(CsvFieldTest, ValuesBecomeTheFieldsTheFileHolds) {
  const std::u16string longNumber = u"1." + std::u16string(98, u'5');
  const FieldCase cases[] = {
      {"first field, no separator", u"box", kUtf8, true, "\"box\"", nullptr},
      {"comma before a later field", u"box", kUtf8, false, ",\"box\"", nullptr},
      {"semicolon separator", u"box", kLatin, false, ";\"box\"", nullptr},
      {"quote doubled", u"a\"b", kUtf8, true, "\"a\"\"b\"", nullptr},
      {"line feed as CR LF", u"a\nb", kUtf8, true, "\"a\r\nb\"", nullptr},
      {"UTF-8", u"Maß €", kUtf8, true, "\"Ma\xC3\x9F \xE2\x82\xAC\"", nullptr},
      {"UTF-8 keeps a tab", u"a\tb", kUtf8, true, "\"a\tb\"", nullptr},
      {"decimal comma", u"3.75", kUtf8Comma, true, "\"3,75\"", nullptr},
      {"negative", u"-0.25", kUtf8Comma, true, "\"-0,25\"", nullptr},
      {"exponent", u"1.5e-3", kUtf8Comma, true, "\"1,5e-3\"", nullptr},
      {"thousands", u"1,234.5", kUtf8Comma, true, "\"1,234,5\"", nullptr},
      {"with unit stays", u"3.75 kg", kUtf8Comma, true, "\"3.75 kg\"", nullptr},
      {"capital E stays", u"1.5E3", kUtf8Comma, true, "\"1.5E3\"", nullptr},
      {"leading point stays", u".5", kUtf8Comma, true, "\".5\"", nullptr},
      {"two points stay", u"1.2.3", kUtf8Comma, true, "\"1.2.3\"", nullptr},
      {"100 characters stay", longNumber, kUtf8Comma, true, "\"" + zam::toUtf8(longNumber) + "\"",
       nullptr},
      {"ISO 8859-1 byte", u"Maß", kLatin, true, "\"Ma\xDF\"", nullptr},
      {"tab removed", u"a\tb", kLatin, true, "\"ab\"",
       "A character in 'a\tb' can't be printed in the chosen Report-Charset."},
      {"carriage return removed, line feed kept", u"a\r\nb", kLatin, true, "\"a\r\nb\"",
       "can't be printed in the chosen Report-Charset."},
      {"left quotation mark as a doubled quote", u"\u201Chi", kLatin, true, "\"\"\"hi\"",
       "it is replaced by a similar one."},
      {"en dash as minus", u"1\u20132", kLatin, true, "\"1-2\"", "it is replaced by a similar one."},
      {"beyond ISO 8859-1 as ? with an error", u"5 €", kLatin, true, "\"5 ?\"",
       "can't be printed in the chosen Report-Charset."},
      {"a pair of surrogates as one ?", u"a\U0001F600b", kLatin, true, "\"a?b\"",
       "can't be printed in the chosen Report-Charset."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = zamtest::runLogLines().size();
    std::string out;
    zam::appendCsvField(out, c.value, c.options, c.first, true);
    EXPECT_EQ(out, c.bytes);
    auto lines = zamtest::runLogLines();
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
    bool found = false;
    for (const auto& line : lines) found = found || (c.logged && line.find(c.logged) != std::string::npos);
    if (c.logged) EXPECT_TRUE(found) << "no log line with: " << c.logged;
    else EXPECT_TRUE(lines.empty());
  }
}

// One byte of the 8-bit charset for each unit the charset shows as it is.
std::string latin1(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) bytes.push_back(static_cast<char>(static_cast<unsigned char>(c)));
  return bytes;
}

// Plain units are encoded eight and four at a time; a unit that needs more than one
// byte, doubling or the charset checks must come out the same wherever it falls in a
// value: first, last, inside or across a block, in a value shorter than a block.
TEST_F(CsvFieldTest, ASpecialUnitComesOutTheSameAtEveryPlaceInTheValue) {
  struct Special {
    const char* what;
    std::u16string unit;
    std::string utf8;   // its bytes in a UTF-8 report
    std::string latin;  // its bytes in an 8-bit report
    bool checked;       // the 8-bit checks log a line for it
  };
  const Special specials[] = {
      {"quote", u"\"", "\"\"", "\"\"", false},
      {"line feed", u"\n", "\r\n", "\r\n", false},
      {"sharp s", u"\u00DF", "\xC3\x9F", "\xDF", false},
      {"no-break space", u"\u00A0", "\xC2\xA0", "\xA0", false},
      {"tilde", u"~", "~", "~", false},
      {"space", u" ", " ", " ", false},
      {"tab", u"\t", "\t", "", true},
      {"delete", u"\x7F", "\x7F", "", true},
      {"C1 control", u"\u009F", "\xC2\x9F", "", true},
      {"euro sign", u"\u20AC", "\xE2\x82\xAC", "?", true},
      {"unit above U+7FFF", u"\uFF21", "\xEF\xBC\xA1", "?", true},
      {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80", "?", true},
      {"lone high surrogate", std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD", "", true},
  };
  for (const auto& special : specials) {
    for (size_t size = 1; size <= 21; ++size) {
      for (size_t at = 0; at < size; ++at) {
        SCOPED_TRACE(std::string(special.what) + " at " + std::to_string(at) + " of " +
                     std::to_string(size));
        // Letters that change with the place, so a byte written to the wrong place shows.
        std::u16string value;
        for (size_t i = 0; i < size; ++i) value.push_back(static_cast<char16_t>(u'a' + i % 26));
        const std::u16string before = value.substr(0, at);
        const std::u16string after = value.substr(at + 1);
        value = before + special.unit + after;

        std::string out = "x";
        zam::appendCsvField(out, value, kUtf8, false, true);
        EXPECT_EQ(out, "x,\"" + latin1(before) + special.utf8 + latin1(after) + "\"");

        // Reading the run log back is slow: its lines are looked at in one value of
        // one block and a half, at its start, inside its second block and at its end.
        const bool lookAtLog = size == 11 && (at == 0 || at == 9 || at == 10);
        const size_t logged = lookAtLog ? zamtest::runLogLines().size() : 0;
        out = "x";
        zam::appendCsvField(out, value, kLatin, false, lookAtLog);
        EXPECT_EQ(out, "x;\"" + latin1(before) + special.latin + latin1(after) + "\"");
        if (lookAtLog) {
          EXPECT_EQ(zamtest::runLogLines().size() > logged, special.checked);
        }
      }
    }
  }
}

// A number with the decimal comma, of every length around a block.
TEST_F(CsvFieldTest, TheDecimalCommaReachesEveryPoint) {
  for (size_t digits = 1; digits <= 20; ++digits) {
    const std::u16string number = u"-" + std::u16string(digits, u'7') + u".5e-3\n";
    std::string out;
    zam::appendCsvField(out, number, kUtf8Comma, true, true);
    EXPECT_EQ(out, "\"-" + std::string(digits, '7') + ",5e-3\r\n\"") << digits;
  }
}

// The check by hand answers as the regular expression does through matchName.
TEST(DecimalComma, AgreesWithTheRegularExpression) {
  const std::u16string pattern = u"/^-{0,1}\\d+[\\d,e,-]*\\.{0,1}[\\d,e,-]*$/";
  const std::u16string values[] = {
      u"3.75", u"-0.25", u"1.5e-3", u"1,234.5", u"12", u"1.", u"-1.", u"1-", u"1e", u"1,",
      u"1.5E3", u".5", u"-", u"--1", u"-.5", u"12.5 mm", u"1.2.3", u"1..2", u"a1.5", u"1.5a",
      u"3.5\n", u"3.5\n\n", u"\n", u"1\u0662", u"\u0661.5", u"1 .5", u"e1", u"0.5-e,,",
  };
  for (const auto& v : values) {
    SCOPED_TRACE(zam::toUtf8(v));
    EXPECT_EQ(zam::looksLikeNumber(v), zam::matchName(pattern, v) == 1);
  }
  EXPECT_FALSE(zam::looksLikeNumber(std::u16string(99, u'1') + u"."));
}

TEST_F(CsvFieldTest, CharsetLinesCanBeLeftOut) {
  const size_t before = zamtest::runLogLines().size();
  std::string out;
  zam::appendCsvField(out, u"a\tb€", kLatin, true, false);
  EXPECT_EQ(out, "\"ab?\"");
  EXPECT_EQ(zamtest::runLogLines().size(), before);
}

}  // namespace
