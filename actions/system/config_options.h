// Configuration options saved by one action of a run and restored by a later one.
#pragma once

#include <string>
#include <vector>

namespace zam {

// One saved option: the save name of the action that saved it, the option and every
// value it had then, in order.
struct SavedConfigOption {
  std::u16string saveName;
  std::u16string option;
  std::vector<std::u16string> values;
};

// The options saved so far in this run, in the order saved.
const std::vector<SavedConfigOption>& savedConfigOptions();
// Empties the list; the runner calls it when a run ends.
void freeSavedConfigOptions();

}  // namespace zam
