// Steps of a run whose code lives above the engine: the log views, closing the main
// dialog, the list refresh. Each sets its hook when its layer starts; a hook that is not
// set is a step whose layer has not started, and the run goes on without it.
#pragma once

namespace zam {

struct RunHooks {
  void (*clearLogText)() = nullptr;                // empties the log text area
  void (*refreshLogView)() = nullptr;              // rebuilds the log view after the run
  void (*closeMainDialog)() = nullptr;             // the main dialog's cancel action
  void (*setListRefreshNotifications)() = nullptr; // re-arms the model table's refresh
};

RunHooks& runHooks();

}  // namespace zam
