// A drawing's sheets, models and formats over its content: "sheets" (each with "size",
// "width", "height", "name", "scale", "format"), "currentSheet", "models" (name and type)
// and "currentModel".
#include <cmath>

#include "internal/content.h"
#include "internal/drawings.h"
#include "internal/toolkit.h"
#include "toolkit/drawings/drawing.h"

using host::drawingOf;
using host::modelOf;
using host::session;
using host::sheetCountOf;

namespace host {

// Resolves the handle through modelOf and then insists on a drawing, so a single null check in a
// caller rejects both an unresolved handle and a model of another type.
Model* drawingOf(ProMdl handle) {
  Model* m = modelOf(handle);
  return m && m->type == kDrawing ? m : nullptr;
}

// Counts the raw list, so an entry that is no object still takes up a sheet number: a sheet can be
// within this count and still get null from sheetEntry.
int sheetCountOf(const Model& drawing) {
  const nlohmann::json* sheets = contentList(drawing, "sheets");
  return sheets ? static_cast<int>(sheets->size()) : 0;
}

}  // namespace host

namespace {

// Sheet numbers count from 1: with three sheets, 3 reads index 2, while 0 and 4 give null. An
// entry that is no object gives null as well, so callers can look up keys without a type check.
const nlohmann::json* sheetEntry(const host::Model& m, int sheet) {
  const nlohmann::json* sheets = host::contentList(m, "sheets");
  if (!sheets || sheet < 1 || sheet > static_cast<int>(sheets->size())) return nullptr;
  const nlohmann::json& s = (*sheets)[static_cast<size_t>(sheet - 1)];
  return s.is_object() ? &s : nullptr;
}

// The cast to const selects the overload above; without it this function would call itself without
// end. Casting the result back is allowed because m itself came in as non-const.
nlohmann::json* sheetEntry(host::Model& m, int sheet) {
  return const_cast<nlohmann::json*>(sheetEntry(static_cast<const host::Model&>(m), sheet));
}

// The drawing's current model ("currentModel", else its first model) when in session.
host::Model* currentSolidOf(const host::Model& drawing) {
  const nlohmann::json* models = host::contentList(drawing, "models");
  if (!models || models->empty()) return nullptr;
  const std::u16string current = host::contentText(drawing.content, "currentModel");
  // The first entry stands in only when no current name is given. A name that finds no entry ends
  // in null instead of falling back to the first model.
  const nlohmann::json* entry = current.empty() ? &(*models)[0] : host::entryByName(models, current);
  if (!entry || !entry->is_object()) return nullptr;
  // "part" or "assembly", as model files name types; "prt" and "asm" are taken as well.
  const std::string word = entry->value("type", std::string("part"));
  const int type = word == "assembly" ? host::kAssembly
                   : word == "part"   ? host::kPart
                                      : host::typeOfExtension(word);
  return session().findModel(host::entryName(*entry), type);
}

}  // namespace

extern "C" {

ProError ProDrawingSheetsCount(ProDrawing drawing, int* count) {
  HOST_CALL("ProDrawingSheetsCount");
  host::Model* m = drawingOf(drawing);
  if (!m || !count) return PRO_TK_BAD_INPUTS;
  *count = sheetCountOf(*m);
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingCurrentsolidGet(ProDrawing drawing, ProSolid* solid) {
  HOST_CALL("ProDrawingCurrentsolidGet");
  host::Model* m = drawingOf(drawing);
  if (!m || !solid) return PRO_TK_BAD_INPUTS;
  host::Model* current = currentSolidOf(*m);
  if (!current) return PRO_TK_E_NOT_FOUND;
  *solid = host::handleOf(current);
  return PRO_TK_NO_ERROR;
}

// The scale is read from the sheet alone. A null solid is accepted, and one that is given must
// resolve to a model but has no effect on the result.
ProError ProDrawingScaleGet(ProDrawing drawing, ProSolid solid, int sheet, double* scale) {
  HOST_CALL("ProDrawingScaleGet");
  host::Model* m = drawingOf(drawing);
  if (!m || !scale) return PRO_TK_BAD_INPUTS;
  if (solid && !modelOf(solid)) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* s = sheetEntry(*m, sheet);
  if (!s) return PRO_TK_BAD_INPUTS;
  const auto it = s->find("scale");
  // A missing sheet is bad input, while a sheet without a numeric scale is reported as not found,
  // so callers can tell the two apart.
  if (it == s->end() || !it->is_number()) return PRO_TK_E_NOT_FOUND;
  *scale = it->get<double>();
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingSheetNameGet(ProDrawing drawing, int sheet, ProName name) {
  HOST_CALL("ProDrawingSheetNameGet");
  host::Model* m = drawingOf(drawing);
  if (!m || !name) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* s = sheetEntry(*m, sheet);
  if (!s) return PRO_TK_BAD_INPUTS;
  const std::u16string text = host::entryName(*s);
  if (text.empty()) return PRO_TK_E_NOT_FOUND;
  host::copyWide(name, text, 32);
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingFormatGet(ProDrawing drawing, int sheet, ProMdl* format) {
  HOST_CALL("ProDrawingFormatGet");
  host::Model* m = drawingOf(drawing);
  if (!m || !format) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* s = sheetEntry(*m, sheet);
  if (!s) return PRO_TK_BAD_INPUTS;
  const std::u16string name = host::contentText(*s, "format");
  if (name.empty()) return PRO_TK_E_NOT_FOUND;
  // The name in the content is upper-cased before the session lookup. A format that is named but
  // not found in the session gives the same status as a sheet without one.
  host::Model* f = session().findModel(sys::caseUpper(name), host::kFormat);
  if (!f) return PRO_TK_E_NOT_FOUND;
  *format = host::handleOf(f);
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingCurrentsolidSet(ProDrawing drawing, ProSolid solid) {
  HOST_CALL("ProDrawingCurrentsolidSet");
  host::Model* m = drawingOf(drawing);
  host::Model* shown = modelOf(solid);
  if (!m || !shown) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* models = host::contentList(*m, "models");
  if (!models) return PRO_TK_BAD_INPUTS;
  for (const auto& entry : *models) {
    // Name and type must both match: given a part, an assembly entry of the same name is passed
    // over and the search goes on.
    if (!entry.is_object() || !sys::equalsCaseless(host::entryName(entry), shown->name)) continue;
    const std::string word = entry.value("type", std::string("part"));
    const int type = word == "assembly" ? host::kAssembly
                     : word == "part"   ? host::kPart
                                        : host::typeOfExtension(word);
    if (type != shown->type) continue;
    m->content["currentModel"] = sys::utf16ToUtf8(shown->name);
    m->modified = true;
    return PRO_TK_NO_ERROR;
  }
  return PRO_TK_BAD_INPUTS;
}

ProError ProDrawingScaleSet(ProDrawing drawing, ProSolid solid, int sheet, double scale) {
  HOST_CALL("ProDrawingScaleSet");
  host::Model* m = drawingOf(drawing);
  // A null solid is allowed here too. Zero, negative, infinite and NaN scales are refused before
  // the sheet is touched, so a failed call leaves the drawing unmodified.
  if (!m || (solid && !modelOf(solid)) || !std::isfinite(scale) || !(scale > 0)) return PRO_TK_BAD_INPUTS;
  nlohmann::json* s = sheetEntry(*m, sheet);
  if (!s) return PRO_TK_BAD_INPUTS;
  (*s)["scale"] = scale;
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
