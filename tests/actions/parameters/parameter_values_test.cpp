// How each parameter routine reads value texts: its own words for true, integers and
// doubles, the type codes, and the texts of values.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "actions/parameters/parameter_values.h"
#include "support/test_support.h"

namespace {

using namespace zam;

struct BooleanCase {
  std::u16string text;
  bool valueWrite;  // setParameterValue
  bool typeChange;  // changeParameterType and the instance restore
};

// The value write takes the text as a search pattern: t* fits 'true' and /^y/ fits 'yes', and case
// does not count. The type change compares exact words, so TRUE and Ja mean false there. Neither
// trims blanks: ' true' is false for both.
TEST(ParameterBooleanWords, EachRoutineHasItsOwnWords) {
  const BooleanCase cases[] = {
      {u"true", true, true},    {u"TRUE", true, false},  {u"YES", true, false},
      {u"yes", true, true},     {u"1", true, true},      {u"1.000000", false, true},
      {u"y", false, true},      {u"ja", false, true},    {u"Ja", false, false},
      {u"t*", true, false},     {u"/^y/", true, false},  {u"false", false, false},
      {u"0", false, false},     {u"", false, false},     {u" true", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(valueWriteMeansTrue(c.text), c.valueWrite);
    EXPECT_EQ(typeChangeMeansTrue(c.text), c.typeChange);
  }
}

// The search text is matched against the words that stand for the parameter's value, so '*' finds
// true and false ones alike, and 'ja', which is not among these words, finds neither.
TEST(ParameterBooleanWords, ValueSearchFindsTrueAndFalseParameters) {
  struct Case {
    std::u16string search;
    bool findsTrue, findsFalse;
  } cases[] = {
      {u"true", true, false}, {u"YES", true, false}, {u"1", true, false},
      {u"false", false, true}, {u"No", false, true}, {u"0", false, true},
      {u"*", true, true},      {u"ja", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.search.begin(), c.search.end()));
    EXPECT_EQ(searchFindsBoolean(c.search, true), c.findsTrue);
    EXPECT_EQ(searchFindsBoolean(c.search, false), c.findsFalse);
  }
}

// Reading stops at the first character that does not belong to the number: '1e3' is 1 as an
// integer but 1000 as a double, and 'abc' is 0, not a refusal. An empty optional stands for a
// number out of range, such as 2147483648 for an integer or 1e400 for a double.
TEST(ParameterNumbers, WriteReadsNumbersAndRefusesWhatIsOutOfRange) {
  struct Case {
    std::u16string text;
    std::optional<int> integer;
    std::optional<double> real;
  } cases[] = {
      {u"42", 42, 42.0},
      {u"-7", -7, -7.0},
      {u"  12abc", 12, 12.0},
      {u"abc", 0, 0.0},
      {u"2.75", 2, 2.75},
      {u"1e3", 1, 1000.0},
      {u"2147483647", INT_MAX, 2147483647.0},
      {u"2147483648", std::nullopt, 2147483648.0},
      {u"-99999999999999999999", std::nullopt, -1e20},
      {u"1e400", 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(readIntegerForWrite(c.text), c.integer);
    EXPECT_EQ(readDoubleForWrite(c.text), c.real);
  }
}

// Where a write refuses a number out of range, a type change puts another in its place: the
// nearest integer limit, or 0 for a double.
TEST(ParameterNumbers, TypeChangeAlwaysGivesAValue) {
  EXPECT_EQ(readIntegerForTypeChange(u"no digits"), 0);
  EXPECT_EQ(readIntegerForTypeChange(u"17 mm"), 17);
  EXPECT_EQ(readIntegerForTypeChange(u"99999999999"), INT_MAX);
  EXPECT_EQ(readIntegerForTypeChange(u"-99999999999"), INT_MIN);
  EXPECT_DOUBLE_EQ(readDoubleForTypeChange(u"2.500000"), 2.5);
  EXPECT_DOUBLE_EQ(readDoubleForTypeChange(u"1e400"), 0.0);

  const ProParamvalue b = typeChangeValue(u"ja", kTypeBoolean);
  EXPECT_EQ(b.type, PRO_PARAM_BOOLEAN);
  EXPECT_EQ(b.value.l_val, 1);
  // A string value holds at most 80 characters here, so the 100 given are cut.
  const ProParamvalue s = typeChangeValue(std::u16string(100, u'x'), kTypeString);
  EXPECT_EQ(s.type, PRO_PARAM_STRING);
  EXPECT_EQ(std::u16string(s.value.s_val).size(), 80u);
}

TEST(ParameterTypes, OnlyZeroToThreeNameATypeAndValuesReadBackAsText) {
  EXPECT_EQ(typeCodeOfText(u"0"), kTypeString);
  EXPECT_EQ(typeCodeOfText(u"3"), kTypeBoolean);
  // '01', ' 1' and '1.0' would pass if the text were read as a number, yet only a single digit
  // from 0 to 3 counts.
  for (std::u16string_view bad : {u"", u"4", u"-1", u"01", u" 1", u"1.0", u"x"})
    EXPECT_FALSE(typeCodeOfText(bad)) << std::string(bad.begin(), bad.end());

  // The type says which member of the value is read, so the two are set together in the steps
  // below. A note id has no text form and gives an empty text.
  ProParamvalue v{};
  v.type = PRO_PARAM_DOUBLE;
  v.value.d_val = 5;
  EXPECT_EQ(parameterValueText(v), u"5.000000");
  v.type = PRO_PARAM_INTEGER;
  v.value.i_val = -3;
  EXPECT_EQ(parameterValueText(v), u"-3");
  v.type = PRO_PARAM_BOOLEAN;
  v.value.l_val = 0;
  EXPECT_EQ(parameterValueText(v), u"false");
  v.type = PRO_PARAM_NOTE_ID;
  EXPECT_EQ(parameterValueText(v), u"");
  EXPECT_EQ(parameterTypeText(kTypeRename), u"new Name");
}

}  // namespace
