// The CSV form of the feature-parameter file: every field quoted with its quotes doubled,
// the separator text as the action gives it, CR LF line ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zam {

// Rows of fields; the first row is the header.
using FeatureParameterTable = std::vector<std::vector<std::u16string>>;

// The file's bytes: UTF-8 with a byte-order mark, or one byte per character (ISO 8859-1,
// "?" for a character above U+00FF) without one.
std::string encodeTableCsv(const FeatureParameterTable& table, std::u16string_view separator, bool utf8);
// Writes the file new in one step (a relative path from the host's working directory);
// a file that cannot be written is an error line naming the path, and no file is left.
void writeTableCsv(const FeatureParameterTable& table, std::u16string_view path, std::u16string_view separator,
                   bool utf8);

}  // namespace zam
