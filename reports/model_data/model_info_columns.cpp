/*
 * Adds the columns that identify a model and its file: names, version, folder, size, date and the
 * modified flag. reportModelInfoColumns asks for the model's origin once, takes folder and version
 * from it and passes the same path to the size and date helpers, so these columns agree with each
 * other. The small cell functions each build one value and return nullopt when the host gives no
 * answer. The two file helpers take a plain path instead and report failure as -1 or as an empty
 * text.
 */
#include "reports/model_data/model_info_columns.h"

#include <sys/stat.h>

#include <ctime>
#include <limits>
#include <optional>

#include "foundation/text/text.h"
#include "reports/csv/report_frame.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

using Cell = std::optional<std::u16string>;

// The top generic of a family-table instance, else nullptr.
ProMdl topGeneric(ProMdl model) {
  ProMdl generic = nullptr;
  if (ProFaminstanceGenericGet(model, PRO_B_FALSE, &generic) != PRO_TK_NO_ERROR) return nullptr;
  return generic;
}

// An instance shows its generic in angle brackets, as in "BOLT_M8<BOLT>". Without a readable
// generic the plain name is used, so this cell has a value in either case.
Cell modelNameCell(ProMdl model, const std::u16string& modelName) {
  ProName genericName{};
  if (ProMdl generic = topGeneric(model); generic && ProMdlNameGet(generic, genericName) == PRO_TK_NO_ERROR)
    return modelName + u"<" + std::u16string(genericName) + u">";
  return modelName;
}

// Starts with the model's own extension, as in "BOLT_M8.prt", and replaces it for an instance by
// "BOLT_M8<BOLT>.prt", where the extension is that of the generic. The cell stays without a value
// only if both attempts fail.
Cell fileNameCell(ProMdl model, const std::u16string& modelName) {
  ProMdlExtension extension{};
  Cell cell;
  if (ProMdlExtensionGet(model, extension) == PRO_TK_NO_ERROR)
    cell = modelName + u"." + std::u16string(extension);
  ProMdlName genericName{};
  ProMdlExtension genericExtension{};
  if (ProMdl generic = topGeneric(model);
      generic && ProMdlMdlnameGet(generic, genericName) == PRO_TK_NO_ERROR &&
      ProMdlExtensionGet(generic, genericExtension) == PRO_TK_NO_ERROR)
    cell = modelName + u"<" + std::u16string(genericName) + u">." + std::u16string(genericExtension);
  return cell;
}

Cell commonNameCell(ProMdl model) {
  ProCharW* name = nullptr;
  if (ProMdlCommonnameGet(model, &name, nullptr) != PRO_TK_NO_ERROR || !name) return std::nullopt;
  std::u16string text = name;
  // The host allocates the string, so it is released here, after its text has been copied.
  ProWstringFree(name);
  return text;
}

// Keeps three answers apart: true, false and no value when the check itself fails.
Cell modifiedCell(ProMdl model) {
  ProBoolean modified = PRO_B_FALSE;
  if (ProMdlModificationVerify(model, &modified) != PRO_TK_NO_ERROR) return std::nullopt;
  return modified == PRO_B_TRUE ? u"true" : u"false";
}

}  // namespace

// Returns the size in bytes, or -1 when the file cannot be opened or examined or is not a regular
// file. A size beyond the int32_t range is capped, so a 3 GB file gives 2147483647 instead of a
// wrapped negative number.
int32_t getFileSize(const std::u16string& path) {
  FILE* f = sys::openFile(reportFileSystemPath(path), "rb");
  if (!f) return -1;
  struct stat st {};
  const int result = ::fstat(fileno(f), &st);
  // Closed before the result is judged, so the early returns below leave no file open.
  std::fclose(f);
  if (result != 0 || !S_ISREG(st.st_mode)) return -1;
  if (st.st_size > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(st.st_size);
}

// Gives the local time without leading zeros: 5 March 2024, 09:07 becomes "5.3.2024 9:7". An empty
// text means the file or its time could not be read.
std::u16string getFileDateText(const std::u16string& path) {
  const std::string narrow = reportFileSystemPath(path);
  if (!sys::fileExists(narrow)) return {};
  const auto seconds = sys::fileTime(narrow);
  if (!seconds) return {};
  const std::time_t t = static_cast<std::time_t>(*seconds);
  std::tm local{};
  if (!::localtime_r(&t, &local)) return {};
  return format("%d.%d.%d %d:%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                local.tm_hour, local.tm_min);
}

void reportModelInfoColumns(const XmlElement* action, ProMdl model, const std::u16string& modelName,
                            const std::u16string& modelType, CsvReport& report) {
  ProPath originBuffer{};
  const std::u16string origin =
      ProMdlOriginGet(model, originBuffer) == PRO_TK_NO_ERROR ? originBuffer : u"";
  ProPath folder{};
  int version = 0;
  // Decides whether version and folder hold anything: without a successful parse the version
  // column gets no value and the path column an empty text.
  const bool parsed = ProFileMdlnameParse(origin.c_str(), folder, nullptr, nullptr, &version) ==
                      PRO_TK_NO_ERROR;

  if (isSwitchOn(action, u"mdlname"))
    addReportColumn(report, u"mdlname", u"Model name", modelNameCell(model, modelName));
  if (isSwitchOn(action, u"mdlnameGen"))
    addReportColumn(report, u"mdlnameGen", u"Model name without generic",
                    modelName + u"." + modelType);
  if (isSwitchOn(action, u"fileversion"))
    addReportColumn(report, u"fileversion", u"File version",
                    parsed ? Cell(format("%d", version)) : std::nullopt);
  if (isSwitchOn(action, u"commonname"))
    addReportColumn(report, u"commonname", u"Common name", commonNameCell(model));
  if (isSwitchOn(action, u"filename"))
    addReportColumn(report, u"filename", u"File name", fileNameCell(model, modelName));
  if (isSwitchOn(action, u"path"))
    addReportColumn(report, u"path", u"Path", parsed ? std::u16string(folder) : u"");
  if (isSwitchOn(action, u"filesize")) {
    const int32_t size = getFileSize(origin);
    // Whole kilobytes, rounded down: 2047 bytes give "1 kB" and 1023 bytes "0 kB". The -1 of a
    // failed query is caught before the division.
    addReportColumn(report, u"filesize", u"File size",
                    size == -1 ? std::nullopt : Cell(format("%d kB", size / 1024)));
  }
  if (isSwitchOn(action, u"filedatum"))
    addReportColumn(report, u"filedatum", u"File datum", getFileDateText(origin));
  if (isSwitchOn(action, u"modified"))
    addReportColumn(report, u"modified", u"Is modified", modifiedCell(model));
}

}  // namespace zam
