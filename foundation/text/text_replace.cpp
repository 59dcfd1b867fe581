/*
 * Replaces parts of texts, either exact occurrences or whatever a name pattern matches, and
 * extracts a word. The exact replace-all functions returning a new text share one template and
 * differ in character type and output limit. replaceMatches instead tries candidate parts at each
 * position against a pattern compiled once. Inserted replacements are not searched again.
 */
#include "foundation/text/text_replace.h"

#include <algorithm>

#include "foundation/text/name_pattern.h"
#include "foundation/text/text.h"

namespace zam {

namespace {

constexpr size_t kCandidateChars = 519;
constexpr size_t kReplaceFirstChars = 4095;

// The limit bounds the output, and npos means none. With limit 4, "a-b-c" and "-" replaced by "++"
// grow as "a", "a++", "a++b" and stop there; a replacement may be cut in the middle.
template <typename Str, typename View>
Str replaceAll(View text, View pattern, View replacement, size_t limit) {
  Str out;
  // An empty pattern would match at every position without moving on.
  if (pattern.empty()) {
    out.assign(text.substr(0, limit));
    return out;
  }
  size_t pos = 0;
  while (pos < text.size() && out.size() < limit) {
    const size_t at = text.find(pattern, pos);
    const size_t plainEnd = at == View::npos ? text.size() : at;
    out.append(text.substr(pos, std::min(plainEnd - pos, limit - out.size())));
    if (at == View::npos || out.size() >= limit) break;
    out.append(replacement.substr(0, limit - out.size()));
    pos = at + pattern.size();
  }
  return out;
}

}  // namespace

std::string replaceAllNarrow(std::string_view text, std::string_view pattern,
                             std::string_view replacement) {
  return replaceAll<std::string>(text, pattern, replacement, std::string::npos);
}

std::u16string replaceAllWide(std::u16string_view text, std::u16string_view pattern,
                              std::u16string_view replacement) {
  return replaceAll<std::u16string>(text, pattern, replacement, std::u16string::npos);
}

std::u16string replaceAllBounded(size_t capacity, std::u16string_view text,
                                 std::u16string_view pattern, std::u16string_view replacement) {
  // Without this, capacity - 1 would wrap around to npos and lift the limit.
  if (capacity == 0) return {};
  return replaceAll<std::u16string>(text, pattern, replacement, capacity - 1);
}

std::u16string replaceMatches(std::u16string_view text, std::u16string_view pattern,
                              std::u16string_view replacement) {
  // The pattern is the same for every candidate; preparing it once gives the same
  // answers as matchName without compiling it again for each of them.
  const CompiledNamePattern compiled(pattern);
  std::u16string out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t length = std::min(kCandidateChars, text.size() - pos);
    // Longest first, so "a*" on "xabc" copies "x" and then replaces "abc" as a whole. Length 0 is
    // not tested, so each round moves on by at least one character. An invalid pattern answers -1,
    // which counts as no match and leaves the text as it is.
    for (; length > 0; --length)
      if (compiled.match(text.substr(pos, length)) == 1) break;
    if (length > 0) {
      out += replacement;
      pos += length;
    } else {
      out.push_back(text[pos++]);
    }
  }
  return out;
}

// The text changes in place, so pattern and replacement must not be views into it.
bool replaceAllInString(std::u16string& text, std::u16string_view pattern,
                        std::u16string_view replacement) {
  if (pattern.empty()) return false;
  size_t at = text.find(pattern);
  if (at == std::u16string::npos) return false;
  while (at != std::u16string::npos) {
    text.replace(at, pattern.size(), replacement);
    // Going on behind the replacement lets "a" become "aa" without looping forever.
    at = text.find(pattern, at + replacement.size());
  }
  return true;
}

// Only the blank separates, not a tab. Two blanks in a row give an empty word, since the second
// one ends it at once.
std::u16string getSecondWord(std::u16string_view text) {
  const size_t blank = text.find(u' ');
  if (blank == std::u16string_view::npos) return {};
  const size_t start = blank + 1;
  size_t end = text.find(u' ', start);
  if (end == std::u16string_view::npos) end = text.size();
  return std::u16string(text.substr(start, end - start));
}

size_t findSubstring(std::string_view text, std::string_view part) { return text.find(part); }

std::string replaceFirst(std::string_view text, std::string_view pattern,
                         std::string_view replacement) {
  const size_t at = text.find(pattern);
  if (at == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, at));
  out += replacement;
  out += text.substr(at + pattern.size());
  // Only a text that was changed is cut, counted in bytes and not inside a UTF-8 character.
  return cutText(out, kReplaceFirstChars);
}

}  // namespace zam
