// The configuration keys: which Settings field each key and its older alias set,
// in which value form, and whether the file it came from is recorded.
#pragma once

#include <string>
#include <string_view>

namespace zam {

// Applies one entry of a configuration file. The key is compared whole and without
// case with every key and alias, in the table's order; the first match applies.
// Returns false when no key matches (comments and stray lines end up here).
bool applyConfigEntry(std::string_view key, const std::string& value, int origin);

// Where the value of `key` (key or alias, any case) came from: -1 built-in default,
// 0 the main file, 1 the user file. Keys whose origin is not recorded answer -1.
int getConfigOrigin(std::string_view key);

// Value forms, shared with the start-up folders.
// A folder: backslashes become '/', and a separator is appended when missing.
std::string configPathValue(std::string_view value);
// The leading decimal integer (blanks skipped, optional sign); 0 without digits.
int configNumberValue(std::string_view value);

}  // namespace zam
