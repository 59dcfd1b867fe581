// Sheets of a drawing.
#pragma once

#include "toolkit/features/geometry.h"
#include "toolkit/exports/print.h"
#include "toolkit/types.h"

extern "C" {

// The current sheet of a drawing, counted from 1. PRO_TK_BAD_INPUTS for a model that is
// no drawing, PRO_TK_E_NOT_FOUND for a drawing without sheets.
ProError ProDrawingCurrentSheetGet(ProDrawing drawing, int* sheet);
// The paper size of a sheet, with its width and height in inches.
// PRO_TK_BAD_INPUTS for a model that is no drawing or a sheet it does not have.
ProError ProDrawingSheetSizeGet(ProDrawing drawing, int sheet, ProPlotPaperSize* size,
                                double* width, double* height);

// What a user measures on a sheet: its paper size and its width and height in the
// sheet's units ("mm" unless the sheet says "inch"), rounded to whole units.
typedef struct ProDrawingSheetInfoRecord {
  ProPlotPaperSize size;
  int width;
  int height;
  int unitsAreInches;  // 1 inches, 0 millimetres
} ProDrawingSheetInfo;

// PRO_TK_BAD_INPUTS for a model that is no drawing or a sheet it does not have;
// PRO_TK_GENERAL_ERROR for a sheet whose size the model file does not give sensibly.
ProError ProDrawingSheetInfoGet(ProDrawing drawing, int sheet, ProDrawingSheetInfo* info);
// The transform of a sheet from drawing coordinates to sheet coordinates (row-vector
// form; the identity unless the sheet gives one). PRO_TK_GENERAL_ERROR for a transform
// the model file gives malformed.
ProError ProDrawingSheetTrfGet(ProDrawing drawing, int sheet, ProMatrix transform);
// Makes a sheet (from 1) the current one. PRO_TK_BAD_INPUTS for a sheet the drawing
// does not have.
ProError ProDrawingCurrentSheetSet(ProDrawing drawing, int sheet);

}  // extern "C"
