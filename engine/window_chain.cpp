/*
 * Walks the model table once per model type, from the given type on through PRT, ASM and DRW, and
 * runs the body actions on each ticked model in its window. The walk is event driven:
 * openNextModelWindow activates a window and returns, and the window notification later calls
 * continueRunInWindow, which runs the actions, advances and opens the next. Position, type, window
 * id and waiting flag stay in the shared RunState between these calls.
 */
#include "engine/window_chain.h"

#include "engine/runner.h"
#include "foundation/creo_message.h"
#include "foundation/runlog.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "reports/csv_report_list.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// After kRanDirectly the nested continueRunInWindow has already advanced the chain, so the caller
// must not advance it again.
enum class RowOutcome { kWaiting, kRanDirectly, kPassedOver };

ProMdlType hostTypeOf(std::string_view typeText) {
  if (typeText == "ASM") return PRO_MDL_ASSEMBLY;
  if (typeText == "DRW") return PRO_MDL_DRAWING;
  return PRO_MDL_PART;
}

void readChainRows() {
  RunState& run = runState();
  run.chainRows.clear();
  for (const auto& row : modelTableRows()) run.chainRows.push_back(row.name);
}

// The first row of that name decides; a name no longer in the table counts as unticked.
bool rowTicked(const std::string& name) {
  for (const auto& row : modelTableRows())
    if (row.name == name) return row.ticked;
  return false;
}

// Moves past the current row: true when a row is left to handle, false when the
// chain is complete (the drawing update and the end of the run have then run).
bool advanceChain(bool captureDialog, size_t rowCount) {
  RunState& run = runState();
  ++run.chainPosition;
  run.chainRows.clear();
  // With three rows, position 2 becomes 3, so the walk restarts at row 0 for the next type. An
  // empty table runs through the remaining types the same way and ends the run.
  if (run.chainPosition < static_cast<int>(rowCount)) return true;
  run.chainPosition = 0;
  if (run.chainType == "PRT") {
    run.chainType = "ASM";
    return true;
  }
  if (run.chainType == "ASM") {
    run.chainType = "DRW";
    return true;
  }
  if (!getSettings().modelCheckRan) runDrawingUpdate(captureDialog);
  finishRun();
  return false;
}

// Why a row's window cannot be waited for; the chain goes on with the next row, as
// no activation will ever be reported for it.
RowOutcome passOverUnopened(const char* why, const std::u16string& name) {
  writeLogLine(format("%s: %s", why, name), LOG_ERROR);
  return RowOutcome::kPassedOver;
}

