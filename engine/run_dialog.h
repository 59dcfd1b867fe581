// What a run reads from the main dialog and shows in it: the rows of the model table,
// the chosen action list, the progress bar and the package choosers. When the main
// dialog is not open (a run the host program starts), the rows and choices the
// engine keeps (modelTableRows, packageChoices) stand in for it.
#pragma once

#include <string>
#include <vector>

#include "engine/run_state.h"

namespace zam {

inline constexpr const char* kModelTable = "LargeTable";
inline constexpr const char* kActionListChooser = "velmorActionlistChooser";
inline constexpr const char* kPackageChooser = "velmorZPKChooser";
inline constexpr const char* kProgressBar = "velmorProgressBar";

// The rows of `LargeTable` with their check buttons ("<row>_cb") and PDM state labels
// ("<row>_wc"); `fromDialog` tells whether the main dialog answered.
std::vector<ModelTableRow> readModelTableRows(bool* fromDialog = nullptr);

// The list chosen in the main dialog's list chooser, else the engine's choice.
std::string selectedActionListName();

// Sets the progress bar of the main dialog: its maximum first when `withMaximum`.
void setProgressBar(int value, int maximum, bool withMaximum);

// Shows the package choices in the main dialog and the filter dialog when they are
// open: the package and list choosers, the descriptions, the filter chooser.
void showPackageChoices();

}  // namespace zam
