// Swapping the format of a drawing sheet and showing a hidden one (beside
// toolkit/drawings/drawing.h and ProDrawingSheetFormatHide in toolkit/drawings/drawing_annotations.h).
#pragma once

#include "toolkit/types.h"

extern "C" {

// Whether the format of sheet `sheet` (from 1) is hidden. PRO_TK_BAD_INPUTS for a model
// that is no drawing or a sheet it lacks.
ProError ProDrawingSheetFormatIsBlanked(ProDrawing drawing, int sheet, ProBoolean* blanked);
// Shows the sheet's format again; the drawing is changed.
ProError ProDrawingSheetFormatShow(ProDrawing drawing, int sheet);
// Gives sheet `sheet` the format `format`: a model of type PRO_MDL_DWGFORM, or a drawing
// whose sheet `formatSheet` (0 or 1: its first) lends its own format. The tables of that
// format sheet are added to the sheet as tables that came with the format; the tables the
// sheet had stay. `solid` is accepted for the call's form and may be null.
// PRO_TK_BAD_INPUTS for a sheet or format sheet that does not exist, PRO_TK_E_NOT_FOUND
// for a drawing sheet without a format.
ProError ProDrawingFormatAdd(ProDrawing drawing, int sheet, ProSolid solid, ProMdl format, int formatSheet);

}  // extern "C"
