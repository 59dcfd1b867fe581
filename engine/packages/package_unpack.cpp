// Unpacking a package archive into its folder in the temporary folder.
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/packages/packages.h"
#include "foundation/messages/creo_message.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "system/files.h"

namespace zam {

namespace {

constexpr int kMaxUnpackRetries = 5;

bool anyRequiredFileMissing(const std::string& folder) {
  for (const char* file : kRequiredPackageFiles)
    if (!sys::fileExists(folder + file)) return true;
  return false;
}

// Says which required entries the unpacked package lacks, and when they lie one folder
// deeper (an archive of the folder around the package's folders), which folder that is.
void explainMissingEntries(const std::string& archiveName, const std::string& folder) {
  std::string missing;
  for (const char* file : kRequiredPackageFiles)
    if (!sys::fileExists(folder + file)) missing += (missing.empty() ? "" : ", ") + std::string(file);
  showCreoMessage("<ZAM> the package " + archiveName + " lacks " + missing, 0);
  writeLogLine(formatMessage(msg::kPackageLacksEntries, archiveName, missing), LOG_ERROR);
  for (const std::string& name : sys::listDirectory(folder)) {
    const std::string inner = folder + name + "/";
    if (!sys::isDirectory(inner) ||
        (!sys::fileExists(inner + kRequiredPackageFiles[0]) && !sys::isDirectory(inner + "actionlists")))
      continue;
    showCreoMessage("<ZAM> its entries lie in the folder " + name + "/ of the archive", 0);
    writeLogLine(formatMessage(msg::kPackageEntriesInFolder, archiveName, name + "/"), LOG_ERROR);
    return;
  }
}

// Creates the folder and every missing folder above it.
bool createFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (!sys::createDirectory(path.substr(0, slash))) return false;
  }
  return path.empty() || path.back() == '/' || sys::createDirectory(path);
}

// Makes the folders that entries lie in below `base`, a folder that exists: each one
// once per unpacking. Making every folder above every entry from the root cost a
// mkdir and a look at each of them for each of thousands of entries.
class EntryFolders {
 public:
  explicit EntryFolders(std::string base) : base_(std::move(base)) {}

  // `name` is an entry's name with "/" separators.
  void makeFor(std::string_view name) {
    const size_t last = name.find_last_of('/');
    if (last == std::string_view::npos || made_.count(std::string(name.substr(0, last)))) return;
    for (size_t slash = name.find('/'); slash != std::string_view::npos && slash <= last;
         slash = name.find('/', slash + 1)) {
      std::string folder(name.substr(0, slash));
      // A folder that cannot be made is not tried again: the entries in it fail anyway.
      if (made_.insert(folder).second) sys::createDirectory(base_ + folder);
    }
  }

 private:
  std::string base_;
  std::unordered_set<std::string> made_;
};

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

// Entries below this size are not held to the ratio: a small file of repeated bytes
// compresses far better than any limit would allow, and cannot fill a disk.
constexpr int64_t kRatioCheckedFromBytes = int64_t{1} << 20;

// Why an archive is refused; empty while it is acceptable.
struct Unpacking {
  const Settings& limits;
  int64_t written = 0;
  std::string refusal;
  // One copy buffer for every entry of the package.
  std::vector<char> buffer;
  // Entry names written so far (with '/'), relative to the staging folder.
  std::vector<std::string> names;
};

// Refuses an archive by what its headers declare, before anything is written.
std::string declaredLimitsRefusal(zip_t* archive, const Settings& s) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count > s.packageMaxEntries)
    return "it holds " + std::to_string(count) + " entries, more than the limit of " +
           std::to_string(s.packageMaxEntries);
  int64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0) continue;
    if (!(stat.valid & ZIP_STAT_SIZE)) continue;
    const auto size = static_cast<int64_t>(std::min<zip_uint64_t>(stat.size, INT64_MAX / 2));
    total += size;
    if (total > s.packageMaxBytes)
      return "it unpacks to more than the limit of " + std::to_string(s.packageMaxBytes) +
             " bytes";
    if ((stat.valid & ZIP_STAT_COMP_SIZE) && size >= kRatioCheckedFromBytes &&
        size / std::max<int64_t>(1, static_cast<int64_t>(stat.comp_size)) > s.packageMaxRatio)
      return "the entry " + std::string(stat.name ? stat.name : "") + " is compressed more than " +
             std::to_string(s.packageMaxRatio) + " to 1";
  }
  return {};
}

