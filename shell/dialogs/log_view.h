// The log view of the main dialog: the run log read back from its file into the tree
// `velmorLogTT` (headings as parents, warnings and errors marking every heading above
// them) or into the text area `velmorLogTA`.
#pragma once

#include <string>
#include <string_view>

namespace zam {

// Names of the log tree, its root and its node types.
inline constexpr const char* kLogTree = "velmorLogTT";
inline constexpr const char* kLogText = "velmorLogTA";
inline constexpr const char* kLogRootNode = "velmorRootNode";

// Rebuilds the view from the log file when the log state is 0 or 50; a trigger run
// only closes the file. Afterwards the log state is 1.
void refreshLogView();
// When the log state is 0 or 50: closes the file and deletes the nodes of the last
// rebuild; the log state becomes 1. Called when the main dialog closes.
void closeLogView();
void clearLogText();
// Appends `text` to the text area when the view level lets lines of `type` through
// (types 9 and 99 always pass).
void showLogLineInText(std::u16string_view text, int type);
void appendLogText(std::u16string_view current, std::u16string_view text);
// The text without its leading white space.
std::u16string trimLeft(std::u16string_view text);

// Whether a rebuild shows a line of `type` at the configured view level.
bool logLineShown(int type);
// Nodes made by the last rebuild ("velmorn0" ... ); the next rebuild deletes them.
int logNodeCount();

}  // namespace zam
