// Printing a model through the host's print pipeline. The host's printer "TIFF" writes
// each page as a TIFF picture: the first page of "name.tiff" is "name_1.tiff".
#pragma once

#include "toolkit/types.h"

extern "C" {

// Paper sizes; the sizes are landscape, in inches.
typedef enum {
  PRO_PAPER_A = 0,        // 11 x 8.5
  PRO_PAPER_B = 1,        // 17 x 11
  PRO_PAPER_C = 2,        // 22 x 17
  PRO_PAPER_D = 3,        // 34 x 22
  PRO_PAPER_E = 4,        // 44 x 34
  PRO_PAPER_A4 = 5,       // 11.69 x 8.27
  PRO_PAPER_A3 = 6,       // 16.54 x 11.69
  PRO_PAPER_A2 = 7,       // 23.39 x 16.54
  PRO_PAPER_A1 = 8,       // 33.11 x 23.39
  PRO_PAPER_A0 = 9,       // 46.81 x 33.11
  PRO_PAPER_F = 10,       // 40 x 28
  PRO_PAPER_VARIABLE = 100,  // the width and height given with it
} ProPlotPaperSize;

typedef enum {
  PRO_PRINT_MONOCHROME = 1,  // grey picture, black lines
  PRO_PRINT_COLOR = 2,       // colour picture
} ProPrintColorMode;

typedef struct {
  ProPlotPaperSize size;
  double width;   // inches; read only for PRO_PAPER_VARIABLE
  double height;
} ProPrintPaper;

typedef struct {
  ProName type;            // the printer type, e.g. "TIFF"
  int colorMode;           // ProPrintColorMode
  ProPath fileName;        // the file to print into; pages get "_N" before the extension
  int rotate;              // 1 turns the page to portrait
  int mirror;              // 1 mirrors the drawing left to right
  ProPrintPaper paper;
  int dotsPerInch;         // resolution of the printer's pages
} ProPrintPrinterOpts;

typedef struct {
  ProMdl model;            // the model printed
  int lineWeight;          // line thickness in dots, 1 to 4
  int hiddenEdges;         // 1 also draws the hidden edges, dashed
} ProPrintMdlOpts;

typedef struct {
  double scale;            // 1.0 fits the model to the page; 0.5 half that size
  double offsetX;          // inches to the right of the centred position
  double offsetY;          // inches above it
} ProPrintPlacementOpts;

// The printer's defaults: colour, no file, A4, 100 dots per inch. PRO_TK_E_NOT_FOUND
// for a printer type the host does not have (it has "TIFF", compared without case).
ProError ProPrintPrinterOptionsGet(const ProCharW* printerType, ProPrintPrinterOpts* options);
// The defaults for printing the model: line weight 1, no hidden edges.
ProError ProPrintMdlOptionsGet(ProMdl model, ProPrintMdlOpts* options);
// The defaults of the placement: fitted, centred.
ProError ProPrintPlacementOptionsGet(ProPrintPlacementOpts* options);

// Prints the model of the model options in the window: writes page 1 as a TIFF picture
// of the paper at the printer's resolution, showing the model's outline box.
// PRO_TK_BAD_INPUTS for a window that does not exist, a model not in session, an
// unknown printer type, an empty file name, an unknown paper size, a variable size that
// is not positive, a page larger than 10000 dots a side, options out of their ranges;
// PRO_TK_CANT_WRITE when the page cannot be written (nothing is left behind).
ProError ProPrintExecute(int windowId, const ProPrintPrinterOpts* printer,
                         const ProPrintMdlOpts* model, const ProPrintPlacementOpts* placement);

}  // extern "C"
