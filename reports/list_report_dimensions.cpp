// The dimension list reports: a solid's dimensions, optionally only those named by the
// user.
#include <string>

#include "foundation/name_pattern.h"
#include "foundation/text.h"
#include "object/dimension.h"
#include "object/listener.h"
#include "object/solid.h"
#include "reports/list_report.h"
#include "system/codepage.h"

namespace zam {

// Fills a CSV report with one row per dimension of a part or assembly. Columns are declared first,
// then each dimension's cells are set and closed with newRow; the rows stay in the caller's
// report, which writeListReport writes out afterwards. The two text helpers supply the tolerance
// cell and the name test behind `onlyNamed`.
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

// The anchors make the whole name count: "d12" matches, "d12a" and "d" do not. Comparing with 1
// keeps any other answer of matchName from passing as a match.
bool isSystemDimensionName(std::u16string_view name) {
  // Case matters: "D12" is a name the user gave.
  return matchName(u"/^[dp][0-9]+$/", name) == 1;
}

// Other model types return before a column is declared, so their report gets neither columns nor
// rows.
void listReportDimensions(const ListReportCall& call) {
  if (call.modelType != kListPart && call.modelType != kListAssembly) return;
  CsvReport& report = call.report;
  report.addColumn(u"fname", u"File name");
  report.addColumn(u"fpath", u"File path");
  report.addColumn(u"name", u"Dimension Name");
  report.addColumn(u"id", u"Dimension ID");
  report.addColumn(u"value", u"Value");
  report.addColumn(u"toltype", u"Tolerance Type");

  // Only the exact text "true" turns the filter on; with any other value every dimension is
  // listed.
  const bool onlyNamed = getAttributeValue(call.action, u"onlyNamed") == u"true";
  toolkitScope([&] {
    const pfcSolid_ptr solid = pfcSolid::cast(wfcGetObjectFromHandle(call.model));
    const pfcModelItems_ptr dimensions = solid->ListItems(pfcITEM_DIMENSION);
    const pfcModelDescriptor_ptr descriptor = solid->GetDescr();
    const std::u16string fileName =
        std::u16string(call.modelName) + u"." + sys::asciiLower(descriptor->GetExtension());
    const std::u16string path = modelPathText(*descriptor);
    for (const pfcModelItem_ptr& item : *dimensions) {
      // Lives outside the inner scope because `return` there leaves only the lambda.
      bool skipped = false;
      // A dimension that cannot be read keeps the cells set so far and its row.
      toolkitScope([&] {
        const wfcWDimension_ptr dimension = wfcWDimension::cast(item);
        const std::u16string name = dimension->GetName().text();
        // Tested before the first setCell, so a skipped dimension leaves no cells behind for the
        // next row.
        if (onlyNamed && isSystemDimensionName(name)) {
          skipped = true;
          return;
        }
        report.setCell(u"fname", fileName);
        report.setCell(u"fpath", path);
        report.setCell(u"name", name);
        report.setCell(u"id", format("%d", dimension->GetId()));
        report.setCell(u"value", realText(dimension->GetNominalValue()));
        toolkitScope([&] { report.setCell(u"toltype", toleranceTypeText(dimension->GetTolerance().get())); });
      });
      if (!skipped) report.newRow();
    }
  });
}

}  // namespace zam
