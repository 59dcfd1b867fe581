// Packages: ".zpk" archives in the package folder, each unpacked into a folder of its
// own in the temporary folder, with the action lists, their descriptions and the
// filter files they hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zam {

// What the main dialog's package, list and filter choosers and its two description
// areas show. The engine keeps it; the dialog mirrors it and writes the user's
// choices back (selectedActionList, selectedFilter).
struct PackageChoices {
  std::vector<std::string> packages;       // velmorZPKChooser
  std::vector<std::string> actionLists;    // velmorActionlistChooser
  std::string selectedActionList;
  std::u16string packageInfo;              // velmorZPKInfoTa
  std::u16string actionListInfo;           // velmorALInfoTa
  std::vector<std::string> filterChoices;  // velmorFilterChooser: "no Filter", then the files
  std::string selectedFilter;
};
PackageChoices& packageChoices();

// Sort order of two names without regard to ASCII case (negative, 0, positive).
int compareNamesNoCase(std::string_view a, std::string_view b);

// 0 done, 1 no package found, -1 package folder not found.
int listPackages();
// 0, or 1 when the package has no action list.
int selectPackage(const std::string& archiveName);
// Unpacks the archive when its folder is missing, incomplete or older than it.
void extractPackage(const std::string& archiveName, int depth);
int listActionLists();
// 0, or 1 when the package description cannot be opened.
int showPackageInfo();
int selectActionList();
int showActionListInfo(const std::string& listName);
int fillFilterChooser();

const std::string& getPackageFolder();
// The unpacked folder + "actionlists/" + the selected list.
void getSelectedActionListPath(std::string& path, size_t capacity);

// --- The pieces of the unpacking, for the runner's tests and the fuzz target.

// Files that every unpacked package must hold.
inline constexpr const char* kRequiredPackageFiles[] = {
    "system/index.velmor", "models/readme.txt", "reports/readme.txt", "checklist/readme.txt"};

// The unpacked folder of an archive: the base without its last character, "_", then
// the archive's name with its first ".zpk" replaced by a separator.
std::string unpackedFolderOf(std::string_view extractionFolder, std::string_view archiveName);
// The stamp file's name for an archive written at `milliseconds` since 1970 (UTC):
// year_month_day_hour_minute_second_millisecond.
std::string stampNameOf(int64_t milliseconds);

enum class UnpackDecision { kUpToDate, kStampMissing, kRequiredFileMissing };
UnpackDecision decideUnpacking(const std::string& folder, const std::string& stampPath);

// Whether an archive entry's name stays inside the folder it is unpacked into:
// no ".." part, not absolute, no drive letter. Both separators count.
bool isSafeEntryName(std::string_view name);

}  // namespace zam
