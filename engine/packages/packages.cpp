/*
 * Gathers the package archives and the contents of the chosen one into the shared PackageChoices
 * and Settings, then has the dialogs show them. listPackages takes the first archive in sorted
 * order and hands it to selectPackage. The order there matters: extraction comes first because the
 * later steps read below unpackedPackageFolder, and the action lists are collected before one is
 * selected and described.
 */
#include "engine/packages/packages.h"

#include "engine/run/run_dialog.h"

#include <algorithm>
#include <cstdio>

#include "foundation/messages/creo_message.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Counted in bytes as read from the file, before the conversion from UTF-8.
constexpr size_t kDescriptionChars = 4095;

// Files (not folders) of `folder` whose name contains `part`, in listing order.
std::vector<std::string> filesContaining(const std::string& folder, std::string_view part) {
  std::vector<std::string> names;
  for (auto& name : sys::listDirectory(folder)) {
    if (name.find(part) == std::string::npos) continue;
    // The name is appended without a separator, so `folder` has to end with one.
    if (sys::isDirectory(folder + name)) continue;
    names.push_back(std::move(name));
  }
  return names;
}

void sortNoCase(std::vector<std::string>& names) {
  // Stable, so names that differ only in case keep their listing order.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return compareNamesNoCase(a, b) < 0;
  });
}

// The package folder test changes the host's working directory into it and back, so
// that the host's idea of the folder decides, as for every other folder it reads.
bool packageFolderReachable(const std::string& folder) {
  ProPath remembered{};
  // Without a remembered folder there would be no way back, so the test is skipped and the folder
  // counts as reachable.
  if (ProDirectoryCurrentGet(remembered) != PRO_TK_NO_ERROR) return true;
  ProPath target{};
  ProStringToWstring(target, folder.c_str(), 260);
  const bool reachable = ProDirectoryChange(target) == PRO_TK_NO_ERROR;
  ProDirectoryChange(remembered);
  return reachable;
}

}  // namespace

PackageChoices& packageChoices() {
  static PackageChoices choices;
  return choices;
}

int compareNamesNoCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    // Going through unsigned char keeps bytes from 0x80 up positive, so they sort after ASCII
    // instead of before it.
    const int u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
  };
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int x = lower(a[i]);
    const int y = lower(b[i]);
    // "Bolt.zpk" against "bolts.zpk": four equal letters, then '.' (46) minus 's' (115) gives -69,
    // so the first name sorts earlier.
    if (x != y) return x - y;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int listPackages() {
  Settings& s = getSettings();
  showDebugTrace("<ZAM> Read zpk and fill option menu");
  if (!packageFolderReachable(s.packageFolder)) {
    showCreoMessage("<VELMRO> Can't find ZPK Path", 0);
    showCreoMessage(s.packageFolder, 0);
    return -1;
  }
  showDebugTrace("<ZAM> Read zpk and fill option menu - 1");
  std::vector<std::string> names;
  // Five characters means at least one besides the extension; a file named just ".zpk" is dropped.
  for (auto& name : filesContaining(s.packageFolder, ".zpk"))
    if (name.size() >= 5) names.push_back(std::move(name));
  showDebugTrace("<ZAM> Read zpk and fill option menu - 1.99");
  sortNoCase(names);
  showDebugTrace("<ZAM> Read zpk and fill option menu - 2");
  if (names.empty()) {
    writeLogLine(u"NO ZPK FILES FOUND", LOG_INFO);
    writeLogLine(u"NO ZPK FILES FOUND", LOG_ERROR);
    showCreoMessage("<ZAM> No zpk files found", 0);
    return 1;
  }
  s.packageName = cutText(fromUtf8(names.front()), kPathChars);
  // Stored before selectPackage, which ends by filling the package chooser from this list.
  packageChoices().packages = names;
  selectPackage(names.front());
  return 0;
}

int selectPackage(const std::string& archiveName) {
  showDebugTrace("<ZAM> Read actionlists from zpk");
  getSettings().packageName = cutText(fromUtf8(archiveName), kPathChars);
  extractPackage(archiveName, 0);
  listActionLists();
  int result = 0;
  // Without action lists the descriptions and filters are not read, but the choosers are still
  // refreshed below.
  if (packageChoices().actionLists.empty()) {
    showCreoMessage("<ZAM> NO ACTIONLISTS", 0);
    showCreoMessage("<ZAM> no action list (.xml) in " + getSettings().unpackedPackageFolder +
                        "actionlists/",
                    0);
    result = 1;
  } else if (showPackageInfo() == 0) {
    selectActionList();
    fillFilterChooser();
  }
  showPackageChoices();
  return result;
}

