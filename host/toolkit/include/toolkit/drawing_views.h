// The views of a drawing, as its model file lists them (content.views), and the
// drawing tree that shows them.
#pragma once

#include <cstdint>

#include "toolkit/types.h"

extern "C" {

// A view of a drawing: a handle that names the view by its id within its drawing.
typedef struct HostDrawingView* ProView;

// Every view of the drawing in the order of its model file, as a toolkit array freed
// with ProArrayFree. PRO_TK_BAD_INPUTS for a model that is no drawing,
// PRO_TK_E_NOT_FOUND for a drawing without views.
ProError ProDrawingViewsCollect(ProDrawing drawing, ProView** views);
// PRO_TK_BAD_INPUTS for a view the drawing does not have.
ProError ProDrawingViewIdGet(ProDrawing drawing, ProView view, int* id);
// The sheet (from 1) the view lies on. PRO_TK_BAD_INPUTS for a view the drawing does
// not have.
ProError ProDrawingViewSheetGet(ProDrawing drawing, ProView view, int* sheet);
// Redraws the drawing tree of a window (-1: the current window). PRO_TK_E_NOT_FOUND when
// the window does not exist or shows no drawing.
ProError ProDrawingtreeRefresh(int windowId);

}  // extern "C"
