/*
 * Builds, shows and closes the tool's main window inside Creo and starts runs from it.
 * openMainDialog has createMainDialog make the window, install the run hooks, wire the actions and
 * fill the choosers; then it sets the notifications and hands control to the window.
 * UsrCancelAction takes all of this down again, and a run reaches it through the hooks as well.
 * startFromMainDialog copies the chosen list and the table rows into shared engine state before it
 * asks the engine to start. dialogOpen and the settings tie these steps together, so the order of
 * creating, flagging, activating and closing matters.
 */
#include "shell/main_dialog.h"

#include <string>
#include <vector>

#include "engine/packages.h"
#include "engine/run_hooks.h"
#include "engine/run_state.h"
#include "engine/runner.h"
#include "foundation/creo_message.h"
#include "foundation/message_catalogue.h"
#include "foundation/runlog.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "shell/dialog_parts.h"
#include "shell/dialog_wiring.h"
#include "shell/list_refresh.h"
#include "shell/log_view.h"
#include "shell/startup.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

// Turned on after a successful creation, or briefly before a creation without usable packages is
// closed again. UsrCancelAction turns it off and reads it first, to know whether the pane flags
// have a toggle to take back.
bool dialogOpen = false;
// Counts attempts to open, failed creations included. It is raised before createMainDialog runs,
// so the first log line speaks of visit 1; bringing an open dialog forward does not count.
int visits = 0;

// Must name the same types as setListRefreshNotifications sets: one left out here would go on
// calling back after the dialog is closed.
constexpr int kListRefreshNotifications[] = {kNotifyCurrentModelChanged, kNotifyModelRetrievedAlso,
                                             kNotifyModelRetrieved, kNotifyWindowActivated,
                                             kNotifyModelChanged};

// The pointer looks into the settings' own string, so it must not be kept across a change of
// mainDialogName.
const char* mainDialog() { return getSettings().mainDialogName.c_str(); }

void debugTrace(std::string_view text) { showDebugTrace(text); }

