// What the engine is handed by whoever starts it: the action and condition tables,
// whose rows name handlers of the layers above, and the report steps of a run.
// The engine names none of those layers itself.
#pragma once

#include <span>

#include "engine/frame/action_frame.h"
#include "engine/filters/extended_filters.h"

namespace zam {

struct EngineTables {
  std::span<const ActionRow> actions;
  std::span<const ConditionTableRow> conditions;
  // A new row in every open report, when the window chain turns to its next model.
  void (*newRowInAllReports)() = nullptr;
  // Writes and closes every open report once the foot section has run.
  void (*writeAllReports)() = nullptr;
  // Frees the configuration options the run's actions saved. Handed over with the tables,
  // not set as a run hook, so that every run ends with it whoever started the run.
  void (*freeSavedConfigOptions)() = nullptr;
};

// Until tables are installed, every type and condition is unknown and a run writes no
// reports: the plug-in installs them first thing at start-up.
void installEngineTables(const EngineTables& tables);
const EngineTables& engineTables();

}  // namespace zam
