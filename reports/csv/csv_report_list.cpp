/*
 * Keeps the reports of a run in one shared list, from creation to the final write. Actions create
 * a report, then find it again by name; a lookup that passes a model also fills that report's file
 * name cell. Flushing leaves the reports in the list, while the final write empties it.
 */
#include "reports/csv/csv_report_list.h"

#include <algorithm>

#include "foundation/messages/runlog.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// "name.ext", or "name<generic>.ext" for a family-table instance.
void fillFileNameCell(CsvReport& report, ProMdl model) {
  ProMdlName name{};
  ProMdlExtension extension{};
  if (ProMdlMdlnameGet(model, name) != PRO_TK_NO_ERROR) return;
  if (ProMdlExtensionGet(model, extension) != PRO_TK_NO_ERROR) return;
  const std::u16string n = name;
  const std::u16string e = extension;
  report.newRowOnModelChange(n, e);
  // Set first as the fallback, then replaced for an instance: M6 of generic BOLT goes from
  // "M6.prt" to "M6<BOLT>.prt".
  report.setCell(kFileNameKey, n + u"." + e);
  ProMdl generic = nullptr;
  ProMdlName genericName{};
  if (ProFaminstanceGenericGet(model, PRO_B_FALSE, &generic) == PRO_TK_NO_ERROR &&
      ProMdlMdlnameGet(generic, genericName) == PRO_TK_NO_ERROR)
    report.setCell(kFileNameKey, n + u"<" + std::u16string(genericName) + u">." + e);
}

}  // namespace

CsvReport& CsvReportList::createReport(std::u16string_view name) {
  // Each report has its own allocation, so the returned reference survives later additions, but
  // not writeAllReports.
  reports_.push_back(std::make_unique<CsvReport>(std::u16string(name)));
  return *reports_.back();
}

CsvReport* CsvReportList::findReport(std::u16string_view name, ProMdl model) {
  // Searches from the back, so the newest of several reports with the same name wins.
  const auto it = std::find_if(reports_.rbegin(), reports_.rend(),
                               [&](const auto& r) { return r->reportName() == name; });
  if (it == reports_.rend()) {
    writeLogLine(u"Report can't be found", LOG_ERROR);
    return nullptr;
  }
  CsvReport& report = **it;
  if (report.fileNameColumn && model) fillFileNameCell(report, model);
  return &report;
}

void CsvReportList::newRowInAllReports() {
  for (auto& report : reports_) report->newRow();
}

void CsvReportList::writeAllReports() {
  for (auto& report : reports_) report->writeReport();
  reports_.clear();
}

void CsvReportList::flushAllReports() {
  for (auto& report : reports_) report->flushRows();
}

CsvReportList& getOpenReports() {
  // Constructed on the first call and shared by all callers.
  static CsvReportList list;
  return list;
}

void newRowInAllReports() { getOpenReports().newRowInAllReports(); }
void writeAllReports() { getOpenReports().writeAllReports(); }

// Takes ownership: the report is destroyed on return, and null is ignored.
void writeAndReleaseReport(std::unique_ptr<CsvReport> report) {
  if (report) report->writeReport();
}

}  // namespace zam
