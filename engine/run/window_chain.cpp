#include "engine/run/window_chain.h"

#include "engine/frame/engine_tables.h"
#include "engine/run/run_dialog.h"
#include "engine/run/runner.h"
#include "foundation/messages/creo_message.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

ProFunction chainCallback() {
  return reinterpret_cast<ProFunction>(reinterpret_cast<void (*)()>(&continueRunInWindow));
}

enum class RowOutcome { kWaiting, kRanDirectly, kPassedOver };

ProMdlType hostTypeOf(std::string_view typeText) {
  if (typeText == "ASM") return PRO_MDL_ASSEMBLY;
  if (typeText == "DRW") return PRO_MDL_DRAWING;
  return PRO_MDL_PART;
}


// Moves past the current row: true when a row is left to handle, false when the
// chain is complete (the drawing update and the end of the run have then run).
bool advanceChain(bool captureDialog) {
  RunState& run = runState();
  ++run.chainPosition;
  if (run.chainPosition < static_cast<int>(run.chainRowCount)) return true;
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

RowOutcome handleChainRow(const ModelTableView& rows) {
  RunState& run = runState();
  const Settings& s = getSettings();
  run.chainWindowOpened = 0;
  run.chainRowCount = rows.size();
  if (run.chainPosition >= static_cast<int>(rows.size())) return RowOutcome::kPassedOver;
  const auto index = static_cast<size_t>(run.chainPosition);
  run.chainRowName = rows.name(index);
  const std::string& rowName = run.chainRowName;
  run.chainRowType = rowName.size() >= 3 ? rowName.substr(rowName.size() - 3) : rowName;
  if (run.chainRowType != run.chainType || s.breakpoint == kStopChainRows)
    return RowOutcome::kPassedOver;
  if (!rows.ticked(index)) {
    if (!s.showNoDebugInLog) showCreoMessage("<ZAM> Velmora - the file is deaktivatet in List", 0);
    return RowOutcome::kPassedOver;
  }

  const ProMdlType type = hostTypeOf(run.chainRowType);
  std::u16string name = cutText(fromUtf8(rowName), 215);
  name = name.size() >= 4 ? name.substr(0, name.size() - 4) : std::u16string();

  ProMdl current = nullptr;
  ProName currentName{};
  ProMdlType currentType{};
  int currentWindow = -1;
  if (ProMdlCurrentGet(&current) == PRO_TK_NO_ERROR &&
      ProMdlMdlnameGet(current, currentName) == PRO_TK_NO_ERROR &&
      sys::asciiUpper(std::u16string_view(currentName)) == sys::asciiUpper(name) &&
      ProMdlFiletypeGet(current, &currentType) == PRO_TK_NO_ERROR && currentType == type &&
      ProWindowCurrentGet(&currentWindow) == PRO_TK_NO_ERROR) {
    run.chainWindowId = currentWindow;
    run.chainWaiting = true;
    continueRunInWindow();
    return RowOutcome::kRanDirectly;
  }

  if (ProMdlnameRetrieve(name.c_str(), type, &run.chainModel) != PRO_TK_NO_ERROR)
    return passOverUnopened("Can't retrieve model", name);
  if (ProMdlWindowGet(run.chainModel, &run.chainWindowId) != PRO_TK_NO_ERROR) {
    if (ProObjectwindowMdlnameCreate(name.c_str(), type, &run.chainWindowId) != PRO_TK_NO_ERROR)
      return passOverUnopened("No window can be opened for the model", name);
    run.chainWindowOpened = 1;
  }
  ProMdlDisplay(run.chainModel);
  if (s.breakpoint == kStopAfterChainDisplay) return RowOutcome::kPassedOver;

  int noted = -1;
  ProWindowCurrentGet(&noted);
  if (!addNotification(PRO_NOTIFY_WINDOW_ACTIVATED, chainCallback()))
    return passOverUnopened("The activation of the model's window cannot be awaited", name);
  if (ProWindowActivate(run.chainWindowId) != PRO_TK_NO_ERROR) {
    removeNotification(PRO_NOTIFY_WINDOW_ACTIVATED, chainCallback());
    return passOverUnopened("The model's window cannot be activated", name);
  }
  if (noted == run.chainWindowId) ProWindowRepaint(run.chainWindowId);
  run.chainWaiting = true;
  return RowOutcome::kWaiting;
}

}  // namespace

void startWindowChain(const std::string& typeText) {
  RunState& run = runState();
  run.chainPosition = 0;
  run.chainType = cutText(typeText, 31);
  openNextModelWindow();
}

void openNextModelWindow() {
  // The table is read when the chain comes back from the host, where it may have
  // changed; rows passed over are handled in this loop, without returning to the
  // host, so they see the same table (and a long table does not deepen the stack).
  const ModelTableView rows = ModelTableView::read();
  for (;;) {
    const RowOutcome outcome = handleChainRow(rows);
    if (outcome != RowOutcome::kPassedOver) return;
    if (!advanceChain(true)) return;
  }
}

int continueRunInWindow() {
  RunState& run = runState();
  // A run that has ended leaves nothing to continue; the list refresh owns the
  // notification again by then.
  if (!run.chainWaiting) return 0;
  if (const auto newRow = engineTables().newRowInAllReports) newRow();
  int current = -1;
  const bool known = ProWindowCurrentGet(&current) == PRO_TK_NO_ERROR;
  if (known && current != run.chainWindowId) {
    showCreoMessage("ZAM: Current ID is not Window ID", 0);
    return 0;
  }
  run.chainWaiting = false;
  removeNotification(PRO_NOTIFY_WINDOW_ACTIVATED, chainCallback());
  if (!known) {
    // Which window the host activated cannot be told: the row is passed over rather
    // than run in what may be another model's window, or waited for once more for an
    // activation that may already have been its own.
    writeLogLine(format("The active window cannot be read: %s", run.chainRowName), LOG_ERROR);
    if (advanceChain(false)) openNextModelWindow();
    return 0;
  }
  ProMdl model = nullptr;
  ProName name{};
  if (ProMdlCurrentGet(&model) == PRO_TK_NO_ERROR && ProMdlNameGet(model, name) == PRO_TK_NO_ERROR)
    showCreoMessage(std::u16string_view(name), 0);

  if (getSettings().breakpoint != kStopChainBody) {
    const std::string rowName = run.chainRowName;
    runActionListOnModel(sectionOfLoadedList(kBodySection), rowName, run.chainRowType);
  }
  if (run.chainWindowOpened == 1) {
    ProWindowCurrentSet(run.chainWindowId);
    ProWindowCurrentClose();
  }
  ++run.progressCount;
  showProgress(false);
  if (advanceChain(false)) openNextModelWindow();
  return 0;
}

}  // namespace zam
