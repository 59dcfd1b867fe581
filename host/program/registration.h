// The registration file that tells the host which plug-in library to load.
#pragma once

#include <optional>
#include <string>

namespace zamhost {

struct Registration {
  std::string name;
  std::string library;     // absolute or relative to the registration file's folder
  std::string textFolder;  // likewise
};

// Reads "key value" lines until "end"; "#" starts a comment. Relative paths are
// resolved against the folder of the file. On failure `error` says why.
std::optional<Registration> readRegistration(const std::string& path, std::string& error);

}  // namespace zamhost
