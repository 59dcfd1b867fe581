// Reading a PDF417 bitmap back, with zxing-cpp and on its own: the tests' two oracles.
#pragma once

#include <string>
#include <vector>

#include "actions/codes/pdf417/pdf417.h"

namespace zamtest {

// Rasterises the symbol (modules 3 pixels wide, rows 3 modules high, a quiet zone of 2
// modules; bars from the set bits, or from the 0 bits with the invert option) and
// decodes it with zxing-cpp. Answers the decoded bytes, or "<no symbol>".
std::string decodeWithZxing(const zam::Pdf417Encoding& e);

// The symbol as read back module by module, without any decoder.
struct ReadSymbol {
  std::vector<std::string> faults;  // every pattern that breaks a rule, with its place
  std::vector<int> codewords;       // the data region, row by row
  int rows = -1;                    // as the row indicators give them
  int columns = -1;
  int level = -1;
};
ReadSymbol readSymbol(const zam::Pdf417Encoding& e);

// c(3^i) for i = 1 .. 2^(level + 1) over the codewords in use; all zero for a valid symbol.
std::vector<int> syndromes(const zam::Pdf417Encoding& e);

}  // namespace zamtest
