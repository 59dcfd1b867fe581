#include "shell/entry_points/startup.h"

#include <cstdio>

#include "engine/run/dialog_names.h"
#include "foundation/settings/configuration.h"
#include "foundation/messages/creo_message.h"
#include "foundation/text/paths.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "registry/registry.h"
#include "shell/dialogs/main_dialog.h"
#include "shell/entry_points/menus.h"
#include "shell/model_table/model_table.h"
#include "shell/entry_points/hooks.h"
#include "shell/dialogs/satellite_dialogs.h"
#include "shell/entry_points/triggers.h"
#include "system/environment.h"
#include "system/files.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

bool batchMode = false;

constexpr size_t kErrorBufferChars = 80;

void copyToErrorBuffer(ProCharW* buffer, std::u16string_view text) {
  if (!buffer) return;
  const std::u16string cut = cutText(text, kErrorBufferChars - 1);
  std::copy(cut.begin(), cut.end(), buffer);
  buffer[cut.size()] = 0;
}

// The toolkit id of this application, empty when the toolkit does not report it.
std::u16string toolkitId() {
  ProName id{};
  if (ProToolkitDllIdGet(nullptr, id) != PRO_TK_NO_ERROR) return {};
  return id;
}

void publishToolkitId(const Settings& settings) {
  if (settings.writeId) {
    const std::u16string id = toolkitId();
    if (!id.empty()) sys::setEnvironment("ZAM_DLL_ID", toUtf8(id));
  }
  if (!settings.writeIdToPath.empty()) {
    const std::u16string id = toolkitId();
    if (id.empty()) return;
    const std::string path = toUtf8(settings.writeIdToPath);
    // Whoever reads the file finds the old id or the new one, never half of it.
    if (sys::writeWholeFileAtomically(path, toUtf8(id)))
      sys::setEnvironment("ZAM_DLL_ID_PATH", path);
    else
      showCreoMessage("<ZAM> The toolkit id could not be written to " + path, 0);
  }
}

// True when the host accepted the package folder's configuration file.
bool loadHostConfigFile(const Settings& settings) {
  std::string path = settings.packageFolder;
  while (!path.empty() && isPathSeparator(path.back())) path.pop_back();
  path += "/zamser_config.pro";
  const std::u16string wide = fromUtf8(path);
  return ProInputFileRead(nullptr, wide.c_str(), PRO_INPUT_FILE_CONFIG, nullptr, nullptr, nullptr,
                          nullptr) == PRO_TK_NO_ERROR;
}

}  // namespace

bool isBatchMode() { return batchMode; }

bool createDirectoryChain(const std::string& path) {
  showDebugTrace("F - Try Create Directory");
  for (size_t i = 0; i < path.size(); ++i)
    if (isPathSeparator(path[i]) && i > 0) sys::createDirectory(path.substr(0, i));
  sys::createDirectory(path);
  showDebugTrace("F - ~Try Create Directory");
  return true;
}

void deleteLogFiles() {
  const Settings& settings = getSettings();
  if (!settings.deleteLogFiles) return;
  static constexpr std::string_view kPrefix = "zam_log - ";
  static constexpr std::string_view kSuffix = ".txt";
  const std::string folder = withTrailingSeparator(settings.tempFolder);
  for (const auto& name : sys::listDirectory(folder)) {
    if (name.size() < kPrefix.size() + kSuffix.size()) continue;
    if (name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    if (name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) continue;
    sys::removeFile(folder + name);
  }
}

}  // namespace zam

using namespace zam;

int initializePlugin(int /*argc*/, char** /*argv*/, const char* hostVersion,
                     const char* hostBuild, ProCharW errorBuffer[80]) {
  Settings& settings = getSettings();
  showCreoMessage(u"<ZAM> Velmora User " + settings.versionText + u" started", 0);

  int hostSize = 0;
  constexpr int kOwnSize = static_cast<int>(sizeof(ProCharW));
  if (ProWcharSizeVerify(kOwnSize, &hostSize) != PRO_TK_NO_ERROR || hostSize != kOwnSize) {
    const std::u16string message =
        format("<ZAM> main - Incorrect size of wchar_t: %i/%i.", hostSize, kOwnSize);
    showCreoMessage(message, 5);
    copyToErrorBuffer(errorBuffer, message);
    return -1;
  }

  // The engine dispatches nothing until it has its tables; hand them over before any
  // command, trigger or exported function can run an action.
  installRegistry();
  installModelTableParts();
  installSatelliteDialogParts();
  if (checkMessageTables() != 0) {
    showCreoMessage("<ZAM> KEYTABLE PROBLEM", 0);
    return -1;
  }

  settings.creoVersionText = cutText(std::string_view(hostVersion ? hostVersion : ""), kPathChars);
  settings.creoBuild = cutText(std::string_view(hostBuild ? hostBuild : ""), kPathChars);

  showDebugTrace("<ZAM> set std options");
  setStdOptions();
  // Missing or unreadable files are reported by the reader; start-up goes on with
  // the values read so far.
  if (readConfigFile(settings.configurationFolder + kMainConfigFile, kOriginMainFile) != 0) {
    // The reader's line names no folder; where it looked, and why there, is the fix.
    const auto confDir = sys::getEnvironment("ZAM_CONF_DIR");
    showCreoMessage("<ZAM> looked for " + settings.configurationFolder + kMainConfigFile +
                        (confDir && !confDir->empty()
                             ? "; the configuration folder is conf/ in ZAM_CONF_DIR (" + *confDir + ")"
                             : "; the configuration folder is conf/ in the installation folder"),
                    0);
  }
  if (settings.noUserCfg == 0) {
    const std::string userFile = userConfigFilePath();
    if (!userFile.empty()) readConfigFile(userFile, kOriginUserFile);
  }

  showDebugTrace("<ZAM> Check Temp Folder");
  showDebugTrace(settings.tempFolder);
  createDirectoryChain(settings.tempFolder);

  showDebugTrace("<ZAM> Check writetest");
  const std::string writeTest = withTrailingSeparator(settings.tempFolder) + "writetest.txt";
  FILE* probe = sys::openFile(writeTest, "w");
  if (!probe) {
    showCreoMessage("<ZAM> No rights to write files inside the temp directory.", 0);
    showCreoMessage(writeTest, 0);
    return -1;
  }
  std::fclose(probe);

  if (ProWindowActivate(0) == PRO_TK_BAD_CONTEXT) {
    showCreoMessage("<ZAM> No Graphics Mode detected", 0);
    batchMode = true;
  }

  if (settings.startTriggerWithoutZam) {
    showCreoMessage("<ZAM> - start explicit Trigger mode (start_trigger_without_zam = 1)", 0);
  } else if (setUpMenubar() != 0) {
    // The plug-in stays loaded, without triggers and the rest of the start-up.
    showCreoMessage("<ZAM> Error setting up menubar.", 0);
    return 0;
  }

  hangInTriggers();
  publishToolkitId(settings);
  if (loadHostConfigFile(settings)) addInstallUiCommand();
  if (settings.startTriggerWithoutZam || batchMode) return 0;
  installParameterWatch();
  return 0;
}

void terminatePlugin(void) {
  // The main dialog and its satellites exist when the filter dialog's check button
  // can be read.
  ProBoolean state = PRO_B_FALSE;
  if (ProUICheckbuttonGetState(kFilterDialog, kFilterGlobalCheck, &state) == PRO_TK_NO_ERROR)
    UsrCancelAction(nullptr, nullptr, nullptr);
  removeParameterWatch();
  hangOutTriggers();
  deleteLogFiles();
}
