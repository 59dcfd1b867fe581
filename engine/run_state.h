// The state of the running action list, shared by the runner and the window chain,
// and the rows of the model table that a run works through.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/xml_reader.h"
#include "toolkit/types.h"

namespace zam {

// One row of the model table: its name ("BRACKET.PRT"), whether its check button is
// set, and the bitmap name of its PDM state label ("checkedout.gif", empty when the
// row shows none).
struct ModelTableRow {
  std::string name;
  bool ticked = false;
  std::string pdmState;
};

// The rows of the model table `LargeTable` in table order. The model table fills
// them and the main dialog shows them; a run reads them at every step, as the table
// may change while the window chain waits.
std::vector<ModelTableRow>& modelTableRows();

struct RunState {
  XmlElement* actionListRoot = nullptr;
  int progressCount = 0;     // models processed so far: the progress bar's value
  int progressMaximum = 0;   // ticked models: the progress bar's maximum
  int64_t lastRunEndTime = 0;
  std::u16string creoDialogName;  // a dialog the drawing update opened (notification 94)

  // The window chain.
  bool chainWaiting = false;  // a window was activated and its notification is awaited
  int chainPosition = 0;
  std::vector<std::string> chainRows;
  std::string chainType;     // "PRT", then "ASM", then "DRW"
  std::string chainRowType;  // the current row's type text
  ProMdl chainModel = nullptr;
  int chainWindowId = -1;
  int chainWindowOpened = 0;
};
RunState& runState();

// Host notification numbers the run sets and unsets.
constexpr int kNotifyCurrentModelChanged = 24;
constexpr int kNotifyWindowActivated = 26;
constexpr int kNotifyModelChanged = 29;
constexpr int kNotifyModelRetrieved = 41;
constexpr int kNotifyModelRetrievedAlso = 110;
constexpr int kNotifyDialogOpened = 94;

}  // namespace zam
