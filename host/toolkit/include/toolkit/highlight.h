// Highlighting a selected item in the window that shows its model, and the component
// paths that selections of assembly components are made with.
#pragma once

#include "toolkit/selection.h"
#include "toolkit/types.h"

extern "C" {

typedef int ProIdTable[25];

// A component path from the top assembly `owner` through the component ids of `table`
// (`size` of them, 0 for the assembly itself). PRO_TK_BAD_INPUTS for a null owner or
// path, or a size outside 0..25. The ids are not checked here: a selection made with a
// path that names no component is refused when it is highlighted.
ProError ProAsmcomppathInit(ProSolid owner, ProIdTable table, int size, ProAsmcomppath* path);

// Highlights the selection in the colour `colour` (1 the highlight colour); the host
// records it. PRO_TK_BAD_INPUTS for a selection whose model is gone or whose component
// path leads to no component.
ProError ProSelectionHighlight(ProSelection selection, int colour);

}  // extern "C"
