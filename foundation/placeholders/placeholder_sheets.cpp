// Sheet placeholders of drawings: sheet number and count, the current model, paper
// size, scale (decimal and as a ratio), sheet name and format.
#include <cmath>
#include <cstdint>

#include "foundation/text/numeric.h"
#include "foundation/placeholders/placeholder_work.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Fills the sheet placeholders of a drawing's working text from toolkit queries.
// replaceSheetValues asks for the current sheet first, because the size, scale, name and format
// queries all take its number; the current solid likewise feeds the model name, type and scale. A
// query that fails puts "-" in place of its placeholder. This list serves only the early exit
// without a current sheet, so a placeholder added to the later calls belongs here too.
constexpr const char16_t* kSheetPlaceholders[] = {
    u"@sheetno@",        u"@pageno@",        u"@maxpage@",
    u"@curdrwmdln@",     u"@curdrwmdltype@", u"@cursheetsize@",
    u"@cursheetcurmdlscale@", u"@cursheetcurmdlscaleISO@", u"@cursheetname@",
    u"@cursheetformat@",
};

// Codes 0 to 10 index the table directly, so the order of the names is the mapping. Width and
// height matter only for codes 99 and 100: 500 by 300 gives "var 500.000000:300.000000".
std::u16string paperText(int code, double width, double height) {
  static constexpr const char16_t* kNames[] = {u"A",  u"B",  u"C",  u"D",  u"E", u"A4",
                                               u"A3", u"A2", u"A1", u"A0", u"F"};
  if (code >= 0 && code <= 10) return kNames[code];
  if (code == 11 || code == 12) return u"empty";
  if (code == 99 || code == 100) return format("var %.6f:%.6f", width, height);
  return u"-";
}

}  // namespace

std::u16string scaleAsRatio(double scale) {
  // The numerator is computed in 64 bits: a scale above about 71 would overflow an int
  // once multiplied by the denominator.
  constexpr int64_t kDenominator = 30000000;
  const double scaled = scale * static_cast<double>(kDenominator);
  // Converting NaN, infinity or a value beyond the 64-bit range to an integer is undefined, so
  // these leave before the cast.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e18) return u"-";
  int64_t numerator = static_cast<int64_t>(scaled);
  int64_t denominator = kDenominator;
  // The divisor is taken from the magnitude, which leaves a negative sign on the numerator alone.
  int64_t a = numerator < 0 ? -numerator : numerator, b = denominator;
  while (b != 0) {
    const int64_t r = a % b;
    a = b;
    b = r;
  }
  if (a > 1) {
    numerator /= a;
    denominator /= a;
  }
  // A whole-number scale reads better from its decimal text ("2.000000" gives 2:1).
  if (std::fabs(scale - static_cast<double>(numerator / denominator)) < 1e-13) {
    // The division in the test above is an integer one: 2.5 reduces to 5/2, which yields 2, misses
    // by 0.5 and goes on to "5:2" below.
    int n = 1, d = 1;
    shortFraction(format("%f", scale), n, d);
    return format("%d:%d", n, d);
  }
  return format("%lld:%lld", static_cast<long long>(numerator), static_cast<long long>(denominator));
}

void replaceSheetValues(SubstitutionCall& call) {
  WorkText& work = call.work;
  int sheet = 0;
  if (ProDrawingCurrentSheetGet(call.model, &sheet) != PRO_TK_NO_ERROR) {
    for (const char16_t* p : kSheetPlaceholders) work.replaceAll(p, u"-");
    return;
  }
  const std::u16string number = format("%d", sheet);
  work.replaceAll(u"@sheetno@", number);
  work.replaceAll(u"@pageno@", number);

  int count = 0;
  work.replaceAll(u"@maxpage@",
                  ProDrawingSheetsCount(call.model, &count) == PRO_TK_NO_ERROR ? format("%d", count)
                                                                               : u"-");

  ProSolid solid = nullptr;
  ProName name{};
  // The order matters: the solid is asked for its name only once it is known to be non-null. A
  // failure at any step also turns type and scale into "-".
  const bool hasModel = ProDrawingCurrentsolidGet(call.model, &solid) == PRO_TK_NO_ERROR && solid &&
                        ProMdlNameGet(solid, name) == PRO_TK_NO_ERROR;
  ProMdlExtension extension{};
  work.replaceAll(u"@curdrwmdln@", hasModel ? std::u16string(name) : u"-");
  work.replaceAll(u"@curdrwmdltype@",
                  hasModel && ProMdlExtensionGet(solid, extension) == PRO_TK_NO_ERROR
                      ? std::u16string(extension)
                      : u"-");

  ProPlotPaperSize size{};
  double width = 0, height = 0;
  work.replaceAll(u"@cursheetsize@",
                  ProDrawingSheetSizeGet(call.model, sheet, &size, &width, &height) == PRO_TK_NO_ERROR
                      ? paperText(static_cast<int>(size), width, height)
                      : u"-");

  double scale = 0;
  // hasModel comes first so that the scale is never asked for a null solid.
  const bool scaled = hasModel && ProDrawingScaleGet(call.model, solid, sheet, &scale) == PRO_TK_NO_ERROR;
  work.replaceAll(u"@cursheetcurmdlscale@", scaled ? format("%.6f", scale) : u"-");
  // Written exactly so, it is no prefix of the placeholder above.
  work.replaceAll(u"@cursheetcurmdlscaleISO@", scaled ? scaleAsRatio(scale) : u"-");

  ProName sheetName{};
  // Inserted text is searched by later calls as well: a sheet name holding "@cursheetformat@" gets
  // that part filled in below.
  work.replaceAll(u"@cursheetname@",
                  ProDrawingSheetNameGet(call.model, sheet, sheetName) == PRO_TK_NO_ERROR
                      ? std::u16string(sheetName)
                      : u"-");

  ProMdl formatModel = nullptr;
  ProName formatName{};
  work.replaceAll(u"@cursheetformat@",
                  ProDrawingFormatGet(call.model, sheet, &formatModel) == PRO_TK_NO_ERROR &&
                          formatModel && ProMdlNameGet(formatModel, formatName) == PRO_TK_NO_ERROR
                      ? std::u16string(formatName)
                      : u"-");
}

}  // namespace zam
