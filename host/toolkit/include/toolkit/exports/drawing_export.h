// Exports for other programs: drawings as DXF or DWG, models as PDF (2-D or 3-D) and as
// viewer files, and the orientation of the current view.
//
// What the files carry is described in docs/model-files.md ("Drawing and viewer
// files"). A file that cannot be written answers PRO_TK_CANT_WRITE and leaves nothing
// behind. Each file written is recorded in the session with the options of the call.
#pragma once

#include "toolkit/drawings/drawing_views.h"
#include "toolkit/features/geometry.h"
#include "toolkit/types.h"

extern "C" {

typedef enum {
  PRO_2D_EXPORT_DXF = 9,
  PRO_2D_EXPORT_DWG = 34,
} Pro2dExportType;

// Which sheets a 2-D export writes: the current sheet (0, or 1 as paper space) or all
// sheets of the drawing side by side (2).
typedef enum {
  PRO_2D_EXPORT_CURRENT_SHEET = 0,
  PRO_2D_EXPORT_CURRENT_SHEET_PAPER = 1,
  PRO_2D_EXPORT_ALL_SHEETS = 2,
} Pro2dExportSheetOption;

typedef struct Host2dExportdata* Pro2dExportdata;

ProError Pro2dExportdataAlloc(Pro2dExportdata* data);
// PRO_TK_BAD_INPUTS for a record not handed out by the alloc or an option not above.
ProError Pro2dExportdataSheetoptionSet(Pro2dExportdata data, Pro2dExportSheetOption option);
ProError Pro2dExportdataFree(Pro2dExportdata data);

// Writes the drawing into the working directory as `name` + ".dxf" or ".dwg": each sheet
// written has its frame and the outline box of the drawing's model as lines.
// PRO_TK_BAD_INPUTS for a model that is no drawing, an empty name or one holding "/" or
// "\", an unknown type or record; PRO_TK_GENERAL_ERROR for a drawing without sheets.
ProError Pro2dExport(Pro2dExportType type, const ProCharW* name, ProMdl model,
                     Pro2dExportdata data);

// PDF options: numbered integer, boolean and string options, recorded as given.
typedef struct HostPDFOptions* ProPDFOptions;
ProError ProPDFoptionsAlloc(ProPDFOptions* options);
ProError ProPDFoptionsIntpropertySet(ProPDFOptions options, int option, int value);
ProError ProPDFoptionsBoolpropertySet(ProPDFOptions options, int option, ProBoolean value);
ProError ProPDFoptionsStringpropertySet(ProPDFOptions options, int option, const ProCharW* value);
ProError ProPDFoptionsFree(ProPDFOptions options);

// Option 31 of the PDF options: what the 3-D export writes.
enum { PRO_PDFOPT_EXPORT_MODE = 31 };
enum { PRO_PDF_EXPORT_2D = 1, PRO_PDF_EXPORT_3D = 2, PRO_PDF_EXPORT_U3D = 3 };

// Writes `path` as given: a PDF of one page per sheet (a drawing) or one page showing the
// model's outline box, or, when option 31 is 3, the host's U3D form. PRO_TK_BAD_INPUTS
// for a model not in session, an empty path, a record not handed out by the alloc.
ProError ProPDFExport(ProMdl model, const ProCharW* path, ProPDFOptions options);
// The same with the options of a profile file, which is recorded: PRO_TK_E_NOT_FOUND
// when the profile does not exist.
ProError ProPDFWithProfileExport(ProMdl model, const ProCharW* path, const ProCharW* profile);

// The orientation of a view (rows of four). `model` and `view` null: the current view,
// that of the current window's model. The host reads a model's view from its content
// ("viewMatrix", 4 rows of 4 numbers), the identity when it has none.
// PRO_TK_E_NOT_FOUND without a current model; PRO_TK_GENERAL_ERROR for a malformed
// matrix; PRO_TK_BAD_INPUTS for a view other than null.
ProError ProViewMatrixGet(ProMdl model, ProView view, ProMatrix matrix);

typedef enum {
  PRO_PV_FORMAT_PVS = 1,
  PRO_PV_FORMAT_ED = 2,
  PRO_PV_FORMAT_EDZ = 3,
  PRO_PV_FORMAT_PVZ = 4,
} ProProductviewFormat;

typedef struct HostProductviewOptions* ProProductviewExportOptions;
ProError ProProductviewexportoptsAlloc(ProProductviewExportOptions* options);
ProError ProProductviewexportoptsFormatSet(ProProductviewExportOptions options,
                                           ProProductviewFormat format);
ProError ProProductviewexportoptsFree(ProProductviewExportOptions options);
// Writes folder + name + the format's extension (".pvs", ".ed", ".edz", ".pvz").
// PRO_TK_BAD_INPUTS for a model not in session, an empty name, a record not handed out.
ProError ProProductviewFormattedMdlnameExport(ProMdl model, const ProCharW* folder,
                                              const ProCharW* name,
                                              ProProductviewExportOptions options);

}  // extern "C"
