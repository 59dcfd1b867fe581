/*
 * Connects the main dialog's push buttons, check buttons, option menus and log tree to the
 * functions that handle them. Handlers come from two places: functions named directly, and
 * pointers in the shared MainDialogParts record, which may still be empty and then leave their
 * component unconnected. wireMainDialogActions also sets the state that belongs to a fresh dialog:
 * the add-all flags, the checkout button, the history check and the root of the log tree.
 * wireOptionMenus is separate and reaches into the filter dialog as well. A failed registration is
 * reported and the next one is still tried.
 */
#include "shell/dialogs/dialog_wiring.h"

#include <span>

#include "engine/run/dialog_names.h"
#include "engine/run/start_button.h"
#include "foundation/messages/creo_message.h"
#include "foundation/settings/settings.h"
#include "shell/dialogs/dialog_parts.h"
#include "shell/model_table/list_refresh.h"
#include "shell/dialogs/log_view.h"
#include "shell/dialogs/main_dialog.h"
#include "shell/entry_points/menus.h"
#include "shell/model_table/pdm_server.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

void failed(const char* message) { showCreoMessage(message, 0); }

// A push button's action; a part that is not built leaves its button without one.
void wirePush(const char* component, ProUIAction action, const char* message) {
  // Returning before the toolkit call means an unbuilt part also causes no error message.
  if (!action) return;
  if (ProUIPushbuttonActivateActionSet(mainDialog(), component, action, nullptr) != PRO_TK_NO_ERROR)
    failed(message);
}

// The toolkit registers check buttons and push buttons through different functions, so the helper
// has to match the kind of component the dialog defines.
void wireCheck(const char* component, ProUIAction action, const char* message) {
  if (!action) return;
  if (ProUICheckbuttonActivateActionSet(mainDialog(), component, action, nullptr) !=
      PRO_TK_NO_ERROR)
    failed(message);
}

// Creates the one node that refreshLogView hangs its lines under. The rebuild deletes only its own
// numbered nodes, so this root has to be added just once for each created dialog.
void prepareLogTree() {
  const char* dialog = mainDialog();
  // No parent is passed, which makes this the top-level node. Its type is one of those that
  // log_view.cpp replaces when a warning or an error arrives below it.
  ProUITreeNodeAdd(dialog, kLogTree, kLogRootNode, u"root", nullptr, "velmorParent");
  ProUITreeNodeExpand(dialog, kLogTree, kLogRootNode, PRO_B_FALSE);
  ProUITreeAllnodesDeselect(dialog, kLogTree);
  ProUITreeTreeredraw(dialog, kLogTree, PRO_B_TRUE);
}

}  // namespace

