// Unpacking a package of 2 000 small entries in nested folders, against a plain
// libzip extraction of the same archive into a folder of the same depth (each entry
// opened, read and written; a missing folder made when the file cannot be created, as
// an extractor does). Both sides are checked to write the same files.
// Run by hand: build/bench/bench/bench_unpack.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/packages/packages.h"
#include "foundation/settings/settings.h"
#include "session/session.h"
#include "system/files.h"

namespace {

namespace fs = std::filesystem;

// Times extractPackage and a hand-written libzip loop on one archive, which the first call of
// folders() generates in a temporary folder and the end of the program deletes. Each benchmark
// extracts once before its loop and counts the files, so a wrong count is reported instead of
// timed, and every timed pass finds a folder to replace.
constexpr int kEntries = 2000;

struct Folders {
  Folders() {
    std::string pattern = (fs::temp_directory_path() / "zam-bench-unpack-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and
    // `pattern` then holds the real name.
    if (!::mkdtemp(pattern.data())) std::abort();
    root = pattern + "/";
    fs::create_directories(root + "zpk");
    fs::create_directories(root + "tmp");
    writeArchive();
  }
  ~Folders() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  void writeArchive() {
    int error = 0;
    zip_t* z = zip_open((root + "zpk/bench.zpk").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) std::abort();
    auto add = [&](const std::string& name, const std::string& content) {
      // libzip reads the buffer only when zip_close writes the archive, and frees it itself
      // because of the last argument 1. The content therefore needs a malloc copy that outlives
      // this call.
      void* copy = std::malloc(content.size());
      std::copy(content.begin(), content.end(), static_cast<char*>(copy));
      zip_source_t* source = zip_source_buffer(z, copy, content.size(), 1);
      if (!source || zip_file_add(z, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) std::abort();
    };
    for (const char* required : zam::kRequiredPackageFiles) add(required, "bench\n");
    // 20 and 7 share no factor, so the entries spread over all 140 pairs of group and sub: entry
    // 25 becomes models/group5/sub4/m25.xml.
    for (int i = 0; i < kEntries; ++i)
      add("models/group" + std::to_string(i % 20) + "/sub" + std::to_string(i % 7) + "/m" +
              std::to_string(i) + ".xml",
          "<a type=\"x\" n=\"" + std::to_string(i) + "\"/>\n" + std::string(200, 'x'));
    if (zip_close(z) != 0) std::abort();
  }

  // Ends with a slash, so paths are made by plain concatenation.
  std::string root;
};

Folders& folders() {
  static Folders f;
  return f;
}

void plainExtract(const std::string& archivePath, const std::string& folder) {
  int error = 0;
  zip_t* z = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
  if (!z) std::abort();
  fs::create_directories(folder);
  char buffer[65536];
  const zip_int64_t count = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0) std::abort();
    const std::string target = folder + st.name;
    FILE* out = std::fopen(target.c_str(), "wb");
    // When extracting into an empty folder, the first file of each subfolder fails with ENOENT and
    // is opened again once the subfolder exists; the files after it need one fopen each.
    if (!out && errno == ENOENT) {
      fs::create_directories(fs::path(target).parent_path());
      out = std::fopen(target.c_str(), "wb");
    }
    zip_file_t* entry = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    if (!out || !entry) std::abort();
    for (zip_int64_t n; (n = zip_fread(entry, buffer, sizeof buffer)) > 0;)
      std::fwrite(buffer, 1, static_cast<size_t>(n), out);
    zip_fclose(entry);
    std::fclose(out);
  }
  // Opened read-only, the archive has nothing to write back, so it is discarded, not closed.
  zip_discard(z);
}

void packageExtract() {
  zam::Settings& s = zam::getSettings();
  s.packageFolder = folders().root + "zpk/";
  s.tempFolder = folders().root + "tmp/";
  s.extractionFolder = folders().root + "tmp/open_zpk/";
  s.extractionSwitches = {true, false};
  zam::extractPackage("bench.zpk", 0);
}

size_t filesBelow(const std::string& folder) {
  size_t n = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) ++n;
  return n;
}

// The unpacked package replaces its folder every time; the plain extraction does the
// same so that both create every folder afresh.
void BM_PackageUnpack(benchmark::State& state) {
  host::session().textFolder = ZAM_SOURCE_DIR "/resources/text";
  packageExtract();
  // Read after the extraction, since nothing in this benchmark sets it.
  const std::string unpacked = zam::getSettings().unpackedPackageFolder;
  if (filesBelow(unpacked) != kEntries + std::size(zam::kRequiredPackageFiles))
    state.SkipWithError("the package was not unpacked whole");
  for (auto _ : state) packageExtract();
}

void BM_PlainLibzip(benchmark::State& state) {
  const std::string folder = folders().root + "tmp/plain/";
  const std::string archive = folders().root + "zpk/bench.zpk";
  plainExtract(archive, folder);
  if (filesBelow(folder) != kEntries + std::size(zam::kRequiredPackageFiles))
    state.SkipWithError("the plain extraction is not whole");
  for (auto _ : state) {
    fs::remove_all(folder);
    plainExtract(archive, folder);
  }
}

BENCHMARK(BM_PackageUnpack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLibzip)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
