// Object-toolkit placements over the session: coordinate systems, the planes of datum
// planes and of solid geometry, feature states and sub-items, component paths.
#include "object/geometry.h"

#include <cmath>

#include "object/solid.h"

#include "internal/toolkit.h"
#include "session/identity.h"
#include "session/solid_geometry.h"

namespace {

constexpr int kDatumPlaneType = 923;

// Resolves the handle anew on each call and throws by value; the methods below let that exception
// pass unchanged.
host::Model& liveModel(ProMdl handle, const char* call) {
  host::Model* m = host::modelOf(handle);
  if (!m) throw xthrowable(std::string(call) + ": the model is no longer in session");
  return *m;
}

pfcTransform3D_ptr transformOf(const host::Frame& f) {
  auto t = std::make_shared<pfcTransform3D>();
  t->SetXAxis({f.x[0], f.x[1], f.x[2]});
  t->SetYAxis({f.y[0], f.y[1], f.y[2]});
  t->SetZAxis({f.z[0], f.z[1], f.z[2]});
  t->SetOrigin({f.origin[0], f.origin[1], f.origin[2]});
  return t;
}

// Suppressed (1 to 3) and inactive (4) features own no geometry.
bool ownsGeometry(const host::Feature& f) { return f.status == 0 || f.status > 4 || f.status < 0; }

// Chooses the same classes as pfcModel::ListItems, so a component found by name or by type offers
// the component calls too.
std::shared_ptr<pfcFeature> featureObject(ProMdl owner, const host::Feature& f) {
  if (f.type == host::kComponentFeatureType) return std::make_shared<wfcWComponentFeat>(owner, pfcITEM_FEATURE, f.id);
  return std::make_shared<wfcWFeature>(owner, pfcITEM_FEATURE, f.id);
}

}  // namespace

