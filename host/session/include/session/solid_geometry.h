// The simple solids features carry in their data.geometry (boxes and cylinders, each
// placed by a frame) and what the host derives from them: surfaces with ids, the box
// that holds them seen through any transform, volume and surface area. Also the frames
// of the model's coordinate systems. A model without data.geometry keeps its
// content.outline box for all of these.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "session/model.h"
#include "session/outline.h"

namespace host {

// Three unit axes and an origin, in the rows of a toolkit transform.
struct Frame {
  double x[3] = {1, 0, 0};
  double y[3] = {0, 1, 0};
  double z[3] = {0, 0, 1};
  double origin[3] = {0, 0, 0};
};

struct SimpleSolid {
  enum Kind { kBox, kCylinder } kind = kBox;
  int feature = 0;
  Frame placement;
  double size[3] = {0, 0, 0};  // box: along the placement's x, y and z from its origin
  double radius = 0;           // cylinder: about the placement's z axis,
  double length = 0;           // from its origin along z
};

// A surface derived from a solid: a plane (34) whose frame has the outward normal as z,
// or a cylinder (36) whose frame has the axis as z.
struct GeometrySurface {
  int id = 0;
  int feature = 0;
  int type = 34;
  Frame frame;
  double radius = 0;
};

struct CoordinateSystem {
  int id = 0;
  std::string name;
  Frame frame;
};

// Refuses data.geometry entries and coordinate-system axes that cannot describe a solid
// or a frame: sizes or radii not above 0, values that are no finite numbers or lie
// outside the model space, axes of no length or parallel ones. `why` names the place.
bool checkSolidGeometry(const Model& model, std::string* why);
// Whether any feature, active or not, carries data.geometry.
bool hasSolidGeometry(const Model& model);
// The solids of the active features (status 0), in feature order.
std::vector<SimpleSolid> activeSolids(const Model& model);
// The surfaces of the active features' solids. Ids follow the largest id the model
// already uses (features, a datum plane's feature id plus 1, content.surfaces), counted
// over every feature's solids, so that suppressing one renumbers no other.
std::vector<GeometrySurface> geometrySurfaces(const Model& model);
// The box of the active solids' points p seen as (p, 1) * transform; nullopt when no
// feature is active with a solid.
std::optional<Outline> solidsOutline(const Model& model, const double transform[4][4]);

struct SolidMeasures {
  double volume = 0;
  double area = 0;
  double centre[3] = {0, 0, 0};
};
// Sums over the active solids (overlaps are counted twice); nullopt when there are none.
std::optional<SolidMeasures> solidMeasures(const Model& model);

// content.coordinateSystems in order: id as given or the place from 1, the axes as given
// (made unit; the model's own where absent), the origin.
std::vector<CoordinateSystem> coordinateSystems(const Model& model);

// The placement of the assembly's component feature: its content.components entry's
// "placement" (rotation rows, then the origin, as given), the identity when the entry
// has none; nullopt when the assembly has no entry for the feature. A point p of the
// component lies at p * placement in the assembly.
std::optional<Frame> componentPlacement(const Model& assembly, int featureId);
// Whether a component "placement" is one a model file may hold (12 finite numbers inside
// the model space, axes of length spanning space); `why` says what is wrong when not.
bool placementReadable(const nlohmann::json& placement, std::string* why = nullptr);
// The frame of a datum plane (feature type 923): its data.plane ("origin", "x", "y" as
// for coordinate systems; z is the plane's normal); the model's XY plane through the
// origin when the feature gives none.
Frame datumPlaneFrame(const Feature& feature);

}  // namespace host
