// The small dialogs that hang off the main dialog: the filter dialog `velmorfilter`,
// the information dialog `velmorinfo` and the history dialog `velmorhistory`, and the
// log tree's pop-up actions that open or highlight the model a log node names.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/types.h"
#include "ui/types.h"

namespace zam {

// Sets the satellites' entries of mainDialogParts(). Called at start-up.
void installSatelliteDialogParts();

// The filter dialog stays created until the main dialog closes; OK and its close box
// only hide it.
void showFilterDialog(char* dialog, char* component, ProAppData data);
void hideFilterDialog(char* dialog, char* component, ProAppData data);

// "std" for a built-in default (-1), "cfg" for the main file (0), "usr" for the
// user file (1).
const char* configOriginLabel(int origin);
// The 25 configuration lines the information dialog lists, "<origin>: <key>: <value>".
std::u16string configurationLine(int item);
inline constexpr int kInfoLineCount = 25;
void startInfo(char* dialog, char* component, ProAppData data);
void saveInfoAsText(char* dialog, char* component, ProAppData data);
void closeInfoDialog(char* dialog, char* component, ProAppData data);

// The text the history dialog shows for a table row ("BOLT.PRT"): "No model selected"
// for a row without a dot, "No history found" when the model's history cannot be read.
std::u16string historyText(std::string_view rowName);
void showHistoryDialog(char* dialog, char* component, ProAppData data);
void closeHistoryDialog(char* dialog, char* component, ProAppData data);

}  // namespace zam
