// Sheet formats of a drawing over its content: a sheet's "format" and "formatHidden",
// and the "tables" marked "fromFormat". A format model has "sheetCount" sheets (default
// 1) and keeps its tables in "tables", each with an "origin" and an optional "sheet"
// (from 1) of the format.
#include <algorithm>

#include "internal/content.h"
#include "internal/drawings.h"
#include "internal/toolkit.h"
#include "toolkit/drawings/sheet_formats.h"

using host::drawingOf;
using host::modelOf;
using nlohmann::json;

namespace {

json* sheetOf(host::Model& m, int sheet) {
  auto it = m.content.find("sheets");
  // Sheets count from 1 and the array from 0, so sheet 1 is element 0. The range test must come
  // first, as indexing past the end is undefined.
  if (it == m.content.end() || !it->is_array() || sheet < 1 || sheet > static_cast<int>(it->size()))
    return nullptr;
  json& s = (*it)[static_cast<size_t>(sheet - 1)];
  return s.is_object() ? &s : nullptr;
}

int formatSheetCount(const host::Model& format) {
  const auto it = format.content.find("sheetCount");
  // A missing count, one that is not an integer, and 0 or less all give 1, so sheet 1 of a format
  // can be asked for in every case.
  return it != format.content.end() && it->is_number_integer() ? std::max(1, it->get<int>()) : 1;
}

int nextTableId(const json& list) {
  // One more than the highest id in use: ids 1 and 4 give 5, and an empty list gives 1. Gaps are
  // not filled.
  int id = 0;
  for (const auto& t : list)
    if (t.is_object() && t.value("id", json()).is_number_integer()) id = std::max(id, t["id"].get<int>());
  return id + 1;
}

json tableBody(const json& t) {
  // Only the table's own contents are copied. Its id, sheet and other marks stay behind, which
  // lets ProDrawingFormatAdd merge the body into a new entry without overwriting the fields set
  // there.
  json body = json::object();
  for (const char* key : {"columns", "rows", "cells"})
    if (t.contains(key)) body[key] = t[key];
  return body;
}

// The tables a format sheet brings, each placed at `origin`.
std::vector<json> tablesOfFormat(const host::Model& format, int formatSheet) {
  std::vector<json> found;
  const auto it = format.content.find("tables");
  if (it == format.content.end() || !it->is_array()) return found;
  for (const auto& t : *it) {
    // A table that names no sheet belongs to sheet 1 of the format.
    if (!t.is_object() || host::jsonInt(t, "sheet", 1) != formatSheet) continue;
    json body = tableBody(t);
    const json& origin = t.value("origin", json());
    // An origin that is not an array of three falls back to zero, so each body leaves here with
    // one.
    body["origin"] = origin.is_array() && origin.size() == 3 ? origin : json{0.0, 0.0, 0.0};
    found.push_back(std::move(body));
  }
  return found;
}

// The format tables on sheet `sheet` of another drawing, with the origin of their first part.
std::vector<json> formatTablesOfDrawingSheet(const host::Model& drawing, int sheet) {
  std::vector<json> found;
  const auto it = drawing.content.find("tables");
  if (it == drawing.content.end() || !it->is_array()) return found;
  for (const auto& t : *it) {
    if (!t.is_object() || !t.value("fromFormat", false)) continue;
    const json& segments = t.value("segments", json());
    // The first segment alone decides the sheet: a table that starts on sheet 1 and continues on
    // sheet 2 is lent with sheet 1 only. The default 0 matches no sheet, since sheets count from
    // 1.
    if (!segments.is_array() || segments.empty() || !segments[0].is_object() ||
        host::jsonInt(segments[0], "sheet", 0) != sheet)
      continue;
    json body = tableBody(t);
    body["origin"] = segments[0].value("origin", json{0.0, 0.0, 0.0});
    found.push_back(std::move(body));
  }
  return found;
}

}  // namespace

extern "C" {

ProError ProDrawingSheetFormatIsBlanked(ProDrawing drawing, int sheet, ProBoolean* blanked) {
  HOST_CALL("ProDrawingSheetFormatIsBlanked");
  host::Model* m = drawingOf(drawing);
  json* s = m ? sheetOf(*m, sheet) : nullptr;
  if (!s || !blanked) return PRO_TK_BAD_INPUTS;
  // A missing flag, or one that is not a boolean, means the format is shown.
  const json& flag = s->value("formatHidden", json(false));
  *blanked = flag.is_boolean() && flag.get<bool>() ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingSheetFormatShow(ProDrawing drawing, int sheet) {
  HOST_CALL("ProDrawingSheetFormatShow");
  host::Model* m = drawingOf(drawing);
  json* s = m ? sheetOf(*m, sheet) : nullptr;
  if (!s) return PRO_TK_BAD_INPUTS;
  // Shown is the state without the key, so the key is removed rather than set to false. A format
  // that is already shown also returns success.
  s->erase("formatHidden");
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingFormatAdd(ProDrawing drawing, int sheet, ProSolid solid, ProMdl format, int formatSheet) {
  HOST_CALL("ProDrawingFormatAdd");
  host::Model* m = drawingOf(drawing);
  host::Model* source = modelOf(format);
  json* s = m ? sheetOf(*m, sheet) : nullptr;
  // The solid is optional, but one that is given must be a known model. A drawing cannot lend a
  // format to itself.
  if (!s || !source || source == m || (solid && !modelOf(solid))) return PRO_TK_BAD_INPUTS;
  // Zero or a negative number asks for the first sheet of the source.
  const int fromSheet = formatSheet <= 0 ? 1 : formatSheet;
  std::u16string name;
  std::vector<json> tables;
  // Name and tables are collected from either kind of source before the drawing is changed, so
  // each error return below leaves it as it was.
  if (source->type == host::kFormat) {
    if (fromSheet > formatSheetCount(*source)) return PRO_TK_BAD_INPUTS;
    name = source->name;
    tables = tablesOfFormat(*source, fromSheet);
  } else if (source->type == host::kDrawing) {
    json* lent = sheetOf(*source, fromSheet);
    if (!lent) return PRO_TK_BAD_INPUTS;
    // What is recorded is the format used by the lending sheet, not the name of the lending
    // drawing.
    name = host::contentText(*lent, "format");
    if (name.empty()) return PRO_TK_E_NOT_FOUND;
    tables = formatTablesOfDrawingSheet(*source, fromSheet);
  } else {
    return PRO_TK_BAD_INPUTS;
  }
  (*s)["format"] = sys::utf16ToUtf8(name);
  if (!m->content.contains("tables") || !m->content["tables"].is_array()) m->content["tables"] = json::array();
  json& list = m->content["tables"];
  for (json& t : tables) {
    json entry = json::object();
    // The id is worked out anew for each table because the list grows in the loop: with 4 as the
    // highest id, two tables get 5 and 6.
    entry["id"] = nextTableId(list);
    entry["displayed"] = true;
    entry["fromFormat"] = true;
    entry["segments"] = json::array({json{{"sheet", sheet}, {"origin", t["origin"]}}});
    // The origin now lives in the segment; it is removed here so that the update does not also put
    // it at the top of the entry.
    t.erase("origin");
    entry.update(t);
    list.push_back(std::move(entry));
  }
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
