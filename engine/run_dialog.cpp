/*
 * Moves run data between the toolkit's dialog calls and the values the engine keeps. The two
 * readers ask the dialog first and fall back on modelTableRows or packageChoices when that call
 * fails. Names and bitmap strings handed out by the toolkit are copied into std::string and then
 * freed here. The writers carry on past a failed call.
 */
#include "engine/run_dialog.h"

#include "engine/packages.h"
#include "foundation/creo_message.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

const char* mainDialog() { return getSettings().mainDialogName.c_str(); }

void setChooser(const char* dialog, const char* component, const std::vector<std::string>& names) {
  std::vector<const char*> narrow;
  std::vector<std::u16string> labels;
  std::vector<const ProCharW*> wide;
  for (const auto& n : names) {
    narrow.push_back(n.c_str());
    labels.push_back(fromUtf8(n));
  }
  // Pointers are taken only once `labels` is complete: a push_back that reallocates moves the
  // strings, and c_str() of a short one would then dangle. `narrow` can be filled at once because
  // it points into the caller's unchanged `names`.
  for (const auto& l : labels) wide.push_back(l.c_str());
  const int count = static_cast<int>(names.size());
  ProUIOptionmenuNamesSet(dialog, component, count, narrow.data());
  ProUIOptionmenuLabelsSet(dialog, component, count, wide.data());
}

}  // namespace

std::vector<ModelTableRow> readModelTableRows(bool* fromDialog) {
  int count = 0;
  char** names = nullptr;
  if (ProUITableRownamesGet(mainDialog(), kModelTable, &count, &names) != PRO_TK_NO_ERROR) {
    if (fromDialog) *fromDialog = false;
    return modelTableRows();
  }
  if (fromDialog) *fromDialog = true;
  std::vector<ModelTableRow> rows;
  for (int i = 0; i < count; ++i) {
    ModelTableRow row;
    row.name = names[i];
    ProBoolean state = PRO_B_FALSE;
    // The widget names are built from the row name, so row "BRACKET.PRT" is asked for as
    // "BRACKET.PRT_cb" and "BRACKET.PRT_wc". A check button that can't be read counts as not
    // ticked.
    row.ticked = ProUICheckbuttonGetState(mainDialog(), (row.name + "_cb").c_str(), &state) ==
                     PRO_TK_NO_ERROR &&
                 state == PRO_B_TRUE;
    char* bitmap = nullptr;
    if (ProUILabelBitmapGet(mainDialog(), (row.name + "_wc").c_str(), &bitmap) == PRO_TK_NO_ERROR &&
        bitmap) {
      row.pdmState = bitmap;
      ProStringFree(bitmap);
    }
    rows.push_back(std::move(row));
  }
  ProStringarrayFree(names, count);
  return rows;
}

std::string selectedActionListName() {
  int count = 0;
  char** names = nullptr;
  if (ProUIOptionmenuValueGet(mainDialog(), kActionListChooser, &count, &names) ==
      PRO_TK_NO_ERROR) {
    // With the dialog answering but nothing selected, the result is empty; the engine's choice is
    // used only when the call itself fails.
    std::string name = count > 0 && names[0] ? names[0] : "";
    ProStringarrayFree(names, count);
    return name;
  }
  return packageChoices().selectedActionList;
}

void setProgressBar(int value, int maximum, bool withMaximum) {
  // A maximum that can't be set is reported, and the value is still set below.
  if (withMaximum && ProUIProgressbarMaxintegerSet(mainDialog(), kProgressBar, maximum) != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> main - Error at set ProUIProgressbarMaxintegerSet", 0);
  if (ProUIProgressbarIntegerSet(mainDialog(), kProgressBar, value) != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> main - Error at set ProUIProgressbarIntegerSet", 0);
}

void showPackageChoices() {
  const PackageChoices& choices = packageChoices();
  setChooser(mainDialog(), kPackageChooser, choices.packages);
  setChooser(mainDialog(), kActionListChooser, choices.actionLists);
  // The selection comes after the chooser is filled, since it picks an entry by name from that
  // list.
  if (!choices.selectedActionList.empty()) {
    const char* selected = choices.selectedActionList.c_str();
    ProUIOptionmenuSelectNamesSet(mainDialog(), kActionListChooser, 1, &selected);
  }
  ProUITextareaValueSet(mainDialog(), "velmorZPKInfoTa", choices.packageInfo.c_str());
  ProUITextareaValueSet(mainDialog(), "velmorALInfoTa", choices.actionListInfo.c_str());
  setChooser("velmorfilter", "velmorFilterChooser", choices.filterChoices);
  if (!choices.selectedFilter.empty()) {
    const char* selected = choices.selectedFilter.c_str();
    ProUIOptionmenuSelectNamesSet("velmorfilter", "velmorFilterChooser", 1, &selected);
  }
}

}  // namespace zam
