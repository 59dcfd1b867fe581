// Text functions: positions, lengths and the pattern replace, with arguments out of range.
#include <gtest/gtest.h>

#include "support/placeholder_fixture.h"

namespace {

using namespace zamtest;

class TextFunctions : public PlaceholderTest {
 protected:
  void SetUp() override {
    PlaceholderTest::SetUp();
    part_ = &host::ModelBuilder(u"bolt", host::kPart).add();
  }
  Substituted run(std::u16string_view text) { return sub(text, handle(*part_)); }
  host::Model* part_ = nullptr;
};

TEST_F(TextFunctions, Results) {
  const struct {
    const char16_t* in;
    const char16_t* want;
    int result;
  } cases[] = {
      {u"$$pre$3$abcdef$$", u"abc", 0},
      {u"$$sub$1$3$abcdef$$", u"bc", 0},
      {u"$$pree$2$abcdef$$", u"abcd", 0},
      {u"$$poste$2$abcdef$$", u"ef", 0},
      {u"$$posts$2$abcdef$$", u"cdef", 0},
      {u"[$$pre$2$abcdef$$]", u"[ab]", 0},
      {u"$$pre$9$abc$$", u"abc", 0},              // positions past the end give fewer
      {u"$$sub$1$99$abc$$", u"bc", 0},
      {u"$$poste$9$abcdef$$", u"abcdef", 0},      // clamped with a warning, no failure
      {u"$$pree$9$abcdef$$", u"", 0},
      {u"$$posts$9$abcdef$$", u"", 1},            // a warning that counts as failure
      // Negative positions and lengths count as 0.
      {u"$$pre$-2$abcdef$$", u"", 0},
      {u"$$posts$-2$abcdef$$", u"abcdef", 0},
      {u"$$sub$-5$2$abcdef$$", u"ab", 0},
      {u"$$poste$-1$abcdef$$", u"", 0},
      {u"$$pree$-1$abcdef$$", u"abcdef", 0},
      // A failed call loses its "$$" and is copied as text.
      {u"$$sub$3$3$abcdef$$", u"sub$3$3$abcdef", 1},
      {u"$$pre$99999999999$abc$$", u"pre$99999999999$abc", 1},
      {u"$$repl$$X$abc$$", u"replX$abc", 1},
      // Pattern replace: the longest match first; "$!" stands for "$".
      {u"$$repl$*$X$abcdef$$", u"X", 0},
      {u"$$repl$b$X$abcb$$", u"aXcX", 0},
      {u"$$repl$$!$S$a$b$$", u"aSb", 0},
      // Ä, Ö and Ü fold where the pattern folds them, and only there.
      {u"$$repl$ä*$X$ÄBC$$", u"X", 0},
      {u"$$repl$/Ä/$X$äÄ$$", u"X", 0},
      {u"$$repl$/Ä/$X$ää$$", u"ää", 0},
      // Anything else after "$$" loses the two signs; a single "$" is text.
      {u"$$nope$x", u"nope$x", 0},
      {u"cost $5", u"cost $5", 0},
      // The text may end the template, with or without a single "$".
      {u"$$pre$2$abcdef", u"ab", 0},
      {u"$$pre$2$abcdef$", u"ab", 0},
      // A regular expression keeps every "$".
      {u"/^a$$/", u"/^a$$/", 0},
  };
  for (const auto& c : cases) {
    const Substituted s = run(c.in);
    EXPECT_EQ(s.text, c.want) << zam::toUtf8(c.in);
    EXPECT_EQ(s.result, c.result) << zam::toUtf8(c.in);
  }
}

TEST_F(TextFunctions, LogLines) {
  run(u"$$poste$2$abcdef$$");
  run(u"$$sub$3$3$abc$$");
  run(u"$$posts$9$abcdef$$");
  run(u"$$repl$a$b$abc$$");
  EXPECT_TRUE(logHas("8(DBG) 4 - 6 - abcdef"));
  EXPECT_TRUE(logHas("sub - Failure x can't be higher or equal to y"));
  EXPECT_TRUE(logHas("posts - The length of the String is not long enought"));
  EXPECT_TRUE(logHas("8(DBG) a - b - abc"));
}

TEST_F(TextFunctions, ArgumentsAreHeldTo259Characters) {
  const std::u16string longText(300, u'y');
  // a is cut to 259 characters: it matches the first 259 of the 300 as a whole name.
  const Substituted s = sub(u"$$repl$" + longText + u"$Z$" + longText + u"$$", handle(*part_), 2600);
  EXPECT_EQ(s.result, 0);
  EXPECT_EQ(s.text, u"Z" + std::u16string(41, u'y'));
}

}  // namespace
