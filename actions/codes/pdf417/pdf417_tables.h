// The standard's PDF417 tables (written by scripts/gen-pdf417-tables).
#pragma once

#include <cstdint>

namespace zam {

// The 17-module pattern of every codeword value in clusters 0, 3 and 6; a set bit is a bar.
extern const std::uint32_t kPdf417Clusters[3][929];
// Reed-Solomon generator coefficients, level L from kPdf417CoefficientStart[L], 2^(L+1) of
// them, the coefficient of x^i at index i (the leading 1 implied).
extern const std::uint16_t kPdf417Coefficients[1022];
extern const int kPdf417CoefficientStart[9];

}  // namespace zam
