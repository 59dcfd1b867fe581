// A folder of the fuzz target's own below /tmp (or /dev/shm) for the files it writes its
// inputs to, made on the first call and removed with everything in it when the process ends.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace zamfuzz {

// `pattern` is "/tmp/name_XXXXXX". A plain buffer: the clean-up at exit runs after
// static strings are destroyed.
inline std::string scratchFolder(const char* pattern) {
  static char folder[64];
  static const bool made = [pattern] {
    // In memory where the machine offers it: the files live for one call each, and on a
    // disk the file system's bookkeeping, not the reader, would set the pace.
    const std::string_view asked(pattern);
    const bool inMemory = asked.rfind("/tmp/", 0) == 0 && ::access("/dev/shm", W_OK) == 0;
    std::snprintf(folder, sizeof folder, "%s%s", inMemory ? "/dev/shm/" : "",
                  inMemory ? pattern + 5 : pattern);
    if (!::mkdtemp(folder)) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    });
    return true;
  }();
  (void)made;
  return folder;
}

// Writes one input for the reader under test. Not synced: the file lives for one call,
// and a sync per execution would make the disk, not the reader, set the pace.
inline void writeScratchFile(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
}

}  // namespace zamfuzz
