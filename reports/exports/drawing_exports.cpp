/*
 * Writes drawings as DXF or DWG files and models as viewer files through the host's export calls.
 * Both drawing formats share runDrawingExport, which builds folder and name, allocates the export
 * data and then works inside a DrawingExportState, because the host writes into its working
 * directory. That guard changes directory and surface setting and restores them, with the current
 * sheet, before the data is freed. The viewer export hands its folder to the host directly and
 * needs no such guard. Problems are logged, and the actions still answer kActionDone.
 */
#include "reports/exports/drawing_exports.h"

#include <algorithm>
#include <cstdio>

#include "engine/frame/action_frame.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "reports/exports/export_frame.h"
#include "reports/exports/image_exports.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// DXF and DWG differ in the type code, the extension and a few lines.
struct DrawingFormat {
  Pro2dExportType type;
  std::u16string_view extension;  // with its dot
  // Read only in the sheet-by-sheet run; an export of one file logs its name for both formats.
  bool logsSheetNames;
  // Used only for the export of one file; the sheet loop passes its own fixed text.
  std::u16string_view singleFailure;
};

constexpr DrawingFormat kDxf{PRO_2D_EXPORT_DXF, u".dxf", false, u"Export failure"};
// The DWG export of one file has always written its failure without the space; run logs
// are read by scripts that look for it.
constexpr DrawingFormat kDwg{PRO_2D_EXPORT_DWG, u".dwg", true, u"Exportfailure"};

constexpr size_t kExportNameChars = 32;
// Three characters fewer than for one file, room for the suffix: 29 plus "_99" makes 32.
constexpr size_t kSheetExportNameChars = 29;
constexpr size_t kPathBuffer = kExportPathChars + 1;

// Option "2" also lands on the current sheet, which the sheet loop relies on: it makes each sheet
// current and then exports just that one. An absent or unknown option exports the sheet that is
// current already.
Pro2dExportSheetOption sheetOptionOf(const std::u16string& value) {
  return value == u"0" ? PRO_2D_EXPORT_ALL_SHEETS : PRO_2D_EXPORT_CURRENT_SHEET;
}

// One file: the existence test on `path`, then the export of `name` into the working
// directory.
void exportDrawingFile(const DrawingFormat& f, ActionContext& c, Pro2dExportdata data,
                       const std::u16string& path, const std::u16string& name,
                       std::u16string_view failure) {
  if (keepsExistingFile(c.action, path, OverwriteRule::kOnlyWhenTrue)) return;
  // Only the bare name goes to the host, so the file lands in the directory that enter() has
  // changed to; `path` must name that same folder for the existence test to mean anything.
  if (Pro2dExport(f.type, name.c_str(), c.model, data) == PRO_TK_NO_ERROR)
    writeLogIndented(u"Exported", LOG_INFO, 1);
  else
    writeLogLine(failure, LOG_ERROR);
}

// The working directory, the current sheet and skip_small_surfaces as they were before
// the export, put back however it ends.
class DrawingExportState {
 public:
  DrawingExportState() = default;
  // Each step is undone only if its flag says it was done, so an enter() that stopped halfway
  // restores no more than it changed.
  ~DrawingExportState() {
    if (sheetKept_) ProDrawingCurrentSheetSet(reinterpret_cast<ProDrawing>(model_), sheet_);
    if (surfacesSet_) restoreSmallSurfaces(surfaces_);
    if (directoryChanged_ && ProDirectoryChange(directory_) != PRO_TK_NO_ERROR)
      writeLogLine(format("The working directory %s could not be set back", directory_), LOG_ERROR);
  }
  DrawingExportState(const DrawingExportState&) = delete;
  DrawingExportState& operator=(const DrawingExportState&) = delete;

  bool enter(const std::u16string& folder) {
    // Without the directory it came from, the export could not put it back.
    if (ProDirectoryCurrentGet(directory_) != PRO_TK_NO_ERROR) {
      writeLogLine(u"The working directory could not be read", LOG_ERROR);
      return false;
    }
    ProPath target{};
    const std::u16string cut = cutText(folder, kExportPathChars);
    // The target starts zero-filled and the text is cut to 259 characters, so the copy leaves a
    // terminator behind it.
    std::copy(cut.begin(), cut.end(), target);
    // The host writes into its working directory: a folder it cannot change to would
    // send the files wherever the session happens to be.
    if (ProDirectoryChange(target) != PRO_TK_NO_ERROR) {
      writeLogLine(format("The folder %s cannot be used for the export", folder), LOG_ERROR);
      return false;
    }
    // Set only after the change succeeded; the settings below are touched last, so a refused
    // folder leaves them as they were.
    directoryChanged_ = true;
    surfaces_ = showSmallSurfaces(false);
    surfacesSet_ = true;
    return true;
  }

