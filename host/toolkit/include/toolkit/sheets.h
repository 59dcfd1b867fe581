// Sheets of a drawing.
#pragma once

#include "toolkit/print.h"
#include "toolkit/types.h"

extern "C" {

// The current sheet of a drawing, counted from 1. PRO_TK_BAD_INPUTS for a model that is
// no drawing, PRO_TK_E_NOT_FOUND for a drawing without sheets.
ProError ProDrawingCurrentSheetGet(ProDrawing drawing, int* sheet);
// The paper size of a sheet, with its width and height in inches.
// PRO_TK_BAD_INPUTS for a model that is no drawing or a sheet it does not have.
ProError ProDrawingSheetSizeGet(ProDrawing drawing, int sheet, ProPlotPaperSize* size,
                                double* width, double* height);

}  // extern "C"
