// writeListReport: one list report about the current model, written within the action
// by a report of its own.
#include "reports/lists/list_report.h"

#include <array>

#include "engine/frame/action_frame.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "reports/csv/report_frame.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr size_t kReportPathCapacity = 260;

constexpr std::array<ListReportKind, 10> kKinds{{
    {u"7", u"Instances", listReportInstances},
    {u"8", u"Sheet formats / sizes", listReportSheetFormats},
    {u"9", u"Parameters", listReportParameters},
    {u"10", u"All Annotations / Notes", listReportDrawingNotes},
    {u"11", u"All models", listReportDrawingModels},
    {u"14", u"All Annotations / Notes", listReportModelNotes},
    {u"15", u"All shown Model Dimensions", listReportShownDimensions},
    {u"16", u"Layers", listReportLayers},
    {u"17", u"Dimensions", listReportDimensions},
    {u"18", u"Dependencies", listReportDependencies},
}};

// Whether the report file holds anything. One that cannot be read counts as holding
// something, so that nothing replaces it.
bool holdsContent(const std::string& path) {
  if (!sys::fileExists(path)) return false;
  FILE* f = sys::openFile(path, "rb");
  if (!f) return true;
  const bool any = std::fgetc(f) != EOF;
  std::fclose(f);
  return any;
}

// Restores the side file's columns; false when there is no side file. A line without
// the marker is kept as a column whose title is its key, and said so.
bool restoreColumns(CsvReport& report) {
  bool opened = false;
  std::vector<std::u16string> unmarked;
  // The whole side file is read before the first addColumn, which rewrites it.
  const auto columns = readHeaderSideFile(report.filePath(), report.utf8Charset, &opened, &unmarked);
  for (const auto& line : unmarked)
    writeLogLine(u"Header file line without '|||||' taken as column key and title: " + line,
                 LOG_WARNING);
  for (const auto& [key, title] : columns) report.addColumn(key, title);
  return opened;
}

}  // namespace

std::span<const ListReportKind> listReportKinds() {
  return kKinds;
}

bool configureListReport(CsvReport& report, const XmlElement* action, ProMdl model) {
  std::u16string path;
  substitutePath(path, kReportPathCapacity, getAttributeValue(action, u"file"), model, u"reports");
  report.setReportFile(checkedReportPath(getAttributeValue(action, u"file"), std::move(path)));
  report.winUnix = isSwitchOn(action, u"winUnix");
  report.utf8Charset = isSwitchOn(action, u"charsetUTF");
  report.overwriteFile = isSwitchOn(action, u"overwrite");
  report.semicolonSeparator = getAttributeValue(action, u"sep") == u"sem";
  report.decimalComma = isSwitchOn(action, u"autochangenum");
  report.fileNameColumn = false;
  // Opening the file with its program waits until the rows are written.
  report.openWhenWritten = isSwitchOn(action, u"openAfterCreation");

  writeLogIndented(report.filePath(), LOG_INFO, 1);
  writeLogIndented(report.overwriteFile ? u"Mode: override" : u"Mode: append", LOG_INFO, 1);

  const std::string file = reportFileSystemPath(report.filePath());
  // An empty path or a folder would put the header side file beside the folder or into
  // the working directory under the name "header".
  if (report.filePath().empty() || sys::isDirectory(file)) {
    writeLogLine(u"Failure while open report.", LOG_ERROR);
    return false;
  }
  const bool hadContent = holdsContent(file);

  // Creates a missing file; an existing one keeps its content.
  if (report.openReportStream()) report.closeReportStream();

  if (!report.overwriteFile) {
    // Without a side file, or without a report to append to, the header line is written
    // with the rows. What the file holds stays: it is what the user asked to append to.
    if (!restoreColumns(report) || !hadContent) {
      report.overwriteFile = true;
      if (!hadContent && report.utf8Charset) writeByteOrderMark(file);
    }
    return true;
  }
  if (sys::fileExists(file) && !sys::removeFile(file))
    writeLogLine(u"Access denied, can't override file", LOG_ERROR);
  if (report.utf8Charset) writeByteOrderMark(file);
  return true;
}

int writeListReport(ActionContext& c) {
  // Without a model there is nothing to list: no file is touched.
  if (!c.model) return kActionDone;
  countExecutedAction();
  CsvReport report(u"writeListReport");
  if (!configureListReport(report, c.action, c.model)) return kActionDone;

  const XmlText sel = c.attribute(u"sel");
  ProMdlType type{};
  const int typeCode = ProMdlTypeGet(c.model, &type) == PRO_TK_NO_ERROR ? static_cast<int>(type) : 0;
  if (sel == u"12") {
    writeLogLine(u"This type of report is deprecated. Please use ZQ Version 5.7.", LOG_ERROR);
  } else if (sel != u"13") {
    const ListReportKind* kind = nullptr;
    for (const ListReportKind& k : listReportKinds())
      if (k.sel == sel) kind = &k;
    if (kind) {
      writeLogIndented(kind->title, LOG_INFO, 1);
      if (kind->run) kind->run(ListReportCall{c.action, c.model, c.modelName, typeCode, report});
    } else {
      writeLogLine(u"Unknown list report kind '" + std::u16string(sel) + u"': the report gets no rows",
                   LOG_WARNING);
    }
  }
  // The first writes the header line (overwrite mode) and the rows; the second brings
  // an appended file's first line into line and opens the file when asked.
  report.flushRows();
  report.writeReport();
  return kActionDone;
}

std::u16string joinTextLines(const xstringsequence& lines) {
  std::u16string joined;
  for (const xstring& line : lines) joined += line.text();
  return joined;
}

std::u16string realText(double value) { return format("%f", value); }

std::u16string modelPathText(const pfcModelDescriptor& descriptor) {
  const std::u16string device = descriptor.GetDevice();
  if (device.empty()) return descriptor.GetPath();
  return device + u":" + descriptor.GetPath();
}

std::u16string drawingFileNameText(std::u16string_view modelName) {
  return std::u16string(modelName) + u".drw";
}

}  // namespace zam
