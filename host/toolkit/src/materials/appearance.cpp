// Surfaces, bodies and appearances over the model's content: "surfaces" (each with its
// "id", the owning "feature", "type", "body" and "appearance" per side), "bodies" and the
// model's own "appearance". The file form is in docs/model-files.md.
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <memory>
#include <utility>
#include <vector>

#include "internal/arrays.h"
#include "internal/content.h"
#include "internal/toolkit.h"
#include "session/appearances.h"
#include "session/solid_geometry.h"
#include "toolkit/materials/appearance.h"
#include "toolkit/session/core.h"
#include "toolkit/features/feature_geometry.h"
#include "toolkit/features/solid_geometry.h"

// What a ProSurface handle points to. It holds only the model and the id; the surface's data is
// looked up again on each call, so a handle shows later changes of the content and can outlive its
// surface.
struct HostSurface {
  ProMdl owner;
  int id;
};

using host::modelOf;
using host::solidOf;

namespace {

// One handle per (model, id) for the session's life: callers keep handles across visits.
ProSurface internSurface(ProMdl owner, int id) {
  // The map owns the handles, and nothing here erases them. Each one is allocated separately, so
  // its address stays the same as the map grows, and asking twice for the same model and id gives
  // the same pointer.
  static std::map<std::pair<ProMdl, int>, std::unique_ptr<HostSurface>> handles;
  auto& slot = handles[{owner, id}];
  if (!slot) slot = std::make_unique<HostSurface>(HostSurface{owner, id});
  return slot.get();
}

// Finds only surfaces written in the content. One that merely comes from a feature's solid gives
// nullptr, so no appearance can be set on it. The const_cast is sound because the model itself is
// passed in as non-const.
nlohmann::json* surfaceEntry(host::Model& m, int id) {
  return const_cast<nlohmann::json*>(host::entryById(host::contentList(m, "surfaces"), id));
}

// The surfaces the solids of the model's features give, in the form of a content entry;
// they keep no appearance of their own.
nlohmann::json derivedRecord(const host::GeometrySurface& g) {
  const host::Frame& f = g.frame;
  // Uses the same keys as a content entry, so the readers below need not know where a record came
  // from. The frame's x, y and z axes become e1, e2 and e3. There is no "body" key, which
  // surfaceIds relies on.
  return nlohmann::json{{"id", g.id},
                        {"feature", g.feature},
                        {"type", g.type},
                        {"radius", g.radius},
                        {"e1", {f.x[0], f.x[1], f.x[2]}},
                        {"e2", {f.y[0], f.y[1], f.y[2]}},
                        {"e3", {f.z[0], f.z[1], f.z[2]}},
                        {"origin", {f.origin[0], f.origin[1], f.origin[2]}}};
}

// The content entry of the surface or the one its feature's solid gives; nullopt when
// the solid has neither (a suppressed feature's surfaces are gone).
std::optional<nlohmann::json> surfaceRecord(const host::Model& m, int id) {
  // A content entry takes precedence over a derived surface with the same id. The result is a copy
  // in both cases, so changing it doesn't change the model.
  if (const nlohmann::json* entry = host::entryById(host::contentList(m, "surfaces"), id)) return *entry;
  for (const auto& g : host::geometrySurfaces(m))
    if (g.id == id) return derivedRecord(g);
  return std::nullopt;
}

// Looks up a handle's record and answers nullopt for a null handle, an owner that solidOf doesn't
// accept or a surface that has gone. The entry points use it as their validity check before they
// read the handle.
std::optional<nlohmann::json> surfaceRecord(ProSurface surface) {
  if (!surface) return std::nullopt;
  const host::Model* m = solidOf(surface->owner);
  return m ? surfaceRecord(*m, surface->id) : std::nullopt;
}

ProError visitSurfaces(ProMdl owner, const std::vector<int>& ids, ProSurfaceVisitAction action,
                       ProSurfaceFilterAction filter, ProAppData data) {
  std::vector<ProSurface> surfaces;
  // All handles are made before the first callback, so the set of surfaces to visit is fixed even
  // if a callback changes the model.
  for (int id : ids) surfaces.push_back(internSurface(owner, id));
  // Having no surfaces is not found, but a filter that skips every surface still ends in success,
  // because this test comes before filtering.
  if (surfaces.empty()) return PRO_TK_E_NOT_FOUND;
  for (ProSurface s : surfaces) {
    ProError filterStatus = PRO_TK_NO_ERROR;
    if (filter) {
      filterStatus = filter(s, data);
      // Only PRO_TK_CONTINUE skips a surface. Any other filter status is handed to the action,
      // which decides what to do with it.
      if (filterStatus == PRO_TK_CONTINUE) continue;
    }
    // The first answer other than PRO_TK_NO_ERROR stops the visit and becomes the result of the
    // whole call.
    if (const ProError answer = action(s, filterStatus, data); answer != PRO_TK_NO_ERROR) return answer;
  }
  return PRO_TK_NO_ERROR;
}

// Surface ids of the solid's "surfaces" whose `key` equals `value` (all when key is null).
std::vector<int> surfaceIds(const host::Model& m, const char* key, int value) {
  std::vector<int> ids;
  const nlohmann::json* list = host::contentList(m, "surfaces");
  for (size_t i = 0; list && i < list->size(); ++i) {
    const auto& entry = (*list)[i];
    // INT32_MIN stands in for a missing key, so an entry without a "feature" is not taken for one
    // that belongs to feature 0.
    if (key && host::jsonInt(entry, key, INT32_MIN) != value) continue;
    ids.push_back(host::entryId(entry, i));
  }
  // Derived surfaces carry no body, so a search by body ends with the content entries. Without
  // this return, the loop below would compare the body id with feature ids.
  if (key && std::string_view(key) == "body") return ids;
  // Any key that gets this far is treated as "feature". A new kind of key needs its own handling
  // here, as "body" has.
  for (const auto& g : host::geometrySurfaces(m))
    if (!key || g.feature == value) ids.push_back(g.id);
  return ids;
}

// Returns the fallback both when the key is absent and when its value isn't a number, so a badly
// typed field never throws.
double number(const nlohmann::json& record, const char* key, double fallback) {
  const auto it = record.find(key);
  return it != record.end() && it->is_number() ? it->get<double>() : fallback;
}

// A missing key or an array that isn't exactly three long gives the fallback for all components.
// In an array of three, each component is judged alone: [1, "x", 3] with fallback 0 reads as 1, 0,
// 3.
void readTriple(const nlohmann::json& record, const char* key, double out[3], double fallback) {
  const auto it = record.find(key);
  for (int i = 0; i < 3; ++i)
    out[i] = it != record.end() && it->is_array() && it->size() == 3 && (*it)[i].is_number()
                 ? (*it)[i].get<double>()
                 : fallback;
}

// A pair of finite numbers; anything else leaves `out` as it was.
void readPair(const nlohmann::json& pair, double out[2]) {
  if (!pair.is_array() || pair.size() != 2) return;
  // Both numbers are checked before either is written, so a bad second number cannot leave a
  // half-changed pair.
  for (size_t i = 0; i < 2; ++i)
    if (!pair[i].is_number() || !std::isfinite(pair[i].get<double>())) return;
  out[0] = pair[0].get<double>();
  out[1] = pair[1].get<double>();
}

// Replaces the whole struct, so nothing from the caller's earlier contents remains. The keys must
// match those of writeProps, including "highlight" for the member spelled highlite. The sizes 260
// and 81 are the capacities that writeProps uses for the same buffers.
void readProps(const nlohmann::json& record, ProSurfaceAppearanceProps* props) {
  *props = ProSurfaceAppearanceProps{};
  props->ambient = number(record, "ambient", 0.0);
  props->diffuse = number(record, "diffuse", 0.0);
  props->highlite = number(record, "highlight", 0.0);
  props->shininess = number(record, "shininess", 0.0);
  props->transparency = number(record, "transparency", 0.0);
  readTriple(record, "color", props->color_rgb, 0.0);
  readTriple(record, "highlightColor", props->highlight_color, 0.0);
  props->reflection = number(record, "reflection", 0.0);
  host::copyWide(props->name, sys::utf8ToUtf16(host::jsonString(record, "name")), 260);
  host::copyWide(props->label, sys::utf8ToUtf16(host::jsonString(record, "label")), 81);
  host::copyWide(props->description, sys::utf8ToUtf16(host::jsonString(record, "description")), 81);
  host::copyWide(props->keywords, sys::utf8ToUtf16(host::jsonString(record, "keywords")), 81);
}

// The counterpart of readProps: it builds the record that sideSet checks and stores.
nlohmann::json writeProps(const ProSurfaceAppearanceProps& p) {
  nlohmann::json j{{"ambient", p.ambient},
                   {"diffuse", p.diffuse},
                   {"highlight", p.highlite},
                   {"shininess", p.shininess},
                   {"transparency", p.transparency},
                   {"color", {p.color_rgb[0], p.color_rgb[1], p.color_rgb[2]}},
                   {"highlightColor",
                    {p.highlight_color[0], p.highlight_color[1], p.highlight_color[2]}},
                   {"reflection", p.reflection}};
  // Texts the caller left without a terminator are cut at their buffer's end.
  auto text = [](const ProCharW* t, size_t capacity) {
    size_t n = 0;
    while (n < capacity && t[n]) ++n;
    return sys::utf16ToUtf8(std::u16string_view(t, n));
  };
  // An empty text leaves its key out of the record altogether instead of storing an empty string.
  if (p.name[0]) j["name"] = text(p.name, 260);
  if (p.label[0]) j["label"] = text(p.label, 81);
  if (p.description[0]) j["description"] = text(p.description, 81);
  if (p.keywords[0]) j["keywords"] = text(p.keywords, 81);
  return j;
}

// The object that keeps the sides of `item`: a surface entry, a body entry or the model's
// content; nullptr for an item the model does not have.
nlohmann::json* sideHolder(const ProModelitem* item, host::Model** model) {
  if (!item) return nullptr;
  // The model is reported through the out parameter even when no holder is found. With a null item
  // it isn't written at all, so callers start it at nullptr.
  host::Model* m = solidOf(item->owner);
  *model = m;
  if (!m) return nullptr;
  if (item->type == PRO_SURFACE) return surfaceEntry(*m, item->id);
  if (item->type == PRO_BODY)
    return const_cast<nlohmann::json*>(host::entryById(host::contentList(*m, "bodies"), item->id));
  // The model as a whole is addressed by its own type together with id -1; its sides then sit at
  // the top level of the content.
  if (item->type == m->type && item->id == -1) return &m->content;
  return nullptr;
}

// Reads one side, 0 or 1. A bad item or side is bad input, while a valid item whose side holds no
// appearance answers PRO_TK_NOT_EXIST and leaves props untouched.
ProError sideGet(const ProModelitem* item, int side, ProSurfaceAppearanceProps* props) {
  host::Model* m = nullptr;
  const nlohmann::json* holder = sideHolder(item, &m);
  if (!holder || !props || (side != 0 && side != 1)) return PRO_TK_BAD_INPUTS;
  const auto it = holder->find("appearance");
  // Setting one side pads the other with null, so a side can be present in the array and still
  // have no appearance. The object test covers that case.
  if (it == holder->end() || !it->is_array() || it->size() <= static_cast<size_t>(side) ||
      !(*it)[side].is_object())
    return PRO_TK_NOT_EXIST;
  readProps((*it)[side], props);
  return PRO_TK_NO_ERROR;
}

// Stores or clears one side. All checks come before the first write, so a refused call leaves the
// content and the modified flag as they were.
ProError sideSet(const ProModelitem* item, int side, const ProSurfaceAppearanceProps* props) {
  host::Model* m = nullptr;
  nlohmann::json* holder = sideHolder(item, &m);
  if (!holder || (side != 0 && side != 1)) return PRO_TK_BAD_INPUTS;
  nlohmann::json record;  // null: the side loses its appearance
  if (props) {
    record = writeProps(*props);
    std::string why;
    // The record is checked in its content form, after conversion, so what is stored has passed
    // isAppearanceRecord.
    if (!host::isAppearanceRecord(record, &why)) return PRO_TK_BAD_INPUTS;
  }
  if (!m->modifiable) return PRO_TK_CANT_MODIFY;
  // Indexing creates the key when it is missing, and the next lines make it an array of at least
  // two. Setting side 1 on a bare surface therefore stores [null, record].
  nlohmann::json& sides = (*holder)["appearance"];
  if (!sides.is_array()) sides = nlohmann::json::array();
  while (sides.size() < 2) sides.push_back(nullptr);
  // Clearing a side writes null in its place and doesn't remove it, since removing side 0 would
  // move side 1 into its position.
  sides[side] = std::move(record);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

// A null path and a path with no levels both mean the item's own model. The visible-side calls
// accept nothing else.
bool emptyPath(const ProAsmcomppath* path) { return !path || path->table_num == 0; }

}  // namespace

extern "C" {

ProError ProSolidSurfaceVisit(ProSolid solid, ProSurfaceVisitAction action,
                              ProSurfaceFilterAction filter, ProAppData data) {
  HOST_CALL("ProSolidSurfaceVisit");
  const host::Model* m = solidOf(solid);
  if (!m || !action) return PRO_TK_BAD_INPUTS;
  // The null key selects every surface, content entries first and derived ones after them; the
  // value 0 is then ignored.
  return visitSurfaces(solid, surfaceIds(*m, nullptr, 0), action, filter, data);
}

ProError ProSurfaceInit(ProSolid solid, int id, ProSurface* surface) {
  HOST_CALL("ProSurfaceInit");
  host::Model* m = solidOf(solid);
  if (!m || !surface) return PRO_TK_BAD_INPUTS;
  // The surface must exist before a handle is made. Otherwise each wrong id would add a lasting
  // entry to the handle map.
  if (!surfaceRecord(*m, id)) return PRO_TK_E_NOT_FOUND;
  *surface = internSurface(solid, id);
  return PRO_TK_NO_ERROR;
}

ProError ProSurfaceIdGet(ProSurface surface, int* id) {
  HOST_CALL("ProSurfaceIdGet");
  // The record check also covers a null handle and a surface that has gone since the handle was
  // made, so the handle may be read afterwards.
  if (!surfaceRecord(surface) || !id) return PRO_TK_BAD_INPUTS;
  *id = surface->id;
  return PRO_TK_NO_ERROR;
}

ProError ProSurfaceToGeomitem(ProSolid solid, ProSurface surface, ProGeomitem* item) {
  HOST_CALL("ProSurfaceToGeomitem");
  // The owner is compared last because surfaceRecord has by then ruled out a null handle.
  if (!surfaceRecord(surface) || !item || surface->owner != solid) return PRO_TK_BAD_INPUTS;
  *item = ProModelitem{PRO_SURFACE, surface->id, solid};
  return PRO_TK_NO_ERROR;
}

ProError ProSurfaceTypeGet(ProSurface surface, ProSrftype* type) {
  HOST_CALL("ProSurfaceTypeGet");
  const auto entry = surfaceRecord(surface);
  if (!entry || !type) return PRO_TK_BAD_INPUTS;
  *type = static_cast<ProSrftype>(host::jsonInt(*entry, "type", PRO_SRF_PLANE));
  return PRO_TK_NO_ERROR;
}

ProError ProSurfaceDataGet(ProSurface surface, ProSurfacedata* data) {
  HOST_CALL("ProSurfaceDataGet");
  const auto entry = surfaceRecord(surface);
  if (!entry || !data) return PRO_TK_BAD_INPUTS;
  *data = ProSurfacedata{};
  data->type = static_cast<ProSrftype>(host::jsonInt(*entry, "type", PRO_SRF_PLANE));
  data->radius = number(*entry, "radius", 0.0);
  data->angle = number(*entry, "angle", 0.0);
  readTriple(*entry, "e1", data->e1, 0.0);
  readTriple(*entry, "e2", data->e2, 0.0);
  readTriple(*entry, "e3", data->e3, 0.0);
  readTriple(*entry, "origin", data->origin, 0.0);
  // A content entry carries no frame: it lies in the model's own.
  if (!entry->contains("e1")) data->e1[0] = data->e2[1] = data->e3[2] = 1.0;
  data->uv_max[0] = data->uv_max[1] = 1.0;
  if (const auto range = entry->find("uvRange"); range != entry->end() && range->is_array() && range->size() == 2) {
    // Each end is read on its own. If one pair is malformed, it keeps its default while the other
    // still applies.
    readPair((*range)[0], data->uv_min);
    readPair((*range)[1], data->uv_max);
  }
  return PRO_TK_NO_ERROR;
}

// Evaluates point, derivatives and normal at (u, v) from the surface's frame. Each output may be
// null and is then skipped. Everything is computed into locals first, so an unsupported surface
// type writes nothing.
ProError ProSurfaceXyzdataEval(ProSurface surface, const double uv[2], ProVector xyz, ProVector deriv1[2],
                               ProVector deriv2[3], ProVector normal) {
  HOST_CALL("ProSurfaceXyzdataEval");
  ProSurfacedata d{};
  if (!uv || !std::isfinite(uv[0]) || !std::isfinite(uv[1]) || !surfaceRecord(surface)) return PRO_TK_BAD_INPUTS;
  // The status isn't looked at because surfaceRecord has just confirmed the surface and d is never
  // null, which are the only things this call can refuse.
  ProSurfaceDataGet(surface, &d);
  const double u = uv[0], v = uv[1];
  double point[3], du[3], dv[3], duu[3], dvv[3], n[3];
  // On a plane, u and v are distances along e1 and e2 from the origin, so the first derivatives
  // are the axes themselves and the second ones are zero.
  if (d.type == PRO_SRF_PLANE) {
    for (int k = 0; k < 3; ++k) {
      point[k] = d.origin[k] + u * d.e1[k] + v * d.e2[k];
      du[k] = d.e1[k];
      dv[k] = d.e2[k];
      duu[k] = dvv[k] = 0;
      n[k] = d.e3[k];
    }
  } else if (d.type == PRO_SRF_CYL) {
    // On a cylinder, u is the angle in radians around e3 and v the distance along it. With radius
    // 5, the origin at zero and the model's own axes, u = 0 and v = 2 give the point (5, 0, 2), du
    // = (0, 5, 0) and the outward normal (1, 0, 0).
    const double c = std::cos(u), s = std::sin(u);
    for (int k = 0; k < 3; ++k) {
      n[k] = c * d.e1[k] + s * d.e2[k];
      point[k] = d.origin[k] + d.radius * n[k] + v * d.e3[k];
      du[k] = d.radius * (-s * d.e1[k] + c * d.e2[k]);
      dv[k] = d.e3[k];
      duu[k] = -d.radius * n[k];
      dvv[k] = 0;
    }
  } else {
    return PRO_TK_BAD_CONTEXT;
  }
  // The frame comes from the content and need not have unit axes, so the normal is scaled here. A
  // zero-length one stays zero, which avoids a division by zero.
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int k = 0; k < 3; ++k) {
    if (xyz) xyz[k] = point[k];
    if (deriv1) deriv1[0][k] = du[k], deriv1[1][k] = dv[k];
    // The order is uu, uv, vv. The mixed derivative is zero for both supported types, so it has no
    // local of its own.
    if (deriv2) deriv2[0][k] = duu[k], deriv2[1][k] = 0, deriv2[2][k] = dvv[k];
    if (normal) normal[k] = length > 0 ? n[k] / length : 0;
  }
  return PRO_TK_NO_ERROR;
}

ProError ProSmtSurfaceTypeGet(ProMdl part, ProSurface surface, int* type) {
  HOST_CALL("ProSmtSurfaceTypeGet");
  host::Model* m = solidOf(part);
  if (!m || !type || !surface || surface->owner != part) return PRO_TK_BAD_INPUTS;
  // Only a part whose "subtype" is 4 gets an answer; a missing subtype counts as 0 and is refused.
  // This is tested before the surface is looked up, so the wrong kind of part is reported first.
  if (m->type != host::kPart || host::jsonInt(m->content, "subtype", 0) != 4) return PRO_TK_BAD_CONTEXT;
  const auto entry = surfaceRecord(surface);
  if (!entry) return PRO_TK_BAD_INPUTS;
  *type = host::jsonInt(*entry, "smtType", 0);
  return PRO_TK_NO_ERROR;
}

// The uv point is ignored because a cylinder has the same diameter everywhere. Other types answer
// bad context; a cylinder with no radius gives 0.
ProError ProSurfaceDiameterEval(ProSurface surface, ProUvParam /*uv*/, double* diameter) {
  HOST_CALL("ProSurfaceDiameterEval");
  const auto entry = surfaceRecord(surface);
  if (!entry || !diameter) return PRO_TK_BAD_INPUTS;
  if (host::jsonInt(*entry, "type", PRO_SRF_PLANE) != PRO_SRF_CYL) return PRO_TK_BAD_CONTEXT;
  *diameter = 2 * number(*entry, "radius", 0.0);
  return PRO_TK_NO_ERROR;
}

ProError ProGeomitemFeatureGet(ProGeomitem* item, ProFeature* feature) {
  HOST_CALL("ProGeomitemFeatureGet");
  if (!item || !feature || item->type != PRO_SURFACE) return PRO_TK_BAD_INPUTS;
  host::Model* m = solidOf(item->owner);
  const auto entry = m ? surfaceRecord(*m, item->id) : std::nullopt;
  if (!entry) return PRO_TK_BAD_INPUTS;
  const int owner = host::jsonInt(*entry, "feature", 0);
  // The surface can name a feature that the model no longer has, or none at all, which is read as
  // 0. That is not found, as opposed to bad input for an unknown surface.
  if (!host::findFeature(*m, owner)) return PRO_TK_E_NOT_FOUND;
  *feature = ProModelitem{PRO_FEATURE, owner, item->owner};
  return PRO_TK_NO_ERROR;
}

ProError ProFeatureGeomitemVisit(ProFeature* feature, int type, ProGeomitemAction action,
                                 ProGeomitemFilter filter, ProAppData data) {
  HOST_CALL("ProFeatureGeomitemVisit");
  // Surfaces are the only geometry kind handled, so any other type is refused instead of giving an
  // empty visit.
  if (!host::featureOf(feature) || !action || type != PRO_SURFACE) return PRO_TK_BAD_INPUTS;
  std::vector<ProGeomitem> items;
  // The matching ids, from content entries and derived surfaces alike, are turned into items
  // before any callback runs.
  for (int id : surfaceIds(*solidOf(feature->owner), "feature", feature->id))
    items.push_back(ProModelitem{PRO_SURFACE, id, feature->owner});
  return host::visitItems(items, action, filter, data);
}

ProError ProSolidBodiesCollect(ProSolid solid, ProSolidBody** bodies) {
  HOST_CALL("ProSolidBodiesCollect");
  host::Model* m = solidOf(solid);
  if (!m || !bodies) return PRO_TK_BAD_INPUTS;
  const std::vector<ProModelitem> items = host::contentItems(solid, *m, "bodies", PRO_BODY);
  // A solid without listed bodies is answered as not found, and the out pointer isn't written.
  if (items.empty()) return PRO_TK_E_NOT_FOUND;
  return host::toolkitArray<ProSolidBody>(items, bodies);
}

ProError ProSolidBodySurfaceVisit(ProSolidBody* body, ProSurfaceVisitAction action,
                                  ProAppData data) {
  HOST_CALL("ProSolidBodySurfaceVisit");
  if (!body || !action || body->type != PRO_BODY) return PRO_TK_BAD_INPUTS;
  host::Model* m = solidOf(body->owner);
  // The body must be in the content list. A known body that no surface names passes this check and
  // then gets not found from visitSurfaces.
  if (!m || !host::entryById(host::contentList(*m, "bodies"), body->id)) return PRO_TK_BAD_INPUTS;
  return visitSurfaces(body->owner, surfaceIds(*m, "body", body->id), action, nullptr, data);
}

ProError ProSurfaceSideAppearancepropsGet(ProModelitem* surface, int side,
                                          ProSurfaceAppearanceProps* props) {
  HOST_CALL("ProSurfaceSideAppearancepropsGet");
  // This pair of calls takes surfaces only; bodies and whole models go through the visible-side
  // pair below, which in turn refuses surfaces. Both pairs share sideGet and sideSet.
  if (!surface || surface->type != PRO_SURFACE) return PRO_TK_BAD_INPUTS;
  return sideGet(surface, side, props);
}

ProError ProSurfaceSideAppearancepropsSet(ProModelitem* surface, int side,
                                          ProSurfaceAppearanceProps* props) {
  HOST_CALL("ProSurfaceSideAppearancepropsSet");
  if (!surface || surface->type != PRO_SURFACE) return PRO_TK_BAD_INPUTS;
  // Null props are allowed here and remove the appearance from that side.
  return sideSet(surface, side, props);
}

ProError ProMdlVisibleSideAppearancepropsGet(ProModelitem* item, ProAsmcomppath* path, int side,
                                             ProSurfaceAppearanceProps* props) {
  HOST_CALL("ProMdlVisibleSideAppearancepropsGet");
  // A path that leads into an assembly's component is refused, so the item is always looked up in
  // its own owner.
  if (!item || item->type == PRO_SURFACE || !emptyPath(path)) return PRO_TK_BAD_INPUTS;
  return sideGet(item, side, props);
}

ProError ProMdlVisibleSideAppearancepropsSet(ProModelitem* item, ProAsmcomppath* path, int side,
                                             ProSurfaceAppearanceProps* props) {
  HOST_CALL("ProMdlVisibleSideAppearancepropsSet");
  if (!item || item->type == PRO_SURFACE || !emptyPath(path)) return PRO_TK_BAD_INPUTS;
  // As with surfaces, null props clear the side. Here the holder is a body entry or the model's
  // own content.
  return sideSet(item, side, props);
}

}  // extern "C"
