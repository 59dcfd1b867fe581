// Unpacking a package: any bytes as the archive. Whatever the archive holds, nothing
// may be written outside the package's folder in the temporary folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/packages/packages.h"
#include "foundation/settings/settings.h"
#include "system/files.h"
#include "fuzz/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Where the input is written for the reader under test.
const std::string& scratchRoot() {
  static const std::string path = zamfuzz::scratchFolder("/tmp/fuzz_package_XXXXXX");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string root = scratchRoot() + "/";
  // Deep enough that an entry climbing out would land in a folder checked below.
  const std::string base = root + "a/b/";
  std::error_code ec;
  static const bool made = [&] {
    fs::create_directories(base + "zpk");
    fs::create_directories(base + "tmp");
    return true;
  }();
  (void)made;
  // The check below leaves nothing but these folders and what the last call unpacked;
  // only that is removed, since making the folders again each call costs more than
  // many an unpacking.
  std::vector<fs::path> unpacked;
  for (const auto& entry : fs::directory_iterator(base + "tmp", ec)) unpacked.push_back(entry.path());
  for (const fs::path& path : unpacked) fs::remove_all(path, ec);

  zam::Settings& s = zam::getSettings();
  s.newLogFileForEveryRun = 0;
  s.logFileName = u"/dev/null";
  s.packageFolder = base + "zpk/";
  s.tempFolder = base + "tmp/";
  s.extractionFolder = base + "tmp/open_zpk/";
  s.unpackedPackageFolder = s.extractionFolder;

  zamfuzz::writeScratchFile(base + "zpk/f.zpk", data, size);
  zam::extractPackage("f.zpk", 0);

  // Only the package folder may have been written.
  for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
    const std::string path = entry.path().string();
    if (path.rfind(base + "tmp/open_zpk_f", 0) == 0) continue;
    if (path == root + "a" || path == root + "a/b" || path == base + "tmp" ||
        path == base + "zpk" || path == base + "zpk/f.zpk")
      continue;
    std::fprintf(stderr, "written outside the package folder: %s\n", path.c_str());
    std::abort();
  }
  return 0;
}
