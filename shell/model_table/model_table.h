// The model table `LargeTable` of the main dialog: the models a run can process, built
// from a model's structure and filtered by type, instance state, the global filter and
// the chosen list's filter. Each row "<NAME>.<PRT|ASM|DRW>" holds the check button
// "<row>_cb" that the runner reads.
#pragma once

#include <string>

#include "toolkit/types.h"
#include "ui/types.h"

namespace zam {

// Sets the model table's entries of mainDialogParts(). Called at start-up.
void installModelTableParts();

// Builds the rows for `model` (nullptr: the current model) into the table as it is;
// callers clear it first. The model's status when there is none, else 0.
int fillModelTable(ProMdl model);
void clearModelTable();
// One model and what it leads to. 1 when the model was met before or has no name.
int collectModelRows(ProMdl model, int depth, int labelChoice);
// Adds a row unless a filter rejects it or it is in the table already. 0.
int addModelTableRow(const std::string& rowName, const std::string& typeText, int labelChoice,
                     int checkFlag);

int readFilterButtons();
void setFilterButtons(int prt, int asm_, int drw, int inst, int curMod);

// Filters of the table: a filter file of the unpacked package and the filter section of
// an action list. Both rebuild the table.
int loadGlobalFilter(const std::string& fileName);
void clearGlobalFilter(ProMdl model);
void loadActionListFilter(const std::string& listName);
// The filter chooser of the filter dialog: "no Filter" (or nothing) drops the global
// filter, a file loads it; the table is rebuilt for `model`.
void onFilterChosen(ProMdl model);
void onGlobalFilterToggled(char* dialog, char* component, ProAppData data);

// Pop-up menu of the table.
void checkAllRows(char* dialog, char* component, ProAppData data);
void uncheckAllRows(char* dialog, char* component, ProAppData data);
void checkOnlyPdmRows(char* dialog, char* component, ProAppData data);
void checkCurrentModelRow(char* dialog, char* component, ProAppData data);
void checkDrawingModelRows(char* dialog, char* component, ProAppData data);
void addAllInstanceRows(char* dialog, char* component, ProAppData data);
void addAllDrawingRows(char* dialog, char* component, ProAppData data);
void addAllInheritedRows(char* dialog, char* component, ProAppData data);

}  // namespace zam
