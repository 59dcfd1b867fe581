// reportDrawingdata: facts about a drawing in the current row of a report, after the
// model information columns that every model type gets.
#include <algorithm>
#include <iterator>
#include <optional>

#include "engine/frame/action_frame.h"
#include "foundation/messages/runlog.h"
#include "reports/model_data/drawing_data_lists.h"
#include "reports/model_data/model_info_columns.h"
#include "reports/csv/report_frame.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

using Cell = std::optional<std::u16string>;

constexpr std::u16string_view kNotSupported = u"Not supported by ZAM at the moment.";

// Ties a paper-size code, as sheetsPerPaperSize uses it for its map keys, to the title of its
// column. The code also goes into the column key, so two entries must not share one.
struct PaperColumn {
  int code;
  std::u16string_view title;
};

// sheetColumns adds the columns in the order of this table, so moving an entry moves its column in
// the report.
constexpr PaperColumn kPaperColumns[] = {
    {9, u"Number of sheets in A0"},   {8, u"Number of sheets in A1"},
    {7, u"Number of sheets in A2"},   {6, u"Number of sheets in A3"},
    {5, u"Number of sheets in A4"},   {0, u"Number of sheets in A"},
    {1, u"Number of sheets in B"},    {11, u"Number of sheets in CE"},
    {12, u"Number of sheets in CE MM"}, {2, u"Number of sheets in C"},
    {3, u"Number of sheets in D"},    {4, u"Number of sheets in E"},
    {10, u"Number of sheets in F"},   {99, u"Number of sheets in variable size MM"},
    {100, u"Number of sheets in variable size"},
};

// Code 9 gives "nosheets_9". Adding the column and setting its cell both go through here, which is
// what makes a count land under its title.
std::u16string paperKey(int code) { return u"nosheets_" + decimalText(code); }

// Keeps "nothing found" apart from an empty text: an empty list becomes a cell without a value.
// Columns that call joinLines directly give an empty text in that case instead.
Cell listCell(const std::vector<std::u16string>& items) {
  return items.empty() ? std::nullopt : Cell(joinLines(items));
}

// Only "true" asks for a column per paper size; any other value gives the one count, so
// that a mistyped value never loses the count.
void sheetColumns(const XmlElement* action, ProMdl drawing, std::optional<int> sheets, CsvReport& report) {
  const bool perSize = getAttributeValue(action, u"nosheets_pss") == u"true";
  if (!perSize) {
    // An unreadable sheet count leaves the cell without a value, so it can't be mistaken for a
    // drawing with 0 sheets.
    addReportColumn(report, u"nosheets", u"Number of sheets",
                    sheets ? Cell(decimalText(*sheets)) : std::nullopt);
    return;
  }
  // The whole set of columns is added before the sheet count is looked at, so the header is the
  // same for a drawing whose count cannot be read.
  for (const auto& column : kPaperColumns) report.addColumn(columnKey(paperKey(column.code)), column.title);
  if (!sheets) return;
  // Three sheets with the codes 9, 9 and 5 arrive as {9: 2, 5: 1}: "nosheets_9" gets "2",
  // "nosheets_5" gets "1", and the other paper columns keep no value rather than "0".
  for (const auto& [code, count] : sheetsPerPaperSize(drawing, *sheets)) {
    const bool known = std::any_of(std::begin(kPaperColumns), std::end(kPaperColumns),
                                   [code = code](const PaperColumn& c) { return c.code == code; });
    // A size without a column would only hold a cell that never reaches the file.
    if (!known) {
      writeLogLine(u"Unsupported Plot size found", LOG_ERROR);
      // Only this size is passed over; the sizes after it in the map still get their counts.
      continue;
    }
    report.setCell(columnKey(paperKey(code)), decimalText(count));
  }
}

