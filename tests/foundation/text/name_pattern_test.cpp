/*
 * Covers name matching in its three pattern forms and the text replacement functions, one of which
 * accepts the same patterns. The first character decides for an expression between slashes, a "*"
 * makes a wildcard, and the rest is plain text. Matching answers 1, 0 or -1, where -1 means the
 * expression itself cannot be read. The precompiled form has to give the same three answers as the
 * direct call.
 */
#include <gtest/gtest.h>

#include "foundation/text/name_pattern.h"
#include "foundation/text/text.h"
#include "foundation/text/text_replace.h"

namespace {

using namespace zam;

TEST(MatchName, PlainWildcardAndRegularExpression) {
  // A lone "/" has no closing slash and gives -1, while "//" holds an empty expression that
  // matches any name. The -1 does not depend on the name: "/[/" gives it even for an empty one.
  const struct {
    const char16_t* pattern;
    const char16_t* name;
    int want;
  } cases[] = {
      // Plain: the whole name without case, Ä Ö Ü folded, nothing else.
      {u"bolt", u"BOLT", 1},
      {u"bolt", u"bolts", 0},
      {u"Öl", u"öl", 1},
      {u"Öl", u"ÖL", 1},
      {u"ß", u"SS", 0},
      {u"é", u"É", 0},
      {u"a?b", u"a?b", 1},
      {u"a?b", u"axb", 0},
      {u"", u"", 1},
      {u"", u"x", 0},
      // Wildcard: "*" only, over the whole name, without case; "**" is a literal "*".
      {u"PRT_*", u"prt_0001", 1},
      {u"PRT_*", u"PRT_", 1},
      {u"PRT_*", u"XPRT_1", 0},
      {u"a**b", u"a*b", 1},
      {u"a**b", u"axb", 0},
      {u"a?b*", u"axb", 0},
      {u"a?b*", u"a?bc", 1},
      {u"*.prt", u"x.prt", 1},
      {u"*.prt", u"xaprt", 0},
      {u"(a)*[b]", u"(A)zz[B]", 1},
      {u"*ü*", u"GRÜN", 1},
      {u"a b*", u"A B C", 1},
      // Regular expression between slashes: case-sensitive unless "(?i)".
      {u"/^ab.*/", u"abc", 1},
      {u"/^ab.*/", u"ABC", 0},
      {u"/(?i)^äb/", u"ÄB", 1},
      {u"/ab/", u"xaby", 1},
      {u"//", u"anything", 1},
      {u"//", u"", 1},
      {u"/", u"x", -1},
      {u"/a(/", u"a", -1},
      {u"/[/", u"", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(matchName(c.pattern, c.name), c.want)
        << toUtf8(c.pattern) << " vs " << toUtf8(c.name);
}

TEST(MatchName, NarrowFormAndKinds) {
  EXPECT_EQ(matchNameNarrow("Öl*", "öLKANNE"), 1);
  EXPECT_EQ(getPatternKind(std::string_view("/x/")), kPatternRegex);
  // The lone slash is classed as an expression, which is why matching reports it as unreadable
  // instead of comparing it as plain text.
  EXPECT_EQ(getPatternKind(std::string_view("/")), kPatternRegex);
  EXPECT_EQ(getPatternKind(std::string_view("a*")), kPatternWildcard);
  EXPECT_EQ(getPatternKind(std::string_view("")), kPatternPlain);
  // A single "*" becomes ".*" and a double one an escaped star. Dot and backslash are escaped so
  // that they stand for themselves.
  EXPECT_EQ(escapeWildcard(u"a.b*c**d\\"), u"a\\.b.*c\\*d\\\\");
}

// The nested repeat can split n letters in 2^(n-1) ways, and the final "b" makes each of them
// fail. The answer is 0, not -1, because the expression itself is readable.
TEST(MatchName, RunawayExpressionGivesUpAsNoMatch) {
  // Catastrophic backtracking must not stall the host.
  EXPECT_EQ(matchName(u"/^(a+)+$/", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab"), 0);
}

TEST(MatchName, CompiledPatternAnswersAsMatchName) {
  // One pattern meets many names, and parts of one folded text; names with and without
  // letters to fold, and a case-sensitive expression, which must see them unfolded.
  for (const char16_t* p : {u"PRT_*", u"/(?i)^äb/", u"Öl", u"/", u"/a(/", u"/Ä/", u"*ü*", u"ä"}) {
    // Compiled once and used for all the names, so a match must leave nothing behind that changes
    // the next one.
    const CompiledNamePattern compiled(p);
    for (const char16_t* n : {u"prt_1", u"ÄB", u"öl", u"x", u"Ä", u"ä", u"GRÜN", u""}) {
      EXPECT_EQ(compiled.match(n), matchName(p, n)) << toUtf8(p) << " " << toUtf8(n);
      // The second route prepares the name first and matches the result. It must agree even for
      // "/Ä/", where matching against the folded name would be wrong.
      EXPECT_EQ(compiled.matchSubject(compiled.subject(n)), matchName(p, n))
          << toUtf8(p) << " " << toUtf8(n);
    }
  }
}

TEST(TextReplace, ExactReplaceAll) {
  EXPECT_EQ(replaceAllNarrow("a.b.c", ".", "--"), "a--b--c");
  // The scan goes left to right without overlap: the first two letters become "b" and the third
  // stays.
  EXPECT_EQ(replaceAllWide(u"aaa", u"aa", u"b"), u"ba");
  EXPECT_EQ(replaceAllWide(u"Grüße", u"ü", u"ue"), u"Grueße");
  // An empty pattern replaces nothing and ends.
  EXPECT_EQ(replaceAllNarrow("abc", "", "x"), "abc");
  EXPECT_EQ(replaceAllWide(u"abc", u"", u"x"), u"abc");
  EXPECT_EQ(replaceAllBounded(10, u"abc", u"", u"x"), u"abc");
  // The bound counts a terminator, so 5 leaves room for four characters even when nothing is
  // replaced.
  EXPECT_EQ(replaceAllBounded(5, u"abcdefgh", u"zz", u"-"), u"abcd");
  // The full result would be a123b123; the cut comes after four characters of output, not of
  // input.
  EXPECT_EQ(replaceAllBounded(5, u"aXbX", u"X", u"123"), u"a123");
  EXPECT_EQ(replaceAllBounded(260, u"\"\"a\"\"", u"\"\"", u"\""), u"\"a\"");
  EXPECT_EQ(replaceAllBounded(0, u"abc", u"b", u"x"), u"");
}

TEST(TextReplace, ReplaceMatchesLongestCandidateFirst) {
  EXPECT_EQ(replaceMatches(u"xxabcyy", u"abc", u"-"), u"xx-yy");
  // The candidate is the whole text at first, and an unanchored expression already finds "abc" in
  // it, so everything is replaced. The anchors in the next case limit a match to runs of digits,
  // and "22" becomes one "#" because the longer candidate goes first.
  EXPECT_EQ(replaceMatches(u"xxabcyy", u"/abc/", u"-"), u"-");
  EXPECT_EQ(replaceMatches(u"a1b22", u"/^[0-9]+$/", u"#"), u"a#b#");
  // An expression that cannot be read leaves the text as it was.
  EXPECT_EQ(replaceMatches(u"abc", u"/(/", u"-"), u"abc");
}

TEST(TextReplace, InStringSecondWordAndFirst) {
  std::u16string text = u"a-b-c";
  EXPECT_TRUE(replaceAllInString(text, u"-", u"--"));
  EXPECT_EQ(text, u"a--b--c");
  // The result tells whether something was replaced; an empty pattern counts as not found.
  EXPECT_FALSE(replaceAllInString(text, u"", u"x"));
  EXPECT_FALSE(replaceAllInString(text, u"z", u"x"));
  EXPECT_EQ(text, u"a--b--c");

  EXPECT_EQ(getSecondWord(u"A B C"), u"B");
  // The word is what lies between the first and the second blank, so a leading blank makes "A" the
  // second word and a double blank yields an empty one.
  EXPECT_EQ(getSecondWord(u" A B"), u"A");
  EXPECT_EQ(getSecondWord(u"A  B"), u"");
  EXPECT_EQ(getSecondWord(u"A"), u"");

  EXPECT_EQ(replaceFirst("a.b.c", ".", "-"), "a-b.c");
  EXPECT_EQ(replaceFirst("abc", "x", "-"), "abc");
  // One letter replaces one letter, so the length shows only the limit of 4095 characters on the
  // result.
  EXPECT_EQ(replaceFirst(std::string(5000, 'a'), "a", "b").size(), 4095u);
  EXPECT_EQ(findSubstring("abcabc", "ca"), 2u);
  EXPECT_EQ(findSubstring("abc", "x"), std::string_view::npos);
}

}  // namespace
