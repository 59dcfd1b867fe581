// Highlighting a selected item in the window that shows its model, and the component
// paths that selections of assembly components are made with.
#pragma once

#include "toolkit/session/selection.h"
#include "toolkit/states/simplified_reps.h"
#include "toolkit/types.h"

extern "C" {

// ProAsmcomppathInit, which makes the component paths of such selections, is declared
// with the simplified representations (toolkit/states/simplified_reps.h).

// Highlights the selection in the colour `colour` (1 the highlight colour); the host
// records it. PRO_TK_BAD_INPUTS for a selection whose model is gone or whose component
// path leads to no component.
ProError ProSelectionHighlight(ProSelection selection, int colour);

}  // extern "C"
