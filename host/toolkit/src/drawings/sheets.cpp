// Sheets of a drawing, as its model file lists them (content.sheets).
#include <cmath>

#include "internal/paper.h"
#include "internal/toolkit.h"
#include "toolkit/drawings/sheets.h"

namespace {

const nlohmann::json* sheetsOf(const host::Model& m) {
  // The key must be known to exist before the next line, because the const operator[] has no
  // defined result for a missing key.
  if (!m.content.is_object() || !m.content.contains("sheets")) return nullptr;
  const nlohmann::json& sheets = m.content["sheets"];
  // An empty list counts as no list, so a caller that gets a pointer can rely on at least one
  // sheet.
  return sheets.is_array() && !sheets.empty() ? &sheets : nullptr;
}

// The paper of a sheet with its width and height in inches.
ProError paperOfSheet(ProDrawing drawing, int sheet, ProPlotPaperSize& size, double& width,
                      double& height) {
  host::Model* m = host::modelOf(drawing);
  if (!m || m->type != host::kDrawing) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* sheets = sheetsOf(*m);
  if (!sheets || sheet < 1 || sheet > static_cast<int>(sheets->size())) return PRO_TK_BAD_INPUTS;
  const nlohmann::json& s = (*sheets)[sheet - 1];
  // value() throws on anything but an object, so a malformed sheet is given a null size here and
  // is handled with the other unusable sizes below.
  const nlohmann::json& given = s.is_object() ? s.value("size", nlohmann::json()) : nlohmann::json();
  // A size given by its code may be one the host has no name for; its width and height
  // come with it as for a variable size.
  const bool byCode = given.is_number_integer() && given.get<long long>() >= 0 && given.get<long long>() <= 127;
  const host::PaperSize* paper =
      byCode ? host::paperOf(given.get<int>()) : host::paperNamed(given.is_string() ? given.get<std::string>() : "");
  // A sheet whose size the model file does not give sensibly is the file's fault.
  if (!paper && !byCode) return PRO_TK_GENERAL_ERROR;
  double w = paper ? paper->width : 0, h = paper ? paper->height : 0;
  // A known fixed paper brings its own measures, and the sheet's "width" and "height" are ignored.
  // They are needed for the variable size and for a code without a known paper.
  if (!paper || paper->code == PRO_PAPER_VARIABLE) {
    const auto& jw = s.value("width", nlohmann::json());
    const auto& jh = s.value("height", nlohmann::json());
    // Written as "not greater than zero" so that a NaN is refused along with zero and negative
    // values.
    if (!jw.is_number() || !jh.is_number() || !(jw.get<double>() > 0) || !(jh.get<double>() > 0))
      return PRO_TK_GENERAL_ERROR;
    w = jw.get<double>();
    h = jh.get<double>();
  }
  size = paper ? paper->code : static_cast<ProPlotPaperSize>(given.get<int>());
  // The results are written only once nothing can fail any more, so on an error the caller's
  // variables keep their values.
  width = w;
  height = h;
  return PRO_TK_NO_ERROR;
}

}  // namespace