  // Must run before the sheet loop makes another sheet current, or the sheet put back would be the
  // wrong one. If the sheet cannot be read, sheetKept_ stays false and the destructor leaves the
  // sheet alone.
  void keepSheet(ProMdl model) {
    model_ = model;
    sheetKept_ = ProDrawingCurrentSheetGet(reinterpret_cast<ProDrawing>(model), &sheet_) ==
                 PRO_TK_NO_ERROR;
  }

 private:
  ProPath directory_{};
  bool directoryChanged_ = false;
  SkippedSurfaces surfaces_;
  bool surfacesSet_ = false;
  ProMdl model_ = nullptr;
  int sheet_ = 0;
  bool sheetKept_ = false;
};

// Folder and name are settled before anything is allocated, so the early returns have nothing to
// release. From the allocation on, the paths all run down to the one Pro2dExportdataFree at the
// end.
int runDrawingExport(const DrawingFormat& f, ActionContext& c) {
  if (!c.model) return kActionDone;
  auto substitutedFolder = substituteExportFolder(exportFolderText(c.action), c.model);
  if (!substitutedFolder) return kActionDone;
  // back() needs a non-empty text, which substituteExportFolder guarantees by answering nullopt
  // for an empty result.
  if (substitutedFolder->back() != u'/') *substitutedFolder += u'/';
  const std::u16string file = drawingFileName(c.attribute(u"file"), f.extension);
  std::u16string substitutedName;
  // The extension was appended before the substitution, so a name that came out empty reads
  // ".dxf": 4 characters, not more than the extension, and refused.
  if (substituteFileName(substitutedName, kPathBuffer, file, c.model) != 0 ||
      substitutedName.size() <= f.extension.size() || substitutedName == kSubstitutionFailure) {
    writeLogLine(format("The export name %s could not be built", file), LOG_ERROR);
    return kActionDone;
  }

  Pro2dExportdata data = nullptr;
  if (Pro2dExportdataAlloc(&data) != PRO_TK_NO_ERROR) {
    writeLogLine(u"The export data could not be allocated", LOG_ERROR);
    return kActionDone;
  }
  const std::u16string option(c.attribute(u"sheetoption"));
  const bool perSheet = option == u"2";
  Pro2dExportdataSheetoptionSet(data, sheetOptionOf(option));
  std::u16string name = drawingExportName(substitutedName, kExportNameChars);
  {
    // The inner block ends the guard's life before the data is freed; a failed enter() simply
    // falls through to that same end.
    DrawingExportState state;
    if (state.enter(*substitutedFolder)) {
      if (perSheet) {
        state.keepSheet(c.model);
        int sheets = 0;
        if (ProDrawingSheetsCount(reinterpret_cast<ProDrawing>(c.model), &sheets) == PRO_TK_NO_ERROR) {
          name = cutText(name, kSheetExportNameChars);
          for (int n = 1; n <= sheets; ++n) {
            // Sheets count from 1. One that cannot be made current is skipped, since the export
            // would otherwise write the previous sheet under this number.
            if (ProDrawingCurrentSheetSet(reinterpret_cast<ProDrawing>(c.model), n) != PRO_TK_NO_ERROR)
              continue;
            const std::u16string sheetName = format("%s_%d", name, n);
            if (f.logsSheetNames) writeLogIndented(sheetName, LOG_INFO, 1);
            // With the name "plan", sheet 2 of a DXF export in "/out/" is tested as
            // "/out/plan_2.dxf" and exported as "plan_2".
            exportDrawingFile(f, c, data, *substitutedFolder + sheetName + std::u16string(f.extension),
                              sheetName, u"Export failure");
          }
        } else {
          writeLogLine(u"The sheets of the drawing could not be counted", LOG_ERROR);
        }
      } else {
        writeLogIndented(name, LOG_INFO, 1);
        exportDrawingFile(f, c, data, *substitutedFolder + name + std::u16string(f.extension), name,
                          f.singleFailure);
      }
    }
  }
  Pro2dExportdataFree(data);
  return kActionDone;
}

}  // namespace