int listActionLists() {
  Settings& s = getSettings();
  showCreoMessage("Read Actionlists", 2);
  const std::string folder = s.unpackedPackageFolder + "actionlists/";
  showCreoMessage(folder + "*", 5);
  std::vector<std::string> names;
  // The search for ".xml" also finds the description files beside the lists, such as "a.xmlinfo",
  // so these are sorted out here.
  for (auto& name : filesContaining(folder, ".xml"))
    if (name.find(".xmlinfo") == std::string::npos) names.push_back(std::move(name));
  sortNoCase(names);
  for (const auto& name : names) showCreoMessage(name, 5);
  PackageChoices& choices = packageChoices();
  choices.actionLists = names;
  // The first list in sorted order is preselected; an empty name means no selection, which
  // selectActionList tests for.
  choices.selectedActionList = names.empty() ? std::string() : names.front();
  if (!names.empty()) s.listName = cutText(fromUtf8(names.front()), kPathChars);
  return 0;
}

int showPackageInfo() {
  const std::string path = getSettings().unpackedPackageFolder + "system/index.velmor";
  showCreoMessage(path, 5);
  FILE* file = sys::openFile(path, "rb");
  if (!file) {
    showCreoMessage("<ZAM> ZPK index.velmor file not found", 0);
    showCreoMessage("<ZAM> looked for " + path, 0);
    return 1;
  }
  showCreoMessage("<ZAM> ZPK index.velmor file found", 2);
  // The second line is the description; the first is the package's title.
  std::string text;
  int lineFeeds = 0;
  // Reading ends at the end of the file, a zero byte or the second line feed. `c` is an int so
  // that EOF stays distinct from the byte 0xFF.
  for (int c; (c = std::fgetc(file)) != EOF && c != 0;) {
    if (c == '\n') {
      if (++lineFeeds == 2) break;
      continue;
    }
    // Bytes beyond the limit are read and dropped until the line ends.
    if (lineFeeds == 1 && text.size() < kDescriptionChars) text += static_cast<char>(c);
  }
  std::fclose(file);
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    // Two semicolons stand for a line break: "One;;Two" becomes "One \nTwo". At the last character
    // compare sees just one character, so it neither matches nor reads past the end.
    if (text.compare(i, 2, ";;") == 0) {
      shown += " \n";
      ++i;
    } else {
      shown += text[i];
    }
  }
  packageChoices().packageInfo = fromUtf8(shown);
  return 0;
}

int selectActionList() {
  PackageChoices& choices = packageChoices();
  if (choices.selectedActionList.empty()) return 0;
  Settings& s = getSettings();
  s.listName = cutText(fromUtf8(choices.selectedActionList), kPathChars);
  // The list's filter section becomes the model table's filter once the model table
  // reads it; the global filter starts from its configured state for every list.
  s.globalFilterState = s.useGlobalFilter;
  return showActionListInfo(choices.selectedActionList);
}

int showActionListInfo(const std::string& listName) {
  // The description's name is the list's name with "info" added: "a.xml" leads to "a.xmlinfo".
  const std::string path = getSettings().unpackedPackageFolder + "actionlists/" + listName + "info";
  showCreoMessage(path, 2);
  FILE* file = sys::openFile(path, "rb");
  if (!file) {
    showCreoMessage("<ZAM> xmlinfo file not found", 0);
    showCreoMessage("<ZAM> looked for " + path, 0);
    // A missing description is no failure; this text replaces the one shown for the previous list.
    packageChoices().actionListInfo = u"No info file.";
    return 0;
  }
  showCreoMessage("<ZAM> xmlinfo file found", 2);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF && text.size() < kDescriptionChars;)
    text += static_cast<char>(c);
  std::fclose(file);
  showCreoMessage(text, 5);
  packageChoices().actionListInfo = fromUtf8(text);
  return 0;
}

int fillFilterChooser() {
  PackageChoices& choices = packageChoices();
  choices.filterChoices = {"no Filter"};
  const std::string wanted = getSettings().extFilterFile;
  for (auto& name : filesContaining(getSettings().unpackedPackageFolder + "filters/", ".xml")) {
    // Compared before the move below empties `name`. The selection takes the file's own spelling,
    // so that it equals the entry in filterChoices even when the setting differs in case.
    if (!wanted.empty() && sys::equalsIgnoreCase(name, wanted)) choices.selectedFilter = name;
    choices.filterChoices.push_back(std::move(name));
  }
  return 0;
}

const std::string& getPackageFolder() { return getSettings().unpackedPackageFolder; }

void getSelectedActionListPath(std::string& path, size_t capacity) {
  // `capacity` includes room for a terminator: 260 leaves 259 characters. The test for 0 keeps the
  // unsigned subtraction from wrapping round.
  path = cutText(getSettings().unpackedPackageFolder + "actionlists/" + selectedActionListName(),
                 capacity > 0 ? capacity - 1 : 0);
}

}  // namespace zam
