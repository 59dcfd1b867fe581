// Runs a loaded action list: the head section once without a model, the body
// section on every ticked model, the foot section once, then the end of the run.
#pragma once

#include <string>
#include <string_view>

#include "engine/run/run_state.h"
#include "foundation/messages/notifications.h"
#include "foundation/readers/xml_reader.h"
#include "toolkit/types.h"

namespace zam {

// The sections by position among the document element's children.
constexpr int kHeadSection = 0;
constexpr int kBodySection = 1;
constexpr int kListFilterSection = 2;
// The foot is the fifth child when there is one, else the fourth; -1 for none.
int footSectionIndex(int sectionCount);
// The section at `index` of the loaded list; nullptr when there is none.
XmlElement* sectionOfLoadedList(int index);

// Adds a callback of the model table's refresh to notification `type`, beside the
// callbacks other parts of the plug-in have for it.
void addListRefreshNotification(int type, ProFunction callback);
// Takes away the model table's refresh callbacks (for a run, or when the dialog
// closes); other parts' callbacks of the same notifications stay.
void unsetListRefreshNotifications();
// What the Start button does once its checks of the dialog passed, and what a run
// that the host program starts does: unset the list refresh notifications, load the
// chosen list and run it. 0 when the run started, 1 when it did not (no list chosen,
// the list cannot be read or has no head and body).
int startActionListRun();

// Loads the chosen list into the run state; an earlier tree is freed first.
void loadSelectedActionList();
void runActionList();
// One section on one model (`rowName` "BRACKET.PRT", `typeText` "PRT") or, with an
// empty row name, without a model.
void runActionListOnModel(XmlElement* section, std::string_view rowName, std::string_view typeText);
int runAction(XmlElement* action, ProMdl model, const std::u16string& modelName,
              const std::u16string& typeText);
void finishRun();

// The drawing update after a body run on drawings: three macros; with dialog capture,
// a dialog the host opens meanwhile is pressed once control is back with the host.
void runDrawingUpdate(bool captureDialog);
void clearCurrentWindow();
// Callback of PRO_NOTIFY_HOST_DIALOG_OPENED: remembers the dialog the host opened.
int rememberDialogName(const char* dialogName);

// Sets the progress bar's value (and first its maximum) from the run state.
void showProgress(bool withMaximum);

}  // namespace zam
