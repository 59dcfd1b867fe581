// Outlines under a transform, coordinate systems and resuming features over the solids of
// session/solid_geometry.h; a model without them answers from its content.outline box.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "internal/toolkit.h"
#include "session/outline.h"
#include "session/solid_geometry.h"
#include "toolkit/features/solid_geometry.h"

// What a ProCsys handle points to. It holds only the identity; the frame is looked up in the model
// on each use, so a handle does not carry stale axes.
struct HostCsys {
  ProMdl owner;
  int id;
};

using host::solidOf;

namespace {

// One handle per (model, id) for the session's life, as for surfaces.
ProCsys internCsys(ProMdl owner, int id) {
  // The map holds pointers so that a handle's address stays fixed as entries are added. Asking
  // again for the same owner and id answers the same handle, which lets callers compare handles
  // directly.
  static std::map<std::pair<ProMdl, int>, std::unique_ptr<HostCsys>> handles;
  auto& slot = handles[{owner, id}];
  if (!slot) slot = std::make_unique<HostCsys>(HostCsys{owner, id});
  return slot.get();
}

// Looks the handle up anew and answers a copy. The result is empty for a null handle, an owner
// that is no longer a solid, or an id the model no longer has, so the getters can treat these
// cases alike.
std::optional<host::CoordinateSystem> csysOf(ProCsys csys) {
  if (!csys) return std::nullopt;
  const host::Model* m = solidOf(csys->owner);
  if (!m) return std::nullopt;
  for (auto& c : host::coordinateSystems(*m))
    if (c.id == csys->id) return c;
  return std::nullopt;
}

// The content box's eight corners seen through the transform.
host::Outline transformedBox(const host::Outline& box, const ProMatrix m) {
  // Starts inside out, so the first corner replaces both bounds on each axis.
  host::Outline out;
  for (int j = 0; j < 3; ++j) {
    out.min[j] = HUGE_VAL;
    out.max[j] = -HUGE_VAL;
  }
  for (int corner = 0; corner < 8; ++corner) {
    // Each bit of `corner` picks max or min for one axis: corner 5, binary 101, is max x, min y,
    // max z. All eight are needed because a rotation can make any of them the extreme one.
    const double p[3] = {(corner & 1) ? box.max[0] : box.min[0], (corner & 2) ? box.max[1] : box.min[1],
                         (corner & 4) ? box.max[2] : box.min[2]};
    for (int j = 0; j < 3; ++j) {
      // Points are row vectors, with the translation in row 3, as ProMatrixInit lays it out. With
      // rows x = (0, 1, 0) and y = (-1, 0, 0), a box from (0, 0) to (1, 2) comes out with x from
      // -2 to 0 and y from 0 to 1.
      const double v = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + m[3][j];
      out.min[j] = std::min(out.min[j], v);
      out.max[j] = std::max(out.max[j], v);
    }
  }
  return out;
}

}  // namespace

extern "C" {

ProError ProSolidOutlineCompute(ProSolid solid, ProMatrix transform, ProSolidOutlExclType* excludes,
                                int count, ProPoint3d outline[2]) {
  HOST_CALL("ProSolidOutlineCompute");
  const host::Model* m = solidOf(solid);
  if (!m || !transform || !outline || count < 0 || (count > 0 && !excludes)) return PRO_TK_BAD_INPUTS;
  for (int i = 0; i < count; ++i)
    if (excludes[i] < PRO_OUTL_EXC_DATUM_PLANE || excludes[i] > PRO_OUTL_EXC_NOT_DISPLAYED)
      return PRO_TK_BAD_INPUTS;
  // A NaN loses every comparison in min and max, so it could leave the infinite starting bounds in
  // the answer; the matrix is checked before any of it is used.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (!std::isfinite(transform[i][j])) return PRO_TK_BAD_INPUTS;
  // The outline of the model's solids comes first. Only when there is none is the stored content
  // box put through the same transform, and a model with neither answers PRO_TK_GENERAL_ERROR.
  std::optional<host::Outline> box = host::solidsOutline(*m, transform);
  if (!box) {
    const auto content = host::outlineOf(*m);
    if (!content) return PRO_TK_GENERAL_ERROR;
    box = transformedBox(*content, transform);
  }
  for (int i = 0; i < 3; ++i) {
    outline[0][i] = box->min[i];
    outline[1][i] = box->max[i];
  }
  return PRO_TK_NO_ERROR;
}

// The axes become rows 0 to 2 and the origin row 3, with 0, 0, 0, 1 down the last column; an
// origin of (5, 0, 0) gives the row 5, 0, 0, 1. The vectors are copied as given, neither scaled
// nor made perpendicular.
ProError ProMatrixInit(ProVector x, ProVector y, ProVector z, ProPoint3d origin, ProMatrix matrix) {
  HOST_CALL("ProMatrixInit");
  if (!x || !y || !z || !origin || !matrix) return PRO_TK_BAD_INPUTS;
  const double* rows[4] = {x, y, z, origin};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) matrix[i][j] = rows[i][j];
    matrix[i][3] = i == 3 ? 1.0 : 0.0;
  }
  return PRO_TK_NO_ERROR;
}

