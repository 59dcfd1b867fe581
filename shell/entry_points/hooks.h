// The HookRegistry: callbacks run whenever the host re-evaluates which commands are
// available (the plug-in has no timer or thread of its own), and the parameter watch,
// its one user.
#pragma once

#include <functional>

#include "ui/types.h"

namespace zam {

using Hook = std::function<int()>;

// The id of the new entry: the counter, incremented first (the first id is 1).
int registerHook(Hook hook);
// Removes the first entry with that id. False when there is none.
bool unregisterHook(int id);
// Calls every entry in order of registration; their results are ignored. 0. (The
// engine's runHooks() is the runner's own record of dialog steps.)
int runHookRegistry();
// Every entry goes; the counter starts again. For shut-down and tests.
void clearHooks();

// The access function of the invisible command ZAMATCmd: runs the hooks, swallows an
// object-toolkit exception a hook lets out, and answers 2 (the command is never
// offered to the user).
uiCmdAccessState hookCommandAccess(uiCmdAccessMode mode);

// Start-up: with zam_check_parameter set, registers checkParameterWatch and adds the
// invisible command that runs the hooks. Shut-down: takes both away and removes the
// warning label from the current window.
void installParameterWatch();
void removeParameterWatch();
// Shows the warning label `zam_parameter_lb` in the current window while the current
// model's parameter does not hold the expected value; removes it otherwise. 0.
int checkParameterWatch();

}  // namespace zam
