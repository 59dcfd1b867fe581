// reportFeaturePositions: where the named coordinate systems and datum planes of a part
// or assembly lie, down through every placement of its components, one column per item
// holding its 4 x 4 matrix in top-assembly coordinates (or relative to a root system).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/text/name_pattern.h"
#include "object/geometry.h"
#include "object/solid.h"
#include "reports/csv/csv_report.h"

namespace zam {

// Built once per action and handed to every step of the walk.
struct PositionReportOptions {
  bool withCsys = false;
  bool withPlanes = false;
  bool withComponents = false;
  std::u16string namePattern;
  // The inverse of the root coordinate system's transform; none without a root.
  std::optional<pfcTransform3D> rootInverse;
  // The pattern compiled once; an invalid regular expression matches no name (the
  // action logged it once when it built the options).
  std::shared_ptr<CompiledNamePattern> compiled;
  bool patternInvalid = false;
};

// The 16 elements row by row, "%f" each, commas within a row and line feeds between rows,
// none at the end. Every digit is written, however large the coordinates.
std::u16string positionMatrixText(const pfcMatrix3D& matrix);

// The items of `owner` (the current model, or the component's model at the end of
// `path`), placed by `componentTransform` into top-assembly coordinates when given.
void reportCsysPositions(const pfcComponentPath_ptr& path, const pfcModel_ptr& owner,
                         const pfcTransform3D_ptr& componentTransform, const PositionReportOptions& options,
                         CsvReport& report);
void reportPlanePositions(const pfcComponentPath_ptr& path, const pfcModel_ptr& owner,
                          const pfcTransform3D_ptr& componentTransform, const PositionReportOptions& options,
                          CsvReport& report);
// One component feature of the assembly at the end of `ids` (the path so far, a copy)
// and everything placed below it.
void reportComponentPositions(const pfcModel_ptr& top, std::vector<int> ids, const std::shared_ptr<pfcFeature>& feature,
                              const PositionReportOptions& options, CsvReport& report);

}  // namespace zam
