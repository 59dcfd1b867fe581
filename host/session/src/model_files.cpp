#include "session/model_files.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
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

namespace {

// Whether arrays and objects in a JSON text nest deeper than `most` (strings skipped).
// Checked before the text is parsed: what reads, frees and writes the tree walks it
// recursively, and a file nested a hundred thousand levels deep would end the host.
bool nestsDeeperThan(std::string_view text, size_t most) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > most) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

}  // namespace

int sweepStaleTemporaryFiles(const std::string& folder) {
  int removed = 0;
  for (const auto& entry : sys::listDirectory(folder.empty() ? "." : folder)) {
    const size_t tmp = entry.rfind(".tmp");
    if (tmp == std::string::npos || tmp == 0) continue;
    const std::string digits = entry.substr(tmp + 4);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const pid_t pid = static_cast<pid_t>(std::atol(digits.c_str()));
    // A process that still runs (or that this session cannot signal) may be writing it.
    if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    if (sys::removeFile(joinPath(folder, entry))) ++removed;
  }
  return removed;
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
  if (nestsDeeperThan(*text, kMaxModelFileDepth)) {
    if (error)
      error->message = path + ": nested deeper than " + std::to_string(kMaxModelFileDepth) + " levels";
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
  const std::string oldStem = sys::caseLower(model.renamedFromStem);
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
  int version = std::max(newestVersion(folder, stem), model.version) + 1;
  const std::string content = modelToJson(model).dump(2) + "\n";
  // Another session may save the same model at the same moment: each version is created
  // only when its name is free, and a taken one moves on to the next number, so every
  // save that succeeds keeps a version of its own.
  std::string path;
  for (int attempt = 0;; ++attempt, ++version) {
    path = joinPath(folder, stem + "." + std::to_string(version));
    const sys::CreateResult created = sys::createFileExclusively(path, content);
    if (created == sys::CreateResult::kCreated) break;
    if (created == sys::CreateResult::kFailed || attempt == 1000) {
      if (error) error->message = path + ": cannot be written";
      return false;
    }
  }
  model.originFolder = folder;
  model.version = version;
  model.modified = false;
  return true;
}

}  // namespace host
