// The Reed-Solomon check codewords of PDF417 over GF(929).
#include "actions/codes/pdf417/pdf417_parts.h"
#include "actions/codes/pdf417/pdf417_tables.h"

namespace zam {

void computePdf417ErrorCorrection(Pdf417Encoding& e) {
  const int level = e.errorLevel < 0 || e.errorLevel > 8 ? 0 : e.errorLevel;
  const int k = 2 << level;
  const std::uint16_t* g = kPdf417Coefficients + kPdf417CoefficientStart[level];
  // The remainder of data(x) * x^k divided by the generator, highest power at k - 1;
  // the check codewords are its negation, so that the whole codeword polynomial has
  // the generator's roots 3^1 .. 3^k.
  int remainder[512] = {};
  for (int i = 0; i < e.codewordCount; ++i) {
    const int feedback = (e.codewords[i] + remainder[k - 1]) % 929;
    for (int j = k - 1; j > 0; --j) remainder[j] = (remainder[j - 1] + 929 * 929 - feedback * g[j]) % 929;
    remainder[0] = (929 * 929 - feedback * g[0]) % 929;
  }
  for (int j = k - 1; j >= 0; --j) e.codewords[e.codewordCount++] = (929 - remainder[j]) % 929;
}

}  // namespace zam