// The dialog's own steps of a run: the runner calls them through its hooks.
void closeMainDialogHook() { UsrCancelAction(nullptr, nullptr, nullptr); }
void showProgressHook(int value, int maximum) {
  // The maximum goes first so that the value fits the new range: when a run of 10 steps is
  // followed by one of 50, a value of 30 would lie beyond the old end.
  if (ProUIProgressbarMaxintegerSet(mainDialog(), "velmorProgressBar", maximum) != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> main - Error at set ProUIProgressbarMaxintegerSet", 0);
  if (ProUIProgressbarIntegerSet(mainDialog(), "velmorProgressBar", value) != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> main - Error at set ProUIProgressbarIntegerSet", 0);
}

void installRunHooks() {
  // The hooks are plain functions without bound state, so they outlive a closed dialog and
  // installing them again at the next creation changes nothing.
  RunHooks& hooks = runHooks();
  hooks.clearLogText = &clearLogText;
  hooks.refreshLogView = &refreshLogView;
  hooks.closeMainDialog = &closeMainDialogHook;
  hooks.setListRefreshNotifications = &setListRefreshNotifications;
  hooks.showProgress = &showProgressHook;
}

void setOptionMenu(const char* dialog, const char* component, const std::vector<std::string>& names) {
  std::vector<const char*> raw;
  std::vector<std::u16string> labels;
  std::vector<const ProCharW*> rawLabels;
  for (const auto& name : names) {
    // These pointers look into the caller's vector, which does not change during the call, so they
    // can be collected right away.
    raw.push_back(name.c_str());
    labels.push_back(fromUtf8(name));
  }
  // Taken in a second loop because labels must have stopped growing: a short string keeps its
  // characters inside the object, and a reallocation of the vector would leave earlier pointers
  // dangling.
  for (const auto& label : labels) rawLabels.push_back(label.c_str());
  ProUIOptionmenuNamesSet(dialog, component, static_cast<int>(raw.size()), raw.data());
  ProUIOptionmenuLabelsSet(dialog, component, static_cast<int>(rawLabels.size()), rawLabels.data());
}

// The selected name of an option menu; empty when nothing is selected.
std::string selectedName(const char* dialog, const char* component) {
  int count = 0;
  char** names = nullptr;
  if (ProUIOptionmenuValueGet(dialog, component, &count, &names) != PRO_TK_NO_ERROR) return {};
  // Only the first selected name counts. It is copied here because the array is freed on the next
  // line.
  std::string name = count > 0 && names && names[0] ? names[0] : "";
  if (names) ProStringarrayFree(names, count);
  return name;
}

// The model the table was built for must still be the host's current model.
bool currentModelIsTheTables() {
  // Compares name and extension, ignoring case, with the pair that the last table fill remembered.
  // Both are needed, since a part and an assembly can share a name: a remembered bracket/prt
  // matches BRACKET/PRT but not bracket/asm.
  const Settings& s = getSettings();
  ProMdl current = nullptr;
  bool right = false;
  if (ProMdlCurrentGet(&current) != PRO_TK_NO_ERROR || !current) {
    showCreoMessage("<ZAM> No current Model", 0);
  } else {
    ProMdlName name{};
    ProMdlExtension extension{};
    if (ProMdlMdlnameGet(current, name) != PRO_TK_NO_ERROR ||
        ProMdlExtensionGet(current, extension) != PRO_TK_NO_ERROR) {
      showCreoMessage("<ZAM> Model has no name", 0);
    } else if (sys::equalsIgnoreCase(toUtf8(name), toUtf8(s.rememberedModelName)) &&
               sys::equalsIgnoreCase(toUtf8(extension), toUtf8(s.rememberedModelExtension))) {
      right = true;
    } else {
      showCreoMessage(std::u16string(name), 0);
      showCreoMessage(std::u16string(extension), 0);
    }
  }
  if (right) return true;
  showCreoMessage("<ZAM> Model that should worked is not current model", 0);
  showCreoMessage(s.rememberedModelName, 0);
  showCreoMessage(s.rememberedModelExtension, 0);
  // The warning box waits for an answer, which nobody would give in batch mode; there the messages
  // above have to do.
  if (!isBatchMode()) {
    ProUIMessageButton* buttons = nullptr;
    // The toolkit expects the buttons as a ProArray, not as a plain C array. If the allocation
    // fails the box is left out and the answer is still false.
    if (ProArrayAlloc(1, sizeof(ProUIMessageButton), 1, reinterpret_cast<void**>(&buttons)) ==
        PRO_TK_NO_ERROR) {
      buttons[0] = PRO_UI_MESSAGE_OK;
      ProUIMessageButton answer = PRO_UI_MESSAGE_OK;
      ProUIMessageDialogDisplay(PROUIMESSAGE_WARNING, u"Warning",
                                u"Model that should worked is not current model", buttons,
                                PRO_UI_MESSAGE_OK, &answer);
      ProArrayFree(reinterpret_cast<void**>(&buttons));
    }
  }
  return false;
}

// The rows of the model table as the run reads them: the row names in table order,
// each row's "_cb" check button and the bitmap of its "_wc" PDM state label.
void readModelTableRows() {
  int count = 0;
  char** names = nullptr;
  if (ProUITableRownamesGet(mainDialog(), "LargeTable", &count, &names) != PRO_TK_NO_ERROR) return;
  std::vector<ModelTableRow> rows;
  for (int i = 0; i < count; ++i) {
    ModelTableRow row;
    row.name = names[i];
    ProBoolean state = PRO_B_FALSE;
    // A check button that cannot be read counts as not ticked. For the row BRACKET.PRT the
    // component asked for is BRACKET.PRT_cb.
    row.ticked = ProUICheckbuttonGetState(mainDialog(), (row.name + "_cb").c_str(), &state) ==
                     PRO_TK_NO_ERROR &&
                 state == PRO_B_TRUE;
    char* bitmap = nullptr;
    // addModelTableRow makes no such label when PDM information is switched off or no server is
    // active; pdmState then keeps its initial value.
    if (ProUILabelBitmapGet(mainDialog(), (row.name + "_wc").c_str(), &bitmap) ==
            PRO_TK_NO_ERROR &&
        bitmap) {
      row.pdmState = bitmap;
      ProStringFree(bitmap);
    }
    rows.push_back(std::move(row));
  }
  if (names) ProStringarrayFree(names, count);
  // The rows are gathered aside and moved over in one step, so the shared list is not seen half
  // filled.
  modelTableRows() = std::move(rows);
}

void writeWelcomeLines() {
  writeLogMessage(341, LOG_SECTION);
  writeLogLine(u"", LOG_SECTION);
  writeLogMessage(342, LOG_SECTION);
  writeLogMessage(343, LOG_SECTION);
  writeLogMessage(344, LOG_SECTION);
  writeLogLine(u"", LOG_SECTION);
}

}  // namespace

MainDialogParts& mainDialogParts() {
  // Created at the first call, so it does not depend on the order in which files are initialised.
  // installModelTableParts fills in the table's entries; callers test an entry before using it
  // because it may still be empty.
  static MainDialogParts parts;
  return parts;
}

bool isMainDialogOpen() { return dialogOpen; }
int mainDialogVisits() { return visits; }

void setListRefreshNotifications() {
  if (getSettings().noProNotifications == 1) return;
  // Changes of model or window go to onCurrentModelChanged, which compares with the remembered
  // model before refilling. The two retrieval types and the model change refill the table without
  // such a comparison.
  ProNotificationSet(kNotifyCurrentModelChanged, &onCurrentModelChanged);
  ProNotificationSet(kNotifyModelRetrievedAlso, &onModelRetrieveNotification);
  ProNotificationSet(kNotifyModelRetrieved, &onModelRetrieveNotification);
  ProNotificationSet(kNotifyWindowActivated, &onCurrentModelChanged);
  ProNotificationSet(kNotifyModelChanged, &onModelNotification);
}

void unsetListRefreshNotifications() {
  // The same test as when setting them: with notifications switched off none were set, so there is
  // nothing to take back.
  if (getSettings().noProNotifications == 1) return;
  for (int type : kListRefreshNotifications) ProNotificationUnset(type);
}

void showPackageChoices() {
  const PackageChoices& choices = packageChoices();
  const char* dialog = mainDialog();
  // A chooser gets its entries before one of them is selected, because a selection refers to a
  // name that is already in the menu.
  setOptionMenu(dialog, "velmorZPKChooser", choices.packages);
  // Kept in a local variable because the pointer passed to the selection call looks into it; a
  // temporary would be gone by then.
  const std::string package = toUtf8(getSettings().packageName);
  if (!package.empty()) {
    const char* name = package.c_str();
    ProUIOptionmenuSelectNamesSet(dialog, "velmorZPKChooser", 1, &name);
  }
  setOptionMenu(dialog, "velmorActionlistChooser", choices.actionLists);
  if (!choices.selectedActionList.empty()) {
    const char* name = choices.selectedActionList.c_str();
    ProUIOptionmenuSelectNamesSet(dialog, "velmorActionlistChooser", 1, &name);
  }
  ProUITextareaValueSet(dialog, "velmorZPKInfoTa", choices.packageInfo.c_str());
  ProUITextareaValueSet(dialog, "velmorALInfoTa", choices.actionListInfo.c_str());
  // This chooser belongs to the separate filter dialog, whose creation is allowed to fail, so the
  // outcome of these calls does not affect the main dialog.
  setOptionMenu(kFilterDialog, "velmorFilterChooser", choices.filterChoices);
  if (!choices.selectedFilter.empty()) {
    const char* name = choices.selectedFilter.c_str();
    ProUIOptionmenuSelectNamesSet(kFilterDialog, "velmorFilterChooser", 1, &name);
  }
}

int createMainDialog() {
  // 0 means that a dialog exists, 1 that none could be made ready. On success dialogOpen is still
  // false on return; openMainDialog sets it.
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
  // These two calls are the toggles that UsrCancelAction takes back. A pane flag of 0 at closing
  // is stored as 1, and the toggle here brings it to 0 again, so the pane stays hidden.
  showandhideLog(nullptr, nullptr, nullptr);
  showandhideTree(nullptr, nullptr, nullptr);

  debugTrace("<ZAM> Create filter dialog");
  ProUIDialogDestroy(kFilterDialog);
  // Reported but not fatal: without this dialog onFilterChosen falls back on the filter that the
  // package preselected.
  if (ProUIDialogCreate(kFilterDialog, kFilterDialog) != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> main - Error at ProUIDialogCreate velmorfilter", 0);

  resetProgressBar();
  initFilterButtons();
  setUpModelTableColumns();

  debugTrace("<ZAM> Fill zpk menu");
  // Choices of an earlier package must not show for this one.
  packageChoices() = PackageChoices{};
  const int listed = listPackages();
  showPackageChoices();
  if (listed != 0) {
    // The dialog counts as open until this closes it, so that the pane flags go back.
    dialogOpen = true;
    UsrCancelAction(nullptr, nullptr, nullptr);
    return 1;
  }
  // The list's own filter is loaded before the global one, so that the fill triggered below
  // already sees both.
  if (auto load = mainDialogParts().loadActionListFilter;
      load && !packageChoices().selectedActionList.empty())
    load(packageChoices().selectedActionList);

  debugTrace("<ZAM> add optionsmenu");
  wireOptionMenus();

  if (s.triggerKind == 0) {
    debugTrace("<ZAM> Initialize filter");
    // Null stands for the host's current model. The call uses the filter preselected in
    // packageChoices(), so it has to follow listPackages.
    if (auto chosen = mainDialogParts().onFilterChosen) chosen(nullptr);
  }
  debugTrace("<ZAM> Initialize log");
  clearLogText();
  return 0;
}

int openMainDialog() {
  // The result is 0 on each path, a failed creation included; whether a window exists is told by
  // isMainDialogOpen.
  Settings& s = getSettings();
  if (dialogOpen) {
    // Hiding and showing an existing window brings it to the front.
    ProUIDialogHide(mainDialog());
    ProUIDialogShow(mainDialog());
    return 0;
  }
  ++visits;
  if (createMainDialog() != 0) {
    showCreoMessage("Failure happend", 0);
    return 0;
  }
  // Must precede the activation, which returns only when the dialog ends: a close or a refused
  // start from inside the dialog reads this flag.
  dialogOpen = true;
  writeLogLine(u"Write welcome messages", LOG_DEBUG);
  if (s.writeWelcomeMessage == 1 && s.triggerKind == 0) writeWelcomeLines();

  // The menu's names are the levels written as text, so level 2 selects the entry named "2".
  const std::string level = std::to_string(s.logViewLevel);
  const char* levelName = level.c_str();
  ProUIOptionmenuSelectNamesSet(mainDialog(), "velmorLayerLogFilterChooser", 1, &levelName);

  setLogState(kLogStateRebuildView);
  if (s.triggerKind == 0) refreshLogView();

  writeLogLine(u"Activate Dialog", LOG_DEBUG);
  const bool display = s.triggerKind == 0 || s.runShowUI == 1;
  // A triggered start that shows the window is treated from here on like one opened by the user.
  // The welcome lines and the first log refresh above have already been decided by the former
  // value.
  if (display) s.triggerKind = 0;
  // The notifications and the panes are set before the activation: the activation
  // runs the user's work with the dialog and may close it, and a closed dialog must
  // not be left with notifications set.
  writeLogLine(u"Set Notifications", LOG_DEBUG);
  setListRefreshNotifications();
  if (s.logPaneShown == 0) ProUILayoutUnmap(mainDialog(), "velmorLayerLog");
  if (s.leftPaneShown == 0) ProUILayoutUnmap(mainDialog(), "velmorLayerLeft");
  if (display) {
    int status = 0;
    // Control stays in this call until ProUIDialogExit. Afterwards the dialog may already be
    // destroyed, so its components must not be used below.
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
  for (const char* satellite : {kFilterDialog, "velmorhistory", "velmorinfo"}) {
    // The answers are ignored because a satellite dialog need not be open. The exit comes first so
    // that an active dialog ends before it is destroyed.
    ProUIDialogExit(satellite, 0);
    ProUIDialogDestroy(satellite);
  }
  writeLogLine(u"UsrCancelAction-2", LOG_DEBUG);
  // Done while the main dialog still exists, so that no callback tries to refill a table that is
  // gone.
  unsetListRefreshNotifications();
  writeLogLine(u"UsrCancelAction-3", LOG_DEBUG);
  ProUIDialogExit(mainDialog(), 0);
  ProUIDialogDestroy(mainDialog());
  if (auto clear = mainDialogParts().clearAddAllFlags) clear();
  // Repeats what the installed function does, so the flags are cleared even when no function is
  // installed.
  s.addAllFlags = {0, 0, 0};
  writeLogLine(u"UsrCancelAction-4", LOG_DEBUG);
  dialogOpen = false;

  int window = -1;
  if (ProWindowCurrentGet(&window) == PRO_TK_NO_ERROR && s.triggerKind == 0 && s.autoclose != 1) {
    if (ProWindowRepaint(window) == PRO_TK_NO_ERROR) writeLogLine(u"m1", LOG_DEBUG);
    if (ProWindowActivate(window) == PRO_TK_NO_ERROR) writeLogLine(u"m2", LOG_DEBUG);
    // A loaded macro is queued and runs once control is back in Creo, so the repaint comes after
    // this function has returned.
    if (ProMacroLoad(u"~ Command `ProCmdViewRepaint`;") == PRO_TK_NO_ERROR)
      writeLogLine(u"m3", LOG_DEBUG);
  }
  s.modelCheckRan = false;
  closeLogView();
}

int startFromMainDialog() {
  // Taken off first, so that model events cannot rebuild the table while its rows are being read
  // or the run is loading models.
  unsetListRefreshNotifications();
  int count = 0;
  char** names = nullptr;
  const bool listed =
      ProUIOptionmenuNamesGet(mainDialog(), "velmorActionlistChooser", &count, &names) ==
      PRO_TK_NO_ERROR;
  // Only the number of entries matters here, so the names are released at once.
  if (names) ProStringarrayFree(names, count);
  // Stands for a refusal until startActionListRun answers; 0 is the one value that means the run
  // took over.
  int started = 1;
  if (!listed || count == 0) {
    showCreoMessage("<ZAM> NO ACTIONLISTS", 0);
  } else if (currentModelIsTheTables()) {
    // The run reads the chosen list and the ticked rows as the dialog shows them.
    packageChoices().selectedActionList = selectedName(mainDialog(), "velmorActionlistChooser");
    readModelTableRows();
    started = startActionListRun();
  }
  // A refused start leaves the dialog open: its table must go on following the
  // user, so the notifications the run would have set again are set now.
  if (started != 0 && dialogOpen) setListRefreshNotifications();
  return started;
}

void UsrOKAction(char* /*dialog*/, char* /*component*/, ProAppData /*data*/) {
  startFromMainDialog();
}

}  // namespace zam
