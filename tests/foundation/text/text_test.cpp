/*
 * Checks the text basics: printf-style formatting into UTF-16, cutting to a capacity, splitting
 * into lines, and conversion between UTF-8, UTF-16 and Latin-1. The common rule is that bad input
 * yields a defined text: arguments that do not fit format nothing, and characters that cannot be
 * converted become a replacement.
 */
#include <gtest/gtest.h>

#include "foundation/text/text.h"

namespace {

using zam::format;

TEST(FormatText, SystemFormatsAsTheyStand) {
  const std::u16string heading = u"renameModel";
  // The %s arguments are UTF-16 although the format is narrow, and width and precision may come
  // from the arguments through "*".
  const struct {
    std::u16string got;
    std::u16string want;
  } cases[] = {
      {format("%d(WAR) %c%d %s%s - %s - %s\n", 1, u'B', 3, u"", heading, u"BOLT.PRT", u"Model not found"),
       u"1(WAR) B3 renameModel - BOLT.PRT - Model not found\n"},
      {format("<ZAM> main - Incorrect size of wchar_t: %i/%i.", 4, 2),
       u"<ZAM> main - Incorrect size of wchar_t: 4/2."},
      {format("%szam_log - %s - %lld_%i.txt", "/tmp/", u"anna", 1700000000LL, 1),
       u"/tmp/zam_log - anna - 1700000000_1.txt"},
      {format("%5.2f|%-4s|%4s|%.2s|%%|%x", 3.14159, u"ab", u"ab", u"abcdef", 255),
       u" 3.14|ab  |  ab|ab|%|ff"},
      {format("%s", u"Ärger 😀"), u"Ärger 😀"},
      {format("%d %s"), u" "},                      // missing arguments format nothing
      {format("%d", u"text"), u""},                 // a mismatch formats nothing
      {format("%n%d", 1, 2), u"2"},                 // %n never writes
      {format("%*d|%.*s", 4, 7, 2, u"xyz"), u"   7|xy"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CutText, CutsToCapacityButNeverInsideASurrogatePair) {
  EXPECT_EQ(zam::cutText(std::u16string_view(u"abcdef"), 3), u"abc");
  EXPECT_EQ(zam::cutText(std::u16string_view(u"ab"), 3), u"ab");
  // The emoji takes two UTF-16 units, so a cut at three would keep half of it; the cut falls back
  // to two.
  EXPECT_EQ(zam::cutText(std::u16string_view(u"ab😀"), 3), u"ab");
  // The umlaut is two bytes in UTF-8, so the same rule leaves only "a".
  EXPECT_EQ(zam::cutText(std::string_view("aä"), 2), "a");
  // A path gets 259 characters here, although the capacities above are used in full.
  EXPECT_EQ(zam::cutText(std::u16string(300, u'x'), zam::kPathChars).size(), 259u);
}

TEST(SplitLines, LineEndsOfBothPlatformsAndALastLineWithoutLineFeed) {
  using Lines = std::vector<std::string_view>;
  // Empty text has no lines, but a single line feed makes one empty line. An embedded zero byte is
  // ordinary text, hence the explicit length in the last row.
  const struct {
    std::string_view text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\n\r\n\nb\r", {"a", "", "", "b"}},
      {"\n", {""}},
      {"a\rb\n", {"a\rb"}},      // only the CR before the line feed ends a line
      {"a\r\r\n", {"a\r"}},     // and only one of them
      {std::string_view("a\0b\nc", 5), {std::string_view("a\0b", 3), "c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(zam::splitLines(c.text), c.lines) << c.text;
  const std::vector<std::u16string_view> wide = {u"Grüße", u"", u"😀"};
  EXPECT_EQ(zam::splitLines(std::u16string_view(u"Grüße\r\n\n😀")), wide);
}

TEST(Conversions, Utf8Latin1RoundTripsAndReplacements) {
  EXPECT_EQ(zam::fromUtf8("Grüße"), u"Grüße");
  EXPECT_EQ(zam::toUtf8(u"Grüße 😀"), "Grüße 😀");
  // The literal is split because "e" is a hex digit and would otherwise extend the escape before
  // it. The euro sign is not in Latin-1 and becomes "?".
  EXPECT_EQ(zam::toLatin1(u"Grüße€"), "Gr\xFC\xDF" "e?");
  EXPECT_EQ(zam::toLatin1(u"a😀b"), "a?b") << "a surrogate pair is one character";
  EXPECT_EQ(zam::fromLatin1("\xE4\xF6"), u"äö");
  // The stray FF and the cut-off sequence E2 82 yield one replacement character each, not one per
  // byte.
  EXPECT_EQ(zam::fromUtf8("a\xFF" "b\xE2\x82"), u"a\uFFFDb\uFFFD");
  EXPECT_EQ(zam::fromUtf8("\xC0\xAF"), u"\uFFFD") << "over-long forms are refused";
}

}  // namespace
