// A run of an action list that the host program starts in place of the main
// dialog's Start button: the package and list are chosen by name and the models to
// process are given as the ticked rows of the model table.
#pragma once

#include "shell/entry_points/startup.h"

// Chooses the package (unpacking it when needed) and the list, makes the given models
// ("bracket.prt", "top.asm") the ticked rows of the model table and starts the run.
// 0 the run started (with several models it goes on as the host reports the window
// activations), 1 it did not start, 2 no such package, 3 no such list in the package.
ZAM_EXPORT int zamRunActionList(const char* packageName, const char* listName,
                                const char* const* models, int modelCount);

// The error lines the run log has taken since the plug-in started: the host program
// tells a run with errors from a clean one by it (zamhost --strict).
ZAM_EXPORT int zamRunLogErrorLines(void);
