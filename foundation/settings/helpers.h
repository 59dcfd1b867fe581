// Small functions several subsystems share: the folders of the Settings, a substring
// copy, a hidden process runner and the feature-type list index.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zam {

// The Settings' own texts; callers copy them.
const std::string& getTempPath();
const std::string& getBinPath();
const std::string& getPackageDir();
const std::string& getCreoVersion();

// `length` characters from the 1-based `start`; empty when the range leaves the text.
std::string copySubstring(std::string_view text, size_t start, size_t length);
// Runs a command line as a process of its own and waits for it to end: 0 started and
// ended (its exit code is not looked at), 1 it could not be started.
int runHidden(std::string_view commandLine);
// The host's feature-type code of a list index "0" to "246"; any other text gives 3.
int featureTypeFromIndex(std::u16string_view index);

}  // namespace zam