// The main dialog must already exist, because components are addressed by its name. The part
// pointers are read during this call, so installSatelliteDialogParts has to run first; a pointer
// installed later takes effect only at the next wiring.
void wireMainDialogActions() {
  const MainDialogParts& parts = mainDialogParts();
  const Settings& s = getSettings();
  if (parts.clearAddAllFlags) parts.clearAddAllFlags();
  // Reset here in any case, because the part that clears the flags may be absent. The write goes
  // through getSettings() since s is a const reference.
  getSettings().addAllFlags = {0, 0, 0};

  wirePush(kExtendedFilterButton, parts.showFilterDialog, "<ZAM> main - Error at set UsrOKAction");
  showDebugTrace("<ZAM> add button actions - tree");
  wirePush("LoadFileBtn_MenuRMBLog", parts.loadModelFromLogNode,
           "<ZAM> main - Error at set UsrOKAction");
  wirePush("HighlightFileBtn_MenuRMBLog", parts.highlightModelFromLogNode,
           "<ZAM> main - Error at set UsrOKAction");

  showDebugTrace("<ZAM> add button actions - table");
  // Pairs each pop-up menu button of the model table with its part. The pointers are copied when
  // the table is built, and wirePush skips the empty ones, so a new menu entry needs only a row
  // here.
  const struct {
    const char* component;
    ProUIAction action;
  } tableMenu[] = {
      {"HighlightFileBtn_MenuRMBChooser", parts.highlightRowModel},
      {"HighlightSelectedBtn_MenuRMBChooser", parts.highlightCheckedRows},
      {"SelectAllBtn_MenuRMBChooser", parts.checkAllRows},
      {"SelectOnlyPDMBtn_MenuRMBChooser", parts.checkOnlyPdmRows},
      {"SelectNoneBtn_MenuRMBChooser", parts.uncheckAllRows},
      {"HistoryBtn_MenuRMBChooser", parts.showHistoryDialog},
      {"AddCurrentBtn_MenuRMBChooser", parts.checkCurrentModelRow},
      {"AddAllDrawingMdlsBtn_MenuRMBChooser", parts.checkDrawingModelRows},
      {"AddAllInstancesBtn_MenuRMBChooser", parts.addAllInstanceRows},
      {"AddAllDrawingsBtn_MenuRMBChooser", parts.addAllDrawingRows},
      {"AddAllInheritedBtn_MenuRMBChooser", parts.addAllInheritedRows},
  };
  for (const auto& entry : tableMenu) {
    // Built from the component so that a failure names its button, for example "<ZAM> main - Error
    // at set SelectAllBtn_MenuRMBChooser". The string has to outlive the wirePush call that
    // borrows its characters.
    const std::string message = std::string("<ZAM> main - Error at set ") + entry.component;
    wirePush(entry.component, entry.action, message.c_str());
  }

  wirePush("velmorStart", &UsrOKAction, "<ZAM> main - Error at set UsrOKAction");
  wirePush("velmorCancel", &UsrCancelAction, "<ZAM> main - Error at set UsrCancelAction");
  showDebugTrace("<ZAM> add button actions - checkout");
  wirePush(kCheckoutButton, &checkOutCheckedRows, "<ZAM> main - Error at set UsrCancelAction");
  // The workspace is checked once, during wiring; this function does not follow a later change of
  // workspace.
  if (hasActiveServerWorkspace())
    ProUIPushbuttonEnable(mainDialog(), kCheckoutButton);
  else
    ProUIPushbuttonDisable(mainDialog(), kCheckoutButton);
  // Closing the window runs the same handler as the cancel button, so both ways out behave alike.
  if (ProUIDialogCloseActionSet(mainDialog(), &UsrCancelAction, nullptr) != PRO_TK_NO_ERROR)
    failed("<ZAM> main - Error at set UsrCancelAction 2");

  // Each pane has three buttons with a handler of their own. The three share one error text, so a
  // message identifies the pane but not the button.
  wirePush("velmorShowLog", &showandhideLog, "<ZAM> main - Error at set showandhideLog");
  wirePush("velmorShowLog_show", &showLogPane, "<ZAM> main - Error at set showandhideLog");
  wirePush("velmorShowLog_hide", &hideLogPane, "<ZAM> main - Error at set showandhideLog");
  wirePush("velmorShowTree", &showandhideTree, "<ZAM> main - Error at set showandhideTree");
  wirePush("velmorShowTree_show", &showFilterPane, "<ZAM> main - Error at set showandhideTree");
  wirePush("velmorShowTree_hide", &hideFilterPane, "<ZAM> main - Error at set showandhideTree");
  wirePush("velmorActivateAutoclose", &activateAutoclose,
           "<ZAM> main - Error at set velmorActivateAutoclose");
  wirePush(kOpenLogFolderButton, &openLogFolder, "<ZAM> main - Error at set openLogFolder");
  wirePush("velmorActionlistPrint", &UsrPrintAction, "<ZAM> main - Error at set UsrPrintAction");

  showDebugTrace("<ZAM> add button actions - filter");
  // The type filters first, the instance and current-model filters after the history switch.
  for (const char* filter : std::span(kFilterButtons).first(3))
    wireCheck(filter, &ReloadFiltered, "<ZAM> main - Error at set ReloadFiltered");
  wireCheck(kWriteHistoryCheck, &onWriteHistoryToggled, "<ZAM> main - Error at set ReloadFiltered");
  // Copies the stored setting into the new dialog's check button; any nonzero value counts as set.
  if (s.writeHistoryInModels)
    ProUICheckbuttonSet(mainDialog(), kWriteHistoryCheck);
  else
    ProUICheckbuttonUnset(mainDialog(), kWriteHistoryCheck);
  // Continues at index 3, where the loop above stopped, so each filter button is wired exactly
  // once. The array needs at least three entries for this split to be valid.
  for (const char* filter : std::span(kFilterButtons).subspan(3))
    wireCheck(filter, &ReloadFiltered, "<ZAM> main - Error at set ReloadFiltered");

  showDebugTrace("<ZAM> add button actions - info");
  wireCheck("velmorInfo", parts.startInfo, "<ZAM> main - Error at set startInfo");
  wireCheck("velmorHelp", &startHelp, "<ZAM> main - Error at set startHelp");
  if (ProUIDialogBitmapSet(mainDialog(), "velproc.png") != PRO_TK_NO_ERROR)
    failed("<ZAM> main - Error at set ProUIDialogBitmapSet");

  showDebugTrace("<ZAM> add button actions - prep tree");
  // Runs before the tree actions are registered below, so the expanding and deselecting done here
  // comes before toggleLogTreeNode is attached.
  prepareLogTree();
  showDebugTrace("<ZAM> add button actions - expand actions");
  // One handler serves expanding, collapsing, selecting and activating. It receives the same
  // arguments each time, with null as data, so it cannot tell from them which event occurred.
  ProUITreeExpandActionSet(mainDialog(), kLogTree, &toggleLogTreeNode, nullptr);
  ProUITreeCollapseActionSet(mainDialog(), kLogTree, &toggleLogTreeNode, nullptr);
  ProUITreeSelectActionSet(mainDialog(), kLogTree, &toggleLogTreeNode, nullptr);
  ProUITreeActivateActionSet(mainDialog(), kLogTree, &toggleLogTreeNode, nullptr);
}