// Each block adds its column only when its switch is on, and the order of the blocks is the order
// of the columns.
void drawingColumns(const XmlElement* action, ProMdl drawing, CsvReport& report) {
  auto on = [&](std::u16string_view name) { return isSwitchOn(action, name); };
  if (on(u"actmo")) {
    ProSolid current = nullptr;
    // modelText runs only after the host has delivered a solid, so the initial null is not passed
    // on. A failed call and an unreadable name both end as a cell without a value.
    const Cell text = ProDrawingCurrentsolidGet(drawing, &current) == PRO_TK_NO_ERROR ? modelText(current)
                                                                                     : std::nullopt;
    // The switch colbefil changes the title alone; the column key stays "actmo".
    addReportColumn(report, u"actmo", on(u"colbefil") ? u"File name" : u"Actual model", text);
  }
  if (on(u"allmo")) {
    std::vector<std::u16string> texts;
    for (ProMdl model : drawingModels(drawing))
      if (std::optional<std::u16string> text = modelText(model)) texts.push_back(std::move(*text));
    // Models whose text could not be read are missing from the list, so it can be shorter than the
    // number of models in the drawing.
    addReportColumn(report, u"allmo", u"All models", listCell(texts));
  }
  if (on(u"allmonodisp"))
    addReportColumn(report, u"allmonodisp", u"All models not displayed as view", listCell(modelsNotShown(drawing)));
  // Read once here because several of the columns below share it.
  const std::optional<int> sheets = sheetCount(drawing);
  // Functions that take a plain number get 0 when the count is unreadable. The sheet and symbol
  // name columns test the optional itself, so they can leave their cell without a value.
  const int visitedSheets = sheets.value_or(0);
  if (on(u"nosheets")) sheetColumns(action, drawing, sheets, report);
  if (on(u"noOfShownDims")) {
    addReportColumn(report, u"noOfShownDims1", u"Number of shown drawing dimensions",
                    decimalText(shownDrawingDimensions(drawing)));
    addReportColumn(report, u"noOfShownDims2", u"Number of shown solid dimensions",
                    decimalText(shownModelDimensions(drawing)));
  }
  if (on(u"noOfViews")) addReportColumn(report, u"noOfViews", u"Number of views", decimalText(viewCount(drawing)));
  if (on(u"noOfSymbols"))
    addReportColumn(report, u"noOfSymbols", u"Number of symbols", decimalText(symbolCount(drawing, visitedSheets)));
  if (on(u"lds")) {
    // ldsfilterno is read only when ldsfilter is on. Otherwise the filter stays empty and
    // viewStyleLines does not restrict the views to one style.
    const std::optional<int> filter =
        on(u"ldsfilter") ? std::optional<int>(leadingNumber(getAttributeValue(action, u"ldsfilterno")))
                         : std::nullopt;
    addReportColumn(report, u"lds", u"Sheet : Name: Line display style", listCell(viewStyleLines(drawing, filter)));
  }
  if (on(u"viewsOutside"))
    addReportColumn(report, u"viewsOutside", u"Sheet : View outside the sheet",
                    listCell(viewsOutsideSheet(drawing)));
  if (on(u"notesOutside"))
    addReportColumn(report, u"notesOutside", u"Sheet : Dimension outside the sheet", std::u16string(kNotSupported));
  if (on(u"annotOutside"))
    addReportColumn(report, u"annotOutside", u"Sheet : Annotation outside the sheet", std::u16string(kNotSupported));
  if (on(u"symbs"))
    addReportColumn(report, u"symbs", u"Symbols",
                    sheets ? Cell(joinLines(symbolNames(drawing, *sheets))) : std::nullopt);
  if (on(u"symbolpaths")) addReportColumn(report, u"symbolpaths", u"Symbol paths", joinLines(symbolPaths(drawing)));
  if (on(u"notes")) addReportColumn(report, u"notes", u"Notes", joinLines(noteTexts(drawing, visitedSheets)));
  if (on(u"fonts"))
    addReportColumn(report, u"fonts", u"Fonts",
                    joinLines(noteFonts(drawing, visitedSheets, on(u"fontsWithoutDefault"))));
}

}  // namespace

// Adds the model information columns first, for whatever type the model has, and the drawing
// columns after them. A model that is no drawing, or whose type cannot be read, still ends with
// kActionDone.
int reportDrawingdata(ActionContext& c, CsvReport& report) {
  reportModelInfoColumns(c.action, c.model, c.modelName, c.modelType, report);
  ProMdlType type{};
  if (ProMdlTypeGet(c.model, &type) == PRO_TK_NO_ERROR && type == PRO_MDL_DRAWING)
    drawingColumns(c.action, c.model, report);
  return kActionDone;
}

}  // namespace zam
