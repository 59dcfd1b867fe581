/*
 * Turns raw attribute text into what handlers use, through two private helpers: one substitutes
 * plain text, the other paths. A value is substituted as plain text first, then again as a path
 * unless it proves to be a URL. A command line is split into words, each word is substituted
 * alone, and the changed ones are quoted before the pieces are joined again. No state is kept
 * between calls.
 */
#include "engine/frame/attribute_text.h"

#include <vector>

#include "foundation/placeholders/placeholders.h"
#include "foundation/text/text.h"

namespace zam {

namespace {

std::u16string substituted(std::u16string_view text, ProMdl model, size_t capacity) {
  std::u16string out;
  substitutePlaceholders(out, capacity, text, model);
  return out;
}

// Empty when the path could not be built (the substitution logged why).
std::u16string substitutedPath(std::u16string_view text, ProMdl model, size_t capacity,
                               std::u16string_view subFolder) {
  std::u16string out;
  if (substitutePath(out, capacity, text, model, subFolder) != 0) return {};
  return out;
}

bool isUrl(std::u16string_view text) {
  const size_t colon = text.find(u"://");
  if (colon == std::u16string_view::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    const char16_t c = text[i];
    const bool schemeChar = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                            (i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'));
    if (!schemeChar) return false;
  }
  return true;
}

// Splits a command line at blanks outside double quotes; each word keeps its quotes.
std::vector<std::u16string> splitWords(std::u16string_view text, std::vector<std::u16string>* gaps) {
  std::vector<std::u16string> words;
  std::u16string word, gap;
  bool quoted = false;
  for (char16_t c : text) {
    const bool blank = (c == u' ' || c == u'\t') && !quoted;
    if (blank) {
      if (!word.empty()) {
        words.push_back(std::move(word));
        // A moved-from string has no guaranteed content, and the test for the start of a word
        // needs it empty.
        word.clear();
        gap.clear();
      }
      gap += c;
      continue;
    }
    // Stored as its word begins, so gaps[i] holds the blanks before words[i]: a line of a, two
    // blanks and "b c" gives two words, with an empty gap and a gap of two blanks.
    if (word.empty()) gaps->push_back(gap);
    if (c == u'"') quoted = !quoted;
    word += c;
  }
  if (!word.empty()) words.push_back(std::move(word));
  gaps->resize(words.size());
  return words;
}

}  // namespace

std::u16string substituteText(std::u16string_view text, ProMdl model, size_t capacity) {
  return substituted(text, model, capacity);
}

std::u16string substitutePathText(std::u16string_view text, ProMdl model, size_t capacity,
                                  std::u16string_view subFolder) {
  return substitutedPath(text, model, capacity, subFolder);
}

std::u16string substituteValueText(std::u16string_view text, ProMdl model, size_t capacity) {
  std::u16string plain = substituted(text, model, capacity);
  if (isUrl(plain)) return plain;
  // Starts again from the original text, because the path form must see a leading "@project_dir@"
  // itself.
  return substitutedPath(text, model, capacity, u"models");
}

int attributeNumber(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Capped one above the largest int, so that long digit runs can't overflow and a minus sign
    // still reaches the smallest int: "-9999999999" gives -2147483648, "9999999999" gives
    // 2147483647.
    if (value > 2147483648LL) value = 2147483648LL;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) value = 2147483647LL;
  return static_cast<int>(value);
}

std::u16string quoteShellArgument(std::u16string_view text) {
  std::u16string out = u"'";
  for (char16_t c : text) {
    // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
    // and a new one opened: it's becomes 'it'\''s'.
    if (c == u'\'') out += u"'\\''";
    else out += c;
  }
  out += u'\'';
  return out;
}

std::u16string substituteCommandLine(std::u16string_view text, ProMdl model, size_t capacity) {
  std::vector<std::u16string> gaps;
  const std::vector<std::u16string> words = splitWords(text, &gaps);
  std::u16string out;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::u16string& word = words[i];
    // The first word is the program, which may be a package path ("@project_dir@...").
    std::u16string value = i == 0 ? substitutedPath(word, model, capacity, u"models")
                                  : substituted(word, model, capacity);
    out += i == 0 ? std::u16string() : (gaps[i].empty() ? std::u16string(u" ") : gaps[i]);
    // A word that substitution left unchanged is copied as written; quoting it would turn
    // operators such as | or > into plain text.
    if (value == word) {
      out += word;
      continue;
    }
    const bool wrapped = word.size() >= 2 && word.front() == u'"' && word.back() == u'"';
    // Substituted again without the list's double quotes, which would otherwise become part of the
    // argument inside the single quotes.
    if (wrapped) {
      const std::u16string inner = word.substr(1, word.size() - 2);
      value = i == 0 ? substitutedPath(inner, model, capacity, u"models")
                     : substituted(inner, model, capacity);
    }
    out += quoteShellArgument(value);
  }
  // `capacity` counts the terminator, so it must be at least 1.
  return cutText(out, capacity - 1);
}

}  // namespace zam
