// Exports for other programs: DXF and DWG of drawings, PDF and U3D, viewer files, and
// the orientation of the current view.
#include <unistd.h>

#include <cmath>
#include <map>
#include <set>

#include "internal/content.h"
#include "internal/paper.h"
#include "internal/toolkit.h"
#include "output.h"
#include "session/view_matrices.h"
#include "sheet_files.h"
#include "system/files.h"
#include "toolkit/exports/drawing_export.h"

using host::session;

// Turns models into drawing, PDF, U3D and viewer files. Each export checks its handles, builds the
// bytes in memory, writes them with writeExportFile and only then calls recordExport, so a failed
// export leaves no record. Option records go from Alloc through the setters to an export and end
// with Free, and all kinds of them share one registry of live pointers. DXF, DWG and PDF are made
// from a list of sheet pictures, U3D and viewer files from the model's outline alone.
// ProViewMatrixGet writes nothing and only reads the stored orientation.
struct Host2dExportdata {
  int sheetOption = PRO_2D_EXPORT_CURRENT_SHEET;
};
// "order" lists the settings in the order they were made, while "int", "bool" and "string" map an
// option number to its last value. A key appears with the first setter that needs it, so readers
// must test for it.
struct HostPDFOptions {
  nlohmann::json options = nlohmann::json::object();
};
// The default is a format with an extension, so a record that no setter has touched can be
// exported.
struct HostProductviewOptions {
  int format = PRO_PV_FORMAT_PVZ;
};

namespace {

// Paper sizes and a sheet's own width and height are in inches, the pages in millimetres.
constexpr double kMillimetresPerInch = 25.4;
// The page of a model that has no sheets: A4 landscape.
constexpr double kPageWidth = 297.0, kPageHeight = 210.0;

// Records handed out and not yet freed, so that a pointer that is none of them is
// refused instead of being read.
std::set<const void*>& liveRecords() {
  // Addresses are kept without a type so that different records fit one set. Membership shows that
  // a record is live, not which kind it is; the typed parameters of the exported functions settle
  // that.
  static std::set<const void*> records;
  return records;
}

// Record is deduced from the handle type, so each Alloc function creates exactly the type that
// freeRecord later deletes.
template <typename Record>
ProError allocRecord(Record** out) {
  if (!out) return PRO_TK_BAD_INPUTS;
  *out = new Record;
  liveRecords().insert(*out);
  return PRO_TK_NO_ERROR;
}

template <typename Record>
ProError freeRecord(Record* record) {
  // erase returns 0 for an address that was not handed out or is already freed, so a second Free
  // with it stops here before the delete.
  if (!record || !liveRecords().erase(record)) return PRO_TK_BAD_INPUTS;
  delete record;
  return PRO_TK_NO_ERROR;
}

// Compares the address without reading through it, which is why callers test this before they
// touch a field.
bool live(const void* record) { return record && liveRecords().count(record) != 0; }

// The outline shown on a drawing's sheets: its first model's when that is in session,
// else the drawing's own (the default box).
host::Outline outlineShownBy(const host::Model& m) {
  if (m.type == host::kDrawing) {
    const auto models = host::modelDependencies(m);
    if (!models.empty())
      if (const host::Model* shown = session().findModel(models.front().first, models.front().second))
        if (auto o = host::outlineOf(*shown)) return *o;
  }
  // A model without a usable outline falls through to the default box, so sheets still get a
  // picture. U3D and viewer exports call outlineOf themselves and fail instead.
  if (auto o = host::outlineOf(m)) return *o;
  return host::defaultOutline();
}

// Width and height of sheet n (from 1) in millimetres; false for a size the model file
// does not give sensibly.
bool sheetSize(const nlohmann::json& sheet, double& width, double& height) {
  const std::string name = sheet.is_object() ? sheet.value("size", std::string()) : std::string();
  const host::PaperSize* paper = host::paperNamed(name);
  if (!paper) return false;
  double w = paper->width, h = paper->height;
  // Only the variable size reads "width" and "height" from the sheet; for a named size they are
  // ignored, even when present.
  if (paper->code == PRO_PAPER_VARIABLE) {
    const auto& jw = sheet.value("width", nlohmann::json());
    const auto& jh = sheet.value("height", nlohmann::json());
    if (!jw.is_number() || !jh.is_number()) return false;
    w = jw.get<double>();
    h = jh.get<double>();
    if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0) || !(h > 0)) return false;
  }
  // For example, 11 by 8.5 inches becomes 279.4 by 215.9 mm.
  width = w * kMillimetresPerInch;
  height = h * kMillimetresPerInch;
  return true;
}

