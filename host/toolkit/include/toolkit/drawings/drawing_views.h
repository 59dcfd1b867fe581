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

// The view's name, cut to 31 characters. PRO_TK_BAD_INPUTS for a view the drawing does
// not have, PRO_TK_E_NOT_FOUND for a view without a name.
ProError ProDrawingViewNameGet(ProDrawing drawing, ProView view, ProName name);

// Display styles of a drawing view.
typedef enum {
  PRO_DISPSTYLE_DEFAULT = 0,
  PRO_DISPSTYLE_WIREFRAME = 1,
  PRO_DISPSTYLE_HIDDEN_LINE = 2,
  PRO_DISPSTYLE_NO_HIDDEN = 3,
  PRO_DISPSTYLE_SHADED = 4,
  PRO_DISPSTYLE_FOLLOW_ENVIRONMENT = 5
} ProDisplayStyle;

// How a view shows its model: the display style and whether tangent edges are drawn.
typedef struct ProDrawingViewDisplayRecord {
  ProDisplayStyle style;
  int tangentEdges;
} ProDrawingViewDisplay;

// The view's display (style 0 and tangent edges 1 unless the view gives them).
// PRO_TK_BAD_INPUTS for a view the drawing does not have.
ProError ProDrawingViewDisplayGet(ProDrawing drawing, ProView view, ProDrawingViewDisplay* display);
// Sets the view's display; the drawing counts as changed. PRO_TK_BAD_INPUTS for a view
// the drawing does not have or a style outside 0 to 5.
ProError ProDrawingViewDisplaySet(ProDrawing drawing, ProView view, const ProDrawingViewDisplay* display);

}  // extern "C"
