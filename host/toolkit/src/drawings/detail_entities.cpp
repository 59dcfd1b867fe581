// Line entities in the "entities" of a symbol definition: each {"type": "line", "from":
// [x, y], "to": [x, y], "width", "color": {"method", "value"}, "sheet", "construction",
// "id"}. The sheet stands for the background view the line was drawn in.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "internal/drawings.h"
#include "internal/symbol_definitions.h"
#include "internal/toolkit.h"
#include "session/model.h"
#include "toolkit/drawings/detail_entities.h"

using host::drawingOf;
using host::sheetCountOf;
using nlohmann::json;

// Collects what the setters are given until ProDtlentityCreate copies it into the drawing. A line
// and a background view must be set before that; width, colour and construction have usable
// defaults.
struct HostEntityData {
  ProMdl owner = nullptr;
  bool hasLine = false;
  double from[3] = {0, 0, 0};
  double to[3] = {0, 0, 0};
  double width = 0.0;
  ProColor colour{};
  ProView view = nullptr;
  bool construction = false;
};

namespace {

// Sheet views are handed out as -sheet (detail_notes.cpp); 0 for any other view.
int sheetOfBackgroundView(const host::Model& m, ProView view) {
  // The handle is a number, not an address. In a drawing of three sheets -3 gives sheet 3, while
  // -4, null and positive handles give 0.
  const intptr_t v = reinterpret_cast<intptr_t>(view);
  return v < 0 && -v <= sheetCountOf(m) ? static_cast<int>(-v) : 0;
}

// All three coordinates are tested, although the drawing keeps only x and y.
bool finitePoint(const double* p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// The kind of "value" follows the method: one number for a type or an index, a list of three for
// RGB. The default method has none, so the key is left out.
json colourJson(const ProColor& c) {
  json value;
  switch (c.method) {
    case PRO_COLOR_METHOD_TYPE: value = c.value.type; break;
    case PRO_COLOR_METHOD_INDEX: value = c.value.map_index; break;
    case PRO_COLOR_METHOD_RGB: value = {c.value.map.red, c.value.map.green, c.value.map.blue}; break;
    default: break;
  }
  json out = {{"method", c.method}};
  if (!value.is_null()) out["value"] = value;
  return out;
}

}  // namespace

extern "C" {

// The caller owns the zeroed curve and returns it through ProCurvedataFree.
ProError ProCurvedataAlloc(ProCurvedata** data) {
  HOST_CALL("ProCurvedataAlloc");
  if (!data) return PRO_TK_BAD_INPUTS;
  *data = new ProCurvedata{};
  return PRO_TK_NO_ERROR;
}

ProError ProCurvedataFree(ProCurvedata* data) {
  HOST_CALL("ProCurvedataFree");
  if (!data) return PRO_TK_BAD_INPUTS;
  delete data;
  return PRO_TK_NO_ERROR;
}

ProError ProLinedataInit(const ProPoint3d end1, const ProPoint3d end2, ProCurvedata* data) {
  HOST_CALL("ProLinedataInit");
  // Both points are checked before the first write, so a refused call leaves the curve as it was.
  if (!end1 || !end2 || !data || !finitePoint(end1) || !finitePoint(end2)) return PRO_TK_BAD_INPUTS;
  data->type = PRO_ENT_LINE;
  std::copy(end1, end1 + 3, data->end1);
  std::copy(end2, end2 + 3, data->end2);
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingBackgroundViewGet(ProDrawing drawing, int sheet, ProView* view) {
  HOST_CALL("ProDrawingBackgroundViewGet");
  host::Model* m = drawingOf(drawing);
  // Sheets count from 1, which also keeps the handle from being null: sheet 1 becomes -1.
  if (!m || !view || sheet < 1 || sheet > sheetCountOf(*m)) return PRO_TK_BAD_INPUTS;
  *view = reinterpret_cast<ProView>(static_cast<intptr_t>(-sheet));
  return PRO_TK_NO_ERROR;
}

// The owner given here is binding: ProDtlentityCreate accepts the data only for the same drawing.
ProError ProDtlentitydataAlloc(ProMdl owner, ProDtlentitydata* data) {
  HOST_CALL("ProDtlentitydataAlloc");
  if (!drawingOf(owner) || !data) return PRO_TK_BAD_INPUTS;
  *data = new HostEntityData;
  (*data)->owner = owner;
  (*data)->colour.method = PRO_COLOR_METHOD_DEFAULT;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlentitydataFree(ProDtlentitydata data) {
  HOST_CALL("ProDtlentitydataFree");
  if (!data) return PRO_TK_BAD_INPUTS;
  delete data;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlentitydataCurveSet(ProDtlentitydata data, ProCurvedata* curve) {
  HOST_CALL("ProDtlentitydataCurveSet");
  // Only lines are taken. The end points are copied, so the curve may be changed or freed
  // afterwards.
  if (!data || !curve || curve->type != PRO_ENT_LINE) return PRO_TK_BAD_INPUTS;
  std::copy(curve->end1, curve->end1 + 3, data->from);
  std::copy(curve->end2, curve->end2 + 3, data->to);
  data->hasLine = true;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlentitydataConstructionSet(ProDtlentitydata data, ProBoolean construction) {
  HOST_CALL("ProDtlentitydataConstructionSet");
  if (!data) return PRO_TK_BAD_INPUTS;
  // Any nonzero value counts as true.
  data->construction = construction != PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlentitydataViewSet(ProDtlentitydata data, ProView view) {
  HOST_CALL("ProDtlentitydataViewSet");
  // Only null is refused here. Whether the view is a background view of the drawing is decided in
  // ProDtlentityCreate, where the drawing is known.
  if (!data || !view) return PRO_TK_BAD_INPUTS;
  data->view = view;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlentitydataColorSet(ProDtlentitydata data, const ProColor* colour) {
  HOST_CALL("ProDtlentitydataColorSet");
  if (!data || !colour) return PRO_TK_BAD_INPUTS;
  // A NaN fails both comparisons and is thus refused along with values outside 0 to 1.
  const auto unit = [](double v) { return v >= 0.0 && v <= 1.0; };
  // Just the part of the value that the method selects is checked, and an unknown method is
  // refused. The old colour stays in place until the new one has passed.
  switch (colour->method) {
    case PRO_COLOR_METHOD_DEFAULT: break;
    case PRO_COLOR_METHOD_TYPE:
      if (colour->value.type < 0 || colour->value.type > 15) return PRO_TK_BAD_INPUTS;
      break;
    case PRO_COLOR_METHOD_INDEX:
      if (colour->value.map_index < 0) return PRO_TK_BAD_INPUTS;
      break;
    case PRO_COLOR_METHOD_RGB:
      if (!unit(colour->value.map.red) || !unit(colour->value.map.green) || !unit(colour->value.map.blue))
        return PRO_TK_BAD_INPUTS;
      break;
    default: return PRO_TK_BAD_INPUTS;
  }
  data->colour = *colour;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlentitydataWidthSet(ProDtlentitydata data, double width) {
  HOST_CALL("ProDtlentitydataWidthSet");
  // A width of 0 is accepted, and it is also what a record has before any call.
  if (!data || !std::isfinite(width) || width < 0.0) return PRO_TK_BAD_INPUTS;
  data->width = width;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlentityCreate(ProDrawing drawing, ProDtlsymdef symdef, ProDtlentitydata data,
                            ProDtlentity* entity) {
  HOST_CALL("ProDtlentityCreate");
  host::Model* m = drawingOf(drawing);
  host::Model* owner = nullptr;
  json* definition = host::symbolDefinitionEntry(symdef, &owner);
  // The symbol definition, the data and the drawing must all belong together, and a line must have
  // been set; otherwise nothing is written.
  if (!m || !definition || owner != m || !data || data->owner != drawing || !data->hasLine) return PRO_TK_BAD_INPUTS;
  const int sheet = sheetOfBackgroundView(*m, data->view);
  // Catches a view that was never set as well as one whose sheet the drawing does not have.
  if (sheet == 0) return PRO_TK_BAD_INPUTS;
  // Indexing adds a null for a missing key, which the next step turns into an empty list.
  json& entities = (*definition)["entities"];
  if (!entities.is_array()) entities = json::array();
  // Entities are never deleted one by one, so the position numbers them uniquely; a
  // search for the highest id would make a code of thousands of modules quadratic.
  const int id = static_cast<int>(entities.size()) + 1;
  // Everything is copied and z is dropped, so the same data can serve for further entities and is
  // still the caller's to free. With two entities present the new one gets id 3.
  entities.push_back({{"id", id},
                      {"type", "line"},
                      {"from", {data->from[0], data->from[1]}},
                      {"to", {data->to[0], data->to[1]}},
                      {"width", data->width},
                      {"color", colourJson(data->colour)},
                      {"sheet", sheet},
                      {"construction", data->construction}});
  m->modified = true;
  // The handle is optional: a caller that passes null still gets the entity.
  if (entity) *entity = ProDtlentity{PRO_DRAW_ENTITY, id, drawing};
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