// Handles are collected before the first callback, so the walk does not depend on the model's list
// staying unchanged. A solid without coordinate systems answers PRO_TK_E_NOT_FOUND.
ProError ProSolidCsysVisit(ProSolid solid, ProCsysVisitAction action, ProCsysFilterAction filter,
                           ProAppData data) {
  HOST_CALL("ProSolidCsysVisit");
  const host::Model* m = solidOf(solid);
  if (!m || !action) return PRO_TK_BAD_INPUTS;
  std::vector<ProCsys> items;
  for (const auto& c : host::coordinateSystems(*m)) items.push_back(internCsys(solid, c.id));
  if (items.empty()) return PRO_TK_E_NOT_FOUND;
  for (ProCsys c : items) {
    ProError filterStatus = PRO_TK_NO_ERROR;
    if (filter) {
      filterStatus = filter(c, data);
      // Only PRO_TK_CONTINUE from the filter skips an item; any other status is passed on to the
      // action. The first action answer that is not PRO_TK_NO_ERROR ends the visit and becomes the
      // result.
      if (filterStatus == PRO_TK_CONTINUE) continue;
    }
    if (const ProError answer = action(c, filterStatus, data); answer != PRO_TK_NO_ERROR) return answer;
  }
  return PRO_TK_NO_ERROR;
}

ProError ProCsysIdGet(ProCsys csys, int* id) {
  HOST_CALL("ProCsysIdGet");
  // Asks for the coordinate system itself, not just a non-null handle, so the id of one that has
  // left the model is not answered.
  if (!csysOf(csys) || !id) return PRO_TK_BAD_INPUTS;
  *id = csys->id;
  return PRO_TK_NO_ERROR;
}

ProError ProCsysDataGet(ProCsys csys, ProCsysdata* data) {
  HOST_CALL("ProCsysDataGet");
  const auto c = csysOf(csys);
  if (!c || !data) return PRO_TK_BAD_INPUTS;
  for (int i = 0; i < 3; ++i) {
    data->x_vector[i] = c->frame.x[i];
    data->y_vector[i] = c->frame.y[i];
    data->z_vector[i] = c->frame.z[i];
    data->origin[i] = c->frame.origin[i];
  }
  return PRO_TK_NO_ERROR;
}

// All ids are looked up before any status changes, so one unknown id resumes nothing.
ProError ProFeatureResume(ProSolid solid, int* ids, int count, int* /*options*/, int /*optionCount*/) {
  HOST_CALL("ProFeatureResume");
  host::Model* m = solidOf(solid);
  if (!m || !ids || count < 1) return PRO_TK_BAD_INPUTS;
  std::vector<host::Feature*> features;
  for (int i = 0; i < count; ++i) {
    host::Feature* f = host::findFeature(*m, ids[i]);
    if (!f) return PRO_TK_E_NOT_FOUND;
    features.push_back(f);
  }
  for (host::Feature* f : features) {
    // Only plain suppression, status 1, is lifted; features suppressed by a program or family
    // table, and those inactive or not regenerated, are passed over without an error. An id given
    // twice does no harm, as its status is already 0 the second time.
    if (f->status != 1) continue;
    f->status = 0;
    m->modified = true;
  }
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
