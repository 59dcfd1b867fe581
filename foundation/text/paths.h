// Path separators and file names. Paths from outside (configuration, action attributes,
// packages) may use either "\" or "/"; the system writes "/".
#pragma once

#include <string>
#include <string_view>

#include "system/codepage.h"

namespace zam {

inline bool isPathSeparator(char c) { return c == '/' || c == '\\'; }

// The folder with a separator at its end; an empty folder stays empty.
inline std::string withTrailingSeparator(std::string folder) {
  if (!folder.empty() && !isPathSeparator(folder.back())) folder += '/';
  return folder;
}

// The extension of the path's file name with its dot, in lower case ("T\\Parts.CSV"
// gives ".csv"); empty when the file name has none, a dot in a folder's name being none.
inline std::u16string extensionOf(std::u16string_view path) {
  const size_t dot = path.find_last_of(u'.');
  const size_t slash = path.find_last_of(u"/\\");
  if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && slash > dot)) return {};
  return sys::asciiLower(path.substr(dot));
}

}  // namespace zam
