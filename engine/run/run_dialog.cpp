/*
 * Connects the engine's state with the main and filter dialogs. Reading asks the dialog first and
 * falls back on the engine's own data when the toolkit call fails, so callers need not know which
 * source answered. In the other direction, showPackageChoices copies PackageChoices into the
 * choosers and text areas.
 */
#include "engine/run/run_dialog.h"

#include "engine/packages/packages.h"
#include "foundation/messages/creo_message.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

void setChooser(const char* dialog, const char* component, const std::vector<std::string>& names) {
  std::vector<const char*> narrow;
  std::vector<std::u16string> labels;
  std::vector<const ProCharW*> wide;
  for (const auto& n : names) {
    narrow.push_back(n.c_str());
    labels.push_back(fromUtf8(n));
  }
  // Pointers are taken once `labels` is complete: a growing vector moves its strings, and short
  // ones hold their characters inside the object.
  for (const auto& l : labels) wide.push_back(l.c_str());
  const int count = static_cast<int>(names.size());
  ProUIOptionmenuNamesSet(dialog, component, count, narrow.data());
  ProUIOptionmenuLabelsSet(dialog, component, count, wide.data());
}

}  // namespace

ModelTableView ModelTableView::read() {
  ModelTableView view;
  int count = 0;
  char** names = nullptr;
  if (ProUITableRownamesGet(mainDialog(), kModelTable, &count, &names) != PRO_TK_NO_ERROR) {
    // A set engineRows_ makes the accessors below use the engine's rows, which are referenced and
    // not copied.
    view.engineRows_ = &modelTableRows();
    return view;
  }
  // The names are copied because the toolkit's array is freed on the next line.
  view.names_.assign(names, names + count);
  ProStringarrayFree(names, count);
  return view;
}

const std::string& ModelTableView::name(size_t row) const {
  return engineRows_ ? (*engineRows_)[row].name : names_[row];
}

bool ModelTableView::ticked(size_t row) const {
  if (engineRows_) return (*engineRows_)[row].ticked;
  ProBoolean state = PRO_B_FALSE;
  // The check button is named after its row: row "a.prt" has "a.prt_cb". One that cannot be read
  // counts as not ticked.
  return ProUICheckbuttonGetState(mainDialog(), (names_[row] + "_cb").c_str(), &state) ==
             PRO_TK_NO_ERROR &&
         state == PRO_B_TRUE;
}

std::string ModelTableView::pdmState(size_t row) const {
  if (engineRows_) return (*engineRows_)[row].pdmState;
  char* bitmap = nullptr;
  std::string state;
  if (ProUILabelBitmapGet(mainDialog(), (names_[row] + "_wc").c_str(), &bitmap) == PRO_TK_NO_ERROR &&
      bitmap) {
    // The name of the bitmap in the row's "_wc" label is itself the state; the result stays empty
    // when there is none.
    state = bitmap;
    ProStringFree(bitmap);
  }
  return state;
}

std::string selectedActionListName() {
  int count = 0;
  char** names = nullptr;
  if (ProUIOptionmenuValueGet(mainDialog(), kActionListChooser, &count, &names) ==
      PRO_TK_NO_ERROR) {
    // A successful call with nothing selected gives an empty name; the engine's selection is used
    // only when the call fails.
    std::string name = count > 0 && names[0] ? names[0] : "";
    ProStringarrayFree(names, count);
    return name;
  }
  return packageChoices().selectedActionList;
}

void setProgressBar(int value, int maximum, bool withMaximum) {
  // The maximum goes first so that the value meets its new range. A failure is reported and the
  // value is still set.
  if (withMaximum && ProUIProgressbarMaxintegerSet(mainDialog(), kProgressBar, maximum) != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> main - Error at set ProUIProgressbarMaxintegerSet", 0);
  if (ProUIProgressbarIntegerSet(mainDialog(), kProgressBar, value) != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> main - Error at set ProUIProgressbarIntegerSet", 0);
}

void showPackageChoices() {
  const PackageChoices& choices = packageChoices();
  setChooser(mainDialog(), kPackageChooser, choices.packages);
  setChooser(mainDialog(), kActionListChooser, choices.actionLists);
  // Selecting comes after the names are set, since it refers to one of them.
  if (!choices.selectedActionList.empty()) {
    const char* selected = choices.selectedActionList.c_str();
    ProUIOptionmenuSelectNamesSet(mainDialog(), kActionListChooser, 1, &selected);
  }
  ProUITextareaValueSet(mainDialog(), "velmorZPKInfoTa", choices.packageInfo.c_str());
  ProUITextareaValueSet(mainDialog(), kActionListInfo, choices.actionListInfo.c_str());
  setChooser(kFilterDialog, kFilterChooser, choices.filterChoices);
  if (!choices.selectedFilter.empty()) {
    const char* selected = choices.selectedFilter.c_str();
    ProUIOptionmenuSelectNamesSet(kFilterDialog, kFilterChooser, 1, &selected);
  }
}

}  // namespace zam
