#include "shell/dialogs/main_dialog.h"

#include <string>
#include <vector>

#include "engine/packages/packages.h"
#include "engine/run/dialog_names.h"
#include "engine/run/run_dialog.h"
#include "engine/run/run_hooks.h"
#include "engine/run/run_state.h"
#include "engine/run/runner.h"
#include "foundation/messages/creo_message.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "shell/dialogs/dialog_parts.h"
#include "shell/dialogs/dialog_wiring.h"
#include "shell/model_table/list_refresh.h"
#include "shell/dialogs/log_view.h"
#include "shell/entry_points/startup.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

bool dialogOpen = false;
int visits = 0;

void debugTrace(std::string_view text) { showDebugTrace(text); }

// The dialog's own steps of a run: the runner calls them through its hooks.
void closeMainDialogHook() { UsrCancelAction(nullptr, nullptr, nullptr); }
// A run that ends with the dialog closed (or never opened) leaves nothing to refresh.
void rearmListRefreshHook() {
  if (dialogOpen) setListRefreshNotifications();
}

// A run the host starts without the main dialog (also after a trigger's run closed it)
// has no log view to clear or rebuild: setting the dialog's text area would fail. Its
// log file is closed all the same, so that the next line opens it again.
void clearLogTextHook() {
  if (dialogOpen) clearLogText();
}
void refreshLogViewHook() {
  if (dialogOpen) {
    refreshLogView();
    return;
  }
  const int state = getLogState();
  if (state != kLogStateOpen && state != kLogStateRebuildView) return;
  closeLogFile();
  setLogState(kLogStateClosed);
}

void installRunHooks() {
  RunHooks& hooks = runHooks();
  hooks.clearLogText = &clearLogTextHook;
  hooks.refreshLogView = &refreshLogViewHook;
  hooks.closeMainDialog = &closeMainDialogHook;
  hooks.setListRefreshNotifications = &rearmListRefreshHook;
}

void writeWelcomeLines() {
  writeLogMessage(msg::kWelcome, LOG_SECTION);
  writeLogLine(u"", LOG_SECTION);
  writeLogMessage(msg::kWelcomeSelectModels, LOG_SECTION);
  writeLogMessage(msg::kWelcomeSelectPackage, LOG_SECTION);
  writeLogMessage(msg::kWelcomeStartRework, LOG_SECTION);
  writeLogLine(u"", LOG_SECTION);
}

}  // namespace

MainDialogParts& mainDialogParts() {
  static MainDialogParts parts;
  return parts;
}

bool isMainDialogOpen() { return dialogOpen; }
int mainDialogVisits() { return visits; }

void setListRefreshNotifications() {
  if (getSettings().noProNotifications == 1) return;
  addListRefreshNotification(PRO_NOTIFY_CURRENT_MODEL_CHANGED, &onCurrentModelChanged);
  addListRefreshNotification(PRO_NOTIFY_MODEL_RETRIEVED, &onModelRetrieveNotification);
  addListRefreshNotification(PRO_NOTIFY_MODEL_CREATED, &onModelRetrieveNotification);
  addListRefreshNotification(PRO_NOTIFY_WINDOW_ACTIVATED, &onCurrentModelChanged);
  addListRefreshNotification(PRO_NOTIFY_MODEL_CHANGED, &onModelNotification);
}

