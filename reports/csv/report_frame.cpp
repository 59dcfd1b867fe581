/*
 * Turns the attributes of report actions into what a CsvReport takes: the report itself, looked up
 * in the shared list of open reports, column keys, cell texts and a checked file path.
 * openCSVReport uses the path check and the byte-order mark while it sets a report up; handlers of
 * later actions reach that report by name through findActionReport. Columns and cells are tied
 * together by the prefixed key, so both have to be built under the same log indent.
 */
#include "reports/csv/report_frame.h"

#include <algorithm>
#include <cstdio>

#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "reports/csv/csv_report_list.h"
#include "system/files.h"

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

std::u16string checkedReportPath(std::u16string_view templateText, std::u16string substituted) {
  // This return has to come first: for an empty text size() - 1 wraps round to npos, which equals
  // a failed separator search and would log a second, misleading error.
  if (substituted.empty()) return substituted;
  const size_t separator = substituted.find_last_of(u"/\\");
  // Leading quotes are skipped, so a template such as "/out/r.csv" written in quotes still counts
  // as starting at the root.
  const size_t start = templateText.find_first_not_of(u'"');
  const bool rootWritten =
      start != std::u16string_view::npos && (templateText[start] == u'/' || templateText[start] == u'\\');
  if (separator == substituted.size() - 1) {
    writeLogLine(format("The report path %s names no file once substituted: %s", templateText, substituted),
                 LOG_ERROR);
    return {};
  }
  // Position 0 means the only separator is the first character: "/r.csv" is refused unless the
  // template began with one, while "/out/r.csv" has its last separator at 4 and passes.
  if (separator == 0 && !rootWritten) {
    writeLogLine(format("The folder of the report path %s is empty once substituted: %s", templateText,
                        substituted),
                 LOG_ERROR);
    return {};
  }
  return substituted;
}

bool writeByteOrderMark(const std::string& path) {
  FILE* f = sys::openFile(path, "wb");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(kUtf8ByteOrderMark.data(), 1, kUtf8ByteOrderMark.size(), f) == kUtf8ByteOrderMark.size();
    // fclose stands on the left of && so that the file is closed even after a short write;
    // buffered bytes may also fail only at this point.
    ok = std::fclose(f) == 0 && ok;
  }
  if (!ok) writeLogLine(u"Failure while open report.", LOG_ERROR);
  return ok;
}

std::optional<std::u16string> nonEmptyCell(std::u16string text) {
  if (text.empty()) return std::nullopt;
  return text;
}

void addReportColumn(CsvReport& report, std::u16string_view keyText, std::u16string_view title,
                     const std::optional<std::u16string>& value) {
  // One key serves both calls; the column is added even without a value, which leaves its cell
  // unset.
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
    // "12a" gives 1, then 12, and stops at the letter; "-5" stops at once and gives 0. Capping at
    // each step keeps the next value * 10 + 9 far inside long long.
    value = std::min<long long>(value * 10 + (c - u'0'), 1 << 30);
  }
  return static_cast<int>(value);
}

}  // namespace zam
