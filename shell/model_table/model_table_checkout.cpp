// Check-out of the model table's ticked rows from the active server's workspace.
#include <string>
#include <vector>

#include "engine/frame/applicability.h"
#include "engine/run/dialog_names.h"
#include "foundation/messages/creo_message.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "shell/model_table/model_table_pdm.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

// Goes through the ticked rows one at a time: a row name gives a model and a file name, the active
// server is asked for that file's status, and a model whose status is not 1 is checked out. The
// row's cell in column "6" is then filled again with a label for the outcome. A row that can't be
// retrieved or has no status on the server is reported and skipped, so one bad row does not stop
// the others.
std::vector<std::string> tickedRows() {
  std::vector<std::string> ticked;
  int count = 0;
  char** names = nullptr;
  if (ProUITableRownamesGet(mainDialog(), kModelTable, &count, &names) != PRO_TK_NO_ERROR) return ticked;
  for (int i = 0; i < count; ++i) {
    ProBoolean on = PRO_B_FALSE;
    const std::string button = std::string(names[i]) + "_cb";
    // A row whose check button can't be read counts as not ticked.
    if (ProUICheckbuttonGetState(mainDialog(), button.c_str(), &on) == PRO_TK_NO_ERROR && on == PRO_B_TRUE)
      ticked.push_back(names[i]);
  }
  ProStringarrayFree(names, count);
  return ticked;
}

// The conflicts' description, or the status alone when it cannot be read; the conflicts
// object is freed either way.
std::u16string describeConflicts(ProServerconflicts conflicts, ProError status) {
  // The status comes first so that the log line carries a number even when there is no conflicts
  // object or its description can't be read.
  std::u16string text = format("(%d)", static_cast<int>(status));
  if (!conflicts) return text;
  ProCharW* description = nullptr;
  if (ProServerconflictsDescriptionGet(conflicts, &description) == PRO_TK_NO_ERROR && description) {
    text += u": " + std::u16string(description);
    ProWstringFree(description);
  }
  ProServerconflictsFree(conflicts);
  return text;
}

// Checks the model out; a refusal is logged with its status and what the server said.
ProError checkOut(ProMdl model, const std::string& row) {
  ProServercheckoutOptions options = nullptr;
  // A nonzero status is a failure, since PRO_TK_NO_ERROR is 0; nothing has been allocated yet, so
  // nothing is freed here.
  if (const ProError status = ProServercheckoutoptsAlloc(&options)) {
    writeLogLine(format("Can't check out %s (%d)", fromUtf8(row), static_cast<int>(status)), LOG_ERROR);
    return status;
  }
  ProServercheckoutoptsIncludeinstancesSet(options, 0, nullptr);
  ProCharW* file = nullptr;
  ProServerconflicts conflicts = nullptr;
  const ProError status = ProServerObjectsCheckout(model, nullptr, PRO_B_TRUE, options, &file, &conflicts);
  // Options and file name are released before the status is looked at, so both outcomes below have
  // only the conflicts object left to free.
  ProServercheckoutoptsFree(options);
  if (file) ProWstringFree(file);
  if (status == PRO_TK_NO_ERROR) {
    if (conflicts) ProServerconflictsFree(conflicts);
    return status;
  }
  // Only conflicts also get a message for the user. The log call below hands the conflicts object
  // to describeConflicts, which frees it, so it must not be used after that.
  if (status == PRO_TK_CHECKOUT_CONFLICT) showCreoMessage("<ZAM> Can't checkout,because conflicts", 0);
  // Every refusal reaches the run log, the conflicts with their description.
  writeLogLine(format("Can't check out %s %s", fromUtf8(row), describeConflicts(conflicts, status)), LOG_ERROR);
  return status;
}

}  // namespace

int checkOutCheckedModels() {
  const std::vector<std::string> rows = tickedRows();
  for (const std::string& row : rows) {
    // For "PLATE.PRT" the dot is at 5, the type text is "PRT" and the file name asked of the
    // server becomes "plate.prt".
    const size_t dot = row.find('.');
    const std::string typeText = dot == std::string::npos ? std::string() : row.substr(dot + 1, 3);
    ProMdl model = retrieveModelByFileName(row, typeText);
    if (!model) {
      writeLogLine(format("Can't retrieve %s", fromUtf8(row)), LOG_ERROR);
      continue;
    }
    ProName alias{};
    if (ProServerActiveGet(alias) != PRO_TK_NO_ERROR) {
      showCreoMessage("<ZAM> can't get active server", 5);
      continue;
    }
    ProName workspace{};
    if (ProServerWorkspaceGet(alias, workspace) != PRO_TK_NO_ERROR)
      showCreoMessage("<ZAM> can't get active workspace", 5);
    writeLogIndented(fromUtf8(row), LOG_INFO, 1);
    const std::string fileName = sys::asciiLower(row.substr(0, dot)) + lowerExtension(typeText);
    const std::u16string file = fromUtf8(fileName);
    int status = 0;
    int modified = 0;
    if (ProServerObjectStatusGet(alias, workspace, file.c_str(), &status, &modified) != PRO_TK_NO_ERROR) {
      showCreoMessage("File is from Hdd", 5);
      continue;
    }
    // The old label has to go before the new one is copied into the same cell as "<row>_wc", the
    // name checkOnlyPdmRows looks up.
    ProUITableCellComponentDelete(mainDialog(), kModelTable, row.c_str(), "6");
    // Conflicts keep their error label: the state read afterwards would hide them.
    const char* shown = status != 1 && checkOut(model, row) == PRO_TK_CHECKOUT_CONFLICT
                            ? "velmorWCerrLbl"
                            : pdmTemplate(model, fileName, false);
    if (shown && !copyComponent(row, "6", shown, (row + "_wc").c_str()))
      showCreoMessage("<ZAM> sourceData - Failure while use ProUITableCellComponentCopy 2", 0);
  }
  // Skipped and refused rows are counted too.
  return static_cast<int>(rows.size());
}

}  // namespace zam