RowOutcome handleChainRow() {
  RunState& run = runState();
  const Settings& s = getSettings();
  run.chainWindowOpened = 0;
  readChainRows();
  // The table is read afresh for each row and may be empty or have shrunk since the last one.
  if (run.chainPosition >= static_cast<int>(run.chainRows.size())) return RowOutcome::kPassedOver;
  const std::string& rowName = run.chainRows[static_cast<size_t>(run.chainPosition)];
  run.chainRowType = rowName.size() >= 3 ? rowName.substr(rowName.size() - 3) : rowName;
  if (run.chainRowType != run.chainType || s.breakpoint == 4) return RowOutcome::kPassedOver;
  if (!rowTicked(rowName)) {
    if (!s.showNoDebugInLog) showCreoMessage("<ZAM> Velmora - the file is deaktivatet in List", 0);
    return RowOutcome::kPassedOver;
  }

  const ProMdlType type = hostTypeOf(run.chainRowType);
  std::u16string name = cutText(fromUtf8(rowName), 215);
  // Drops the dot and the type: "BRACKET.PRT" gives type "PRT" above and name "BRACKET" here.
  name = name.size() >= 4 ? name.substr(0, name.size() - 4) : std::u16string();

  ProMdl current = nullptr;
  ProName currentName{};
  ProMdlType currentType{};
  int currentWindow = -1;
  // A model that is already current needs no activation, so its row runs at once.
  // chainWindowOpened stays 0, which keeps its window open afterwards.
  if (ProMdlCurrentGet(&current) == PRO_TK_NO_ERROR &&
      ProMdlMdlnameGet(current, currentName) == PRO_TK_NO_ERROR &&
      sys::asciiUpper(std::u16string_view(currentName)) == sys::asciiUpper(name) &&
      ProMdlFiletypeGet(current, &currentType) == PRO_TK_NO_ERROR && currentType == type &&
      ProWindowCurrentGet(&currentWindow) == PRO_TK_NO_ERROR) {
    run.chainWindowId = currentWindow;
    // continueRunInWindow returns at once unless this is set. It may also clear chainRows, so
    // rowName must not be read after the call.
    run.chainWaiting = true;
    continueRunInWindow();
    return RowOutcome::kRanDirectly;
  }

  if (ProMdlnameRetrieve(name.c_str(), type, &run.chainModel) != PRO_TK_NO_ERROR)
    return passOverUnopened("Can't retrieve model", name);
  // A window the model already has is reused; only one created here is marked for closing after
  // the actions.
  if (ProMdlWindowGet(run.chainModel, &run.chainWindowId) != PRO_TK_NO_ERROR) {
    if (ProObjectwindowMdlnameCreate(name.c_str(), type, &run.chainWindowId) != PRO_TK_NO_ERROR)
      return passOverUnopened("No window can be opened for the model", name);
    run.chainWindowOpened = 1;
  }
  ProMdlDisplay(run.chainModel);
  if (s.breakpoint == 5) return RowOutcome::kPassedOver;

  // Read before activating, to tell below whether the model's window was already the current one.
  int noted = -1;
  ProWindowCurrentGet(&noted);
  ProNotificationSet(kNotifyWindowActivated,
                     reinterpret_cast<ProFunction>(reinterpret_cast<void (*)()>(&continueRunInWindow)));
  if (ProWindowActivate(run.chainWindowId) != PRO_TK_NO_ERROR) {
    ProNotificationUnset(kNotifyWindowActivated);
    return passOverUnopened("The model's window cannot be activated", name);
  }
  if (noted == run.chainWindowId) ProWindowRepaint(run.chainWindowId);
  run.chainWaiting = true;
  return RowOutcome::kWaiting;
}

}  // namespace

int startWindowChain(const std::string& typeText) {
  RunState& run = runState();
  run.chainPosition = 0;
  run.chainType = cutText(typeText, 31);
  openNextModelWindow();
  return 0;
}

void openNextModelWindow() {
  // Rows passed over are handled in this loop rather than by calling back in, so a
  // long table does not deepen the stack.
  for (;;) {
    const RowOutcome outcome = handleChainRow();
    if (outcome != RowOutcome::kPassedOver) return;
    const size_t rowCount = modelTableRows().size();
    if (!advanceChain(true, rowCount)) return;
  }
}

int continueRunInWindow() {
  RunState& run = runState();
  // A run that has ended leaves nothing to continue; the list refresh owns the
  // notification again by then.
  if (!run.chainWaiting) return 0;
  newRowInAllReports();
  int current = -1;
  // Another window's activation leaves the flag and the notification set, so the chain can still
  // resume when the right window comes up.
  if (ProWindowCurrentGet(&current) != PRO_TK_NO_ERROR || current != run.chainWindowId) {
    showCreoMessage("ZAM: Current ID is not Window ID", 0);
    return 0;
  }
  // Cleared before the actions, so that an activation they cause does not enter the same row
  // again.
  run.chainWaiting = false;
  ProNotificationUnset(kNotifyWindowActivated);
  ProMdl model = nullptr;
  ProName name{};
  if (ProMdlCurrentGet(&model) == PRO_TK_NO_ERROR && ProMdlNameGet(model, name) == PRO_TK_NO_ERROR)
    showCreoMessage(std::u16string_view(name), 0);

  const size_t rowCount = run.chainRows.size();
  if (getSettings().breakpoint != 6 && run.chainPosition < static_cast<int>(rowCount)) {
    const std::string rowName = run.chainRows[static_cast<size_t>(run.chainPosition)];
    runActionListOnModel(sectionOfLoadedList(kBodySection), rowName, run.chainRowType);
  }
  // The actions may have left another window current, and the close call acts on the current one.
  if (run.chainWindowOpened == 1) {
    ProWindowCurrentSet(run.chainWindowId);
    ProWindowCurrentClose();
  }
  ++run.progressCount;
  showProgress();
  if (advanceChain(false, modelTableRows().size())) openNextModelWindow();
  return 0;
}

}  // namespace zam
