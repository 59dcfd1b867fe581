// How one value becomes one field of a report file.
#include <gtest/gtest.h>

#include "foundation/text.h"
#include "reports/csv_report.h"
#include "support/run_log_reader.h"

namespace {

using zam::CsvFieldOptions;

// One row of the table below. `bytes` is the exact output, separator and quotes included. `logged`
// works both ways: a text demands a new run-log line that contains it, and nullptr demands that
// the field adds no line at all.
struct FieldCase {
  const char* what;
  std::u16string value;
  CsvFieldOptions options;
  bool first;
  std::string bytes;
  const char* logged;  // part of a run-log line the value must cause, or nullptr
};

// Differs from kUtf8Comma in the third flag only, the one that turns "3.75" into "3,75".
constexpr CsvFieldOptions kUtf8{true, false, false};
constexpr CsvFieldOptions kUtf8Comma{true, false, true};
// Differs from kUtf8 in both of the first two flags, so its cases expect a semicolon as separator
// as well as ISO 8859-1 bytes.
constexpr CsvFieldOptions kLatin{false, true, false};

class CsvFieldTest : public zamtest::LoggedTest {};

TEST_F(CsvFieldTest, ValuesBecomeTheFieldsTheFileHolds) {
  // Two characters and 98 digits make exactly 100. The text is otherwise a number like "3.75", so
  // its length alone keeps the point from becoming a comma.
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
    // The run log keeps growing through the loop, so the count taken here marks where this case's
    // own lines begin.
    const size_t before = zamtest::runLogLines().size();
    std::string out;
    zam::appendCsvField(out, c.value, c.options, c.first, true);
    EXPECT_EQ(out, c.bytes);
    auto lines = zamtest::runLogLines();
    // Without this cut, a line from an earlier case could satisfy this one, or break a case that
    // expects silence.
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
    bool found = false;
    // `logged` is tested before the search because find must not be given a null pointer.
    for (const auto& line : lines) found = found || (c.logged && line.find(c.logged) != std::string::npos);
    if (c.logged) EXPECT_TRUE(found) << "no log line with: " << c.logged;
    else EXPECT_TRUE(lines.empty());
  }
}

TEST_F(CsvFieldTest, CharsetLinesCanBeLeftOut) {
  const size_t before = zamtest::runLogLines().size();
  std::string out;
  // The tab and the euro sign each cause a log line in the table above. With the last argument
  // false the bytes change just the same, but the log must not grow.
  zam::appendCsvField(out, u"a\tb€", kLatin, true, false);
  EXPECT_EQ(out, "\"ab?\"");
  EXPECT_EQ(zamtest::runLogLines().size(), before);
}

}  // namespace
