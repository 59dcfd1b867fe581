// Model files: UTF-8 JSON files named like the host's own, "name.ext.N".
#pragma once

#include <optional>
#include <string>

#include "session/model.h"

namespace host {

struct ModelFileError {
  std::string message;  // names the file and what is wrong
};

// Newest version number of "stem" (e.g. "bolt.prt") in `folder`; 0 when none.
int newestVersion(const std::string& folder, const std::string& stem);
// Path of a folder joined with a name, with exactly one separator between them.
std::string joinPath(const std::string& folder, const std::string& name);
// Whether two folder texts name the same folder, trailing separators aside.
bool sameFolder(std::string_view a, std::string_view b);

// Arrays and objects in a model file nest at most this deep (docs/model-files.md); a
// deeper file is refused as a bad one, before it is parsed.
constexpr size_t kMaxModelFileDepth = 256;

// Removes the temporary files ("<name>.tmp<pid>") that saves of a session which no
// longer runs left in `folder` (a session killed while it saved). Files of sessions
// still running are theirs. Answers how many were removed.
int sweepStaleTemporaryFiles(const std::string& folder);

// Loads the newest version of stem from folder. On failure the error says why.
std::optional<Model> loadModelFile(const std::string& folder, const std::string& stem,
                                   ModelFileError* error);
// Writes version N+1 next to the origin (temporary file, then created only under a free
// name: a version another session took meanwhile moves this save on to the next); updates the
// model's origin and version only when the write succeeded.
bool saveModelFile(Model& model, const std::string& folder, ModelFileError* error);

}  // namespace host