// The number is compared as long long before it is narrowed, so a huge value cannot wrap into the
// valid range. With 3 sheets, a stored 2 gives 2, while 0, 4, "2" or no entry gives 1.
int currentSheet(const host::Model& m, int count) {
  const auto& c = m.content.value("currentSheet", nlohmann::json());
  if (c.is_number_integer() && c.get<long long>() >= 1 && c.get<long long>() <= count)
    return static_cast<int>(c.get<long long>());
  return 1;
}

// The sheets a drawing export draws: `all`, else the current one. A model without
// sheets (a part) is drawn on one page when `pageForModel` is set.
ProError sheetPictures(const host::Model& m, bool all, bool pageForModel,
                       std::vector<host::SheetPicture>& out) {
  const host::Outline outline = outlineShownBy(m);
  const nlohmann::json* sheets =
      m.type == host::kDrawing ? host::contentList(m, "sheets") : nullptr;
  if (!sheets || sheets->empty()) {
    // A drawing with no sheets comes here too: PDF export gives it one A4 page, while DXF and DWG
    // fail.
    if (!pageForModel) return PRO_TK_GENERAL_ERROR;
    out.push_back(host::sheetPicture(kPageWidth, kPageHeight, outline));
    return PRO_TK_NO_ERROR;
  }
  const int count = static_cast<int>(sheets->size());
  const int current = currentSheet(m, count);
  for (int n = 1; n <= count; ++n) {
    // Skipping comes before the size is read, so a bad size on sheet 3 does not stop an export of
    // sheet 1 alone.
    if (!all && n != current) continue;
    double width = 0, height = 0;
    // One bad size among the drawn sheets fails the whole export. Pages already added stay in
    // `out`, and the callers drop them with the error.
    if (!sheetSize((*sheets)[static_cast<size_t>(n - 1)], width, height)) return PRO_TK_GENERAL_ERROR;
    out.push_back(host::sheetPicture(width, height, outline));
  }
  return PRO_TK_NO_ERROR;
}

// The name is joined to a folder chosen separately, and a separator in it would lead the file
// elsewhere.
bool plainName(std::u16string_view name) {
  return !name.empty() && name.find_first_of(u"/\\") == std::u16string_view::npos;
}

// Shared by both PDF functions; `function` is the name the export is recorded under. The options
// are a private copy, extended below with the page count and format.
ProError writePdf(const char* function, ProMdl model, const ProCharW* path,
                  nlohmann::json options) {
  host::Model* m = host::modelOf(model);
  if (!m || !path || !*path) return PRO_TK_BAD_INPUTS;
  const std::string file = host::narrow(path);
  std::string bytes;
  // Integer option 31 with the value PRO_PDF_EXPORT_U3D switches from pages to U3D. The contains
  // tests come first because operator[] would insert a missing key, which would then show up in
  // the recorded options.
  const bool u3d = options.contains("int") && options["int"].contains("31") &&
                   options["int"]["31"] == PRO_PDF_EXPORT_U3D;
  if (u3d) {
    const auto outline = host::outlineOf(*m);
    if (!outline) return PRO_TK_GENERAL_ERROR;
    bytes = host::u3dFile(sys::utf16ToUtf8(m->name), *outline);
  } else {
    std::vector<host::SheetPicture> sheets;
    // Every sheet is drawn whatever the options say, and a part or assembly gets the single
    // default page.
    if (const ProError e = sheetPictures(*m, true, true, sheets)) return e;
    bytes = host::pdfFile(sheets, sys::utf16ToUtf8(m->name));
    options["pages"] = sheets.size();
  }
  options["format"] = u3d ? "U3D" : "PDF";
  if (const ProError e = host::writeExportFile(file, bytes)) return e;
  host::recordExport(function, *m, file, std::move(options));
  return PRO_TK_NO_ERROR;
}

// Null for an unknown format, which the setter uses as its validity test. The dot belongs to the
// result.
const char* productviewExtension(int format) {
  switch (format) {
    case PRO_PV_FORMAT_PVS: return ".pvs";
    case PRO_PV_FORMAT_ED: return ".ed";
    case PRO_PV_FORMAT_EDZ: return ".edz";
    case PRO_PV_FORMAT_PVZ: return ".pvz";
    default: return nullptr;
  }
}

}  // namespace

