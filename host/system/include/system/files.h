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
// Creates one folder; an existing folder counts as success.
bool createDirectory(const std::string& path);
bool removeFile(const std::string& path);
bool renameFile(const std::string& from, const std::string& to);
// Names (not paths) of the entries of a folder, sorted; empty when it cannot be read.
std::vector<std::string> listDirectory(const std::string& path);
std::optional<std::string> readWholeFile(const std::string& path);
// Writes to a temporary file beside the target, then renames it into place:
// a failed write leaves the earlier file as it was.
bool writeWholeFileAtomically(const std::string& path, std::string_view content);
// Modification time in seconds since 1970, nullopt when the file does not exist.
std::optional<int64_t> fileTime(const std::string& path);
// The same in milliseconds since 1970, for names that must change with every write.
std::optional<int64_t> fileTimeMilliseconds(const std::string& path);
// Removes a folder with everything in it, without following symbolic links (a link
// is removed, not what it points to). False when something could not be removed;
// what could be removed is gone.
bool removeTree(const std::string& path);

// Test controls: refuse every write below `folder`, every read of `path`.
void denyWrites(const std::string& folder);
void denyReads(const std::string& path);
void clearFileRefusals();

}  // namespace sys
