// The main dialog `velmorrunner`: packages and action lists, the model table, the
// log view and the Start button. Its satellite `velmorfilter` is created with it.
#pragma once

#include "engine/run/dialog_names.h"
#include "toolkit/types.h"
#include "ui/types.h"

namespace zam {

// Creates and shows the main dialog, or brings an open one to the front. 0.
int openMainDialog();
// 0 created, 1 failed (the dialog is closed again).
int createMainDialog();
bool isMainDialogOpen();
// The creations started in this session.
int mainDialogVisits();

// Closes the dialog and its satellites (Cancel, the close box, the end of a run).
void UsrCancelAction(char* dialog, char* component, ProAppData data);
// The list-refresh notifications (current model changed, model retrieved, model
// created, window activated, model changed), unless switched off. The run
// unsets them (unsetListRefreshNotifications, engine/run/runner.h).
void setListRefreshNotifications();

}  // namespace zam
