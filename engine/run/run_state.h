// The state of the running action list, shared by the runner and the window chain,
// and the rows of the model table that a run works through.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/readers/xml_reader.h"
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

// The rows a run works through when the main dialog is not open (a run that the host
// program starts); with the dialog open the run reads its table (readModelTableRows).
std::vector<ModelTableRow>& modelTableRows();

struct RunState {
  XmlTree actionListRoot;  // the loaded list, held from loading until the run ends
  int progressCount = 0;     // models processed so far: the progress bar's value
  int progressMaximum = 0;   // ticked models: the progress bar's maximum
  bool rowsFromDialog = false;  // the rows came from the main dialog's model table
  // A run is under way: from its start until its end (finishRun), also while the window
  // chain waits for the host between two models.
  bool runActive = false;
  int64_t lastRunEndTime = 0;
  // A dialog the drawing update opened (PRO_NOTIFY_HOST_DIALOG_OPENED).
  std::u16string creoDialogName;

  // The window chain.
  bool chainWaiting = false;  // a window was activated and its notification is awaited
  int chainPosition = 0;
  std::string chainRowName;  // the row at chainPosition
  size_t chainRowCount = 0;  // rows of the table when the current row was read
  std::string chainType;     // "PRT", then "ASM", then "DRW"
  std::string chainRowType;  // the current row's type text
  ProMdl chainModel = nullptr;
  int chainWindowId = -1;
  int chainWindowOpened = 0;
};
RunState& runState();

}  // namespace zam
