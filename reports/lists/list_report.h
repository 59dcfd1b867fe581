// List reports: one CSV file about the current model written by one action
// (writeListReport), with a report of its own that never enters the list of open
// reports. The frame configures the report from the action, picks the sub-report by
// `sel`, lets it fill the report and writes it; this header is what the sub-reports
// share: their entry, the kinds table and the text conventions of their cells.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame/toolkit_failure.h"
#include "foundation/readers/xml_reader.h"
#include "object/annotation.h"
#include "object/dimension.h"
#include "object/listener.h"
#include "object/param_value.h"
#include "object/pfc.h"
#include "object/xthrowable.h"
#include "reports/csv/csv_report.h"
#include "toolkit/types.h"

namespace zam {

// Model type codes as ProMdlTypeGet gives them.
inline constexpr int kListAssembly = 1;
inline constexpr int kListPart = 2;
inline constexpr int kListDrawing = 4;

// What a sub-report gets: the action (for its own attributes), the model with its name
// and type code, and the report to fill. It declares its columns, sets the cells of
// each item, calls newRow per item and leaves the rows in the report.
struct ListReportCall {
  const XmlElement* action;
  ProMdl model;
  const std::u16string& modelName;
  int modelType;
  CsvReport& report;
};
using ListSubReport = void (*)(const ListReportCall& call);

// One value of `sel`: the title line logged before the sub-report runs, and the
// sub-report (null while it is not built: the report is then written without columns
// or rows, as for a model of a type the kind does not serve).
struct ListReportKind {
  std::u16string_view sel;
  std::u16string_view title;
  ListSubReport run;
};
std::span<const ListReportKind> listReportKinds();

// Fills a new report from the action: file, switches, mode, the side file's columns in
// append mode, the old file deleted in overwrite mode. False (logged) when the path is
// empty or names a folder: then nothing may be written at all.
bool configureListReport(CsvReport& report, const XmlElement* action, ProMdl model);

// --- Conventions of the sub-reports ---------------------------------------------------

// The texts of a string sequence joined in order, without separator.
std::u16string joinTextLines(const xstringsequence& lines);
// A real number as "%f" writes it (six decimals, a point).
std::u16string realText(double value);
// The descriptor's device, ":" and its path; the path alone when the device is empty,
// as it always is on this host.
std::u16string modelPathText(const pfcModelDescriptor& descriptor);
// "name.drw": the file-name text of the drawing list reports.
std::u16string drawingFileNameText(std::u16string_view modelName);

// --- Sub-reports ----------------------------------------------------------------------

// sel "8": one row per sheet with its format and paper size (drawings only).
void listReportSheetFormats(const ListReportCall& call);
// sel "11": one row per model the drawing shows (drawings only).
void listReportDrawingModels(const ListReportCall& call);
// sel "7": the generic and the instances of the model's family table with chosen
// parameters, or one row for a model without a table (`mwFamtab`).
void listReportInstances(const ListReportCall& call);

// sel "16": the layers of a part or assembly with their display status.
void listReportLayers(const ListReportCall& call);
// sel "9": the parameters of any model with type, value, description, designation,
// relation driving and restriction.
void listReportParameters(const ListReportCall& call);
// sel "18": the models a part or assembly needs, with an assembly's number of uses.
void listReportDependencies(const ListReportCall& call);

// sel "17": a part's or assembly's dimensions, with `onlyNamed` "true" only those whose
// name is no system name ("d12", "p3").
void listReportDimensions(const ListReportCall& call);
// Whether `name` is a name the system gives a dimension: "d" or "p" and digits, case
// sensitive.
bool isSystemDimensionName(std::u16string_view name);
// "LIMITS", "PLUS/MINUS", "SYMMETRIC", "SYMMETRIC_SUPERSCRIPT", "DIN/ISO"; "NULL" for no
// tolerance or another type.
std::u16string toleranceTypeText(const pfcDimTolerance* tolerance);

// sel "15": per model of a drawing the dimensions the drawing shows, reference
// dimensions first, with their flags, value, rounded value, tolerance and text.
void listReportShownDimensions(const ListReportCall& call);
// The value times 10000 rounded to the nearest integer, divided by 10000.
double roundedToFourDecimals(double value);

// sel "14": the notes, detail notes and symbol instances of a part or assembly.
void listReportModelNotes(const ListReportCall& call);
// sel "10": the same of a drawing, a detail note's lines on lines of their own and, with
// `txtform` "true", each text of a line led by its style block.
void listReportDrawingNotes(const ListReportCall& call);
// "[[[font|underline|height|slant|thickness|width]]]" of one text of a detail-note line.
std::u16string detailTextStyleBlock(const pfcDetailText& text);
// A text height or thickness in the style block: empty for 0, else the value times
// 1.189 rounded to four decimals, "%f".
std::u16string heightStyleText(double value);

// "NAME<GENERIC>.prt": a descriptor's full name, its generic in angle brackets for an
// instance, a point and its extension.
std::u16string dependencyFileNameText(const pfcModelDescriptor& descriptor);
// The file name without the text from its first "<" to its last ">".
std::u16string withoutGenericName(std::u16string_view fileName);

// The status text of a layer display code: "DISPLAY", "BLANK", "HIDDEN", any other
// "NORMAL".
std::u16string_view layerStatusListText(int status);
// The type and value cells of a parameter value: "string", "integer", "boolean"
// ("true"/"false"), "double" ("%f"), "note" (its id), any other "-" and "-".
void setParameterTypeAndValue(CsvReport& report, const pfcParamValue& value);

// The paper size text of a ProPlotPaperSize code: "A" ... "F", "variable", "other".
std::u16string paperSizeText(int code);
// The text of a parameter value: a text as it is, an integer in decimal, a real number
// as "%f", a Boolean "1" or "0", any other type "not supported type".
std::u16string paramValueText(const pfcParamValue& value);
// The names of `paras`, cut at every comma: an empty name between two commas stays, a
// comma at the end adds nothing.
std::vector<std::u16string> listParameterNames(std::u16string_view paras);

}  // namespace zam
