// The host's model check.
#pragma once

#include "toolkit/types.h"

extern "C" {

// Checks the model. What the check finds is the model's own: its content "modelCheck"
// ({"errors": n, "warnings": n, "save": true}) gives the counts and whether the check
// saves the model (a clean model without it). `showUI` shows the check's window;
// `configFolder` (null or empty for the standard configuration) must exist.
// PRO_TK_E_NOT_FOUND for a configuration folder that does not exist,
// PRO_TK_NO_LICENSE when no model-check licence is free.
ProError ProModelcheckExecute(ProMdl model, ProBoolean showUI, ProBoolean noPrompt,
                              const ProCharW* configFolder, const ProCharW* outputFolder,
                              int* errors, int* warnings, ProBoolean* saved);

}  // extern "C"
