// What every report action shares: its report found by the `reporter` attribute,
// column keys behind the run log's group prefix, switches that are on only when
// their attribute is exactly "true".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/frame/action_frame.h"
#include "foundation/readers/xml_reader.h"
#include "reports/csv/csv_report.h"
#include "toolkit/types.h"

namespace zam {

// A report type's handler: the frame hands it the report its action fills.
using ReportHandler = int (*)(ActionContext& context, CsvReport& report);

// The run log's group prefix followed by the key text: the same action fills other
// columns inside action groups than outside them.
std::u16string columnKey(std::u16string_view keyText);
// The attribute exists and is exactly "true".
bool isSwitchOn(const XmlElement* action, std::u16string_view name);
// The report that the action's `reporter` names (the file-name cell filled for the
// model); nullptr after "Report can't be found".
CsvReport* findActionReport(const XmlElement* action, ProMdl model);
// The last step of a report type's frame (its ZAM_REPORT_ACTION row): the handler gets
// the report the action names. Without one the action is done and the handler is not
// called; "Report can't be found" has said why.
template <ReportHandler handler>
int withActionReport(ActionContext& context) {
  CsvReport* report = findActionReport(context.action, context.model);
  return report ? handler(context, *report) : kActionDone;
}
// Starts a UTF-8 report file new: a file that holds only the byte-order mark. A file
// that cannot be written is "Failure while open report." and answers false.
bool writeByteOrderMark(const std::string& path);
// The report file substituted from `templateText`, or the empty path (a report without a
// file) after an error line when it names no file of its own: a path that ends with a
// separator (its name came out empty), or one in the file-system root although the
// template began with a folder text that came out empty ("%DIR%/r.csv").
std::u16string checkedReportPath(std::u16string_view templateText, std::u16string substituted);
// Adds the column behind the group prefix, then its cell when there is a value.
void addReportColumn(CsvReport& report, std::u16string_view keyText, std::u16string_view title,
                     const std::optional<std::u16string>& value);
// The text as a cell value; an empty text is no value.
std::optional<std::u16string> nonEmptyCell(std::u16string text);
// The whole number as decimal digits, the cell text of counts.
std::u16string decimalText(int value);
// The leading decimal digits of an attribute; a text without them counts as 0 (capped
// at 2^30, so a long run of digits never overflows).
int leadingNumber(std::u16string_view text);

}  // namespace zam
