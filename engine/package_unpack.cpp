// Unpacking a package archive into its folder in the temporary folder.
#include <zip.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <unordered_set>

#include "engine/packages.h"
#include "foundation/creo_message.h"
#include "foundation/runlog.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "system/files.h"

namespace zam {

namespace {

constexpr int kMaxUnpackRetries = 5;

bool anyRequiredFileMissing(const std::string& folder) {
  for (const char* file : kRequiredPackageFiles)
    if (!sys::fileExists(folder + file)) return true;
  return false;
}

// Creates the folder and every missing folder above it. `made` holds the folders made
// (or found) so far in this unpacking: entries share their folders, and asking the file
// system again for each entry's every parent cost more than extracting it.
bool createFolders(const std::string& path, std::unordered_set<std::string>& made) {
  if (made.count(path)) return true;
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    std::string parent = path.substr(0, slash);
    if (made.count(parent)) continue;
    if (!sys::createDirectory(parent)) return false;
    made.insert(std::move(parent));
  }
  if (!path.empty() && path.back() != '/' && !sys::createDirectory(path)) return false;
  made.insert(path);
  return true;
}

// True when `folder` lies strictly inside `parent` (both end with a separator or not;
// no ".." part in either, as both are built from the Settings and archive names).
bool liesInside(const std::string& folder, std::string parent) {
  if (parent.empty()) return false;
  if (parent.back() != '/') parent += '/';
  if (folder.find("/../") != std::string::npos) return false;
  return folder.size() > parent.size() && folder.compare(0, parent.size(), parent) == 0;
}

// An open archive that has at least one readable entry; nullptr after the message
// that says why not.
zip_t* openCheckedArchive(const std::string& path) {
  FILE* file = sys::openFile(path, "rb");
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = file ? zip_source_filep_create(file, 0, -1, &error) : nullptr;
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  zip_error_fini(&error);
  if (!archive) {
    if (source) zip_source_free(source);  // closes the file
    else if (file) std::fclose(file);
    showCreoMessage("zip file appears invalid...", 0);
    writeLogLineNarrow("Package " + path + " is not a readable ZIP archive", LOG_ERROR);
    return nullptr;
  }
  if (zip_get_num_entries(archive, 0) <= 0) {
    showCreoMessage("zero files inside zip...", 0);
    writeLogLineNarrow("Package " + path + " holds no files", LOG_ERROR);
    zip_discard(archive);
    return nullptr;
  }
  zip_stat_t stat;
  if (zip_stat_index(archive, 0, 0, &stat) != 0) {
    showCreoMessage("can't read stat file...", 0);
    zip_discard(archive);
    return nullptr;
  }
  return archive;
}

bool extractEntry(zip_t* archive, zip_uint64_t index, const std::string& target) {
  zip_file_t* entry = zip_fopen_index(archive, index, 0);
  if (!entry) return false;
  FILE* out = sys::openFile(target, "wb");
  bool ok = out != nullptr;
  char buffer[65536];
  while (ok) {
    const zip_int64_t n = zip_fread(entry, buffer, sizeof buffer);
    if (n < 0) ok = false;
    if (n <= 0) break;
    ok = std::fwrite(buffer, 1, static_cast<size_t>(n), out) == static_cast<size_t>(n);
  }
  zip_fclose(entry);
  if (out && std::fclose(out) != 0) ok = false;
  return ok;
}

void unpackEntries(zip_t* archive, const std::string& folder,
                   std::unordered_set<std::string>& made) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) continue;
    std::string name = stat.name;
    if (name.empty() || name.back() == '/' || name.back() == '\\') continue;  // folder entry
    if (!isSafeEntryName(name)) {
      // Unpacking it would write outside the package's folder.
      writeLogLineNarrow("Archive entry refused, it leaves the package folder: " + name, LOG_ERROR);
      showCreoMessage("failure while extract file", 0);
      showCreoMessage(name, 0);
      continue;
    }
    for (char& c : name)
      if (c == '\\') c = '/';
    const std::string target = folder + name;
    const size_t slash = target.find_last_of('/');
    createFolders(target.substr(0, slash + 1), made);
    if (!extractEntry(archive, index, target)) {
      showCreoMessage("failure while extract file", 0);
      showCreoMessage(target, 0);
    }
  }
}

}  // namespace

std::string unpackedFolderOf(std::string_view extractionFolder, std::string_view archiveName) {
  std::string folder(extractionFolder);
  if (!folder.empty()) folder.pop_back();
  folder += '_';
  std::string name(archiveName);
  if (const size_t zpk = name.find(".zpk"); zpk != std::string::npos) name.replace(zpk, 4, "/");
  return folder + name;
}

std::string stampNameOf(int64_t milliseconds) {
  const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char name[96];
  std::snprintf(name, sizeof name, "%d_%d_%d_%d_%d_%d_%d", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(milliseconds % 1000));
  return name;
}

UnpackDecision decideUnpacking(const std::string& folder, const std::string& stampPath) {
  if (anyRequiredFileMissing(folder)) return UnpackDecision::kRequiredFileMissing;
  if (!sys::fileExists(stampPath)) return UnpackDecision::kStampMissing;
  return UnpackDecision::kUpToDate;
}

bool isSafeEntryName(std::string_view name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // "C:..." names a drive
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

void extractPackage(const std::string& archiveName, int depth) {
  Settings& s = getSettings();
  if (s.extractionFolder.empty()) s.extractionFolder = s.unpackedPackageFolder;
  std::string folder = s.extractionFolder;
  if (s.extractionSwitches[0]) {
    folder = unpackedFolderOf(s.extractionFolder, archiveName);
    s.unpackedPackageFolder = cutText(folder, kPathChars);
  }
  const std::string archivePath = s.packageFolder + archiveName;
  const auto written = sys::fileTimeMilliseconds(archivePath);
  const std::string stampPath = folder + stampNameOf(written.value_or(0));
  if (decideUnpacking(folder, stampPath) == UnpackDecision::kUpToDate && s.extractionSwitches[1])
    return;

  // The archive is checked before the old folder goes, so that a damaged archive
  // leaves the package that was unpacked before as it was.
  zip_t* archive = openCheckedArchive(archivePath);
  if (!archive) return;

  // Only a folder below the temporary folder is ever removed: it is rebuilt from the
  // archive, whereas anything else may hold what nobody can rebuild.
  if (sys::isDirectory(folder)) {
    if (liesInside(folder, s.tempFolder)) {
      if (!sys::removeTree(folder))
        writeLogLineNarrow("The old package folder could not be removed: " + folder, LOG_WARNING);
    } else {
      writeLogLineNarrow("The package folder is not inside the temporary folder and is not removed: " +
                             folder, LOG_WARNING);
    }
  }
  std::unordered_set<std::string> made;
  if (!createFolders(folder, made)) {
    showCreoMessage("Can't create folder", 0);
    zip_discard(archive);
    return;
  }
  unpackEntries(archive, folder, made);
  zip_discard(archive);

  if (anyRequiredFileMissing(folder) && depth < kMaxUnpackRetries) {
    showCreoMessage("ZAM: FAILURE WHILE EXTRACT ZPK FILE, TRY AGAIN.", 0);
    extractPackage(archiveName, depth + 1);
  }
  if (s.extractionSwitches[1]) {
    if (FILE* stamp = sys::openFile(stampPath, "wb")) {
      std::fputs("fu", stamp);
      std::fclose(stamp);
    }
  }
}

}  // namespace zam
