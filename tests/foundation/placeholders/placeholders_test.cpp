// The order of the passes, the model gate, the run counter, environment variables, the
// capacity rule and the bounds on nesting.
#include <gtest/gtest.h>

#include "foundation/placeholders/placeholders.h"
#include "support/placeholder_fixture.h"
#include "system/environment.h"

namespace {

using namespace zamtest;

class Placeholders : public PlaceholderTest {
 protected:
  void SetUp() override {
    PlaceholderTest::SetUp();
    sys::setEnvironment("ZAMT_HOME", "/home/zam");
  }
  void TearDown() override {
    for (const char* n : {"ZAMT_HOME", "ZAMT_A", "ZAMT_B", "ZAMT_SELF", "ZAMT_PCT", "ZAMT_LONG"})
      sys::unsetEnvironment(n);
    PlaceholderTest::TearDown();
  }
};

TEST_F(Placeholders, WithoutModelOnlyRunValuesAndEnvironmentAreReplaced) {
  zam::storeUserVariable(u"WIDTH", u"10");
  const struct {
    const char16_t* in;
    const char16_t* want;
  } cases[] = {
      {u"plain text", u"plain text"},
      {u"\u00A7ZAMT_HOME\u00A7/x", u"/home/zam/x"},
      // Percent placeholders, "%%" and text functions wait for a model.
      {u"%user:WIDTH%", u"%user:WIDTH%"},
      {u"100%% sure", u"100%% sure"},
      {u"$$pre$2$abc$$", u"$$pre$2$abc$$"},
      {u"@mdln@", u"@mdln@"},
  };
  for (const auto& c : cases) {
    const Substituted s = sub(c.in);
    EXPECT_EQ(s.result, 0) << zam::toUtf8(c.in);
    EXPECT_EQ(s.text, c.want) << zam::toUtf8(c.in);
  }
}

TEST_F(Placeholders, PassesRunInTheirOrder) {
  // The environment value carries a run value, which the later run-value pass replaces;
  // the parameter carries a text function, which runs after every other pass.
  sys::setEnvironment("ZAMT_A", "@mdln@");
  host::Model& part = host::ModelBuilder(u"bolt", host::kPart)
                          .content("parameters", {{{"name", "CODE"}, {"value", "$$pre$3$abcdef$$"}}})
                          .add();
  const Substituted s = sub(u"\u00A7ZAMT_A\u00A7-%CODE%-100%%", handle(part));
  EXPECT_EQ(s.result, 0);
  EXPECT_EQ(s.text, u"BOLT-abc-100%");
}

TEST_F(Placeholders, NumberIsTheSameWithinACallAndAdvancesOnce) {
  zam::getSettings().numberCounter = 7;
  EXPECT_EQ(sub(u"@number@-@number@").text, u"7-7");
  EXPECT_EQ(zam::getSettings().numberCounter, 8);
  // Written in capitals it matches the wildcard test, so the counter moves, but only
  // the exact spelling is replaced.
  EXPECT_EQ(sub(u"@NUMBER@").text, u"@NUMBER@");
  EXPECT_EQ(zam::getSettings().numberCounter, 9);
  // A line break before it defeats the wildcard: nothing is replaced, nothing moves.
  EXPECT_EQ(sub(u"first\n@number@").text, u"first\n@number@");
  EXPECT_EQ(zam::getSettings().numberCounter, 9);
  EXPECT_EQ(sub(u"no counter here").text, u"no counter here");
  EXPECT_EQ(zam::getSettings().numberCounter, 9);
}

TEST_F(Placeholders, EnvironmentSignCases) {
  sys::setEnvironment("ZAMT_A", "\u00A7ZAMT_B\u00A7!");  // values are expanded in later passes
  sys::setEnvironment("ZAMT_B", "bee");
  const std::u16string longest(259, u'N');  // the longest name that is looked up
  sys::setEnvironment(zam::toUtf8(longest), "long");
  sys::setEnvironment(zam::toUtf8(longest + u"N"), "too long");
  const struct {
    std::u16string in;
    std::u16string want;
  } cases[] = {
      {u"\u00A7ZAMT_HOME\u00A7", u"/home/zam"},
      {u"\u00A7zamt_home\u00A7", u"/home/zam"},  // names without case, as on the home platform
      {u"a\u00A7\u00A7b", u"a\u00A7b"},
      {u"\u00A7\u00A7ZAMT_HOME\u00A7", u"\u00A7/home/zam"},
      {u"\u00A7ZAMT HOME\u00A7", u"\u00A7ZAMT HOME\u00A7"},  // a blank abandons the candidate
      {u"\u00A7ZAMT_UNDEFINED\u00A7", u"\u00A7ZAMT_UNDEFINED\u00A7"},
      {u"\u00A7ZAMT_A\u00A7", u"bee!"},
      {u"\u00A7", u"\u00A7"},
      {u"a\u00A7ZAMT_HOME\u00A7\u00A7ZAMT_HOME\u00A7b", u"a/home/zam/home/zamb"},
      {u"\u00A7" + longest + u"\u00A7", u"long"},
      {u"\u00A7" + longest + u"N\u00A7", u"\u00A7" + longest + u"N\u00A7"},
  };
  for (const auto& c : cases) EXPECT_EQ(sub(c.in, nullptr, 2600).text, c.want) << zam::toUtf8(c.in);
  EXPECT_TRUE(logHas("FOUND Environment variable"));
  sys::unsetEnvironment(zam::toUtf8(longest));
  sys::unsetEnvironment(zam::toUtf8(longest + u"N"));
}

// The characters whose bytes are those of `text` shifted by one: its signs and names
// straddle two characters each there, and must not be found.
std::u16string straddling(std::u16string_view text) {
  std::u16string out(1, static_cast<char16_t>(u'A' | (text[0] & 0xFF) << 8));
  for (size_t k = 1; k <= text.size(); ++k) {
    const char16_t next = k < text.size() ? text[k] : u'A';
    out.push_back(static_cast<char16_t>(text[k - 1] >> 8 | (next & 0xFF) << 8));
  }
  return out;
}

TEST_F(Placeholders, OnlyWholeCharactersAreSignsAndNames) {
  const std::u16string placeholder = u"\u00A7ZAMT_HOME\u00A7";
  const std::u16string hidden = straddling(placeholder);
  EXPECT_EQ(sub(hidden, nullptr, 2600).text, hidden);
  EXPECT_EQ(sub(hidden + placeholder + hidden, nullptr, 2600).text, hidden + u"/home/zam" + hidden);
}

TEST_F(Placeholders, EnvironmentValuesThatNameThemselvesEndWithAnError) {
  sys::setEnvironment("ZAMT_SELF", "x\u00A7ZAMT_SELF\u00A7");
  sys::setEnvironment("ZAMT_A", "\u00A7ZAMT_B\u00A7");
  sys::setEnvironment("ZAMT_B", "\u00A7ZAMT_A\u00A7");
  for (const char16_t* in : {u"\u00A7ZAMT_SELF\u00A7", u"\u00A7ZAMT_A\u00A7"}) {
    const Substituted s = sub(in);
    EXPECT_EQ(s.result, 0);
    EXPECT_NE(s.text.find(u'\u00A7'), std::u16string::npos) << "the last placeholder stays";
  }
  EXPECT_TRUE(logHas("names itself through its values"));
}

TEST_F(Placeholders, EnvironmentCandidatesAreBoundedPerPass) {
  EXPECT_EQ(sub(u"\u00A7ZAMT_HOME\u00A7\u00A7a\u00A7b").text, u"/home/zam\u00A7a\u00A7b");
  EXPECT_FALSE(logHas("environment variable candidates"));

  // Every pair of signs is a candidate: 3 000 signs within reach of each other make
  // hundreds of thousands, each to be logged. The first are still looked up; the rest stay.
  std::u16string text = u"\u00A7ZAMT_HOME\u00A7";
  for (int i = 0; i < 3000; ++i) text += u"\u00A7a";
  const Substituted s = sub(text, nullptr, 100000);
  EXPECT_EQ(s.result, 0);
  EXPECT_EQ(s.text.substr(0, 9), u"/home/zam");
  EXPECT_EQ(s.text.size(), 9 + 2 * 3000u);
  EXPECT_TRUE(logHas("More than 4096 environment variable candidates in one text"));
}

TEST_F(Placeholders, ResultMustBeShorterThanTheCapacity) {
  const std::u16string fits(31, u'a');
  EXPECT_EQ(sub(fits, nullptr, 32).text, fits);
  EXPECT_FALSE(logHas("to large"));
  const Substituted over = sub(fits + u"a", nullptr, 32);
  EXPECT_EQ(over.result, 0);
  EXPECT_EQ(over.text, u"FAILURE");
  EXPECT_TRUE(logHas("2(ERR)"));
  EXPECT_TRUE(logHas("The replaced output is to large for this task"));
  // A placeholder that grows the text past the capacity fails the same way.
  EXPECT_EQ(sub(u"\u00A7ZAMT_HOME\u00A7", nullptr, 9).text, u"FAILURE");
  // "FAILURE" itself is held to a tiny capacity.
  EXPECT_EQ(sub(u"abcdef", nullptr, 4).text, u"FAI");
}

TEST_F(Placeholders, TemplateLongerThanTheWorkingCapacityIsCutAndFails) {
  // Ten times the capacity is the most the working text holds; more can only fail.
  const std::u16string huge(5000, u'%');
  host::Model& part = host::ModelBuilder(u"p", host::kPart).add();
  EXPECT_EQ(sub(huge, handle(part), 32).text, u"FAILURE");
  EXPECT_EQ(sub(huge, nullptr, 32).text, u"FAILURE");
}

TEST_F(Placeholders, ModelOfUnknownTypeStopsTheCallAndLeavesTheOutput) {
  host::Model& part = host::ModelBuilder(u"p", host::kPart).add();
  host::injectFailure("ProMdlTypeGet", PRO_TK_GENERAL_ERROR);
  const Substituted s = sub(u"@mdln@", handle(part));
  EXPECT_EQ(s.result, 1);
  EXPECT_EQ(s.text, u"<untouched>");
  EXPECT_TRUE(logHas("Failure while get Modeltype"));
}

}  // namespace
