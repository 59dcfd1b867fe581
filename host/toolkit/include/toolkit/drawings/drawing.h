// A drawing's sheets (beside toolkit/drawings/sheets.h), its models and formats.
#pragma once

#include "toolkit/drawings/sheets.h"
#include "toolkit/types.h"

extern "C" {

// PRO_TK_BAD_INPUTS for a model that is no drawing.
ProError ProDrawingSheetsCount(ProDrawing drawing, int* count);
// The drawing's current model; PRO_TK_E_NOT_FOUND when it has none in session.
ProError ProDrawingCurrentsolidGet(ProDrawing drawing, ProSolid* solid);
// The scale of `solid` on sheet `sheet` (from 1). PRO_TK_E_NOT_FOUND when the sheet shows
// the model at no scale; `solid` may be null for the drawing's current model.
ProError ProDrawingScaleGet(ProDrawing drawing, ProSolid solid, int sheet, double* scale);
// PRO_TK_E_NOT_FOUND for a sheet without a name.
ProError ProDrawingSheetNameGet(ProDrawing drawing, int sheet, ProName name);
// The format of a sheet, a model of type PRO_MDL_DWGFORM in session.
// PRO_TK_E_NOT_FOUND for a sheet without a format or a format not in session.
ProError ProDrawingFormatGet(ProDrawing drawing, int sheet, ProMdl* format);
// Makes one of the drawing's models its current model. PRO_TK_BAD_INPUTS for a model
// that is no drawing, or a solid the drawing does not show.
ProError ProDrawingCurrentsolidSet(ProDrawing drawing, ProSolid solid);
// Sets the scale of sheet `sheet` (from 1); `solid` may be null for the current model.
// PRO_TK_BAD_INPUTS for a sheet the drawing lacks or a scale that is not a number above 0.
ProError ProDrawingScaleSet(ProDrawing drawing, ProSolid solid, int sheet, double scale);

}  // extern "C"
