// Path separators. Paths from outside (configuration, action attributes, packages) may use
// either "\" or "/"; the system writes "/".
#pragma once

#include <string>

namespace zam {

inline bool isPathSeparator(char c) { return c == '/' || c == '\\'; }

// The folder with a separator at its end; an empty folder stays empty.
inline std::string withTrailingSeparator(std::string folder) {
  if (!folder.empty() && !isPathSeparator(folder.back())) folder += '/';
  return folder;
}

}  // namespace zam
