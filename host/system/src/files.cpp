/*
 * Wraps the POSIX file calls and lets a shared, process-wide set of refusals answer before the
 * system does. Writes of whole files go to a temporary file beside the target, are flushed, and
 * only then take the target's name: by rename when replacing, by hard link when the name must be
 * new. Reading, listing and removing build on the same path checks. Refusals compare path text
 * after normalising separators and do not resolve links.
 */
#include "system/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <utility>

namespace sys {

namespace {

// Paths are kept as the tests gave them and normalised at each comparison. Entries in shortWrites
// are used up; the other two lists last until cleared.
struct Refusals {
  std::vector<std::string> writeFolders;
  std::vector<std::string> readPaths;
  std::vector<std::string> shortWrites;
};

Refusals& refusals() {
  static Refusals r;
  return r;
}

std::string normalised(std::string path) {
  // Both separators count as one and trailing ones go, so logs\old/ equals logs/old. A lone "/" is
  // kept.
  std::replace(path.begin(), path.end(), '\\', '/');
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool isBelow(const std::string& path, const std::string& folder) {
  const std::string p = normalised(path);
  const std::string f = normalised(folder);
  // The separator after the prefix is required: /a/b covers /a/b/c but not /a/bc.
  return p == f || (p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/');
}

bool writeRefused(const std::string& path) {
  for (const auto& f : refusals().writeFolders)
    if (isBelow(path, f)) return true;
  return false;
}

// Unlike a write refusal this covers just the path itself, not what lies below it.
bool readRefused(const std::string& path) {
  for (const auto& p : refusals().readPaths)
    if (normalised(p) == normalised(path)) return true;
  return false;
}

}  // namespace

FILE* openFile(const std::string& path, const char* mode) {
  // "r+" counts as writing too. A read refusal applies whatever the mode.
  const bool writes = std::strpbrk(mode, "wa+") != nullptr;
  if ((writes && writeRefused(path)) || readRefused(path)) {
    errno = EACCES;
    return nullptr;
  }
  return std::fopen(path.c_str(), mode);
}

bool fileExists(const std::string& path) {
  struct stat st {};
  // A path refused for reading looks missing.
  return !readRefused(path) && ::stat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isWritableFolder(const std::string& path) {
  return isDirectory(path) && !writeRefused(path) && ::access(path.c_str(), W_OK) == 0;
}

bool createDirectory(const std::string& path) {
  if (path.empty()) return false;
  // Comes before mkdir, so even an existing folder fails when it lies below a refusal.
  if (writeRefused(path)) {
    errno = EACCES;
    return false;
  }
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  // EEXIST is also reported when a file has the name, hence the second look.
  return errno == EEXIST && isDirectory(path);
}

bool removeFile(const std::string& path) {
  if (writeRefused(path)) {
    errno = EACCES;
    return false;
  }
  return ::unlink(path.c_str()) == 0;
}

bool renameFile(const std::string& from, const std::string& to) {
  if (writeRefused(from) || writeRefused(to)) {
    errno = EACCES;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

std::vector<std::string> listDirectory(const std::string& path) {
  std::vector<std::string> names;
  if (readRefused(path)) return names;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order; sorting makes results repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  FILE* f = openFile(path, "rb");
  if (!f) return std::nullopt;
  std::string content;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, n);
  // fread returns 0 at the end and on an error alike. Content read before an error is dropped
  // rather than returned as if complete.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return content;
}

namespace {

// Whether a short write was injected for `path`; uses the injection up.
bool takeShortWrite(const std::string& path) {
  auto& paths = refusals().shortWrites;
  const auto it = std::find_if(paths.begin(), paths.end(),
                               [&](const std::string& p) { return normalised(p) == normalised(path); });
  if (it == paths.end()) return false;
  // Removes one entry per write, so injecting a path twice spoils two writes.
  paths.erase(it);
  return true;
}

}  // namespace

ReplaceResult replaceFileContent(const std::string& path, std::string_view content) {
  // The same folder means the same file system, which rename needs; the process id keeps processes
  // apart.
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  FILE* f = openFile(temporary, "wb");
  if (!f) return ReplaceResult::kCannotCreate;
  // Taken after the open succeeded, so a write that cannot start leaves the injection pending.
  const bool shortWrite = takeShortWrite(path);
  const size_t wanted = shortWrite ? content.size() / 2 : content.size();
  bool written = std::fwrite(content.data(), 1, wanted, f) == wanted;
  if (shortWrite) {
    written = false;
    errno = ENOSPC;
  }
  // Saved because closing and unlinking may change errno before the caller reads it.
  const int writeErrno = errno;
  // The content must reach the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  const bool flushed = written && std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
  const bool closed = std::fclose(f) == 0;
  if (!written || !flushed || !closed) {
    ::unlink(temporary.c_str());
    if (!written) errno = writeErrno;
    return ReplaceResult::kCannotWrite;
  }
  // A refusal naming the target itself does not cover the temporary name, so it shows up here as
  // kCannotReplace.
  if (!renameFile(temporary, path)) {
    const int renameErrno = errno;
    ::unlink(temporary.c_str());
    errno = renameErrno;
    return ReplaceResult::kCannotReplace;
  }
  return ReplaceResult::kWritten;
}

bool writeWholeFileAtomically(const std::string& path, std::string_view content) {
  return replaceFileContent(path, content) == ReplaceResult::kWritten;
}

namespace {
void (*beforeExclusiveCreation)(const std::string&) = nullptr;
}

void beforeNextExclusiveCreation(void (*hook)(const std::string& path)) {
  beforeExclusiveCreation = hook;
}

CreateResult createFileExclusively(const std::string& path, std::string_view content) {
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  FILE* f = openFile(temporary, "wb");
  if (!f) return CreateResult::kFailed;
  const bool written = std::fwrite(content.data(), 1, content.size(), f) == content.size();
  const bool flushed = written && std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
  const bool closed = std::fclose(f) == 0;
  // The link below bypasses renameFile, so a refusal of the target itself has to be checked here.
  if (!written || !flushed || !closed || writeRefused(path)) {
    ::unlink(temporary.c_str());
    return CreateResult::kFailed;
  }
  // The hook is cleared before it runs, so it can create a file exclusively itself without calling
  // itself again.
  if (auto hook = std::exchange(beforeExclusiveCreation, nullptr)) hook(path);
  // A hard link fails when the name exists, where a rename would replace the file
  // another session has just written.
  const int linked = ::link(temporary.c_str(), path.c_str());
  // Kept before unlink can change it. After a successful link, removing the temporary name leaves
  // the content under the target name.
  const int linkErrno = errno;
  ::unlink(temporary.c_str());
  if (linked == 0) return CreateResult::kCreated;
  return linkErrno == EEXIST ? CreateResult::kExists : CreateResult::kFailed;
}

std::optional<int64_t> fileTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<int64_t>(st.st_mtime);
}

std::optional<int64_t> fileTimeMilliseconds(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // 5 s and 250,000,000 ns give 5250.
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

bool removeTree(const std::string& folder) {
  // "x/" would make lstat follow a link named x; the name itself is what goes.
  const std::string path = normalised(folder);
  if (path.empty() || writeRefused(path)) return false;
  struct stat st {};
  // A path that is already gone counts as removed.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
  bool removed = true;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return false;
  // Names are collected and the folder closed first, so deletions do not disturb the listing and
  // recursion holds no descriptor per level.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  // A failure is remembered but does not stop the remaining entries.
  for (const auto& name : names) removed &= removeTree(path + "/" + name);
  return ::rmdir(path.c_str()) == 0 && removed;
}

void denyWrites(const std::string& folder) { refusals().writeFolders.push_back(folder); }
void denyReads(const std::string& path) { refusals().readPaths.push_back(path); }
void injectShortWrite(const std::string& path) { refusals().shortWrites.push_back(path); }
// Also drops pending short writes; a hook set for exclusive creation stays.
void clearFileRefusals() { refusals() = {}; }

}  // namespace sys
