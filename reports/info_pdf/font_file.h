// The check a font file passes before the PDF library reads it. The library trusts the
// file's table directory and a few header fields: a file that is shorter than its header,
// or whose tables lie beyond its end, or whose units per em are 0, ends the process
// inside the library instead of failing the load.
#pragma once

#include <string>
#include <string_view>

namespace zam {

// Empty when `bytes` hold a TrueType font whose directory and the tables the library
// reads are sound; otherwise what is wrong with it, for the error line.
std::string trueTypeFontProblem(std::string_view bytes);

}  // namespace zam
