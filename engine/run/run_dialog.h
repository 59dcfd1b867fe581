// What a run reads from the main dialog and shows in it: the rows of the model table,
// the chosen action list, the progress bar and the package choosers. When the main
// dialog is not open (a run the host program starts), the rows and choices the
// engine keeps (modelTableRows, packageChoices) stand in for it.
#pragma once

#include <string>
#include <vector>

#include "engine/run/dialog_names.h"
#include "engine/run/run_state.h"

namespace zam {

// The rows of `LargeTable` as the run sees them at one step: the row names, read once,
// and per row its check button ("<row>_cb") and PDM state label ("<row>_wc"), read
// when asked. Without the main dialog, the engine's rows.
class ModelTableView {
 public:
  static ModelTableView read();
  bool fromDialog() const { return engineRows_ == nullptr; }
  size_t size() const { return engineRows_ ? engineRows_->size() : names_.size(); }
  const std::string& name(size_t row) const;
  bool ticked(size_t row) const;
  // The bitmap name of the PDM state; empty when it cannot be read.
  std::string pdmState(size_t row) const;

 private:
  std::vector<std::string> names_;
  const std::vector<ModelTableRow>* engineRows_ = nullptr;
};

// The list chosen in the main dialog's list chooser, else the engine's choice.
std::string selectedActionListName();

// Sets the progress bar of the main dialog: its maximum first when `withMaximum`.
void setProgressBar(int value, int maximum, bool withMaximum);

// Shows the package choices in the main dialog and the filter dialog when they are
// open: the package and list choosers, the descriptions, the filter chooser.
void showPackageChoices();

}  // namespace zam
