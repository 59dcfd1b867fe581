// The one process-wide Settings record: configuration values, folders, switches of
// the log and the main dialog, the six trigger configurations and the values a
// running action list shares with the log and the placeholders.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zam {

// Index of a trigger event in the six trigger arrays.
enum TriggerEventIndex : int {
  kTriggerBeforeSave = 0,
  kTriggerAfterOpen = 1,
  kTriggerAfterCreate = 2,
  kTriggerAfterOccupy = 3,
  kTriggerBeforeRegenerate = 4,
  kTriggerBeforeErase = 5,
  kTriggerEventCount = 6,
};

constexpr int kConfigKeyOriginCount = 50;

// Origin of a configuration value.
enum ConfigOrigin : int {
  kOriginDefault = -1,
  kOriginMainFile = 0,
  kOriginUserFile = 1,
};

// The stops of `Settings::breakpoint` (zam_breakpoint): a run stops short at one step,
// so that a user can find where it goes wrong. Any other value stops nowhere.
constexpr int kStopBeforeRun = 1;             // the list is loaded and not run
constexpr int kStopAfterHead = 2;             // the head section has run
constexpr int kStopBeforeBody = 3;            // the ticked rows are counted, no body runs
constexpr int kStopChainRows = 4;             // the window chain passes over every row
constexpr int kStopAfterChainDisplay = 5;     // a chain model is shown, its window not activated
constexpr int kStopChainBody = 6;             // a chain model's window is active, its body not run
constexpr int kStopBeforeSectionActions = 7;  // a section's model is ready, none of its actions runs
constexpr int kStopEveryAction = 8;           // every action is switched off, silently
constexpr int kStopBeforeHistory = 20;        // a section has run, its rework history is not written

// Narrow texts are UTF-8; the capacities of the fixed buffers are applied with
// cutText where a value is stored.
struct Settings {
  std::u16string checkParameter;
  std::u16string checkParameterValue;
  std::u16string versionText;
  std::string mainDialogName;
  int logPaneShown;
  int leftPaneShown;
  std::string packageFolder;
  std::string binFolder;
  std::u16string binFolderWide;
  std::string tempFolder;
  std::string unpackedPackageFolder;
  std::string configurationFolder;
  std::u16string logFileName;
  std::string extractionFolder;
  std::array<bool, 2> extractionSwitches;
  bool modelCheckRan;
  std::string creoVersionText;
  std::string creoBuild;
  int logViewLevel;
  int writeWelcomeMessage;
  int logAsTree;
  int showNoWarningsInLog;
  int newLogFileForEveryRun;
  int showNoDebugInLog;
  int noDebugInCreoLog;
  int showNoPdmServerInformations;
  int logShowFilterWarningOnParentNode;
  int noUserCfg;
  std::array<int, kConfigKeyOriginCount> keyOrigins;
  int numberCounter;
  int filterPrt;
  int filterDrw;
  int filterAsm;
  int filterCurrentModel;
  int filterInstances;
  int triggerKind;
  std::u16string machineAddress;
  std::u16string runDate;
  std::u16string companyName;
  std::u16string columnParameter;
  int columnParameterWidth;
  std::string extFilterFile;
  int globalFilterState;
  int useGlobalFilter;
  int writeHistoryInModels;
  int autoUnsetAlreadyReworkedModels;
  int cancelIfNotCheckedOut;
  bool waitOnCurrent;
  std::array<std::u16string, kTriggerEventCount> triggerLists;
  std::array<std::u16string, kTriggerEventCount> triggerConfs;
  std::array<int, kTriggerEventCount> triggerShowUI;
  int autoclose;
  int runShowUI;
  std::array<std::u16string, kTriggerEventCount> triggerReworkHistory;
  std::u16string packageName;
  std::u16string listName;
  std::u16string savedWorkingDirectory;
  int breakpoint;  // a kStop... value, or 0
  int noProNotifications;
  std::array<int, 3> addAllFlags;
  int startTriggerWithoutZam;
  bool deleteLogFiles;
  bool writeId;
  std::u16string writeIdToPath;
  int writeReportsInTime;
  char16_t phaseLetter;
  int actionIndex;
  std::u16string currentHeading;
  std::u16string currentModelName;
  int pdmModelChangeDialog;
  bool checkModifyable;
  std::u16string rememberedModelExtension;
  std::u16string rememberedModelName;
  // Limits of what a package may unpack to (zam_zpk_max_mb, zam_zpk_max_entries,
  // zam_zpk_max_ratio): an archive a few kilobytes long can otherwise fill the disk.
  int64_t packageMaxBytes;
  int packageMaxEntries;
  int packageMaxRatio;
  // Seconds any process the plug-in waits for may run before its process group is
  // killed (zam_command_timeout).
  int commandTimeoutSeconds;
  // A file of trusted certificates for web requests (zam_web_ca_file); empty: the
  // system's trust store.
  std::string webCaFile;
};

// The record, constructed with its defaults on first use.
Settings& getSettings();
// Writes every built-in default, including -1 in every key origin.
void setDefaultSettings(Settings& settings);

// Built-in folders. On the home platform these name drive C:; here they are POSIX
// folders (README lists them).
inline constexpr const char* kDefaultPackageFolder = "/opt/zam/zpktemp/";
inline constexpr const char* kDefaultBinFolder = "/opt/zam/bin/";
inline constexpr const char* kDefaultTempFolder = "/tmp/zam/tmp2/";
inline constexpr const char* kDefaultConfigurationFolder = "/opt/zam/conf/";
inline constexpr int64_t kDefaultPackageMaxBytes = int64_t{256} << 20;
inline constexpr int kDefaultPackageMaxEntries = 10000;
inline constexpr int kDefaultPackageMaxRatio = 200;
inline constexpr int kDefaultCommandTimeoutSeconds = 600;
inline constexpr const char16_t* kDefaultLogFileName = u"/tmp/zam/log.txt";

}  // namespace zam
