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

bool sameFolder(std::string_view a, std::string_view b) {
  while (a.size() > 1 && (a.back() == '/' || a.back() == '\\')) a.remove_suffix(1);
  while (b.size() > 1 && (b.back() == '/' || b.back() == '\\')) b.remove_suffix(1);
  return a == b;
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

namespace {

// A model renamed with its files: the files of the old name in its origin folder take
// the new name, version numbers kept, before the new version is written beside them.
// A file of the new name that exists already is never overwritten.
void renameFilesOfOldName(Model& model, const std::string& folder) {
  if (model.renamedFromStem.empty() || !sameFolder(folder, model.originFolder)) return;
  const std::string oldStem = sys::asciiLower(model.renamedFromStem);
  const std::string newStem = model.fileStem();
  model.renamedFromStem.clear();
  if (oldStem == newStem) return;
  for (const auto& entry : sys::listDirectory(folder.empty() ? "." : folder)) {
    if (entry.size() <= oldStem.size() + 1 || entry.compare(0, oldStem.size(), oldStem) != 0 ||
        entry[oldStem.size()] != '.')
      continue;
    const std::string digits = entry.substr(oldStem.size() + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string target = joinPath(folder, newStem + "." + digits);
    if (sys::fileExists(target)) continue;
    sys::renameFile(joinPath(folder, entry), target);
  }
}

}  // namespace

bool saveModelFile(Model& model, const std::string& folder, ModelFileError* error) {
  renameFilesOfOldName(model, folder);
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
