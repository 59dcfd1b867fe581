// Steps of a run whose code lives outside the engine: the log views, the main
// dialog, the list refresh, the CSV reports and tables, the saved configuration
// options. Each layer sets its hook when it starts; a hook that is not set is a step
// whose code is not built, and the run goes on without it.
#pragma once

namespace zam {

struct RunHooks {
  void (*clearLogText)() = nullptr;                // empties the log text area
  void (*refreshLogView)() = nullptr;              // rebuilds the log view after the run
  void (*closeMainDialog)() = nullptr;             // the main dialog's cancel action
  void (*setListRefreshNotifications)() = nullptr; // re-arms the model table's refresh
  void (*showProgress)(int value, int maximum) = nullptr;  // the main dialog's progress bar
  void (*newRowInAllReports)() = nullptr;          // one new row in every open CSV report
  void (*writeAllReports)() = nullptr;             // writes and closes every open CSV report
  void (*freeAllTables)() = nullptr;               // the run's CSV tables
  void (*freeSavedConfigOptions)() = nullptr;      // options saved by "saveConfigOptions"
};

RunHooks& runHooks();

}  // namespace zam