int createMainDialog() {
  if (dialogOpen) return 0;
  Settings& s = getSettings();
  debugTrace("<ZAM> start ZAM");
  const std::u16string visitText = format("Visit Velmora %i times", visits);
  debugTrace("<ZAM> first write runner log");
  writeLogLine(visitText, LOG_DEBUG);

  s.modelCheckRan = false;
  debugTrace("<ZAM> create dialog");
  // A dialog left over by an earlier failed creation would make this one fail.
  ProUIDialogDestroy(mainDialog());
  if (ProUIDialogCreate(mainDialog(), mainDialog()) != PRO_TK_NO_ERROR) {
    showCreoMessage("<ZAM> main - Error at ProUIDialogCreate", 0);
    return 1;
  }
  const std::u16string title = u"Velmora User - " + s.versionText;
  ProUIDialogTitleSet(mainDialog(), title.c_str());

  debugTrace("<ZAM> set user data");
  debugTrace("<ZAM> add button actions");
  installRunHooks();
  wireMainDialogActions();

  debugTrace("<ZAM> show and hide Log / Tree");
  showandhideLog(nullptr, nullptr, nullptr);
  showandhideTree(nullptr, nullptr, nullptr);

  debugTrace("<ZAM> Create filter dialog");
  ProUIDialogDestroy(kFilterDialog);
  if (ProUIDialogCreate(kFilterDialog, kFilterDialog) != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> main - Error at ProUIDialogCreate velmorfilter", 0);

  resetProgressBar();
  initFilterButtons();
  setUpModelTableColumns();

  debugTrace("<ZAM> Fill zpk menu");
  // Choices of an earlier package must not show for this one.
  packageChoices() = PackageChoices{};
  const int listed = listPackages();
  if (listed != 0) {
    // The dialog counts as open until this closes it, so that the pane flags go back.
    dialogOpen = true;
    UsrCancelAction(nullptr, nullptr, nullptr);
    return 1;
  }
  if (auto load = mainDialogParts().loadActionListFilter;
      load && !packageChoices().selectedActionList.empty())
    load(packageChoices().selectedActionList);

  debugTrace("<ZAM> add optionsmenu");
  wireOptionMenus();

  if (s.triggerKind == 0) {
    debugTrace("<ZAM> Initialize filter");
    if (auto chosen = mainDialogParts().onFilterChosen) chosen(nullptr);
  }
  debugTrace("<ZAM> Initialize log");
  clearLogText();
  return 0;
}

int openMainDialog() {
  Settings& s = getSettings();
  if (dialogOpen) {
    ProUIDialogHide(mainDialog());
    ProUIDialogShow(mainDialog());
    return 0;
  }
  ++visits;
  if (createMainDialog() != 0) {
    showCreoMessage("Failure happend", 0);
    return 0;
  }
  dialogOpen = true;
  writeLogLine(u"Write welcome messages", LOG_DEBUG);
  if (s.writeWelcomeMessage == 1 && s.triggerKind == 0) writeWelcomeLines();

  const std::string level = std::to_string(s.logViewLevel);
  const char* levelName = level.c_str();
  ProUIOptionmenuSelectNamesSet(mainDialog(), kLogLevelChooser, 1, &levelName);

  setLogState(kLogStateRebuildView);
  if (s.triggerKind == 0) refreshLogView();

  writeLogLine(u"Activate Dialog", LOG_DEBUG);
  const bool display = s.triggerKind == 0 || s.runShowUI == 1;
  if (display) s.triggerKind = 0;
  // The notifications and the panes are set before the activation: the activation
  // runs the user's work with the dialog and may close it, and a closed dialog must
  // not be left with notifications set.
  writeLogLine(u"Set Notifications", LOG_DEBUG);
  setListRefreshNotifications();
  if (s.logPaneShown == 0) ProUILayoutUnmap(mainDialog(), kLogLayout);
  if (s.leftPaneShown == 0) ProUILayoutUnmap(mainDialog(), kLeftLayout);
  if (display) {
    int status = 0;
    if (ProUIDialogActivate(mainDialog(), &status) != PRO_TK_NO_ERROR)
      showCreoMessage("<ZAM> main - Error at ProUIDialogActivate", 0);
  }
  return 0;
}

void UsrCancelAction(char* /*dialog*/, char* /*component*/, ProAppData /*data*/) {
  Settings& s = getSettings();
  writeLogLine(u"UsrCancelAction", LOG_DEBUG);
  // Toggled back once per creation, so that the next creation's toggle lands on
  // the state the user left.
  if (dialogOpen) {
    s.logPaneShown = s.logPaneShown == 1 ? 0 : 1;
    s.leftPaneShown = s.leftPaneShown == 1 ? 0 : 1;
  }
  writeLogLine(u"UsrCancelAction-1", LOG_DEBUG);
  for (const char* satellite : {kFilterDialog, kHistoryDialog, kInfoDialog}) {
    ProUIDialogExit(satellite, 0);
    ProUIDialogDestroy(satellite);
  }
  writeLogLine(u"UsrCancelAction-2", LOG_DEBUG);
  if (s.noProNotifications != 1) unsetListRefreshNotifications();
  writeLogLine(u"UsrCancelAction-3", LOG_DEBUG);
  ProUIDialogExit(mainDialog(), 0);
  ProUIDialogDestroy(mainDialog());
  if (auto clear = mainDialogParts().clearAddAllFlags) clear();
  s.addAllFlags = {0, 0, 0};
  writeLogLine(u"UsrCancelAction-4", LOG_DEBUG);
  dialogOpen = false;

  int window = -1;
  if (ProWindowCurrentGet(&window) == PRO_TK_NO_ERROR && s.triggerKind == 0 && s.autoclose != 1) {
    if (ProWindowRepaint(window) == PRO_TK_NO_ERROR) writeLogLine(u"m1", LOG_DEBUG);
    if (ProWindowActivate(window) == PRO_TK_NO_ERROR) writeLogLine(u"m2", LOG_DEBUG);
    if (ProMacroLoad(u"~ Command `ProCmdViewRepaint`;") == PRO_TK_NO_ERROR)
      writeLogLine(u"m3", LOG_DEBUG);
  }
  s.modelCheckRan = false;
  closeLogView();
}

}  // namespace zam