extern "C" {

ProError ProDrawingCurrentSheetGet(ProDrawing drawing, int* sheet) {
  HOST_CALL("ProDrawingCurrentSheetGet");
  host::Model* m = host::modelOf(drawing);
  if (!m || m->type != host::kDrawing || !sheet) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* sheets = sheetsOf(*m);
  if (!sheets) return PRO_TK_E_NOT_FOUND;
  int current = 1;
  const auto& c = m->content.value("currentSheet", nlohmann::json());
  // A stored number outside the list falls back to sheet 1: with three sheets, 3 is returned as 3
  // but 5 gives 1. The comparison is made in long long so that a huge value is not narrowed into
  // range first.
  if (c.is_number_integer() && c.get<long long>() >= 1 &&
      c.get<long long>() <= static_cast<long long>(sheets->size()))
    current = static_cast<int>(c.get<long long>());
  *sheet = current;
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingSheetSizeGet(ProDrawing drawing, int sheet, ProPlotPaperSize* size,
                                double* width, double* height) {
  HOST_CALL("ProDrawingSheetSizeGet");
  if (!size || !width || !height) return PRO_TK_BAD_INPUTS;
  // The caller's variables are passed straight through, which relies on paperOfSheet leaving them
  // alone when it fails. The measures are in inches whatever units the sheet names.
  return paperOfSheet(drawing, sheet, *size, *width, *height);
}

ProError ProDrawingSheetInfoGet(ProDrawing drawing, int sheet, ProDrawingSheetInfo* info) {
  HOST_CALL("ProDrawingSheetInfoGet");
  if (!info) return PRO_TK_BAD_INPUTS;
  ProPlotPaperSize size{};
  double width = 0, height = 0;
  // PRO_TK_NO_ERROR is zero, so any other result is returned as it is.
  if (const ProError e = paperOfSheet(drawing, sheet, size, width, height)) return e;
  // No tests are repeated here: the success above has shown that the model is a drawing, that the
  // list exists and that the sheet is in range.
  const nlohmann::json& s = (*sheetsOf(*host::modelOf(drawing)))[sheet - 1];
  const std::string units = s.value("units", std::string("mm"));
  const bool inches = sys::equalsCaseless(units, "inch");
  if (!inches && !sys::equalsCaseless(units, "mm")) return PRO_TK_GENERAL_ERROR;
  // The paper is held in inches, so millimetres need the factor. A sheet of 8.5 by 11 inches gives
  // 216 by 279 in mm (from 215.9 and 279.4), and 9 by 11 in inches, as lround takes halves away
  // from zero.
  const double factor = inches ? 1.0 : 25.4;
  info->size = size;
  info->width = static_cast<int>(std::lround(width * factor));
  info->height = static_cast<int>(std::lround(height * factor));
  info->unitsAreInches = inches ? 1 : 0;
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingSheetTrfGet(ProDrawing drawing, int sheet, ProMatrix transform) {
  HOST_CALL("ProDrawingSheetTrfGet");
  host::Model* m = host::modelOf(drawing);
  if (!m || m->type != host::kDrawing || !transform) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* sheets = sheetsOf(*m);
  if (!sheets || sheet < 1 || sheet > static_cast<int>(sheets->size())) return PRO_TK_BAD_INPUTS;
  const nlohmann::json& s = (*sheets)[sheet - 1];
  // A sheet without a "transform" gets this identity matrix.
  double result[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  if (s.is_object() && s.contains("transform")) {
    const nlohmann::json& t = s["transform"];
    // A transform that is present must be complete: four rows of four finite numbers. One bad
    // element fails the whole call rather than being replaced by its identity value.
    if (!t.is_array() || t.size() != 4) return PRO_TK_GENERAL_ERROR;
    for (int i = 0; i < 4; ++i) {
      if (!t[i].is_array() || t[i].size() != 4) return PRO_TK_GENERAL_ERROR;
      for (int j = 0; j < 4; ++j) {
        if (!t[i][j].is_number() || !std::isfinite(t[i][j].get<double>())) return PRO_TK_GENERAL_ERROR;
        result[i][j] = t[i][j].get<double>();
      }
    }
  }
  // Copied only after every element has passed, so the caller never sees a half-filled matrix.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) transform[i][j] = result[i][j];
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingCurrentSheetSet(ProDrawing drawing, int sheet) {
  HOST_CALL("ProDrawingCurrentSheetSet");
  host::Model* m = host::modelOf(drawing);
  if (!m || m->type != host::kDrawing) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* sheets = sheetsOf(*m);
  // The setter refuses a sheet out of range, where ProDrawingCurrentSheetGet quietly falls back to
  // 1.
  if (!sheets || sheet < 1 || sheet > static_cast<int>(sheets->size())) return PRO_TK_BAD_INPUTS;
  // ProDrawingtreeRefresh reads this same key, so set the sheet before asking for a refresh that
  // should record it.
  m->content["currentSheet"] = sheet;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