// Writes one entry into the staging folder, checking that it is read whole, that its
// checksum matches and that it stays within its declared size and the package's limits;
// otherwise the refusal says why. The staging folder is the entries' temporary name: it
// takes the package folder's place only when every entry was written whole, and a
// refusal removes it with the entry written half, so an entry needs no temporary name
// of its own (which cost a rename per entry).
void extractEntry(zip_t* archive, const zip_stat_t& stat, const std::string& target,
                  Unpacking& u) {
  const std::string name = stat.name;
  zip_file_t* entry = zip_fopen_index(archive, stat.index, 0);
  if (!entry) {
    u.refusal = "the entry " + name + " cannot be read";
    return;
  }
  FILE* out = sys::openFile(target, "wb");
  bool ok = out != nullptr;
  if (!ok) u.refusal = "the file " + target + " cannot be written";
  const zip_uint64_t declared = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
  zip_uint64_t read = 0;
  std::vector<char>& buffer = u.buffer;
  while (ok) {
    const zip_int64_t n = zip_fread(entry, buffer.data(), buffer.size());
    if (n < 0) {
      // An inflate error or a checksum that does not match the data.
      u.refusal = "the entry " + name + " is damaged (" + zip_file_strerror(entry) + ")";
      ok = false;
    }
    if (n <= 0) break;
    read += static_cast<zip_uint64_t>(n);
    u.written += n;
    if (read > declared) {
      u.refusal = "the entry " + name + " yields more bytes than its header declares";
      ok = false;
    } else if (u.written > u.limits.packageMaxBytes) {
      u.refusal = "it unpacks to more than the limit of " +
                  std::to_string(u.limits.packageMaxBytes) + " bytes";
      ok = false;
    } else if (std::fwrite(buffer.data(), 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) {
      u.refusal = "the file " + target + " cannot be written";
      ok = false;
    }
  }
  zip_fclose(entry);
  if (out && std::fclose(out) != 0 && ok) {
    u.refusal = "the file " + target + " cannot be written";
    ok = false;
  }
  if (ok && read < declared) {
    u.refusal = "the entry " + name + " ends before its declared size";
    ok = false;
  }
}

void unpackEntries(zip_t* archive, const std::string& folder, Unpacking& u) {
  EntryFolders folders(folder);
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count && u.refusal.empty(); ++i) {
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
    folders.makeFor(name);
    extractEntry(archive, stat, folder + name, u);
    if (u.refusal.empty()) u.names.push_back(name);
  }
}

// Moves what was unpacked into `staging` to `folder`: the whole folder when the old one
// may be removed, else file by file over what is there.
bool moveIntoPlace(const std::string& staging, const std::string& folder, bool replaceFolder,
                   const std::vector<std::string>& names) {
  if (replaceFolder) {
    if (sys::isDirectory(folder) && !sys::removeTree(folder))
      writeLogLineNarrow("The old package folder could not be removed: " + folder, LOG_WARNING);
    if (!sys::isDirectory(folder)) {
      std::string from = staging, to = folder;
      from.pop_back();
      to.pop_back();
      if (sys::renameFile(from, to)) return true;
    }
  }
  if (!createFolders(folder)) return false;
  EntryFolders folders(folder);
  bool moved = true;
  for (const std::string& name : names) {
    folders.makeFor(name);
    moved &= sys::renameFile(staging + name, folder + name);
  }
  sys::removeTree(staging);
  return moved;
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

  // A package beyond the limits is refused before anything is written, and is not
  // tried again: another attempt would unpack the same bytes.
  Unpacking u{s, 0, {}, std::vector<char>(65536), {}};
  u.refusal = declaredLimitsRefusal(archive, s);
  // Unpacked beside the old folder first, so that a package refused half way leaves
  // the package unpacked before as it was, and nothing of its own behind.
  std::string staging = folder;
  if (!staging.empty() && staging.back() == '/') staging.pop_back();
  staging += ".zamunpack/";
  if (u.refusal.empty()) {
    sys::removeTree(staging);
    if (!createFolders(staging)) {
      showCreoMessage("Can't create folder", 0);
      zip_discard(archive);
      return;
    }
    unpackEntries(archive, staging, u);
  }
  zip_discard(archive);
  if (!u.refusal.empty()) {
    sys::removeTree(staging);
    showCreoMessage("failure while extract file", 0);
    writeLogLineNarrow("Package " + archivePath + " refused: " + u.refusal, LOG_ERROR);
    return;
  }

  // Only a folder below the temporary folder is ever removed: it is rebuilt from the
  // archive, whereas anything else may hold what nobody can rebuild.
  const bool replaceFolder = liesInside(folder, s.tempFolder);
  if (sys::isDirectory(folder) && !replaceFolder)
    writeLogLineNarrow("The package folder is not inside the temporary folder and is not removed: " +
                           folder, LOG_WARNING);
  if (!moveIntoPlace(staging, folder, replaceFolder, u.names)) {
    showCreoMessage("Can't create folder", 0);
    return;
  }

  if (anyRequiredFileMissing(folder) && depth < kMaxUnpackRetries) {
    showCreoMessage("ZAM: FAILURE WHILE EXTRACT ZPK FILE, TRY AGAIN.", 0);
    extractPackage(archiveName, depth + 1);
    // The retries unpack the same archive: what it lacks it lacks for good.
    if (depth == 0 && anyRequiredFileMissing(folder)) explainMissingEntries(archiveName, folder);
  }
  if (s.extractionSwitches[1]) {
    if (FILE* stamp = sys::openFile(stampPath, "wb")) {
      std::fputs("fu", stamp);
      std::fclose(stamp);
    }
  }
}

}  // namespace zam
