/*
 * Turns the text of a registration file into the paths a session loads from. Paths are resolved
 * only once reading is done, and a repeated key keeps its last value.
 */
#include "registration.h"

#include <sstream>

#include "system/files.h"

namespace zamhost {

namespace {

// For "/zam.reg" this gives an empty text, which resolve still joins correctly: "lib.so" becomes
// "/lib.so".
std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string resolve(const std::string& folder, const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  return folder + "/" + path;
}

}  // namespace

std::optional<Registration> readRegistration(const std::string& path, std::string& error) {
  const auto content = sys::readWholeFile(path);
  if (!content) {
    error = "cannot read the registration file " + path;
    return std::nullopt;
  }
  Registration reg;
  std::istringstream lines(*content);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Cuts at the first "#" even inside a value, so no path here can contain one.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string key, value;
    words >> key;
    // Takes the rest of the line, so "exec_file my lib.so" keeps its inner space.
    std::getline(words >> std::ws, value);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    if (key.empty()) continue;
    if (key == "end") break;
    if (key == "name") reg.name = value;
    else if (key == "exec_file") reg.library = value;
    else if (key == "text_dir") reg.textFolder = value;
  }
  if (reg.library.empty()) {
    error = path + " names no library (exec_file)";
    return std::nullopt;
  }
  const std::string folder = folderOf(path);
  reg.library = resolve(folder, reg.library);
  // Without text_dir, "/opt/zam.reg" yields "/opt/.", the file's own folder.
  reg.textFolder = resolve(folder, reg.textFolder.empty() ? "." : reg.textFolder);
  return reg;
}

}  // namespace zamhost
