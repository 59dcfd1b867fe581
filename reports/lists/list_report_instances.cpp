// The instance list report: the generic and the instances of the model's family table,
// each with chosen parameters or family-table cells.
#include <string>
#include <vector>

#include "foundation/text/text.h"
#include "object/solid.h"
#include "reports/lists/list_report.h"
#include "reports/csv/report_frame.h"

namespace zam {

// Booleans are written as "1" and "0" here, while the parameter list writes "true" and "false". A
// note parameter falls to the default and gives the fixed text, not its id.
std::u16string paramValueText(const pfcParamValue& value) {
  switch (value.Getdiscr()) {
    case pfcPARAM_STRING: return value.GetStringValue();
    case pfcPARAM_INTEGER: return format("%d", value.GetIntValue());
    case pfcPARAM_DOUBLE: return realText(value.GetDoubleValue());
    case pfcPARAM_BOOLEAN: return value.GetBoolValue() ? u"1" : u"0";
    default: return u"not supported type";
  }
}

// Splits at commas and keeps what lies between them as it is, blanks and empty names included:
// "A,,B," gives "A", an empty name and "B", and "A, B" gives "A" and " B".
std::vector<std::u16string> listParameterNames(std::u16string_view paras) {
  std::vector<std::u16string> names;
  if (paras.empty()) return names;
  size_t start = 0;
  while (true) {
    const size_t comma = paras.find(u',', start);
    if (comma == std::u16string_view::npos) {
      // A comma at the end adds nothing.
      if (start < paras.size()) names.emplace_back(paras.substr(start));
      return names;
    }
    names.emplace_back(paras.substr(start, comma - start));
    // After a comma at the very end, start equals the length. The next find then reports no comma,
    // and the loop ends without another name.
    start = comma + 1;
  }
}

namespace {

// The column is added when a parameter or table column of that name turns up, so a name found
// nowhere gets no column. A null value still adds the column but sets no cell. The same name comes
// through here again for further rows.
void setValueColumn(CsvReport& report, const std::u16string& name, const pfcParamValue_ptr& value) {
  report.addColumn(name, name + u" VALUE");
  if (value) report.setCell(name, paramValueText(*value));
}

}  // namespace

void listReportInstances(const ListReportCall& call) {
  CsvReport& report = call.report;
  report.addColumn(u"fname", u"File name");
  report.addColumn(u"fpath", u"File path");
  report.addColumn(u"ext", u"Extension");
  report.addColumn(u"generic", u"Generic");
  const std::vector<std::u16string> names = listParameterNames(getAttributeValue(call.action, u"paras"));
  const bool generics = isSwitchOn(call.action, u"generics");
  const bool instances = isSwitchOn(call.action, u"instances");
  const bool modelRow = isSwitchOn(call.action, u"mwFamtab");

  // A failure outside one parameter of the generic ends the list; what is set stays.
  toolkitScope([&] {
    const pfcModel_ptr model = wfcGetObjectFromHandle(call.model);
    if (!model) return;
    const pfcModelDescriptor_ptr descriptor = model->GetDescr();
    const std::u16string extension = descriptor->GetExtension();
    const std::u16string path = modelPathText(*descriptor);
    auto setModelCells = [&] {
      report.setCell(u"fname", model->GetFileName());
      report.setCell(u"fpath", path);
      report.setCell(u"ext", extension);
    };

    // Other model types skip the family table and can only get the single row at the end.
    if (call.modelType == kListPart || call.modelType == kListAssembly) {
      const pfcSolid_ptr solid = pfcSolid::cast(model);
      const pfcFamilyTableRows_ptr rows = solid->ListRows();
      const pfcFamilyTableColumns_ptr columns = solid->ListColumns();
      // A part or assembly with no family table rows falls through to the single model row below,
      // as a drawing does.
      if (rows && !rows->empty()) {
        // The generic's own row leaves the "generic" column unset; only the instance rows fill it.
        if (generics) {
          setModelCells();
          for (const std::u16string& name : names) {
            // A parameter that cannot be read gets no cell; the next name follows.
            toolkitScope([&] {
              if (const pfcParameter_ptr parameter = solid->GetParam(name))
                setValueColumn(report, name, parameter->GetScaledValue());
            });
          }
          report.newRow();
        }
        if (instances) {
          // A table that gives no column list is read as one with no columns, so the instance rows
          // are still written, just without parameter cells.
          static const std::vector<pfcFamilyTableColumn_ptr> kNoColumns;
          const auto& tableColumns = columns ? *columns : kNoColumns;
          const std::u16string generic = model->GetFileName();
          for (const pfcFamilyTableRow_ptr& row : *rows) {
            report.setCell(u"fname", row->GetInstanceName().text() + u"." + extension);
            report.setCell(u"fpath", path);
            report.setCell(u"ext", extension);
            report.setCell(u"generic", generic);
            for (const std::u16string& name : names) {
              // Table symbols are compared in upper case, so "length" finds the column "LENGTH".
              // The report column keeps the spelling from the action, which lets the generic's
              // value and the instances' values share one column.
              const xstring upper = xstring(name).ToUpper();
              for (const pfcFamilyTableColumn_ptr& column : tableColumns)
                if (column->GetSymbol().ToUpper() == upper) setValueColumn(report, name, solid->GetCell(column, row));
            }
            report.newRow();
          }
        }
        // A model with a family table never gets the single model row, even when both the generics
        // and the instances switch are off.
        return;
      }
    }
    if (modelRow) {
      setModelCells();
      report.newRow();
    }
  });
}

}  // namespace zam
