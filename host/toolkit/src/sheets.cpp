// Sheets of a drawing, as its model file lists them (content.sheets).
#include "exports/paper.h"
#include "internal.h"
#include "toolkit/sheets.h"

namespace {

// Answers which sheet of a drawing is current and how large a given sheet is, reading the model's
// JSON content without changing it. Both exported calls accept only a drawing and go through this
// lookup, which yields null for a missing, non-array or empty list, so a caller that gets a list
// has at least one sheet. Sheet numbers count from 1, and outputs are written only on success.
const nlohmann::json* sheetsOf(const host::Model& m) {
  if (!m.content.is_object() || !m.content.contains("sheets")) return nullptr;
  const nlohmann::json& sheets = m.content["sheets"];
  return sheets.is_array() && !sheets.empty() ? &sheets : nullptr;
}

}  // namespace

extern "C" {

ProError ProDrawingCurrentSheetGet(ProDrawing drawing, int* sheet) {
  HOST_INJECTED("ProDrawingCurrentSheetGet");
  host::Model* m = host::modelOf(drawing);
  if (!m || m->type != host::kDrawing || !sheet) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* sheets = sheetsOf(*m);
  if (!sheets) return PRO_TK_E_NOT_FOUND;
  int current = 1;
  // A currentSheet that is absent, not an integer or outside the list falls back to 1: with three
  // sheets, 3 is kept, while 0 and 4 both give 1.
  const auto& c = m->content.value("currentSheet", nlohmann::json());
  if (c.is_number_integer() && c.get<int>() >= 1 && c.get<int>() <= static_cast<int>(sheets->size()))
    current = c.get<int>();
  *sheet = current;
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingSheetSizeGet(ProDrawing drawing, int sheet, ProPlotPaperSize* size,
                                double* width, double* height) {
  HOST_INJECTED("ProDrawingSheetSizeGet");
  host::Model* m = host::modelOf(drawing);
  if (!m || m->type != host::kDrawing || !size || !width || !height) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* sheets = sheetsOf(*m);
  if (!sheets || sheet < 1 || sheet > static_cast<int>(sheets->size())) return PRO_TK_BAD_INPUTS;
  const nlohmann::json& s = (*sheets)[sheet - 1];
  const std::string name = s.is_object() ? s.value("size", std::string()) : std::string();
  const host::PaperSize* paper = host::paperNamed(name);
  // A sheet whose size the model file does not give sensibly is the file's fault.
  if (!paper) return PRO_TK_GENERAL_ERROR;
  double w = paper->width, h = paper->height;
  // Only the variable size reads the sheet's own width and height. Writing the test as !(x > 0)
  // turns away NaN along with zero and negative numbers.
  if (paper->code == PRO_PAPER_VARIABLE) {
    const auto& jw = s.value("width", nlohmann::json());
    const auto& jh = s.value("height", nlohmann::json());
    if (!jw.is_number() || !jh.is_number() || !(jw.get<double>() > 0) || !(jh.get<double>() > 0))
      return PRO_TK_GENERAL_ERROR;
    w = jw.get<double>();
    h = jh.get<double>();
  }
  *size = paper->code;
  *width = w;
  *height = h;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
