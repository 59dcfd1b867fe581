// The dimension list reports: a solid's dimensions, optionally only those named by the
// user, and the dimensions a drawing shows of each of its models.
#include <cmath>
#include <string>

#include "foundation/text/name_pattern.h"
#include "foundation/text/text.h"
#include "object/annotation.h"
#include "object/dimension.h"
#include "object/listener.h"
#include "object/solid.h"
#include "reports/lists/list_report.h"
#include "system/codepage.h"

namespace zam {

// A null tolerance and a type outside the five cases both come out as the text "NULL", so a
// dimension without a tolerance still fills its cell. Both dimension reports use these words.
std::u16string toleranceTypeText(const pfcDimTolerance* tolerance) {
  if (!tolerance) return u"NULL";
  switch (tolerance->GetType()) {
    case pfcDIMTOL_LIMITS: return u"LIMITS";
    case pfcDIMTOL_PLUS_MINUS: return u"PLUS/MINUS";
    case pfcDIMTOL_SYMMETRIC: return u"SYMMETRIC";
    case pfcDIMTOL_SYMMETRIC_SUPERSCRIPT: return u"SYMMETRIC_SUPERSCRIPT";
    case pfcDIMTOL_ISODIN: return u"DIN/ISO";
  }
  return u"NULL";
}

// The pattern covers the whole name: one lower-case d or p, then at least one digit. "d12" and
// "p3" match; "d", "d12a" and "width" do not, so they count as names given by the user.
bool isSystemDimensionName(std::u16string_view name) {
  // Case matters: "D12" is a name the user gave.
  return matchName(u"/^[dp][0-9]+$/", name) == 1;
}

void listReportDimensions(const ListReportCall& call) {
  if (call.modelType != kListPart && call.modelType != kListAssembly) return;
  CsvReport& report = call.report;
  report.addColumn(u"fname", u"File name");
  report.addColumn(u"fpath", u"File path");
  report.addColumn(u"name", u"Dimension Name");
  report.addColumn(u"id", u"Dimension ID");
  report.addColumn(u"value", u"Value");
  report.addColumn(u"toltype", u"Tolerance Type");

  // Only the exact text "true" turns the filter on. With any other value each dimension gets a
  // row.
  const bool onlyNamed = getAttributeValue(call.action, u"onlyNamed") == u"true";
  // The columns are declared before this scope, so a model that cannot be reached or listed still
  // leaves a report with its headings and no rows.
  toolkitScope([&] {
    const pfcSolid_ptr solid = pfcSolid::cast(wfcGetObjectFromHandle(call.model));
    const pfcModelItems_ptr dimensions = solid->ListItems(pfcITEM_DIMENSION);
    const pfcModelDescriptor_ptr descriptor = solid->GetDescr();
    // The extension is put in lower case while the model name keeps its own case: "BRACKET" with
    // "PRT" gives "BRACKET.prt".
    const std::u16string fileName =
        std::u16string(call.modelName) + u"." + sys::asciiLower(descriptor->GetExtension());
    const std::u16string path = modelPathText(*descriptor);
    for (const pfcModelItem_ptr& item : *dimensions) {
      // The flag lives outside the inner scope because the return in there leaves only the lambda.
      // Without it a filtered dimension would still reach newRow and add an empty line.
      bool skipped = false;
      // A dimension that cannot be read keeps the cells set so far and its row.
      toolkitScope([&] {
        const wfcWDimension_ptr dimension = wfcWDimension::cast(item);
        const std::u16string name = dimension->GetName().text();
        // This test has to come before the first setCell. A skipped dimension writes no row, so
        // cells set for it would turn up in the next one.
        if (onlyNamed && isSystemDimensionName(name)) {
          skipped = true;
          return;
        }
        report.setCell(u"fname", fileName);
        report.setCell(u"fpath", path);
        report.setCell(u"name", name);
        report.setCell(u"id", format("%d", dimension->GetId()));
        report.setCell(u"value", realText(dimension->GetNominalValue()));
        // The tolerance is read last and in a scope of its own, so a failure here costs this one
        // cell and not the value or the id.
        toolkitScope([&] { report.setCell(u"toltype", toleranceTypeText(dimension->GetTolerance().get())); });
      });
      if (!skipped) report.newRow();
    }
  });
}

// Scales, rounds to a whole number and scales back: 2.34567 becomes 23456.7, then 23457, then
// 2.3457. Halves go away from zero, as std::round does.
double roundedToFourDecimals(double value) { return std::round(value * 10000.0) / 10000.0; }

void listReportShownDimensions(const ListReportCall& call) {
  if (call.modelType != kListDrawing) return;
  CsvReport& report = call.report;
  report.addColumn(u"fname", u"File name");
  report.addColumn(u"fpath", u"File path");
  report.addColumn(u"name", u"Model name");
  report.addColumn(u"path", u"Model path");
  report.addColumn(u"id", u"Dimension id");
  report.addColumn(u"dimname", u"Dimension name");
  report.addColumn(u"isassoc", u"Dimension is associative");
  report.addColumn(u"isref", u"Dimension is reference");
  report.addColumn(u"isreldrv", u"Dimension is relation driven");
  report.addColumn(u"value", u"Dimension value");
  report.addColumn(u"value_intrprt", u"Dimension value interpreted");
  report.addColumn(u"toltype", u"Dimension tolerance");
  report.addColumn(u"text", u"Dimension text");

  const std::u16string fileName = drawingFileNameText(call.modelName);
  // A flag that is off is written as "-", which keeps it apart from one that could not be read:
  // that cell is not set at all.
  auto mark = [](bool on) { return std::u16string(on ? u"X" : u"-"); };
  // Any failure outside the cells ends the report; the rows written so far stay.
  toolkitScope([&] {
    const pfcDrawing_ptr drawing = pfcDrawing::cast(wfcGetObjectFromHandle(call.model));
    const std::u16string drawingPath = modelPathText(*drawing->GetDescr());
    const pfcModels_ptr models = drawing->ListModels();
    for (const pfcModel_ptr& model : *models) {
      // The cast and both listings below stand outside the cell scopes, so a failure with one
      // model also drops the models after it.
      const pfcSolid_ptr solid = pfcSolid::cast(model);
      const pfcModelItems_ptr shown = drawing->CollectShownDimensions(solid);
      const pfcModelItems_ptr references = drawing->CollectShownRefDimensions(solid);
      // The reference dimensions go in front of the ordinary ones in the same list. With two
      // references and three ordinary dimensions, the model's first two rows are the references.
      shown->insert(shown->begin(), references->begin(), references->end());
      const std::u16string modelFile = solid->GetFileName();
      const std::u16string modelPath = modelPathText(*solid->GetDescr());
      for (const pfcModelItem_ptr& item : *shown) {
        report.setCell(u"fname", fileName);
        report.setCell(u"fpath", drawingPath);
        report.setCell(u"name", modelFile);
        report.setCell(u"path", modelPath);
        // The cells up to the id are set without scopes of their own. From here on each cell has
        // one, so a dimension lacking one property still shows the others.
        report.setCell(u"id", format("%d", item->GetId()));
        // A reference dimension answers what an ordinary one does where this host can
        // tell: its associativity, its reference flag ("X") and its tolerance.
        toolkitScope([&] { report.setCell(u"dimname", item->GetName().text()); });
        toolkitScope(
            [&] { report.setCell(u"isassoc", mark(wfcAnnotation::cast(item)->IsAssociative(drawing))); });
        toolkitScope([&] { report.setCell(u"isref", mark(pfcDimension::cast(item)->IsReference())); });
        toolkitScope(
            [&] { report.setCell(u"isreldrv", mark(wfcWDimension::cast(item)->GetIsRelationDriven())); });
        // The value is read separately for this column and the next: here as the host gives it,
        // there rounded to four decimals. Either cell can fail without the other.
        toolkitScope([&] { report.setCell(u"value", realText(wfcWDimension::cast(item)->GetDimValue())); });
        toolkitScope([&] {
          report.setCell(u"value_intrprt", realText(roundedToFourDecimals(wfcWDimension::cast(item)->GetDimValue())));
        });
        toolkitScope([&] {
          report.setCell(u"toltype", toleranceTypeText(pfcDimension::cast(item)->GetTolerance().get()));
        });
        toolkitScope([&] { report.setCell(u"text", joinTextLines(wfcWDimension::cast(item)->GetTexts())); });
        // Reached even when each scoped read above has failed; the row then holds the file cells
        // and the id.
        report.newRow();
      }
    }
  });
}

}  // namespace zam
