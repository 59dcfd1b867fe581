// Counts and values that model-setting actions read from their attributes. The text must
// be a number as a whole (blanks around it allowed): read in part, "abc" would be 0 and
// "1x" 1, and an action would set a value nobody wrote.
#pragma once

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/text/text.h"

namespace zam {

enum class NumberReading { kNumber, kNoNumber, kOutOfRange };

template <typename T>
struct AttributeNumber {
  NumberReading reading = NumberReading::kNoNumber;
  T value{};
};

namespace detail {

inline std::string trimmedAscii(std::u16string_view text, bool* ascii) {
  const size_t first = text.find_first_not_of(u" \t\r\n");
  const size_t last = text.find_last_not_of(u" \t\r\n");
  *ascii = true;
  std::string out;
  if (first == std::u16string_view::npos) return out;
  for (char16_t c : text.substr(first, last - first + 1)) {
    if (c > 0x7f) *ascii = false;
    out += static_cast<char>(c);
  }
  return out;
}

}  // namespace detail

inline AttributeNumber<int> readAttributeInteger(std::u16string_view text) {
  bool ascii = false;
  const std::string s = detail::trimmedAscii(text, &ascii);
  if (!ascii || s.empty()) return {};
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (*end != '\0') return {};
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return {NumberReading::kOutOfRange, 0};
  return {NumberReading::kNumber, static_cast<int>(v)};
}

// Decimal numbers only: "inf", "nan" and hexadecimal forms are no accuracy.
inline AttributeNumber<double> readAttributeDecimal(std::u16string_view text) {
  bool ascii = false;
  const std::string s = detail::trimmedAscii(text, &ascii);
  if (!ascii || s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return {};
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  if (*end != '\0') return {};
  if (errno == ERANGE || !std::isfinite(v)) return {NumberReading::kOutOfRange, 0};
  return {NumberReading::kNumber, v};
}

}  // namespace zam
