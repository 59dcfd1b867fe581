/*
 * Reads boxes, cylinders, coordinate systems, datum planes and component placements from a model's
 * JSON as frames and sizes, and derives surfaces, bounds, volume and area from the solids.
 * checkSolidGeometry is the strict pass made when a model file is read: it stops at the first
 * fault and says where it is. The other functions use the same readers but pass no place for a
 * message, and leave out or replace what does not read. Nothing is cached here, so results follow
 * the JSON as it is at the time of the call. Solids of suppressed features still take up surface
 * ids, but add nothing to bounds or measures.
 */
#include "session/solid_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "session/identity.h"

namespace host {

namespace {

// The host's model space ends 1e9 mm from the origin, as for content.outline.
constexpr double kSpace = 1e9;
constexpr int kPlaneType = 34;
constexpr int kCylinderType = 36;
constexpr int kDatumPlaneType = 923;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The result must not be stored over a or b: out[0] is written before a[0] and b[0] are read for
// the other two.
void cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

void copy3(const double in[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = in[i];
}

// Returns false in every case, so that a reader can report and leave in one statement; a null
// `why` drops the message.
bool fail(std::string* why, const std::string& message) {
  if (why) *why = message;
  return false;
}

// Three finite numbers inside the model space under `key`; absent leaves `out` as it is.
bool readTriple(const nlohmann::json& entry, const char* key, double out[3], const std::string& where,
                std::string* why) {
  const auto it = entry.find(key);
  if (it == entry.end()) return true;
  if (!it->is_array() || it->size() != 3)
    return fail(why, where + ": \"" + key + "\" is not an array of three numbers");
  for (size_t i = 0; i < 3; ++i) {
    const auto& v = (*it)[i];
    // The kind is tested before the value is fetched, because get<double>() throws on a text or an
    // object.
    if (!v.is_number() || !std::isfinite(v.get<double>()))
      return fail(why, where + ": \"" + key + "\" is not an array of three numbers");
    if (std::fabs(v.get<double>()) > kSpace)
      return fail(why, where + ": \"" + key + "\" lies outside the model space");
    // Values are stored as they pass, so a failure at the second or third number leaves `out`
    // partly changed; callers drop the result then.
    out[i] = v.get<double>();
  }
  return true;
}

// A finite number above 0 inside the model space; absence fails too.
bool readSize(const nlohmann::json& entry, const char* key, double* out, const std::string& where,
              std::string* why) {
  const auto it = entry.find(key);
  if (it == entry.end()) return fail(why, where + " has no \"" + key + "\"");
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() <= 0)
    return fail(why, where + ": \"" + key + "\" is not a number above 0");
  if (it->get<double>() > kSpace) return fail(why, where + ": \"" + key + "\" lies outside the model space");
  *out = it->get<double>();
  return true;
}

// The right-handed unit frame of "origin", "x" and "y" (z = x cross y, y made
// perpendicular to x). Axes of no length or parallel ones describe no frame: the
// normalisation would divide by zero.
bool readFrame(const nlohmann::json& entry, Frame* frame, const std::string& where, std::string* why) {
  // An axis that is not given keeps its default, and the two are still tested together: "x" of (0,
  // 1, 0) without a "y" meets the default y of (0, 1, 0) and is refused as parallel.
  double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  if (!readTriple(entry, "origin", frame->origin, where, why) || !readTriple(entry, "x", x, where, why) ||
      !readTriple(entry, "y", y, where, why))
    return false;
  const double lx = std::sqrt(dot(x, x)), ly = std::sqrt(dot(y, y));
  if (!(lx > 1e-9) || !(ly > 1e-9)) return fail(why, where + ": an axis has no length");
  double n[3];
  cross(x, y, n);
  // The cross product's length is lx * ly * sin(angle), so this limit depends on the angle alone:
  // axes within about a millionth of a radian of one line are refused, whatever their lengths.
  if (!(std::sqrt(dot(n, n)) > 1e-6 * lx * ly)) return fail(why, where + ": \"x\" and \"y\" are parallel");
  for (int i = 0; i < 3; ++i) frame->x[i] = x[i] / lx;
  // Takes from y its part along the unit x. With x = (2, 0, 0) and y = (1, 1, 0), frame->x is (1,
  // 0, 0), along is 1 and y becomes (0, 1, 0). The parallel test above keeps what is left from
  // having no length.
  const double along = dot(y, frame->x);
  for (int i = 0; i < 3; ++i) y[i] -= along * frame->x[i];
  const double lp = std::sqrt(dot(y, y));
  for (int i = 0; i < 3; ++i) frame->y[i] = y[i] / lp;
  // The cross product of two perpendicular unit vectors has unit length already, so z needs no
  // division.
  cross(frame->x, frame->y, frame->z);
  return true;
}

// On failure the solid may be half filled, so callers read into a fresh one and use it only when
// this returns true.
bool readSolid(const nlohmann::json& entry, int feature, SimpleSolid* solid, const std::string& where,
               std::string* why) {
  if (!entry.is_object()) return fail(why, where + " is not an object");
  const std::string kind = jsonString(entry, "kind");
  solid->feature = feature;
  if (kind == "box") {
    solid->kind = SimpleSolid::kBox;
    const auto it = entry.find("size");
    if (it == entry.end()) return fail(why, where + " has no \"size\"");
    if (!it->is_array() || it->size() != 3)
      return fail(why, where + ": \"size\" is not an array of three numbers");
    for (size_t i = 0; i < 3; ++i) {
      const auto& v = (*it)[i];
      if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() <= 0)
        return fail(why, where + ": \"size\" is not three numbers above 0");
      if (v.get<double>() > kSpace) return fail(why, where + ": \"size\" lies outside the model space");
      solid->size[i] = v.get<double>();
    }
  } else if (kind == "cylinder") {
    solid->kind = SimpleSolid::kCylinder;
    if (!readSize(entry, "radius", &solid->radius, where, why) ||
        !readSize(entry, "length", &solid->length, where, why))
      return false;
  } else {
    return fail(why, where + ": \"kind\" is not \"box\" or \"cylinder\"");
  }
  return readFrame(entry, &solid->placement, where, why);
}

// A component placement as the file gives it: rotation rows, then the origin, taken as
// they stand (not made unit). An axis of no length or a rotation of no volume cannot be
// inverted or composed into anything meaningful, so the file is refused as for outlines.
bool readPlacement(const nlohmann::json& value, Frame* frame, const std::string& where, std::string* why) {
  if (!value.is_array() || value.size() != 12)
    return fail(why, where + ": \"placement\" is not an array of 12 numbers");
  double v[12];
  for (size_t i = 0; i < 12; ++i) {
    if (!value[i].is_number() || !std::isfinite(value[i].get<double>()))
      return fail(why, where + ": \"placement\" is not an array of 12 numbers");
    v[i] = value[i].get<double>();
    if (std::fabs(v[i]) > kSpace) return fail(why, where + ": \"placement\" lies outside the model space");
  }
  // Numbers 1 to 3 are the x axis, 4 to 6 y, 7 to 9 z and 10 to 12 the origin.
  for (int i = 0; i < 3; ++i) {
    frame->x[i] = v[i];
    frame->y[i] = v[3 + i];
    frame->z[i] = v[6 + i];
    frame->origin[i] = v[9 + i];
  }
  const double lx = std::sqrt(dot(frame->x, frame->x)), ly = std::sqrt(dot(frame->y, frame->y)),
               lz = std::sqrt(dot(frame->z, frame->z));
  if (!(lx > 1e-9) || !(ly > 1e-9) || !(lz > 1e-9))
    return fail(why, where + ": \"placement\" has an axis of no length");
  double n[3];
  cross(frame->x, frame->y, n);
  // The triple product is the volume the axes span, measured against their lengths so that scale
  // does not matter. Its sign is ignored: a mirrored placement, with z opposite to x cross y,
  // gives -1 for unit axes and is accepted.
  if (!(std::fabs(dot(n, frame->z)) > 1e-6 * lx * ly * lz))
    return fail(why, where + ": the axes of \"placement\" lie in one plane");
  return true;
}

// Null means there is no "geometry" key; one that is there but is not an array is still returned,
// so callers test the kind themselves.
const nlohmann::json* geometryOf(const Feature& f) {
  if (!f.data.is_object()) return nullptr;
  const auto it = f.data.find("geometry");
  return it == f.data.end() ? nullptr : &*it;
}

// Every feature's solids, suppressed ones included; entries that do not read are left
// out (a model file with one is refused at retrieve, so only a test builder makes them).
std::vector<std::pair<const Feature*, SimpleSolid>> allSolids(const Model& model) {
  // The pointers lead into model.features and hold only while that list is not changed. The order
  // is that of the features and then of their entries, and geometrySurfaces numbers by it.
  std::vector<std::pair<const Feature*, SimpleSolid>> out;
  for (const auto& f : model.features) {
    const nlohmann::json* list = geometryOf(f);
    if (!list || !list->is_array()) continue;
    for (const auto& entry : *list) {
      SimpleSolid s;
      if (readSolid(entry, f.id, &s, "", nullptr)) out.emplace_back(&f, s);
    }
  }
  return out;
}

// Must agree with the number of surfaces surfacesOf makes, since checkSolidGeometry uses it to
// foresee the ids geometrySurfaces will give out.
int surfaceCount(const SimpleSolid& s) { return s.kind == SimpleSolid::kBox ? 6 : 3; }

// A datum plane feature also takes up the id after its own. With a plain feature 5, a datum plane
// 40 and a listed surface 12 the result is 41. The sum is made in long long, as a datum plane with
// the largest int would overflow.
long long largestUsedId(const Model& model) {
  long long largest = 0;
  for (const auto& f : model.features)
    largest = std::max(largest, static_cast<long long>(f.id) + (f.type == kDatumPlaneType ? 1 : 0));
  const auto list = model.content.find("surfaces");
  if (list != model.content.end() && list->is_array())
    for (const auto& s : *list) largest = std::max(largest, static_cast<long long>(jsonInt(s, "id", 0)));
  return largest;
}

Frame planeFrame(const double e1[3], const double e2[3], const double e3[3], const double origin[3]) {
  Frame f;
  copy3(e1, f.x);
  copy3(e2, f.y);
  copy3(e3, f.z);
  copy3(origin, f.origin);
  return f;
}

void offset(const double origin[3], const double axis[3], double distance, double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = origin[i] + axis[i] * distance;
}

void negate(const double in[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = -in[i];
}

// The planes of a box, each frame right-handed with the outward normal as z, then for a
// cylinder its side and its two end faces.
std::vector<GeometrySurface> surfacesOf(const SimpleSolid& s) {
  const Frame& p = s.placement;
  double mx[3], my[3], mz[3], at[3];
  negate(p.x, mx);
  negate(p.y, my);
  negate(p.z, mz);
  std::vector<GeometrySurface> out;
  // The id stays 0 here; geometrySurfaces sets it. The last 0 is the radius, which a plane does
  // not have.
  auto plane = [&](const Frame& f) { out.push_back(GeometrySurface{0, s.feature, kPlaneType, f, 0}); };
  if (s.kind == SimpleSolid::kBox) {
    // Faces come in pairs, low side then high side, along z, x and y. The order decides the
    // surface ids, so another order would renumber them. Low faces swap or flip their axes to keep
    // the frame right-handed around an outward normal: x cross -y is -z.
    plane(planeFrame(p.x, my, mz, p.origin));
    offset(p.origin, p.z, s.size[2], at);
    plane(planeFrame(p.x, p.y, p.z, at));
    plane(planeFrame(p.z, p.y, mx, p.origin));
    offset(p.origin, p.x, s.size[0], at);
    plane(planeFrame(p.y, p.z, p.x, at));
    plane(planeFrame(p.x, p.z, my, p.origin));
    offset(p.origin, p.y, s.size[1], at);
    plane(planeFrame(p.z, p.x, p.y, at));
  } else {
    // The side takes the placement as its frame, with z as the cylinder's axis.
    out.push_back(GeometrySurface{0, s.feature, kCylinderType, p, s.radius});
    plane(planeFrame(p.x, my, mz, p.origin));
    offset(p.origin, p.z, s.length, at);
    plane(planeFrame(p.x, p.y, p.z, at));
  }
  return out;
}

}  // namespace

// Runs through solids, coordinate systems, datum planes and components in turn. Entries are
// counted from 1 in messages.
bool checkSolidGeometry(const Model& model, std::string* why) {
  long long surfaces = 0;
  for (const auto& f : model.features) {
    const nlohmann::json* list = geometryOf(f);
    if (!list) continue;
    const std::string where = "feature " + std::to_string(f.id) + " \"geometry\"";
    if (!list->is_array()) return fail(why, where + " is not an array");
    for (size_t i = 0; i < list->size(); ++i) {
      SimpleSolid s;
      if (!readSolid((*list)[i], f.id, &s, where + " entry " + std::to_string(i + 1), why)) return false;
      surfaces += surfaceCount(s);
    }
  }
  // Suppressed solids count too, as they are numbered as well. With 2147483640 as the largest used
  // id one box still fits, ending at 2147483646, but two do not. A model without solids is let
  // through, even when a datum plane has the largest int as its id.
  if (surfaces > 0 && largestUsedId(model) + surfaces > INT_MAX)
    return fail(why, "the surfaces of \"geometry\" would have ids beyond the largest id");
  const auto list = model.content.find("coordinateSystems");
  if (list != model.content.end() && list->is_array())
    for (size_t i = 0; i < list->size(); ++i) {
      const auto& cs = (*list)[i];
      // Entries that are not objects are passed over, just as coordinateSystems passes over them.
      if (!cs.is_object()) continue;
      Frame frame;
      if (!readFrame(cs, &frame, "\"coordinateSystems\" entry " + std::to_string(i + 1), why)) return false;
    }
  for (const auto& f : model.features) {
    // A datum plane feature may lack "plane"; datumPlaneFrame then gives a default frame.
    if (f.type != kDatumPlaneType || !f.data.is_object() || !f.data.contains("plane")) continue;
    const std::string where = "feature " + std::to_string(f.id) + " \"plane\"";
    if (!f.data["plane"].is_object()) return fail(why, where + " is not an object");
    Frame frame;
    if (!readFrame(f.data["plane"], &frame, where, why)) return false;
  }
  const auto components = model.content.find("components");
  if (components != model.content.end() && components->is_array())
    for (size_t i = 0; i < components->size(); ++i) {
      const auto& c = (*components)[i];
      if (!c.is_object() || !c.contains("placement")) continue;
      Frame frame;
      if (!readPlacement(c["placement"], &frame, "\"components\" entry " + std::to_string(i + 1), why))
        return false;
    }
  return true;
}

// Only the key counts: an empty list or a suppressed feature gives true as well, while
// activeSolids may be empty for the same model.
bool hasSolidGeometry(const Model& model) {
  for (const auto& f : model.features)
    if (geometryOf(f)) return true;
  return false;
}

std::vector<SimpleSolid> activeSolids(const Model& model) {
  std::vector<SimpleSolid> out;
  // Status 0 marks an active feature.
  for (const auto& [f, s] : allSolids(model))
    if (f->status == 0) out.push_back(s);
  return out;
}

std::vector<GeometrySurface> geometrySurfaces(const Model& model) {
  std::vector<GeometrySurface> out;
  // Ids are worked out anew and not stored. Suppressed solids use theirs up, so that suppressing
  // one does not shift the rest: after a largest id of 10 two boxes take 11 to 16 and 17 to 22,
  // and the second keeps its ids when the first is suppressed. A new feature with a higher id does
  // move them.
  long long next = largestUsedId(model) + 1;
  for (const auto& [f, s] : allSolids(model)) {
    auto surfaces = surfacesOf(s);
    for (auto& g : surfaces) {
      g.id = static_cast<int>(std::min<long long>(next++, INT_MAX));
      if (f->status == 0) out.push_back(g);
    }
  }
  return out;
}

// The result is the box along the axes of the transformed space. Points are rows multiplied from
// the left, so row 3 of m holds the shift.
std::optional<Outline> solidsOutline(const Model& model, const double m[4][4]) {
  const auto solids = activeSolids(model);
  if (solids.empty()) return std::nullopt;
  Outline box;
  for (int j = 0; j < 3; ++j) {
    // The limits start inside out so that the first solid replaces both; there is at least one
    // solid at this point.
    box.min[j] = HUGE_VAL;
    box.max[j] = -HUGE_VAL;
  }
  for (const auto& s : solids) {
    const Frame& p = s.placement;
    for (int j = 0; j < 3; ++j) {
      // Column j of the transform: a point's j-th coordinate is its dot product with it.
      const double u[3] = {m[0][j], m[1][j], m[2][j]};
      const double base = dot(p.origin, u) + m[3][j];
      double low = base, high = base;
      if (s.kind == SimpleSolid::kBox) {
        // Each bit of corner adds one edge: 1 for x, 2 for y, 4 for z, so corner 5 is the one at
        // the far end of x and z. Corner 0 is base itself, already in low and high.
        for (int corner = 1; corner < 8; ++corner) {
          double v = base;
          if (corner & 1) v += s.size[0] * dot(p.x, u);
          if (corner & 2) v += s.size[1] * dot(p.y, u);
          if (corner & 4) v += s.size[2] * dot(p.z, u);
          low = std::min(low, v);
          high = std::max(high, v);
        }
      } else {
        // The end discs reach r * |u without its part along the axis| either side.
        const double along = dot(p.z, u);
        // Rounding can bring the difference slightly below 0 when u runs along the axis, and the
        // root would then be NaN. For radius 5 and length 20 along z, unmoved, reach is 5 across
        // the axis, giving -5 to 5, and 0 along it, giving 0 to 20.
        const double reach = s.radius * std::sqrt(std::max(0.0, dot(u, u) - along * along));
        const double other = base + s.length * along;
        low = std::min(base, other) - reach;
        high = std::max(base, other) + reach;
      }
      box.min[j] = std::min(box.min[j], low);
      box.max[j] = std::max(box.max[j], high);
    }
  }
  return box;
}

// Solids are added up one by one, so space shared by two of them counts for both.
std::optional<SolidMeasures> solidMeasures(const Model& model) {
  const auto solids = activeSolids(model);
  if (solids.empty()) return std::nullopt;
  SolidMeasures out;
  for (const auto& s : solids) {
    const Frame& p = s.placement;
    double volume = 0, area = 0, centre[3];
    if (s.kind == SimpleSolid::kBox) {
      // A box of 2 by 3 by 4 at the origin gives volume 24, area 2 * (6 + 12 + 8) = 52 and centre
      // (1, 1.5, 2).
      volume = s.size[0] * s.size[1] * s.size[2];
      area = 2 * (s.size[0] * s.size[1] + s.size[1] * s.size[2] + s.size[0] * s.size[2]);
      for (int i = 0; i < 3; ++i)
        centre[i] = p.origin[i] + (p.x[i] * s.size[0] + p.y[i] * s.size[1] + p.z[i] * s.size[2]) / 2;
    } else {
      volume = M_PI * s.radius * s.radius * s.length;
      // The side, 2 * pi * r * length, and the two ends, 2 * pi * r * r, in one product.
      area = 2 * M_PI * s.radius * (s.radius + s.length);
      for (int i = 0; i < 3; ++i) centre[i] = p.origin[i] + p.z[i] * s.length / 2;
    }
    // Centres are weighted by volume and divided by the total at the end: volumes 1 and 3 with
    // centres at x = 0 and x = 4 give 12 / 4 = 3.
    for (int i = 0; i < 3; ++i) out.centre[i] += centre[i] * volume;
    out.volume += volume;
    out.area += area;
  }
  for (int i = 0; i < 3; ++i) out.centre[i] /= out.volume;
  return out;
}

std::vector<CoordinateSystem> coordinateSystems(const Model& model) {
  std::vector<CoordinateSystem> out;
  const auto list = model.content.find("coordinateSystems");
  if (list == model.content.end() || !list->is_array()) return out;
  for (size_t i = 0; i < list->size(); ++i) {
    const auto& cs = (*list)[i];
    if (!cs.is_object()) continue;
    CoordinateSystem c;
    // The fallback id is the place in the list, counting skipped entries: the third entry gets 3
    // even when the second is not an object.
    c.id = jsonInt(cs, "id", static_cast<int>(i) + 1);
    c.name = jsonString(cs, "name");
    // A frame that does not read keeps the model's axes (only a test builder makes one).
    if (!readFrame(cs, &c.frame, "", nullptr)) c.frame = Frame{};
    out.push_back(std::move(c));
  }
  return out;
}

// An empty result means that no such component was found or that its placement does not read.
// componentRecord may give the feature's own data where "components" has no entry, so a placement
// is looked for there too.
std::optional<Frame> componentPlacement(const Model& assembly, int featureId) {
  // The look-up only keeps an index of the list beside the model; the model is not changed.
  const nlohmann::json* record = componentRecord(const_cast<Model&>(assembly), featureId);
  if (!record) return std::nullopt;
  Frame frame;
  const auto placement = record->find("placement");
  // Without a placement the component sits unmoved; one that does not read (only a
  // test builder makes it) places nothing.
  if (placement == record->end()) return frame;
  if (!readPlacement(*placement, &frame, "", nullptr)) return std::nullopt;
  return frame;
}

// Applies the same test as checkSolidGeometry, so a placement accepted here also passes when the
// saved file is read again.
bool placementReadable(const nlohmann::json& placement, std::string* why) {
  Frame frame;
  return readPlacement(placement, &frame, "the component", why);
}

// The feature's type is not tested. A failed read may already have filled in the origin, so the
// whole frame is reset, not just its axes.
Frame datumPlaneFrame(const Feature& feature) {
  Frame frame;
  if (feature.data.is_object() && feature.data.contains("plane") && feature.data["plane"].is_object() &&
      !readFrame(feature.data["plane"], &frame, "", nullptr))
    frame = Frame{};
  return frame;
}

}  // namespace host
