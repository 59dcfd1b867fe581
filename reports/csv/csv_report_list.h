// CsvReportList: the process-wide list of the reports a run has opened. Report
// actions find theirs by name; the runner starts a new row in every report when the
// next model's window becomes active and writes and empties the list at the end.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "reports/csv/csv_report.h"
#include "toolkit/types.h"

namespace zam {

class CsvReportList {
 public:
  // Appends a new report of that name; names need not be unique.
  CsvReport& createReport(std::u16string_view name);
  // The last report of that name, or nullptr after logging "Report can't be found".
  // With the report's file-name column and a model, fills the row's "File name" cell
  // (starting a row first when the report wants one per model and the model changed).
  CsvReport* findReport(std::u16string_view name, ProMdl model);
  void newRowInAllReports();
  // Writes every report in list order, then empties the list.
  void writeAllReports();
  // Hands every report's completed rows to its file, in list order.
  void flushAllReports();

  const std::vector<std::unique_ptr<CsvReport>>& reports() const { return reports_; }
  // Empties the list without writing (tests, unloading).
  void clear() { reports_.clear(); }

 private:
  std::vector<std::unique_ptr<CsvReport>> reports_;
};

// The one list, created empty on first use.
CsvReportList& getOpenReports();

// What the runner calls: a new row in every open report; all written at the end.
void newRowInAllReports();
void writeAllReports();
// Writes a report of its own (a list report outside the list) and destroys it.
void writeAndReleaseReport(std::unique_ptr<CsvReport> report);

}  // namespace zam
