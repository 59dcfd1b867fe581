// The history dialog: the rework history a model of the table keeps in its external
// data, one line per run, the runs of the dialog's package and list marked "*".
#include <algorithm>
#include <string>

#include "engine/run/dialog_names.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "shell/dialogs/satellite_dialogs.h"
#include "system/codepage.h"
#include "toolkit/models/extdata.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

constexpr const char16_t* kHistoryClass = u"zapslot";
constexpr size_t kModelNameChars = 65;
// Each line was built in a buffer of 520 characters: 518 and the line end at most.
constexpr size_t kHistoryLineChars = 518;
constexpr size_t kNameColumn = 50;
// A count no model's slots could back: a broken counter must not hold the dialog in a
// loop of slot reads that find nothing.
constexpr int kMostRuns = 10000;
constexpr const char16_t* kGap = u"      ";

struct SlotValue {
  bool read = false;
  int type = 0;
  std::u16string text;
  int integer = 0;
};

SlotValue readSlot(ProExtdataClass* extClass, const std::u16string& name) {
  SlotValue result;
  ProExtdataSlot slot{};
  slot.owner = extClass;
  const std::u16string cut = cutText(name, kNameChars);
  std::copy(cut.begin(), cut.end(), slot.slotName);
  void* data = nullptr;
  int size = 0;
  if (ProExtdataSlotRead(&slot, PRO_EXTDATA_KEY_BY_NAME, &result.type, &size, &data) !=
          PRO_TK_NO_ERROR ||
      !data) {
    if (data) ProExtdataFree(&data);
    return result;
  }
  result.read = true;
  if (result.type == PRO_EXTDATA_WSTRING)
    result.text = static_cast<const char16_t*>(data);
  else if (result.type == PRO_EXTDATA_INT)
    result.integer = *static_cast<const int*>(data);
  ProExtdataFree(&data);
  return result;
}

// A slot of another type than text shows as an empty field; its neighbours still show.
std::u16string textSlot(ProExtdataClass* extClass, const char* nameFormat, int run) {
  const SlotValue value = readSlot(extClass, format(nameFormat, run));
  return value.type == PRO_EXTDATA_WSTRING ? value.text : std::u16string();
}

std::u16string padded(std::u16string text) {
  if (text.size() < kNameColumn) text.append(kNameColumn - text.size(), u' ');
  return text;
}

ProMdlType typeOfText(std::u16string_view type) {
  const std::string narrow = toUtf8(type);
  if (sys::equalsIgnoreCase(narrow, "ASM")) return PRO_MDL_ASSEMBLY;
  if (sys::equalsIgnoreCase(narrow, "DRW")) return PRO_MDL_DRAWING;
  return PRO_MDL_PART;
}

// The history lines of the model, or nothing when its history cannot be read.
std::u16string historyLines(ProMdl model) {
  if (ProExtdataInit(model) != PRO_TK_NO_ERROR || ProExtdataLoadAll(model) != PRO_TK_NO_ERROR)
    return {};
  ProExtdataClass extClass{};
  const ProError registered = ProExtdataClassRegister(model, kHistoryClass, &extClass);
  if (registered == PRO_TK_BAD_INPUTS) {
    extClass.model = model;
    std::copy_n(kHistoryClass, std::char_traits<char16_t>::length(kHistoryClass) + 1,
                extClass.className);
  } else if (registered != PRO_TK_NO_ERROR) {
    return {};
  }
  const SlotValue count = readSlot(&extClass, u"NrOfLists");
  if (!count.read || count.type != PRO_EXTDATA_INT) return {};

  const Settings& s = getSettings();
  std::u16string text;
  const int runs = std::min(count.integer, kMostRuns);
  for (int run = 1; run <= runs; ++run) {
    const std::u16string package = textSlot(&extClass, "ZPKName%d", run);
    const std::u16string list = textSlot(&extClass, "ListName%d", run);
    std::u16string line = package == s.packageName && list == s.listName ? u"*" : u" ";
    line += textSlot(&extClass, "Date%d", run);
    line += kGap + padded(package) + kGap + padded(list) + kGap;
    line += textSlot(&extClass, "Username%d", run);
    text += cutText(line, kHistoryLineChars) + u"\n";
  }
  return text;
}

}  // namespace

std::u16string historyText(std::string_view rowName) {
  std::string_view row = rowName;
  if (const size_t blank = row.find_last_of(' '); blank != std::string_view::npos)
    row = row.substr(blank + 1);
  const size_t dot = row.find_last_of('.');
  if (dot == std::string_view::npos) return u"No model selected";
  const std::u16string name = cutText(fromUtf8(row.substr(0, dot)), kModelNameChars);
  ProMdl model = nullptr;
  if (ProMdlnameRetrieve(name.c_str(), typeOfText(fromUtf8(row.substr(dot + 1))), &model) !=
      PRO_TK_NO_ERROR)
    return u"No history found";
  std::u16string lines = historyLines(model);
  return lines.empty() ? u"No history found" : lines;
}

void showHistoryDialog(char*, char*, ProAppData) {
  int count = 0;
  char** rows = nullptr;
  if (ProUITableSelectednamesGet(mainDialog(), kModelTable, &count, &rows) != PRO_TK_NO_ERROR)
    return;
  if (count < 1 || !rows) {
    if (rows) ProStringarrayFree(rows, count);
    return;
  }
  const std::u16string text = historyText(rows[0]);
  ProStringarrayFree(rows, count);

  ProUIDialogDestroy(kHistoryDialog);
  if (ProUIDialogCreate(kHistoryDialog, kHistoryDialog) != PRO_TK_NO_ERROR) return;
  ProUITextareaValueSet(kHistoryDialog, "velmorHistoryTA", text.c_str());
  ProUIDialogCloseActionSet(kHistoryDialog, &closeHistoryDialog, nullptr);
  ProUIPushbuttonActivateActionSet(kHistoryDialog, "velmorHistoryOkBtn", &closeHistoryDialog,
                                   nullptr);
  int status = 0;
  ProUIDialogActivate(kHistoryDialog, &status);
  ProUIDialogDestroy(kHistoryDialog);
}

void closeHistoryDialog(char*, char*, ProAppData) { ProUIDialogExit(kHistoryDialog, 0); }

}  // namespace zam
