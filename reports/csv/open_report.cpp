// openCSVReport: creates a report under a name, settles its file, charset, separator
// and mode, prepares the file and puts the report into the list of open reports.
#include "engine/frame/action_frame.h"

#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "reports/csv/csv_report_list.h"
#include "reports/csv/report_frame.h"
#include "system/files.h"


namespace zam {

namespace {

constexpr size_t kReportPathCapacity = 260;

std::u16string reportPathOf(const XmlElement* action, ProMdl model) {
  const std::u16string& file = getAttributeValue(action, u"file");
  std::u16string path;
  substitutePath(path, kReportPathCapacity, file, model, u"reports");
  return checkedReportPath(file, std::move(path));
}

// Overwrite mode: the old file goes; a UTF-8 report starts with a byte-order mark.
void startNewFile(CsvReport& report) {
  const std::string path = reportFileSystemPath(report.filePath());
  if (sys::fileExists(path) && !sys::removeFile(path))
    writeLogLine(u"Access denied, can't override file", LOG_ERROR);
  if (report.utf8Charset && !writeByteOrderMark(path)) report.writeOpenFailureCause();
}

}  // namespace

int openCSVReport(ActionContext& c) {
  XmlElement* const action = c.action;
  const ProMdl mdl = c.model;

  CsvReport& report = getOpenReports().createReport(getAttributeValue(action, u"name"));
  report.setReportFile(reportPathOf(action, mdl));
  report.winUnix = isSwitchOn(action, u"winUnix");
  report.utf8Charset = isSwitchOn(action, u"charsetUTF");
  report.semicolonSeparator = getAttributeValue(action, u"sep") == u"sem";
  report.fileNameColumn = isSwitchOn(action, u"fnfirst");
  report.decimalComma = isSwitchOn(action, u"changecomma");
  report.overwriteFile = isSwitchOn(action, u"overwrite");

  writeLogIndented(report.filePath(), LOG_INFO, 1);
  writeLogIndented(report.overwriteFile ? u"Mode: override" : u"Mode: append", LOG_INFO, 1);

  // Creates a missing file; an existing one keeps its content.
  if (report.openReportStream()) report.closeReportStream();

  if (report.overwriteFile) {
    startNewFile(report);
  } else {
    // The whole side file is read before the first addColumn, which rewrites it.
    bool opened = false;
    const auto columns = readHeaderSideFile(report.filePath(), report.utf8Charset, &opened);
    for (const auto& [key, title] : columns) report.addColumn(key, title);
    // Without a side file the report starts its columns afresh: the header line is
    // written with the rows, after what the file already holds.
    if (!opened) report.overwriteFile = true;
  }
  if (report.fileNameColumn) report.addColumn(kFileNameKey, kFileNameKey);
  if (getAttribute(action, u"newRowAtNewModel"))
    report.rowPerModel = isSwitchOn(action, u"newRowAtNewModel");
  report.openWhenWritten = isSwitchOn(action, u"openAfterCreation");
  return 0;
}

}  // namespace zam
