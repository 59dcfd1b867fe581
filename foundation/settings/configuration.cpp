#include "foundation/settings/configuration.h"

#include "foundation/text/paths.h"

#include <cstdio>
#include <set>

#include "foundation/settings/config_keys.h"
#include "foundation/messages/creo_message.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "system/codepage.h"
#include "system/environment.h"
#include "system/files.h"
#include "toolkit/session/core.h"
#include "toolkit/session/message.h"

namespace zam {

namespace {

// Names tried for the log file of "one file for all runs".
constexpr int kLogFileNameTries = 16384;
// A value cannot grow beyond this while variables are expanded; a chain of
// variables that double it each time would otherwise eat the memory.
constexpr size_t kExpansionLimit = 65536;
// Bytes kept of an over-long key or value before it is cut to the path capacity,
// enough to finish the UTF-8 sequence the cut must not split.
constexpr size_t kEntryBytes = kPathChars + 4;

std::string slashes(std::string text) {
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}

std::string hostFolder(ProError (*get)(ProPath)) {
  ProPath path{};
  if (get(path) != PRO_TK_NO_ERROR) return {};
  return toUtf8(path);
}

std::string userName() {
  const auto user = sys::getEnvironment("username");
  if (!user || user->empty()) return "nouser";
  return cutText(*user, kPathChars);
}

// The log file used while "a new log file for every run" is off: the first of
// "log - user - 0.txt", "log - user - 1.txt", ... that cannot be opened.
std::u16string fallbackLogFileName(const Settings& s) {
  const std::string user = userName();
  std::u16string name;
  for (int i = 0; i < kLogFileNameTries; ++i) {
    name = format("%slog - %s - %i.txt", s.tempFolder, user, i);
    FILE* existing = sys::openFile(toUtf8(name), "r");
    if (!existing) break;
    std::fclose(existing);
  }
  return cutText(name, kPathChars);
}

void processEntry(const std::string& key, const std::string& rawValue, int origin) {
  showDebugTrace(rawValue);
  const std::string value = expandEnvironment(cutText(rawValue, kPathChars));
  showDebugTrace(key);
  showDebugTrace(value);
  applyConfigEntry(cutText(key, kPathChars), value, origin);
  showDebugTrace("------");
}

void appendByte(std::string& buffer, char c) {
  if (buffer.size() < kEntryBytes) buffer.push_back(c);
}

}  // namespace

int getEnvironmentPath(std::string& output, size_t capacity, const std::string& name) {
  const auto value = sys::getEnvironment(name);
  if (!value || value->empty()) {
    showCreoMessage("<ZAM> No environment path found", 2);
    return 1;
  }
  output = cutText(cutText(*value, kPathChars), capacity > 0 ? capacity - 1 : 0);
  showCreoMessage("<ZAM> Environment path found", 2);
  return 0;
}

std::string getInstallRoot() {
  std::string root = hostFolder(ProToolkitApplTextPathGet);
  if (root.size() < 6) return root;
  const size_t n = root.size();
  if (sys::equalsIgnoreCase(std::string_view(root).substr(n - 4), "text") && isPathSeparator(root[n - 5])) {
    root.erase(n - 4);
  } else if (sys::equalsIgnoreCase(std::string_view(root).substr(n - 5, 4), "text") &&
             isPathSeparator(root[n - 6])) {
    root.erase(n - 5);
  }
  root = withTrailingSeparator(root);
  return root;
}

void setStdOptions() {
  Settings& s = getSettings();
  showDebugTrace("<ZAM> read Environment Variable");
  std::string root;
  if (getEnvironmentPath(root, kPathChars + 1, "ZAM_CONF_DIR") == 0) {
    // With '/' for '\', and a separator of its own when the folder is given without
    // one: "conf/" is appended to it, and "/site" must not become "/siteconf/".
    root = withTrailingSeparator(slashes(root));
  } else {
    showDebugTrace("<ZAM> read Text path");
    root = getInstallRoot();
  }
  s.configurationFolder = cutText(root + "conf/", kPathChars);

  showDebugTrace("<ZAM> read Text path");
  s.binFolder = cutText(getInstallRoot() + "bin/", kPathChars);
  s.binFolderWide = fromUtf8(s.binFolder);

  showDebugTrace("Confpath");
  showDebugTrace(s.configurationFolder);
  showDebugTrace("Binpath");
  showDebugTrace(s.binFolder);

  ProLine language{};
  if (ProMessageToBuffer(language, kMessageFile, "ZAM LANG") != PRO_TK_NO_ERROR) language[0] = 0;
  setLanguage(language);
}

std::string expandEnvironment(std::string_view input) {
  std::string value(input);
  // Names already replaced, upper-cased as the environment ignores case. A name met
  // again (a variable whose value names itself) stays as it is.
  std::set<std::string> replaced;
  size_t from = 0;
  for (;;) {
    const size_t open = value.find('%', from);
    if (open == std::string::npos) break;
    const size_t close = value.find('%', open + 1);
    if (close == std::string::npos) break;
    const std::string name = value.substr(open + 1, close - open - 1);
    const std::string folded = sys::asciiUpper(name);
    if (replaced.count(folded)) {
      from = close + 1;
      continue;
    }
    const auto found = sys::getEnvironment(name);
    if (!found || found->empty()) {
      showCreoMessage("The environment variable can't be found", 0);
      showCreoMessage(value.substr(open, close - open + 1), 0);
      from = close + 1;
      continue;
    }
    const std::string replacement = cutText(*found, kPathChars);
    // Every spelling of the name stands for the one variable.
    const std::string quoted = "%" + folded + "%";
    const std::string foldedValue = sys::asciiUpper(value);
    std::string expanded;
    size_t at = 0;
    for (size_t hit; (hit = foldedValue.find(quoted, at)) != std::string::npos;
         at = hit + quoted.size())
      expanded.append(value, at, hit - at).append(replacement);
    expanded.append(value, at, std::string::npos);
    value = cutText(expanded, kExpansionLimit);
    replaced.insert(folded);
    // The variable's value may itself name variables.
    from = 0;
  }
  return cutText(value, kPathChars);
}

void resetPackageFolder() {
  Settings& s = getSettings();
  s.unpackedPackageFolder = cutText(s.tempFolder + "open_zpk/", kPathChars);
}

int readConfigFile(const std::string& path, int origin) {
  showDebugTrace(path);
  // A folder opens on this platform but cannot be read; it counts as missing.
  FILE* file = sys::isDirectory(path) ? nullptr : sys::openFile(path, "rb");
  if (!file) {
    if (origin == kOriginMainFile) showCreoMessage("<ZAM> zam_main.cfg file not found", 0);
    else showDebugTrace("<ZAM> zam_user.cfg file not found");
    return 1;
  }
  if (origin == kOriginMainFile) showDebugTrace("<ZAM> read zam_main.cfg");
  else showCreoMessage("<ZAM> read zam_user.cfg", 0);
  showDebugTrace("<ZAM> zam_main.cfg file found");

  std::string key;
  std::string value;
  bool inValue = false;
  bool pending = false;  // bytes read since the last line feed
  auto feed = [&](char byte) {
    if (byte == '\n') {
      processEntry(key, value, origin);
      key.clear();
      value.clear();
      inValue = false;
      pending = false;
      return;
    }
    if (byte == '\r' || byte == '\0') return;
    pending = true;
    // Every "=" of a line is dropped, so a value never holds one.
    if (byte == '=') inValue = true;
    else appendByte(inValue ? value : key, byte);
  };
  // A UTF-8 byte-order mark at the start is no part of the first key.
  char head[kUtf8ByteOrderMark.size()];
  const size_t headSize = std::fread(head, 1, sizeof head, file);
  if (std::string_view(head, headSize) != kUtf8ByteOrderMark)
    for (size_t i = 0; i < headSize; ++i) feed(head[i]);
  for (int c; (c = std::fgetc(file)) != EOF;) feed(static_cast<char>(c));
  // A last line without a line feed is an entry like any other; after a read error
  // the line may be incomplete and is not applied.
  if (pending && !std::ferror(file)) processEntry(key, value, origin);

  Settings& s = getSettings();
  showDebugTrace("<ZAM> build more paths");
  resetPackageFolder();
  showDebugTrace("<ZAM> close fp");
  std::fclose(file);
  showDebugTrace("<ZAM> create logpath with env user");
  showDebugTrace("<ZAM> create logname number");
  s.logFileName = fallbackLogFileName(s);
  showDebugTrace("<ZAM> fin create std options");
  return 0;
}

std::string userConfigFilePath() {
  const auto appData = sys::getEnvironment("APPDATA");
  // Too long to be read into the home platform's buffer: no user file.
  if (appData && appData->size() > kPathChars + 1) return {};
  std::string folder = slashes(appData.value_or(""));
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder + "/Korvex/ZAM/conf/" + kUserConfigFile;
}

}  // namespace zam
