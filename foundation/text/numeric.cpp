/*
 * Does the small numeric work around text: tolerant comparison, decimal text to a reduced
 * fraction, plane geometry, number formatting and splitting an expression into tokens. The
 * functions share no state. In shortFraction, leadingInteger reads the digits and throws on bad
 * input, greatestCommonDivisor supplies the divisor, and a failure ends as a log line instead of
 * reaching the caller. formatNumber rounds with roundFractionToDecimals before the C library
 * prints the digits.
 */
#include "foundation/text/numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"

namespace zam {

namespace {

// Both angle conversions use this shortened value, so they undo each other up to rounding. A
// full-precision pi would shift results by about one part in a billion.
constexpr double kPi8 = 3.14159265;

// The leading integer of a text as the C library reads it (blanks, sign, digits);
// throws when there is none or it does not fit an int.
int leadingInteger(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++digits) {
    value = value * 10 + (text[i] - u'0');
    // Checked at each digit, so value cannot overflow. INT_MAX + 1 passes here because the sign is
    // not applied yet: "-2147483648" is valid, and the check after negating rejects the same
    // digits without the minus.
    if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
      throw std::out_of_range("stoi");
  }
  if (digits == 0) throw std::invalid_argument("stoi");
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
    throw std::out_of_range("stoi");
  return static_cast<int>(value);
}

// The log line of a text that shortFraction cannot read.
void reportShortFractionError(const char* what) {
  writeLogLine(u"Error in shortFraction: " + fromUtf8(what), LOG_INFO);
}

template <typename Str>
Str stripZeros(Str text) {
  // Without a point the zeros carry value: "100" stays, while "1.50" gives "1.5" and "2.00" gives
  // "2".
  if (text.find('.') == Str::npos) return text;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

double relativeEpsilon(double a, double b) {
  return std::ldexp(std::max(std::fabs(a), std::fabs(b)), -48);
}

// The tolerance is relative, so 0 is nearly equal only to 0; "<=" is what lets two zeros pass. NaN
// equals nothing.
bool nearlyEqual(double a, double b) {
  return std::fabs(a - b) <= std::max(std::fabs(a), std::fabs(b)) * 3 * 2.220446049250313e-16;
}

// For 125 and 100 the remainder is 25, then 100 mod 25 is 0 and 25 is returned.
int greatestCommonDivisor(int a, int b) {
  while (true) {
    if (b == 0) return 1;
    // -1 divides everything; taking INT_MIN mod -1 would overflow.
    const int r = b == -1 ? 0 : a % b;
    if (r == 0) return b;
    if (r == 1) return 1;
    a = b;
    b = r;
  }
}

void shortFraction(std::u16string_view text, int& numerator, int& denominator) {
  numerator = 1;
  denominator = 1;
  try {
    const size_t point = text.find(u'.');
    if (point == std::u16string_view::npos) {
      numerator = leadingInteger(text);
      return;
    }
    // The point is dropped and the digits read as one integer: "1.25" gives 125 over 100, and the
    // divisor 25 reduces it to 5/4.
    std::u16string joined(text.substr(0, point));
    const std::u16string_view after = text.substr(point + 1);
    joined += after;
    numerator = leadingInteger(joined);
    long long power = 1;
    for (size_t i = 0; i < after.size(); ++i) {
      power *= 10;
      // At most nine characters may follow the point: 10^9 fits an int, 10^10 does not.
      if (power > std::numeric_limits<int>::max()) throw std::out_of_range("pow");
    }
    denominator = static_cast<int>(power);
    const int divisor = greatestCommonDivisor(numerator, denominator);
    if (divisor != 0 && divisor != 1) {
      numerator /= divisor;
      denominator /= divisor;
    }
  } catch (const std::exception& e) {
    reportShortFractionError(e.what());
  }
}

double roundFractionToDecimals(double x, int n) {
  // Only the fraction is scaled, so a large whole part loses no digits to the multiplication. With
  // n = 1, -1.25 splits into -1 and -0.25, which rounds to -0.3 and gives -1.3.
  const double whole = std::trunc(x);
  const double scale = std::pow(10.0, n);
  return whole + std::round((x - whole) * scale) / scale;
}

// The direction from the second point to the first, in radians from -pi to pi; swapping the points
// turns it by half a circle.
double angleBetweenPoints(double x1, double y1, double x2, double y2) {
  return std::atan2(y1 - y2, x1 - x2);
}

double distanceBetweenPoints(double x1, double y1, double x2, double y2) {
  return std::hypot(x1 - x2, y1 - y2);
}

double radiansToDegrees(double x) { return x * 180 / kPi8; }
double degreesToRadians(double x) { return x * kPi8 / 180; }

std::u16string formatNumber(double value, int decimals, bool scientific) {
  if (std::isnan(value)) return {};
  // With at most 40 decimals even the largest double, 309 digits before the point, fits the
  // 512-character buffer.
  decimals = std::clamp(decimals, 0, 40);
  char buffer[512];
  if (scientific && value != 0 && std::fabs(value) < 1) {
    int exponent = 0;
    double mantissa = std::fabs(value);
    // Each step moves the point one place: 0.00123 takes three and, with two decimals, prints as
    // "1.23e-3".
    while (mantissa < 1) {
      mantissa *= 10;
      ++exponent;
    }
    mantissa = roundFractionToDecimals(mantissa, decimals);
    std::snprintf(buffer, sizeof buffer, "%s%.*fe-%d", value < 0 ? "-" : "", decimals, mantissa,
                  exponent);
    return fromUtf8(buffer);
  }
  char format[32];
  std::snprintf(format, sizeof format, "%s.%df", "%", decimals);
  std::snprintf(buffer, sizeof buffer, format, roundFractionToDecimals(value, decimals));
  return fromUtf8(buffer);
}

std::u16string stripTrailingZeros(std::u16string_view text) {
  return stripZeros(std::u16string(text));
}

std::string stripTrailingZerosNarrow(std::string_view text) {
  return stripZeros(std::string(text));
}

std::vector<std::string> tokenizeExpression(std::string_view text) {
  static constexpr std::string_view kOperators = "+-*/(),= ";
  std::vector<std::string> tokens;
  std::string run;
  // Blanks become tokens too, so the tokens joined in order give the text again: "a1+2 " gives
  // "a1", "+", "2" and " ".
  for (char c : text) {
    if (kOperators.find(c) != std::string_view::npos) {
      if (!run.empty()) tokens.push_back(std::move(run));
      run.clear();
      tokens.emplace_back(1, c);
    } else {
      run.push_back(c);
    }
  }
  if (!run.empty()) tokens.push_back(std::move(run));
  return tokens;
}

}  // namespace zam