extern "C" {

ProError Pro2dExportdataAlloc(Pro2dExportdata* data) {
  HOST_CALL("Pro2dExportdataAlloc");
  return allocRecord(data);
}

ProError Pro2dExportdataSheetoptionSet(Pro2dExportdata data, Pro2dExportSheetOption option) {
  HOST_CALL("Pro2dExportdataSheetoptionSet");
  // A refused option leaves the earlier choice in place.
  if (!live(data) || option < PRO_2D_EXPORT_CURRENT_SHEET || option > PRO_2D_EXPORT_ALL_SHEETS)
    return PRO_TK_BAD_INPUTS;
  data->sheetOption = option;
  return PRO_TK_NO_ERROR;
}

ProError Pro2dExportdataFree(Pro2dExportdata data) {
  HOST_CALL("Pro2dExportdataFree");
  return freeRecord(data);
}

ProError Pro2dExport(Pro2dExportType type, const ProCharW* name, ProMdl model,
                     Pro2dExportdata data) {
  HOST_CALL("Pro2dExport");
  host::Model* m = host::modelOf(model);
  // The export data is required even for the default sheet option, because a null pointer is not
  // live.
  if (!m || m->type != host::kDrawing || !live(data) || !plainName(host::wideView(name)))
    return PRO_TK_BAD_INPUTS;
  if (type != PRO_2D_EXPORT_DXF && type != PRO_2D_EXPORT_DWG) return PRO_TK_BAD_INPUTS;
  std::vector<host::SheetPicture> sheets;
  if (const ProError e =
          sheetPictures(*m, data->sheetOption == PRO_2D_EXPORT_ALL_SHEETS, false, sheets))
    return e;
  // A relative working directory was changed to from where the process was; the
  // process stands in it now.
  std::string folder = session().workingDirectory;
  if (folder.empty() || folder.front() != '/') {
    char buffer[4096];
    folder = ::getcwd(buffer, sizeof buffer) ? buffer : "";
  }
  // An empty folder, left when getcwd fails, must not gain a slash: the file would land in the
  // root directory instead of being relative to the process.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const bool dxf = type == PRO_2D_EXPORT_DXF;
  const std::string file = folder + host::narrow(name) + (dxf ? ".dxf" : ".dwg");
  if (const ProError e = host::writeExportFile(file, dxf ? host::dxfFile(sheets) : host::dwgFile(sheets)))
    return e;
  // This needs no null test: sheetPictures has already failed for a drawing whose sheet list is
  // missing or empty.
  const nlohmann::json* all = host::contentList(*m, "sheets");
  host::recordExport("Pro2dExport", *m, file,
                     {{"format", dxf ? "DXF" : "DWG"},
                      {"sheetOption", data->sheetOption},
                      {"currentSheet", currentSheet(*m, static_cast<int>(all->size()))},
                      {"sheets", sheets.size()}});
  return PRO_TK_NO_ERROR;
}

ProError ProPDFoptionsAlloc(ProPDFOptions* options) {
  HOST_CALL("ProPDFoptionsAlloc");
  return allocRecord(options);
}

ProError ProPDFoptionsIntpropertySet(ProPDFOptions options, int option, int value) {
  HOST_CALL("ProPDFoptionsIntpropertySet");
  if (!live(options) || option < 0) return PRO_TK_BAD_INPUTS;
  // A missing key starts as null and becomes an array here and an object below. The letter tells
  // which map holds the value, as one number can occur in several. Setting option 5 to 1 and then
  // to 2 leaves "i5" twice in the order but only 2 in "int".
  options->options["order"].push_back("i" + std::to_string(option));
  options->options["int"][std::to_string(option)] = value;
  return PRO_TK_NO_ERROR;
}

ProError ProPDFoptionsBoolpropertySet(ProPDFOptions options, int option, ProBoolean value) {
  HOST_CALL("ProPDFoptionsBoolpropertySet");
  if (!live(options) || option < 0) return PRO_TK_BAD_INPUTS;
  options->options["order"].push_back("b" + std::to_string(option));
  // Only PRO_B_TRUE is stored as true; any other value becomes false.
  options->options["bool"][std::to_string(option)] = value == PRO_B_TRUE;
  return PRO_TK_NO_ERROR;
}

ProError ProPDFoptionsStringpropertySet(ProPDFOptions options, int option, const ProCharW* value) {
  HOST_CALL("ProPDFoptionsStringpropertySet");
  if (!live(options) || option < 0 || !value) return PRO_TK_BAD_INPUTS;
  options->options["order"].push_back("s" + std::to_string(option));
  options->options["string"][std::to_string(option)] = host::narrow(value);
  return PRO_TK_NO_ERROR;
}

ProError ProPDFoptionsFree(ProPDFOptions options) {
  HOST_CALL("ProPDFoptionsFree");
  return freeRecord(options);
}

ProError ProPDFExport(ProMdl model, const ProCharW* path, ProPDFOptions options) {
  HOST_CALL("ProPDFExport");
  if (!live(options)) return PRO_TK_BAD_INPUTS;
  // The options are copied into the call, so the record stays unchanged and can serve another
  // export.
  return writePdf("ProPDFExport", model, path, options->options);
}

ProError ProPDFWithProfileExport(ProMdl model, const ProCharW* path, const ProCharW* profile) {
  HOST_CALL("ProPDFWithProfileExport");
  if (!profile || !*profile) return PRO_TK_BAD_INPUTS;
  const std::string file = host::narrow(profile);
  // The profile is checked before the model, so a missing one is reported even when the model
  // handle is bad.
  if (!sys::fileExists(file)) return PRO_TK_E_NOT_FOUND;
  return writePdf("ProPDFWithProfileExport", model, path, {{"profile", file}});
}

ProError ProViewMatrixGet(ProMdl model, ProView view, ProMatrix matrix) {
  HOST_CALL("ProViewMatrixGet");
  // Only the current view can be asked for, so a view handle is refused.
  if (view || !matrix) return PRO_TK_BAD_INPUTS;
  host::Model* m = host::viewedModel(model);
  // A handle that leads to no model is bad input, while a null handle with no model in view means
  // there is nothing to find.
  if (model && !m) return PRO_TK_BAD_INPUTS;
  if (!m) return PRO_TK_E_NOT_FOUND;
  // A model that stores no matrix has the identity. One that stores a malformed matrix fails, and
  // the caller's array is then untouched, as it is filled only at the end.
  host::Matrix4 result = host::identityMatrix();
  if (m->content.is_object() && m->content.contains("viewMatrix")) {
    const auto read = host::matrixFromJson(m->content["viewMatrix"]);
    if (!read) return PRO_TK_GENERAL_ERROR;
    result = *read;
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) matrix[i][j] = result[i][j];
  return PRO_TK_NO_ERROR;
}

ProError ProProductviewexportoptsAlloc(ProProductviewExportOptions* options) {
  HOST_CALL("ProProductviewexportoptsAlloc");
  return allocRecord(options);
}

ProError ProProductviewexportoptsFormatSet(ProProductviewExportOptions options,
                                           ProProductviewFormat format) {
  HOST_CALL("ProProductviewexportoptsFormatSet");
  if (!live(options) || !productviewExtension(format)) return PRO_TK_BAD_INPUTS;
  options->format = format;
  return PRO_TK_NO_ERROR;
}

ProError ProProductviewexportoptsFree(ProProductviewExportOptions options) {
  HOST_CALL("ProProductviewexportoptsFree");
  return freeRecord(options);
}

ProError ProProductviewFormattedMdlnameExport(ProMdl model, const ProCharW* folder,
                                              const ProCharW* name,
                                              ProProductviewExportOptions options) {
  HOST_CALL("ProProductviewFormattedMdlnameExport");
  host::Model* m = host::modelOf(model);
  if (!m || !folder || !live(options) || !plainName(host::wideView(name))) return PRO_TK_BAD_INPUTS;
  const auto outline = host::outlineOf(*m);
  if (!outline) return PRO_TK_GENERAL_ERROR;
  std::string path = host::narrow(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  // This cannot be null: the default format has an extension and the setter refuses any format
  // without one.
  const char* extension = productviewExtension(options->format);
  path += host::narrow(name) + extension;
  // extension + 1 skips the dot, so ".pvz" is written as "pvz".
  const nlohmann::json body = {
      {"viewer", "zamhost"},
      {"format", extension + 1},
      {"model", sys::utf16ToUtf8(m->name)},
      {"outline",
       {{"min", {outline->min[0], outline->min[1], outline->min[2]}},
        {"max", {outline->max[0], outline->max[1], outline->max[2]}}}}};
  if (const ProError e = host::writeExportFile(path, body.dump(2) + "\n")) return e;
  host::recordExport("ProProductviewFormattedMdlnameExport", *m, path,
                     {{"format", options->format}, {"folder", host::narrow(folder)},
                      {"name", host::narrow(name)}});
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
