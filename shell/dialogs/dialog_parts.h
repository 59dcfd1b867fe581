// The parts of the main dialog that live in other files: the model table, its pop-up
// menu, the filter, information and history dialogs and the log tree's pop-up menu.
// Each sets its entries when it starts; the main dialog wires a component only to
// an entry that is set, and leaves out a step whose entry is not.
#pragma once

#include <string>

#include "toolkit/types.h"
#include "ui/types.h"

namespace zam {

struct MainDialogParts {
  // Component actions of the satellites (dialog, component, data).
  ProUIAction showFilterDialog = nullptr;           // velmorExtFilter
  ProUIAction loadModelFromLogNode = nullptr;       // LoadFileBtn_MenuRMBLog
  ProUIAction highlightModelFromLogNode = nullptr;  // HighlightFileBtn_MenuRMBLog
  ProUIAction highlightRowModel = nullptr;
  ProUIAction highlightCheckedRows = nullptr;
  ProUIAction checkAllRows = nullptr;
  ProUIAction checkOnlyPdmRows = nullptr;
  ProUIAction uncheckAllRows = nullptr;
  ProUIAction showHistoryDialog = nullptr;
  ProUIAction checkCurrentModelRow = nullptr;
  ProUIAction checkDrawingModelRows = nullptr;
  ProUIAction addAllInstanceRows = nullptr;
  ProUIAction addAllDrawingRows = nullptr;
  ProUIAction addAllInheritedRows = nullptr;
  ProUIAction startInfo = nullptr;                  // velmorInfo
  ProUIAction onGlobalFilterToggled = nullptr;      // velmorFilterGlobal of velmorfilter

  // The model table.
  int (*fillModelTable)(ProMdl model) = nullptr;    // nullptr: the host's current model
  void (*clearModelTable)() = nullptr;
  void (*setFilterButtons)(int prt, int asm_, int drw, int inst, int curMod) = nullptr;
  void (*loadActionListFilter)(const std::string& listName) = nullptr;
  void (*checkOutCheckedModels)() = nullptr;
  void (*clearAddAllFlags)() = nullptr;
  // The filter chooser's action: drops or loads the global filter and rebuilds the
  // table for `model` (nullptr: the current model).
  void (*onFilterChosen)(ProMdl model) = nullptr;
};

MainDialogParts& mainDialogParts();

}  // namespace zam
