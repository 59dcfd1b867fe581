// The drawing list reports: sheets with their formats and paper sizes, and the models a
// drawing shows.
#include <string>

#include "foundation/text/text.h"
#include "object/solid.h"
#include "reports/lists/list_report.h"
#include "toolkit/drawings/drawing.h"
#include "toolkit/toolkit.h"

namespace zam {

// The code is an index into the table, so the order of the names must follow the host's codes: 0
// gives "A", 5 gives "A4" and 10 gives "F". Codes 99 and 100 give "variable"; negative codes and
// the rest give "other". The range check must come before the table is read.
std::u16string paperSizeText(int code) {
  static constexpr const char16_t* kNamed[] = {u"A",  u"B",  u"C",  u"D",  u"E", u"A4",
                                               u"A3", u"A2", u"A1", u"A0", u"F"};
  if (code >= 0 && code < static_cast<int>(std::size(kNamed))) return kNamed[code];
  if (code == 99 || code == 100) return u"variable";
  return u"other";
}

void listReportSheetFormats(const ListReportCall& call) {
  if (call.modelType != kListDrawing) return;
  CsvReport& report = call.report;
  report.addColumn(u"fname", u"File name");
  report.addColumn(u"sheet", u"Sheet");
  report.addColumn(u"format", u"Formats");
  report.addColumn(u"size", u"Sizes");

  int count = 0;
  // Without a sheet count there is nothing to loop over, so the report keeps its headings and gets
  // no rows.
  if (ProDrawingSheetsCount(call.model, &count) != PRO_TK_NO_ERROR) return;
  const std::u16string fileName = drawingFileNameText(call.modelName);
  // Each call that fails leaves its cell out; the sheet's row is written all the same.
  for (int sheet = 1; sheet <= count; ++sheet) {
    report.setCell(u"fname", fileName);
    report.setCell(u"sheet", format("%d", sheet));
    // Both calls must succeed before the cell is set: the name is asked of the model that the
    // first call returns, and the second is not made if the first fails.
    ProMdl formatModel = nullptr;
    ProName name{};
    if (ProDrawingFormatGet(call.model, sheet, &formatModel) == PRO_TK_NO_ERROR &&
        ProMdlNameGet(formatModel, name) == PRO_TK_NO_ERROR)
      report.setCell(u"format", name);
    ProPlotPaperSize size{};
    // The call needs somewhere to put width and height, but only the size code reaches the report.
    double width = 0, height = 0;
    if (ProDrawingSheetSizeGet(call.model, sheet, &size, &width, &height) == PRO_TK_NO_ERROR)
      report.setCell(u"size", paperSizeText(size));
    report.newRow();
  }
}

void listReportDrawingModels(const ListReportCall& call) {
  if (call.modelType != kListDrawing) return;
  CsvReport& report = call.report;
  report.addColumn(u"fname", u"Drawing name");
  report.addColumn(u"fpath", u"Drawing path");
  report.addColumn(u"name", u"Model name");
  report.addColumn(u"path", u"Model path");

  // One scope: a failure ends the list, the rows written so far stay.
  toolkitScope([&] {
    const pfcDrawing_ptr drawing = pfcDrawing::cast(wfcGetObjectFromHandle(call.model));
    const std::u16string fileName = drawingFileNameText(call.modelName);
    const std::u16string drawingPath = modelPathText(*drawing->GetDescr());
    const pfcModels_ptr models = drawing->ListModels();
    // A null list is treated like an empty one and leaves the report without rows.
    if (!models) return;
    for (const pfcModel_ptr& model : *models) {
      report.setCell(u"fname", fileName);
      report.setCell(u"fpath", drawingPath);
      report.setCell(u"name", model->GetFileName());
      report.setCell(u"path", modelPathText(*model->GetDescr()));
      report.newRow();
    }
  });
}

}  // namespace zam
