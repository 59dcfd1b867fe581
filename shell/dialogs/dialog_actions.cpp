// The actions of the main dialog's own components: choosers, panes, buttons.
#include <cstdlib>
#include <string>

#include "engine/packages/packages.h"
#include "engine/run/dialog_names.h"
#include "engine/run/run_dialog.h"
#include "foundation/messages/creo_message.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "shell/dialogs/dialog_parts.h"
#include "shell/dialogs/dialog_wiring.h"
#include "shell/dialogs/log_view.h"
#include "shell/dialogs/main_dialog.h"
#include "system/process.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

// Gives the first selected name, or an empty string when the query fails or nothing is selected.
// Callers such as onPackageChosen take the empty string as "no choice".
std::string selectedName(const char* dialog, const char* component) {
  int count = 0;
  char** names = nullptr;
  if (ProUIOptionmenuValueGet(dialog, component, &count, &names) != PRO_TK_NO_ERROR) return {};
  // The name is copied into a string of its own because the array it points into is freed on the
  // next line.
  std::string name = count > 0 && names && names[0] ? names[0] : "";
  if (names) ProStringarrayFree(names, count);
  return name;
}

// The log tree's last node toggled, for a toggle with no selected node.
std::string lastToggledNode;

// A failure is shown and the caller carries on, so one component that cannot be switched does not
// keep the rest of a pane from changing.
void showOrFail(ProError status, const char* message) {
  if (status != PRO_TK_NO_ERROR) showCreoMessage(message, 0);
}

// Does nothing while no action list is selected or the part that loads filters has not set its
// entry.
void loadListFilter() {
  const std::string& list = packageChoices().selectedActionList;
  if (auto load = mainDialogParts().loadActionListFilter; load && !list.empty()) load(list);
}

}  // namespace

// Switches the dialog to another package: clear the old choices, select the package, then load the
// filter of its list and run the filter action. The model arrives as the action's data and is only
// passed on in the last step; a null one stands for the current model.
void onPackageChosen(char* /*dialog*/, char* /*component*/, ProAppData model) {
  const std::string name = selectedName(mainDialog(), kPackageChooser);
  // Leaves the package shown so far, and its settings, untouched.
  if (name.empty()) return;
  showCreoMessage(name, 5);
  // What the last package showed must not stay for this one when it lacks it.
  PackageChoices& choices = packageChoices();
  choices.actionLists.clear();
  choices.selectedActionList.clear();
  choices.packageInfo.clear();
  choices.actionListInfo.clear();
  // Starts the new package with this single entry, so the choices are not empty even before
  // selectPackage runs.
  choices.filterChoices = {"no Filter"};
  choices.selectedFilter.clear();
  // Unpacks, lists its action lists and shows them with the descriptions.
  selectPackage(name);
  getSettings().packageName = cutText(fromUtf8(name), kPathChars);
  // Must follow selectPackage: the selected list was cleared above, so before that call there is
  // no name to load a filter for.
  loadListFilter();
  // Runs last because it rebuilds the model table, which depends on the choices and the filter set
  // up before it.
  if (auto chosen = mainDialogParts().onFilterChosen) chosen(static_cast<ProMdl>(model));
}

// With no name selected the earlier list stays in force, and the steps below run again for it.
void onActionListChosen(char* /*dialog*/, char* /*component*/, ProAppData /*data*/) {
  const std::string name = selectedName(mainDialog(), kActionListChooser);
  if (!name.empty()) {
    getSettings().listName = cutText(fromUtf8(name), kPathChars);
    packageChoices().selectedActionList = name;
  }
  // Takes no argument, so the chosen name has to be stored in packageChoices before this call.
  selectActionList();
  loadListFilter();
  // Read only after selectActionList, so that the text shown belongs to the list just selected.
  ProUITextareaValueSet(mainDialog(), kActionListInfo, packageChoices().actionListInfo.c_str());
}

void onLogLevelChosen(char* /*dialog*/, char* /*component*/, ProAppData /*data*/) {
  const std::string level = selectedName(mainDialog(), kLogLevelChooser);
  if (level.empty()) return;
  // The component names of the chooser's entries are the levels themselves as numbers: an entry
  // named "2" sets level 2.
  getSettings().logViewLevel = std::atoi(level.c_str());
  // The order matters: the old text is emptied and the state is set to rebuild before the refresh,
  // so that the view is drawn anew under the level stored above.
  clearLogText();
  setLogState(kLogStateRebuildView);
  refreshLogView();
}

