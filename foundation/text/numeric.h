// Number functions shared by the placeholders and the filter conditions, and a few
// geometry and formatting helpers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zam {

// |a - b| <= max(|a|, |b|) * 3 * 2^-52.
bool nearlyEqual(double a, double b);
// The tolerance for comparing two doubles: 2^-48 times the larger of |a| and |b|.
double relativeEpsilon(double a, double b);
// Euclid with the rules: b = 0 gives 1; a mod b = 0 gives b; a mod b = 1 gives 1.
int greatestCommonDivisor(int a, int b);
// "1.25" gives 5/4, "2" gives 2/1. Both outputs start at 1; a text that cannot be read
// logs "Error in shortFraction: ..." and leaves the outputs as they are at that moment.
void shortFraction(std::u16string_view text, int& numerator, int& denominator);
// Keeps the whole part, rounds the rest half away from zero to n decimals.
double roundFractionToDecimals(double x, int n);

double angleBetweenPoints(double x1, double y1, double x2, double y2);
double distanceBetweenPoints(double x1, double y1, double x2, double y2);
// With pi taken as 3.14159265.
double radiansToDegrees(double x);
double degreesToRadians(double x);
// That many decimals; the empty text for NaN; with the scientific flag a small non-zero
// value is written as a mantissa with that many decimals, "e-" and the exponent.
std::u16string formatNumber(double value, int decimals, bool scientific);
// Drops trailing "0" after a decimal point and a "." left at the end.
std::u16string stripTrailingZeros(std::u16string_view text);
std::string stripTrailingZerosNarrow(std::string_view text);
// Runs of operand characters, and each of + - * / ( ) , = and blank on its own.
std::vector<std::string> tokenizeExpression(std::string_view text);

}  // namespace zam