// With ".dxf", "plan" becomes "plan.dxf" and "plan.abc" stays. "a.b" also gets the extension, as
// its dot is not fourth from the end.
std::u16string drawingFileName(std::u16string_view file, std::u16string_view extension) {
  std::u16string name(file);
  if (name.size() < 4 || name[name.size() - 4] != u'.') name += extension;
  return name;
}

std::u16string drawingExportName(std::u16string_view fileName, size_t limit) {
  // Four characters go whatever they are: "plan.abc" leaves "plan", to which the caller adds the
  // format's own extension for the existence test. A name under four characters gives an empty
  // stem.
  const std::u16string_view stem = fileName.substr(0, fileName.size() >= 4 ? fileName.size() - 4 : 0);
  return cutText(stem, limit);
}

int exportdxf(ActionContext& c) { return runDrawingExport(kDxf, c); }
int exportdwg(ActionContext& c) { return runDrawingExport(kDwg, c); }

// The checks run from cheap to costly: name, format, folder, length, existing file, and only then
// the options are allocated. None of the earlier returns therefore has anything to free.
int exportProductView(ActionContext& c) {
  if (!c.model) return kActionDone;
  const std::u16string folderText = exportFolderText(c.action);
  std::u16string name;
  if (substituteFileName(name, kPathBuffer, c.attribute(u"file"), c.model) != 0 ||
      name == kSubstitutionFailure) {
    writeLogLine(format("The export name %s could not be built", c.attribute(u"file")), LOG_ERROR);
    return kActionDone;
  }
  const std::u16string exportas(c.attribute(u"exportas"));
  ProProductviewFormat formatCode = PRO_PV_FORMAT_PVZ;
  // How many characters of the extension to drop from the name: four for ".pvz", ".edz" and
  // ".pvs", three for ".ed", so "part.ed" is exported as "part". An absent or unknown `exportas`
  // means PVZ.
  size_t removed = 4;
  if (exportas == u".ed") {
    formatCode = PRO_PV_FORMAT_ED;
    removed = 3;
  } else if (exportas == u".edz") {
    formatCode = PRO_PV_FORMAT_EDZ;
  } else if (exportas == u".pvs") {
    formatCode = PRO_PV_FORMAT_PVS;
  }
  // The name the user wrote carries the extension; a name no longer than it leaves the
  // host nothing to name the file with.
  if (name.size() <= removed) {
    writeLogLine(format("The file name %s leaves no name to export under", name), LOG_ERROR);
    return kActionDone;
  }
  const std::u16string exportName = name.substr(0, name.size() - removed);
  const auto substitutedFolder = substituteExportFolder(folderText, c.model);
  if (!substitutedFolder) return kActionDone;
  std::u16string folder = *substitutedFolder;
  if (folder.back() != u'/') folder += u'/';
  // Each part was bounded on its own, but the sum can still be too long: a folder of 250 and a
  // name of 12 make 262, over 259.
  if (folder.size() + name.size() > kExportPathChars) {
    writeLogLine(format("The export path %s%s is longer than %d characters", folder, name,
                        static_cast<int>(kExportPathChars)),
                 LOG_ERROR);
    return kActionDone;
  }
  const std::u16string path = folder + name;
  // Unlike the drawing exports, an absent `overwriteExisting` lets this one replace the file.
  if (keepsExistingFile(c.action, path, OverwriteRule::kUnlessForbidden)) return kActionDone;

  ProProductviewExportOptions options = nullptr;
  if (ProProductviewexportoptsAlloc(&options) != PRO_TK_NO_ERROR) {
    writeLogLine(u"The export options could not be allocated", LOG_ERROR);
    return kActionDone;
  }
  writeLogIndented(path, LOG_INFO, 1);
  ProProductviewexportoptsFormatSet(options, formatCode);
  // The host takes folder and stem apart; the status is kept so that the options are freed before
  // success or failure is reported.
  const ProError status =
      ProProductviewFormattedMdlnameExport(c.model, folder.c_str(), exportName.c_str(), options);
  ProProductviewexportoptsFree(options);
  finishExport(status == PRO_TK_NO_ERROR, {{}, msg::kExportCreoViewFailed});
  return kActionDone;
}

}  // namespace zam