// No model is passed, so the table is rebuilt for the host's current model.
void onFilterChoiceMade(char* /*dialog*/, char* /*component*/, ProAppData /*data*/) {
  if (auto chosen = mainDialogParts().onFilterChosen) chosen(nullptr);
}

void onWriteHistoryToggled(char* /*dialog*/, char* /*component*/, ProAppData /*data*/) {
  // Starts as false, so if the state cannot be read, history writing is turned off.
  ProBoolean state = PRO_B_FALSE;
  ProUICheckbuttonGetState(mainDialog(), kWriteHistoryCheck, &state);
  getSettings().writeHistoryInModels = state == PRO_B_TRUE ? 1 : 0;
}

// Only turns the setting on; pressing the button again does not undo it.
void activateAutoclose(char* /*dialog*/, char* /*component*/, ProAppData /*data*/) {
  getSettings().autoclose = 1;
}

void openLogFolder(char* /*dialog*/, char* /*component*/, ProAppData /*data*/) {
  // The folder goes to the file browser as it stands: one argument, no command
  // interpreter that could read anything in its name.
  sys::openWithProgram(getSettings().tempFolder);
}

// Shows the selected action list in the browser of the host's current window, which is why a
// window is needed first. The folder setting must end with a separator: "p/" and the list "a.xml"
// give "p/actionlists/a.xml".
void UsrPrintAction(char* /*dialog*/, char* /*component*/, ProAppData /*data*/) {
  const std::string list = selectedName(mainDialog(), kActionListChooser);
  const std::u16string path =
      fromUtf8(getSettings().unpackedPackageFolder + "actionlists/" + list);
  int window = -1;
  if (ProWindowCurrentGet(&window) != PRO_TK_NO_ERROR) {
    showCreoMessage("<ZAM> main - Can't read current window", 0);
    return;
  }
  if (ProWindowURLShow(window, cutText(path, kPathChars).c_str()) != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> main - Can't set Browser URL", 0);
}

void checkOutCheckedRows(char* /*dialog*/, char* /*component*/, ProAppData /*data*/) {
  if (auto checkOut = mainDialogParts().checkOutCheckedModels) checkOut();
}

// Flips each selected node on its own, so a selection of open and closed nodes swaps them. With
// nothing selected it flips the node handled last, which lets repeated presses open and close the
// same node.
void toggleLogTreeNode(char* /*dialog*/, char* /*component*/, ProAppData /*data*/) {
  const char* dialog = mainDialog();
  const auto toggle = [dialog](const std::string& node) {
    // Starts as false, so a node whose state cannot be read is expanded.
    ProBoolean expanded = PRO_B_FALSE;
    ProUITreeNodeIsExpanded(dialog, kLogTree, node.c_str(), &expanded);
    if (expanded == PRO_B_TRUE)
      ProUITreeNodeCollapse(dialog, kLogTree, node.c_str(), PRO_B_FALSE);
    else
      ProUITreeNodeExpand(dialog, kLogTree, node.c_str(), PRO_B_FALSE);
  };
  int count = 0;
  char** names = nullptr;
  if (ProUITreeSelectednamesGet(dialog, kLogTree, &count, &names) == PRO_TK_NO_ERROR && count > 0) {
    for (int i = 0; i < count; ++i) {
      // A copy that outlives the array of names, since a later call may need it. Of several
      // selected nodes, the last one is remembered.
      lastToggledNode = cutText(std::string_view(names[i]), kPathChars);
      toggle(lastToggledNode);
    }
  } else if (!lastToggledNode.empty()) {
    toggle(lastToggledNode);
  }
  // The array is freed on both paths, also when the call succeeded with a count of 0.
  if (names) ProStringarrayFree(names, count);
  ProUITreeTreeredraw(dialog, kLogTree, PRO_B_TRUE);
}

// The flag is changed only here, not in showLogPane or hideLogPane. Code that calls those two
// directly has to keep logPaneShown in step itself, or the next toggle goes the wrong way.
void showandhideLog(char* dialog, char* component, ProAppData data) {
  Settings& s = getSettings();
  if (s.logPaneShown == 1) {
    hideLogPane(dialog, component, data);
    s.logPaneShown = 0;
  } else {
    showLogPane(dialog, component, data);
    s.logPaneShown = 1;
  }
}

// Works like showandhideLog, with leftPaneShown as the flag. Any value other than 1 counts as
// hidden, so the first press then shows the pane.
void showandhideTree(char* dialog, char* component, ProAppData data) {
  Settings& s = getSettings();
  if (s.leftPaneShown == 1) {
    hideFilterPane(dialog, component, data);
    s.leftPaneShown = 0;
  } else {
    showFilterPane(dialog, component, data);
    s.leftPaneShown = 1;
  }
}

// The components are addressed through mainDialog(), so the function also works with a null
// dialog; only the mapping of the layout at the end is then left out.
void showLogPane(char* dialog, char* /*component*/, ProAppData /*data*/) {
  const char* d = mainDialog();
  constexpr const char* kMessage = "<ZAM> main - Error at set ProUILabelHide";
  showOrFail(ProUILayoutShow(d, kLogLayout), kMessage);
  showOrFail(ProUILabelShow(d, "velmorLogLbl"), kMessage);
  showOrFail(ProUIPushbuttonShow(d, kOpenLogFolderButton), kMessage);
  showOrFail(ProUIOptionmenuShow(d, kLogLevelChooser), kMessage);
  showOrFail(ProUILayoutShow(d, "velmorLayerLogTitle"), kMessage);
  constexpr const char* kViewMessage = "<ZAM> main - Error at set ProUITextareaShow";
  // The log has two views in the same pane. The one not in use is hidden before the other is
  // shown, so that they do not appear together.
  if (getSettings().logAsTree == 1) {
    showOrFail(ProUITextareaHide(d, kLogText), kViewMessage);
    showOrFail(ProUITreeShow(d, kLogTree), kViewMessage);
  } else {
    showOrFail(ProUITreeHide(d, kLogTree), kViewMessage);
    showOrFail(ProUITextareaShow(d, kLogText), kViewMessage);
  }
  if (dialog) ProUILayoutMap(dialog, kLogLayout);
}

void hideLogPane(char* dialog, char* /*component*/, ProAppData /*data*/) {
  const char* d = mainDialog();
  constexpr const char* kTextMessage = "<ZAM> main - Error at set ProUITextareaHide";
  constexpr const char* kLabelMessage = "<ZAM> main - Error at set ProUILabelHide";
  // Only the view chosen by logAsTree is hidden, because showLogPane has already hidden the other
  // one.
  if (getSettings().logAsTree == 1)
    showOrFail(ProUITreeHide(d, kLogTree), kTextMessage);
  else
    showOrFail(ProUITextareaHide(d, kLogText), kTextMessage);
  if (dialog) ProUILayoutUnmap(dialog, kLogLayout);
  showOrFail(ProUIPushbuttonHide(d, kOpenLogFolderButton), kTextMessage);
  showOrFail(ProUIOptionmenuHide(d, kLogLevelChooser), kLabelMessage);
  showOrFail(ProUILayoutHide(d, "velmorLayerLogTitle"), kTextMessage);
  showOrFail(ProUILabelHide(d, "velmorLogLbl"), kLabelMessage);
  showOrFail(ProUILayoutHide(d, kLogLayout), kLabelMessage);
}

namespace {

// Matched by index with kFilterButtons: part, assembly, drawing, instances, current model. The
// states in initFilterButtons follow the same order, so all three must change together.
constexpr const char* kFilterLabels[] = {"velmorPrtFilterLbl", "velmorAsmFilterLbl",
                                         "velmorDrwFilterLbl", "velmorInstFilterLbl",
                                         "velmorCurModFilterLbl"};

// Picks the show or the hide functions once and then runs one list of components, so that both
// directions touch the same labels and buttons.
void showOrHideLeftPane(bool show) {
  const char* d = mainDialog();
  auto label = show ? &ProUILabelShow : &ProUILabelHide;
  auto check = show ? &ProUICheckbuttonShow : &ProUICheckbuttonHide;
  auto push = show ? &ProUIPushbuttonShow : &ProUIPushbuttonHide;
  label(d, "velmorFilterLbl");
  for (int i = 0; i < 5; ++i) {
    label(d, kFilterLabels[i]);
    check(d, kFilterButtons[i]);
  }
  push(d, kExtendedFilterButton);
  push(d, kCheckoutButton);
  if (show) {
    ProUITableShow(d, kModelTable);
    ProUILayoutShow(d, kLeftLayout);
  } else {
    ProUITableHide(d, kModelTable);
    ProUILayoutHide(d, kLeftLayout);
  }
}

}  // namespace

// The components are shown before the layout is mapped; hideFilterPane goes the opposite way and
// unmaps first. A null dialog skips only the mapping.
void showFilterPane(char* dialog, char* /*component*/, ProAppData /*data*/) {
  showOrHideLeftPane(true);
  if (dialog) ProUILayoutMap(dialog, kLeftLayout);
}

void hideFilterPane(char* dialog, char* /*component*/, ProAppData /*data*/) {
  if (dialog) ProUILayoutUnmap(dialog, kLeftLayout);
  showOrHideLeftPane(false);
}

// The minimum is set before the value, so that 0 lies within the bar's range when it becomes the
// value.
void resetProgressBar() {
  if (ProUIProgressbarMinintegerSet(mainDialog(), kProgressBar, 0) != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> main - Error at set ProUIProgressbarMinintegerSet", 0);
  if (ProUIProgressbarIntegerSet(mainDialog(), kProgressBar, 0) != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> main - Error at set ProUIProgressbarIntegerSet", 0);
}

// Brings the five filter buttons in line with the settings, through the model table's part when it
// has set its entry and directly otherwise.
void initFilterButtons() {
  const Settings& s = getSettings();
  // A trigger kind other than 0 forces the current-model filter on: with triggerKind 2 and
  // filterCurrentModel 0 the button is still set.
  const int curMod = s.triggerKind != 0 ? 1 : s.filterCurrentModel;
  if (auto set = mainDialogParts().setFilterButtons) {
    set(s.filterPrt, s.filterAsm, s.filterDrw, s.filterInstances, curMod);
    return;
  }
  // Used only without that part. The order must match kFilterButtons, since the loop pairs the two
  // by index.
  const int states[] = {s.filterPrt, s.filterAsm, s.filterDrw, s.filterInstances, curMod};
  for (int i = 0; i < 5; ++i) {
    // Only 1 sets a button; any other stored value clears it.
    if (states[i] == 1)
      ProUICheckbuttonSet(mainDialog(), kFilterButtons[i]);
    else
      ProUICheckbuttonUnset(mainDialog(), kFilterButtons[i]);
  }
}

// Column "4" holds the optional parameter. When one is configured, columns "1", "2" and "5" each
// give up 2 units of width (6 to 4, 4 to 2, 6 to 4) and column "4" gets the width from the
// settings.
void setUpModelTableColumns() {
  const Settings& s = getSettings();
  const char* d = mainDialog();
  if (!s.columnParameter.empty()) {
    ProUITableColumnLabelSet(d, kModelTable, "4", s.columnParameter.c_str());
    ProUITableColumnWidthSet(d, kModelTable, "1", 4);
    ProUITableColumnWidthSet(d, kModelTable, "2", 2);
    ProUITableColumnWidthSet(d, kModelTable, "4", s.columnParameterWidth);
    ProUITableColumnWidthSet(d, kModelTable, "5", 4);
  } else {
    // Without a parameter the column stays in the table but loses its label and gets width 0, so
    // the numbering of the other columns does not shift. The other widths are set again too, in
    // case a parameter was configured before.
    ProUITableColumnLabelSet(d, kModelTable, "4", u"");
    ProUITableColumnWidthSet(d, kModelTable, "1", 6);
    ProUITableColumnWidthSet(d, kModelTable, "2", 4);
    ProUITableColumnWidthSet(d, kModelTable, "4", 0);
    ProUITableColumnWidthSet(d, kModelTable, "5", 6);
  }
}

}  // namespace zam