// Inverts in place. Rows 0 to 2 of the matrix hold the axes and row 3 the origin; the inverse of
// the axes is the adjugate over the determinant, so axes that are scaled or not at right angles
// work as well.
void pfcTransform3D::Invert() {
  HOST_OBJECT_CALL("pfcTransform3D::Invert");
  double a[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = m_.Get(i, j);
  const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  // The finite test is needed as well, because a NaN determinant would pass the comparison.
  // Nothing has been written to the matrix yet, so a throw leaves the transform as it was.
  if (!std::isfinite(det) || std::fabs(det) < 1e-12)
    throw xthrowable("pfcTransform3D::Invert: the axes lie in one plane");
  double inv[3][3];
  inv[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
  inv[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
  inv[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
  inv[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
  inv[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
  inv[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
  inv[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
  inv[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
  inv[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
  // p * M + o = q  gives  p = q * inv - o * inv.
  double origin[3];
  // The new origin is the old one, negated and mapped by the inverse: with axes of length 2 and
  // origin (4, 0, 0) the inverse has axes of length 0.5 and origin (-2, 0, 0).
  for (int j = 0; j < 3; ++j) {
    origin[j] = 0;
    for (int k = 0; k < 3; ++k) origin[j] -= m_.Get(3, k) * inv[k][j];
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m_.Set(i, j, inv[i][j]);
  // Row 3 is replaced last and from a separate array, since each new component is computed from
  // all three old ones.
  for (int j = 0; j < 3; ++j) m_.Set(3, j, origin[j]);
}

// Looks the system up by id on each call, so the transform shows the present placement; the caller
// gets an object of its own.
pfcTransform3D_ptr pfcCoordSystem::GetCoordSys() const {
  HOST_OBJECT_CALL("pfcCoordSystem::GetCoordSys");
  host::Model& m = liveModel(owner(), "pfcCoordSystem::GetCoordSys");
  for (const auto& cs : host::coordinateSystems(m))
    if (cs.id == itemId()) return transformOf(cs.frame);
  throw xthrowable("pfcCoordSystem::GetCoordSys: the coordinate system is gone");
}

// The surface may be the plane of a datum plane or a face of the solid geometry; both are searched
// by id, datum planes first, and the first hit supplies the frame.
pfcTransform3D_ptr pfcTransformedSurface::GetCoordSys() const {
  HOST_OBJECT_CALL("pfcTransformedSurface::GetCoordSys");
  host::Model& m = liveModel(owner(), "pfcTransformedSurface::GetCoordSys");
  // A datum plane's surface has the feature's id plus one: feature 40 owns surface 41.
  // ListSubItems hands out ids by the same rule, so the two must change together. The plane of a
  // suppressed or inactive feature is not matched here.
  for (const auto& f : m.features)
    if (f.type == kDatumPlaneType && f.id + 1 == itemId() && ownsGeometry(f))
      return transformOf(host::datumPlaneFrame(f));
  for (const auto& g : host::geometrySurfaces(m))
    if (g.id == itemId()) return transformOf(g.frame);
  throw xthrowable("pfcTransformedSurface::GetCoordSys: the surface is gone");
}

pfcFeatureStatus pfcFeature::GetStatus() const {
  HOST_OBJECT_CALL("pfcFeature::GetStatus");
  host::Feature* f = host::findFeature(liveModel(owner(), "pfcFeature::GetStatus"), itemId());
  if (!f) throw xthrowable("pfcFeature::GetStatus: the feature is gone");
  // Numbers outside 0 to 4, negative ones included, fall to the default and read as unregenerated;
  // ownsGeometry lets such features keep their geometry.
  switch (f->status) {
    case 0: return pfcFEAT_ACTIVE;
    case 1: return pfcFEAT_SUPPRESSED;
    case 2: return pfcFEAT_PROGRAM_SUPPRESSED;
    case 3: return pfcFEAT_FAMTAB_SUPPRESSED;
    case 4: return pfcFEAT_INACTIVE;
    default: return pfcFEAT_UNREGENERATED;
  }
}

// Surfaces are the one kind of sub-item produced. Another type gives an empty list, as does a
// feature that is suppressed or inactive.
pfcModelItems_ptr pfcFeature::ListSubItems(int type) const {
  HOST_OBJECT_CALL("pfcFeature::ListSubItems");
  host::Model& m = liveModel(owner(), "pfcFeature::ListSubItems");
  host::Feature* f = host::findFeature(m, itemId());
  if (!f) throw xthrowable("pfcFeature::ListSubItems: the feature is gone");
  auto list = std::make_shared<std::vector<pfcModelItem_ptr>>();
  if (!ownsGeometry(*f) || (type != pfcITEM_ANY_SUB_ITEM && type != pfcITEM_SURFACE)) return list;
  // The datum plane's surface is made up from the feature id, with the numbering that GetCoordSys
  // undoes.
  if (f->type == kDatumPlaneType)
    list->push_back(std::make_shared<pfcTransformedSurface>(owner(), pfcITEM_SURFACE, f->id + 1));
  for (const auto& g : host::geometrySurfaces(m))
    if (g.feature == f->id) list->push_back(std::make_shared<pfcTransformedSurface>(owner(), pfcITEM_SURFACE, g.id));
  return list;
}

// Names are compared exactly, letter case included, and the first match wins. Null means that
// nothing matched or that the type is neither coordinate system nor feature.
pfcModelItem_ptr pfcModel::GetItemByName(int type, const xstring& name) const {
  HOST_OBJECT_CALL("pfcModel::GetItemByName");
  host::Model& m = liveModel(handle_, "pfcModel::GetItemByName");
  if (type == pfcITEM_COORD_SYS) {
    for (const auto& cs : host::coordinateSystems(m))
      if (sys::utf8ToUtf16(cs.name) == name.text()) return std::make_shared<pfcCoordSystem>(handle_, pfcITEM_COORD_SYS, cs.id, name.text());
    return nullptr;
  }
  if (type == pfcITEM_FEATURE)
    for (const auto& f : m.features)
      if (f.name == name.text()) return featureObject(handle_, f);
  return nullptr;
}

// The first argument has no name and no effect: features of the type are returned whatever their
// status, in model order.
std::shared_ptr<std::vector<std::shared_ptr<pfcFeature>>> pfcSolid::ListFeaturesByType(bool, int type) const {
  HOST_OBJECT_CALL("pfcSolid::ListFeaturesByType");
  host::Model& m = liveModel(handle(), "pfcSolid::ListFeaturesByType");
  auto list = std::make_shared<std::vector<std::shared_ptr<pfcFeature>>>();
  for (const auto& f : m.features)
    if (f.type == type) list->push_back(featureObject(handle(), f));
  return list;
}

// Hands out a copy, so a caller may edit the sequence without changing the path.
intseq_ptr pfcComponentPath::GetComponentIds() const {
  HOST_OBJECT_CALL("pfcComponentPath::GetComponentIds");
  return std::make_shared<intseq>(ids_);
}

// Walks from the root down the ids, collecting one placement per level, then multiplies them from
// the deepest level up. Each level but the last must have its model in session to be searched for
// the next id.
pfcTransform3D_ptr pfcComponentPath::GetTransform(bool bottomUp) const {
  HOST_OBJECT_CALL("pfcComponentPath::GetTransform");
  host::Model* assembly = &liveModel(root_, "pfcComponentPath::GetTransform");
  // Each placement maps its component into the assembly above it, so the root's
  // transform is the last placement times ... times the first.
  std::vector<host::Frame> placements;
  for (size_t i = 0; i < ids_.size(); ++i) {
    if (!assembly) throw xthrowable("pfcComponentPath::GetTransform: an assembly on the path is not in session");
    const auto placement = host::componentPlacement(*assembly, ids_[i]);
    const auto ref = host::componentOf(*assembly, ids_[i]);
    if (!placement || !ref) throw xthrowable("pfcComponentPath::GetTransform: the path names no component");
    placements.push_back(*placement);
    // The model of the last component is not looked up, so it need not be in session. A model
    // missing higher up leaves a null here that the next round reports.
    assembly = i + 1 < ids_.size() ? host::session().findModel(ref->model, ref->type) : nullptr;
  }
  double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // Points are row vectors, so the deepest placement stands leftmost. With plain axes, a first
  // placement at (10, 0, 0) and a second at (1, 0, 0) put the component's origin at (11, 0, 0) in
  // the root.
  for (auto p = placements.rbegin(); p != placements.rend(); ++p) {
    const double q[4][4] = {{p->x[0], p->x[1], p->x[2], 0},
                            {p->y[0], p->y[1], p->y[2], 0},
                            {p->z[0], p->z[1], p->z[2], 0},
                            {p->origin[0], p->origin[1], p->origin[2], 1}};
    // The product needs its own array, because m is still being read while the result is summed.
    double r[4][4] = {};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) r[i][j] += m[i][k] * q[k][j];
    std::copy(&r[0][0], &r[0][0] + 16, &m[0][0]);
  }
  pfcMatrix3D matrix;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) matrix.Set(i, j, m[i][j]);
  auto transform = std::make_shared<pfcTransform3D>(matrix);
  // The product maps from the component up to the root; the other direction is its inverse, which
  // throws if a placement has degenerate axes.
  if (!bottomUp) transform->Invert();
  return transform;
}

// Checks the root and that ids were given, but not whether they name components; a wrong id shows
// up when GetTransform walks the path.
pfcComponentPath_ptr pfcCreateComponentPath(const pfcModel_ptr& root, const intseq& ids) {
  HOST_OBJECT_CALL("pfcCreateComponentPath");
  if (!root) throw xthrowable("pfcCreateComponentPath: no assembly");
  host::Model& m = liveModel(root->handle(), "pfcCreateComponentPath");
  if (m.type != host::kAssembly) throw xthrowable("pfcCreateComponentPath: the root is no assembly");
  if (ids.empty()) throw xthrowable("pfcCreateComponentPath: no component ids");
  return std::make_shared<pfcComponentPath>(root->handle(), ids);
}
