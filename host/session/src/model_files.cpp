#include "session/model_files.h"

#include <cstdlib>

#include "system/codepage.h"
#include "system/files.h"

namespace host {

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/' || folder.back() == '\\') return folder + name;
  return folder + "/" + name;
}

int newestVersion(const std::string& folder, const std::string& stem) {
  int newest = 0;
  const std::string lowerStem = sys::asciiLower(stem);
  for (const auto& entry : sys::listDirectory(folder.empty() ? "." : folder)) {
    if (entry.size() <= lowerStem.size() + 1) continue;
    if (!sys::equalsIgnoreCase(std::string_view(entry).substr(0, lowerStem.size()), lowerStem))
      continue;
    if (entry[lowerStem.size()] != '.') continue;
    const std::string digits = entry.substr(lowerStem.size() + 1);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    newest = std::max(newest, std::atoi(digits.c_str()));
  }
  return newest;
}

std::optional<Model> loadModelFile(const std::string& folder, const std::string& stem,
                                   ModelFileError* error) {
  const int version = newestVersion(folder, stem);
  if (version == 0) {
    if (error) error->message = "no file " + joinPath(folder, stem) + ".N";
    return std::nullopt;
  }
  const std::string path = joinPath(folder, stem + "." + std::to_string(version));
  const auto text = sys::readWholeFile(path);
  if (!text) {
    if (error) error->message = path + ": cannot be read";
    return std::nullopt;
  }
  try {
    Model model = modelFromJson(nlohmann::json::parse(*text));
    model.originFolder = folder;
    model.version = version;
    model.modified = false;
    return model;
  } catch (const std::exception& e) {
    if (error) error->message = path + ": " + e.what();
    return std::nullopt;
  }
}

bool saveModelFile(Model& model, const std::string& folder, ModelFileError* error) {
  const std::string stem = model.fileStem();
  const int version = std::max(newestVersion(folder, stem), model.version) + 1;
  const std::string path = joinPath(folder, stem + "." + std::to_string(version));
  if (!sys::writeWholeFileAtomically(path, modelToJson(model).dump(2) + "\n")) {
    if (error) error->message = path + ": cannot be written";
    return false;
  }
  model.originFolder = folder;
  model.version = version;
  model.modified = false;
  return true;
}

}  // namespace host
