// The plug-in's text core: wide text is UTF-16, narrow text UTF-8.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "system/codepage.h"

namespace zam {

// Capacities where the behaviour says a text is cut (characters, without terminator).
constexpr size_t kNameChars = 31;
constexpr size_t kLineChars = 80;
constexpr size_t kPathChars = 259;
constexpr size_t kLogLineChars = 519;

inline std::string toUtf8(std::u16string_view text) { return sys::utf16ToUtf8(text); }
inline std::u16string fromUtf8(std::string_view text) { return sys::utf8ToUtf16(text); }
// One byte per character; characters above U+00FF become '?'.
inline std::string toLatin1(std::u16string_view text) { return sys::utf16ToLatin1(text, '?'); }
inline std::u16string fromLatin1(std::string_view bytes) { return sys::latin1ToUtf16(bytes); }

// The UTF-8 byte-order mark: written first into the UTF-8 files the plug-in makes,
// and no part of the text where such a file is read.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// The text after a byte-order mark at its start; a text without one as it is.
inline std::string_view withoutByteOrderMark(std::string_view text) {
  return text.starts_with(kUtf8ByteOrderMark) ? text.substr(kUtf8ByteOrderMark.size()) : text;
}

// Cuts a text to at most `capacity` UTF-16 units, never inside a surrogate pair.
std::u16string cutText(std::u16string_view text, size_t capacity);
std::string cutText(std::string_view text, size_t capacity);

// The lines of a text as views into it, without their line ends: a line ends at LF, and
// a CR at its end (CR LF) is no part of it. Empty lines are kept; what follows the last
// LF is a line only when it is not empty, so "a\n" and "a" are both one line.
std::vector<std::string_view> splitLines(std::string_view text);
std::vector<std::u16string_view> splitLines(std::u16string_view text);

// One argument of formatText. %s takes wide or narrow text, %c a character,
// the integer and floating conversions numbers; a mismatch formats nothing
// rather than reading what is not there.
class FormatArg {
 public:
  using Value = std::variant<long long, unsigned long long, double, char16_t, std::u16string_view,
                             std::string_view, const void*>;
  FormatArg(int v) : value_(static_cast<long long>(v)) {}
  FormatArg(long v) : value_(static_cast<long long>(v)) {}
  FormatArg(long long v) : value_(v) {}
  FormatArg(unsigned v) : value_(static_cast<unsigned long long>(v)) {}
  FormatArg(unsigned long v) : value_(static_cast<unsigned long long>(v)) {}
  FormatArg(unsigned long long v) : value_(v) {}
  FormatArg(double v) : value_(v) {}
  FormatArg(char16_t v) : value_(v) {}
  FormatArg(const char16_t* v) : value_(std::u16string_view(v ? v : u"(null)")) {}
  FormatArg(const std::u16string& v) : value_(std::u16string_view(v)) {}
  FormatArg(std::u16string_view v) : value_(v) {}
  FormatArg(const char* v) : value_(std::string_view(v ? v : "(null)")) {}
  FormatArg(const std::string& v) : value_(std::string_view(v)) {}
  FormatArg(std::string_view v) : value_(v) {}
  FormatArg(const void* v) : value_(v) {}
  const Value& value() const { return value_; }

 private:
  Value value_;
};

// Formats with the system's printf-style formats as they stand ("%d(WAR) %c%d %s%s");
// %s is a wide text. Numbers are formatted by the C library.
std::u16string formatText(std::string_view format, std::initializer_list<FormatArg> args);

template <typename... Args>
std::u16string format(std::string_view fmt, const Args&... args) {
  return formatText(fmt, {FormatArg(args)...});
}

}  // namespace zam
