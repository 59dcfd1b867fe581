// Steps of a run whose code lives above the engine or is not built yet: the log
// views, the main dialog and its progress bar, the list refresh, the saved
// configuration options. Each sets its hook when its layer starts; a hook that is not
// set is a step whose code is not built, and the run goes on without it.
#pragma once

namespace zam {

struct RunHooks {
  void (*clearLogText)() = nullptr;                // empties the log text area
  void (*refreshLogView)() = nullptr;              // rebuilds the log view after the run
  void (*closeMainDialog)() = nullptr;             // the main dialog's cancel action
  void (*setListRefreshNotifications)() = nullptr; // re-arms the model table's refresh
  void (*showProgress)(int value, int maximum) = nullptr;  // the main dialog's progress bar
  void (*freeSavedConfigOptions)() = nullptr;      // options saved by "saveConfigOptions"
};

RunHooks& runHooks();

}  // namespace zam
