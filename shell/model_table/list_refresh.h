// While the main dialog is open, the model table follows what the user does in the
// host: another model, another window, a changed model.
#pragma once

#include "toolkit/types.h"
#include "ui/types.h"

namespace zam {

// Empties the model table and fills it for the current model; the fill's status.
int reloadFiltered();
// The same as the action of the five filter check buttons.
void ReloadFiltered(char* dialog, char* component, ProAppData data);

// Notification callbacks (24 and 26; 110 and 41; 29). Each answers 0.
ProError onCurrentModelChanged();
ProError onModelRetrieveNotification();
ProError onModelNotification();

}  // namespace zam
