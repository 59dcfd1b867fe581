// File-system services. The plug-in opens, creates, lists and deletes files through
// these so that tests can make the file system refuse (a folder that cannot be
// written, a file that cannot be read) even when they run as root.
#pragma once

#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// fopen with the refusals that tests asked for. Paths are UTF-8.
// Returns nullptr with errno set (EACCES for a refusal) when the file cannot be opened.
FILE* openFile(const std::string& path, const char* mode);

bool fileExists(const std::string& path);
bool isDirectory(const std::string& path);
// Whether a file can be created in the folder: false for a folder that does not exist,
// one the user may not write, or one below a refusal that tests asked for.
bool isWritableFolder(const std::string& path);
// Creates one folder; an existing folder counts as success.
bool createDirectory(const std::string& path);
bool removeFile(const std::string& path);
bool renameFile(const std::string& from, const std::string& to);
// Names (not paths) of the entries of a folder, sorted; empty when it cannot be read.
std::vector<std::string> listDirectory(const std::string& path);
std::optional<std::string> readWholeFile(const std::string& path);
// Writes to a temporary file beside the target ("<path>.tmp<pid>"), flushes it to the
// disk, then renames it over the target: a failed write leaves the earlier file as it
// was and no temporary file behind.
bool writeWholeFileAtomically(const std::string& path, std::string_view content);
// The same, telling which step failed (errno is kept from that step).
enum class ReplaceResult { kWritten, kCannotCreate, kCannotWrite, kCannotReplace };
ReplaceResult replaceFileContent(const std::string& path, std::string_view content);
// Modification time in seconds since 1970, nullopt when the file does not exist.
std::optional<int64_t> fileTime(const std::string& path);
// The same in milliseconds since 1970, for names that must change with every write.
std::optional<int64_t> fileTimeMilliseconds(const std::string& path);
// Removes a folder with everything in it, without following symbolic links (a link
// is removed, not what it points to). False when something could not be removed;
// what could be removed is gone.
bool removeTree(const std::string& path);

// Creates `path` with `content` (through a temporary file, as above) only when no file
// of that name exists: of two writers of one name exactly one succeeds, the other gets
// kExists and can choose another name.
enum class CreateResult { kCreated, kExists, kFailed };
CreateResult createFileExclusively(const std::string& path, std::string_view content);
// Test control: `hook` runs once, right before the next exclusive creation places its
// file, as another session writing the same name at that moment would.
void beforeNextExclusiveCreation(void (*hook)(const std::string& path));

// Test controls: refuse every write below `folder`, every read of `path`; make the
// next replacing write of `path` stop half way as a full disk would (ENOSPC).
void denyWrites(const std::string& folder);
void injectShortWrite(const std::string& path);
void denyReads(const std::string& path);
void clearFileRefusals();

}  // namespace sys
