// The filter dialog `velmorfilter` and the start-up registration of the satellites'
// actions in the main dialog's parts.
#include "engine/run/dialog_names.h"
#include "foundation/messages/creo_message.h"
#include "shell/dialogs/dialog_parts.h"
#include "shell/dialogs/log_node_actions.h"
#include "shell/dialogs/satellite_dialogs.h"
#include "ui/ui.h"

namespace zam {

// Does not create the dialog, so it must exist before the button is pressed. The close box and the
// OK button get the same hiding action on each call.
void showFilterDialog(char*, char*, ProAppData) {
  ProUIDialogCloseActionSet(kFilterDialog, &hideFilterDialog, nullptr);
  ProUIPushbuttonActivateActionSet(kFilterDialog, "velmorFilterOkBtn", &hideFilterDialog,
                                   nullptr);
  int status = 0;
  ProUIDialogActivate(kFilterDialog, &status);
  ProUIDialogShow(kFilterDialog);
}

// Hides without exiting or destroying, so the dialog remains available to the next
// showFilterDialog.
void hideFilterDialog(char*, char*, ProAppData) { ProUIDialogHide(kFilterDialog); }

// Has to run before wireMainDialogActions, which leaves a button without an action while its
// pointer here is null.
void installSatelliteDialogParts() {
  MainDialogParts& parts = mainDialogParts();
  parts.showFilterDialog = &showFilterDialog;
  parts.startInfo = &startInfo;
  parts.showHistoryDialog = &showHistoryDialog;
  parts.loadModelFromLogNode = &loadModelFromLogNode;
  parts.highlightModelFromLogNode = &highlightModelFromLogNode;
  parts.highlightRowModel = &highlightRowModel;
  parts.highlightCheckedRows = &highlightCheckedRows;
}

}  // namespace zam
