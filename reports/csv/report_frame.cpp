#include "reports/csv/report_frame.h"

#include <algorithm>

#include "foundation/messages/runlog.h"
#include "reports/csv/csv_report_list.h"

namespace zam {

std::u16string columnKey(std::u16string_view keyText) {
  return getIndent() + std::u16string(keyText);
}

bool isSwitchOn(const XmlElement* action, std::u16string_view name) {
  const XmlAttribute* attribute = getAttribute(action, name);
  return attribute && attribute->value == u"true";
}

CsvReport* findActionReport(const XmlElement* action, ProMdl model) {
  return getOpenReports().findReport(getAttributeValue(action, u"reporter"), model);
}

void addReportColumn(CsvReport& report, std::u16string_view keyText, std::u16string_view title,
                     const std::optional<std::u16string>& value) {
  const std::u16string key = columnKey(keyText);
  report.addColumn(key, title);
  if (value) report.setCell(key, *value);
}

std::u16string decimalText(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

int leadingNumber(std::u16string_view text) {
  long long value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    value = std::min<long long>(value * 10 + (c - u'0'), 1 << 30);
  }
  return static_cast<int>(value);
}

}  // namespace zam