void wireOptionMenus() {
  const char* dialog = mainDialog();
  // The null data matters to onPackageChosen: it stands for the current model, whereas a trigger
  // run passes a model of its own.
  if (ProUIOptionmenuSelectActionSet(dialog, kPackageChooser, &onPackageChosen, nullptr) !=
      PRO_TK_NO_ERROR)
    failed("<ZAM> main - Error at add ZPK Optionmenu Action");
  if (ProUIOptionmenuSelectActionSet(dialog, kActionListChooser, &onActionListChosen,
                                     nullptr) != PRO_TK_NO_ERROR)
    failed("<ZAM> main - Error at add Actionlist Optionmenu Action");
  if (ProUIOptionmenuSelectActionSet(dialog, kLogLevelChooser, &onLogLevelChosen,
                                     nullptr) != PRO_TK_NO_ERROR)
    failed("<ZAM> main - Error at add Loglist Optionmenu Action");
  // The filter chooser's action belongs to the filter dialog; it is set when that
  // part is built.
  if (mainDialogParts().onFilterChosen &&
      ProUIOptionmenuSelectActionSet(kFilterDialog, kFilterChooser, &onFilterChoiceMade,
                                     nullptr) != PRO_TK_NO_ERROR)
    failed("<ZAM> main - Error at add Filterlist Optionmenu Action");
  // The part itself is registered here, while the filter chooser above goes through
  // onFilterChoiceMade. The filter dialog must already exist, because the check button is looked
  // up in it.
  if (ProUIAction toggled = mainDialogParts().onGlobalFilterToggled;
      toggled && ProUICheckbuttonActivateActionSet(kFilterDialog, kFilterGlobalCheck, toggled,
                                                   nullptr) != PRO_TK_NO_ERROR)
    failed("<ZAM> main - Error at set ReloadFiltered");
}

}  // namespace zam
