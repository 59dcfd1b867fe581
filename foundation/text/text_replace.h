// Text replacing: exact replace-all (narrow, wide, bounded), replacing what matches a
// NamePattern, in-place replacing on a string, and two small text functions.
#pragma once

#include <string>
#include <string_view>

namespace zam {

// Every occurrence of `pattern`, left to right without overlaps. An empty pattern
// replaces nothing: the text comes back as it is.
std::string replaceAllNarrow(std::string_view text, std::string_view pattern,
                             std::string_view replacement);
std::u16string replaceAllWide(std::u16string_view text, std::u16string_view pattern,
                              std::u16string_view replacement);
// The same, the output held to capacity - 1 characters.
std::u16string replaceAllBounded(size_t capacity, std::u16string_view text,
                                 std::u16string_view pattern, std::u16string_view replacement);
// Every part of the text that matches the NamePattern, the longest candidate (at most
// 519 characters) first, replaced.
std::u16string replaceMatches(std::u16string_view text, std::u16string_view pattern,
                              std::u16string_view replacement);
// false when the pattern is empty or does not occur; else true after replacing every
// occurrence, searching on behind each inserted replacement.
bool replaceAllInString(std::u16string& text, std::u16string_view pattern,
                        std::u16string_view replacement);
// The word after the first blank, up to the next blank or the end.
std::u16string getSecondWord(std::u16string_view text);
// Position of the first occurrence, std::string_view::npos when absent.
size_t findSubstring(std::string_view text, std::string_view part);
// The first occurrence of `pattern` replaced; the text itself when it does not occur.
// The result is cut at 4095 characters.
std::string replaceFirst(std::string_view text, std::string_view pattern,
                         std::string_view replacement);

}  // namespace zam
