/*
 * Creates the process-wide Settings record and fills it with the built-in defaults. The first call
 * of getSettings runs setDefaultSettings on a local record and keeps the result. Later calls
 * return a reference to that same object, so a change made through one reference is seen by all
 * other holders.
 */
#include "foundation/settings/settings.h"

#include "foundation/text/text.h"

namespace zam {

void setDefaultSettings(Settings& s) {
  s.checkParameter.clear();
  s.checkParameterValue.clear();
  s.versionText = u"11.0.1.0";
  s.mainDialogName = "velmorrunner";
  s.logPaneShown = 0;
  s.leftPaneShown = 0;
  s.packageFolder = kDefaultPackageFolder;
  s.binFolder = kDefaultBinFolder;
  // The same folder as binFolder in UTF-16. The two fields are separate copies, so code that
  // changes one must change the other.
  s.binFolderWide = fromUtf8(kDefaultBinFolder);
  s.tempFolder = kDefaultTempFolder;
  // Starts as the temporary folder itself; resetPackageFolder later sets it to a folder below
  // tempFolder.
  s.unpackedPackageFolder = kDefaultTempFolder;
  s.configurationFolder = kDefaultConfigurationFolder;
  s.logFileName = kDefaultLogFileName;
  s.extractionFolder.clear();
  s.extractionSwitches = {true, true};
  // 256 shifted left by 20 bits, which is 268435456 bytes.
  s.packageMaxBytes = kDefaultPackageMaxBytes;
  s.packageMaxEntries = kDefaultPackageMaxEntries;
  s.packageMaxRatio = kDefaultPackageMaxRatio;
  s.commandTimeoutSeconds = kDefaultCommandTimeoutSeconds;
  s.webCaFile.clear();
  s.modelCheckRan = false;
  s.creoVersionText.clear();
  s.creoBuild.clear();
  s.logViewLevel = 0;
  s.writeWelcomeMessage = 1;
  s.logAsTree = 1;
  s.showNoWarningsInLog = 1;
  s.newLogFileForEveryRun = 1;
  s.showNoDebugInLog = 1;
  s.noDebugInCreoLog = 1;
  s.showNoPdmServerInformations = 0;
  s.logShowFilterWarningOnParentNode = 0;
  s.noUserCfg = 0;
  // Marks each key as not set by a file; reading a configuration file can then record 0 or 1.
  s.keyOrigins.fill(kOriginDefault);
  s.numberCounter = 0;
  s.filterPrt = 1;
  s.filterDrw = 1;
  s.filterAsm = 1;
  s.filterCurrentModel = 0;
  s.filterInstances = 0;
  s.triggerKind = 0;
  s.machineAddress = u"00:00:00:00:00:00";
  s.runDate = u"-";
  s.companyName = u"Korvex Solutions";
  s.columnParameter.clear();
  s.columnParameterWidth = 10;
  s.extFilterFile.clear();
  s.globalFilterState = 0;
  s.useGlobalFilter = -1;
  s.writeHistoryInModels = 1;
  s.autoUnsetAlreadyReworkedModels = 1;
  s.cancelIfNotCheckedOut = 0;
  s.waitOnCurrent = false;
  s.triggerLists.fill(std::u16string());
  s.triggerConfs.fill(u"11101");
  s.triggerShowUI.fill(0);
  s.autoclose = 0;
  s.runShowUI = 0;
  s.triggerReworkHistory.fill(u"01");
  s.packageName.clear();
  s.listName.clear();
  s.savedWorkingDirectory.clear();
  s.breakpoint = 0;
  s.noProNotifications = 0;
  s.addAllFlags = {0, 0, 0};
  s.startTriggerWithoutZam = 0;
  s.deleteLogFiles = true;
  s.writeId = false;
  s.writeIdToPath.clear();
  s.writeReportsInTime = 0;
  s.phaseLetter = u' ';
  s.actionIndex = 0;
  s.currentHeading.clear();
  s.currentModelName.clear();
  s.pdmModelChangeDialog = 1;
  s.checkModifyable = true;
  s.rememberedModelExtension.clear();
  s.rememberedModelName.clear();
}

Settings& getSettings() {
  // A function-local static: constructed once even when two callers arrive together,
  // destroyed when the plug-in is unloaded.
  static Settings settings = [] {
    // The numbers and flags of Settings have no initialisers of their own, so they are
    // indeterminate until the next line runs. A field added to the struct needs a line in
    // setDefaultSettings too, or it is read uninitialised.
    Settings s;
    setDefaultSettings(s);
    return s;
  }();
  return settings;
}

}  // namespace zam
