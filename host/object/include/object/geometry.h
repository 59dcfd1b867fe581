// The object toolkit's placements: 4 x 4 transforms, coordinate systems, the surface of
// a datum plane and component paths through an assembly. Thin views over the session;
// failures throw xthrowable by value.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "object/feature.h"
#include "object/model.h"

using pfcVector3D = std::array<double, 3>;
using pfcPoint3D = std::array<double, 3>;

// A 4 x 4 matrix in the toolkit's row form: rows 0 to 2 the axes (0 in column 3), row 3
// the origin (1 in column 3). A row vector v maps to v * matrix.
class pfcMatrix3D {
 public:
  pfcMatrix3D() {
    for (int i = 0; i < 4; ++i) m_[i][i] = 1;
  }
  // Rows and columns outside 0 to 3 are clamped into the matrix, never read past it.
  double Get(int row, int column) const { return m_[clamp(row)][clamp(column)]; }
  void Set(int row, int column, double value) { m_[clamp(row)][clamp(column)] = value; }

 private:
  static int clamp(int i) { return i < 0 ? 0 : i > 3 ? 3 : i; }
  double m_[4][4] = {};
};
using pfcMatrix3D_ptr = std::shared_ptr<pfcMatrix3D>;

class pfcTransform3D {
 public:
  pfcTransform3D() = default;
  explicit pfcTransform3D(const pfcMatrix3D& matrix) : m_(matrix) {}
  // A copy of the matrix: changing it leaves the transform as it is.
  pfcMatrix3D_ptr GetMatrix() const { return std::make_shared<pfcMatrix3D>(m_); }
  void SetMatrix(const pfcMatrix3D& matrix) { m_ = matrix; }
  pfcVector3D GetXAxis() const { return row(0); }
  pfcVector3D GetYAxis() const { return row(1); }
  pfcVector3D GetZAxis() const { return row(2); }
  pfcPoint3D GetOrigin() const { return row(3); }
  void SetXAxis(const pfcVector3D& v) { setRow(0, v); }
  void SetYAxis(const pfcVector3D& v) { setRow(1, v); }
  void SetZAxis(const pfcVector3D& v) { setRow(2, v); }
  void SetOrigin(const pfcPoint3D& p) { setRow(3, p); }
  // v times the upper 3 x 3 part.
  pfcVector3D TransformVector(const pfcVector3D& v) const {
    pfcVector3D out{};
    for (int j = 0; j < 3; ++j) out[j] = v[0] * m_.Get(0, j) + v[1] * m_.Get(1, j) + v[2] * m_.Get(2, j);
    return out;
  }
  // The same plus the origin row.
  pfcPoint3D TransformPoint(const pfcPoint3D& p) const {
    pfcPoint3D out = TransformVector(p);
    for (int j = 0; j < 3; ++j) out[j] += m_.Get(3, j);
    return out;
  }
  // Replaces the transform by its inverse. Throws when the axes lie in one plane (the
  // transform has no inverse); the transform is then unchanged.
  void Invert();

 private:
  pfcVector3D row(int r) const { return {m_.Get(r, 0), m_.Get(r, 1), m_.Get(r, 2)}; }
  void setRow(int r, const std::array<double, 3>& v) {
    for (int j = 0; j < 3; ++j) m_.Set(r, j, v[j]);
    m_.Set(r, 3, r == 3 ? 1 : 0);
  }
  pfcMatrix3D m_;
};
using pfcTransform3D_ptr = std::shared_ptr<pfcTransform3D>;

// A coordinate system of a part or assembly (content "coordinateSystems"), listed as an
// item of type pfcITEM_COORD_SYS.
class pfcCoordSystem : public pfcModelItem {
 public:
  using pfcModelItem::pfcModelItem;
  // Its axes (unit) and origin in the coordinates of its model. Throws when the model
  // is gone or no longer has the coordinate system.
  pfcTransform3D_ptr GetCoordSys() const;
};
using pfcCoordSystem_ptr = std::shared_ptr<pfcCoordSystem>;

// A surface as a sub-item of its feature: the plane of a datum plane (id: the feature's
// id plus 1) or a surface of a feature's solid geometry.
class pfcTransformedSurface : public pfcModelItem {
 public:
  using pfcModelItem::pfcModelItem;
  // The surface's own frame: two axes in the plane, the third along its normal, the
  // origin on it (a cylinder's: its axis as the third). Throws when the model or the
  // surface is gone.
  pfcTransform3D_ptr GetCoordSys() const;
};
using pfcTransformedSurface_ptr = std::shared_ptr<pfcTransformedSurface>;

using intseq = std::vector<int>;
using intseq_ptr = std::shared_ptr<intseq>;

// The way from an assembly down to one of its components at any depth: the component
// feature ids, the assembly's first.
class pfcComponentPath {
 public:
  pfcComponentPath(ProMdl root, intseq ids) : root_(root), ids_(std::move(ids)) {}
  intseq_ptr GetComponentIds() const;
  // With `bottomUp` the transform from the component's coordinates into the root's
  // (the placements composed from the last component up), else its inverse. Throws when
  // an assembly on the way is not in session or has no such component.
  pfcTransform3D_ptr GetTransform(bool bottomUp) const;
  ProMdl root() const { return root_; }

 private:
  ProMdl root_;
  intseq ids_;
};

// Throws for a root that is no assembly in session or an empty list of ids; the ids are
// checked when the path is used.
pfcComponentPath_ptr pfcCreateComponentPath(const pfcModel_ptr& root, const intseq& ids);
