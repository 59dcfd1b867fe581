// The actions of the main dialog's components, wired anew at every creation, and
// the actions of its own buttons, option menus and panes.
#pragma once

#include "toolkit/types.h"
#include "ui/types.h"

namespace zam {

// Each wiring failure is shown with its message and the wiring goes on.
void wireMainDialogActions();
void wireOptionMenus();

// Option menus. `model` comes from a trigger run (nullptr: the current model).
void onPackageChosen(char* dialog, char* component, ProAppData model);
void onActionListChosen(char* dialog, char* component, ProAppData data);
void onLogLevelChosen(char* dialog, char* component, ProAppData data);
// The filter chooser of `velmorfilter`: hands the choice to the filter dialog's part.
void onFilterChoiceMade(char* dialog, char* component, ProAppData data);

// Check buttons and push buttons.
void onWriteHistoryToggled(char* dialog, char* component, ProAppData data);
void activateAutoclose(char* dialog, char* component, ProAppData data);
void openLogFolder(char* dialog, char* component, ProAppData data);
void UsrPrintAction(char* dialog, char* component, ProAppData data);
void checkOutCheckedRows(char* dialog, char* component, ProAppData data);
void toggleLogTreeNode(char* dialog, char* component, ProAppData data);

// Panes. Without a dialog name the layouts are not mapped or unmapped.
void showandhideLog(char* dialog, char* component, ProAppData data);
void showandhideTree(char* dialog, char* component, ProAppData data);
void showLogPane(char* dialog, char* component, ProAppData data);
void hideLogPane(char* dialog, char* component, ProAppData data);
void showFilterPane(char* dialog, char* component, ProAppData data);
void hideFilterPane(char* dialog, char* component, ProAppData data);

void resetProgressBar();
void initFilterButtons();
void setUpModelTableColumns();

}  // namespace zam
