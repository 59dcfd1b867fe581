/*
 * Does matrix and outline arithmetic without keeping any state: results go into storage the caller
 * owns, and only the outline sizes pass through roundValue, so the functions can be called in any
 * order.
 */
#include "actions/drawings/transforms.h"

#include <algorithm>
#include <cmath>

namespace zam {

int invertTransform(const ProMatrix transform, ProMatrix out) {
  if (!transform) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) out[i][j] = i == j ? 1.0 : 0.0;
    return 1;
  }
  // The squared scale: every row of a scaled rotation has the same length.
  const double s = transform[0][0] * transform[0][0] + transform[0][1] * transform[0][1] +
                   transform[0][2] * transform[0][2];
  if (s < 1e-18) return 0;
  // Built aside first, so that a caller may pass the same matrix twice.
  double inverse[4][4];
  for (int i = 0; i < 3; ++i) {
    // The transpose undoes the rotation and the division undoes the scale: with scale 2, s is 4
    // and a diagonal 2 becomes 2 / 4 = 0.5.
    for (int j = 0; j < 3; ++j) inverse[i][j] = transform[j][i] / s;
    inverse[i][3] = 0.0;
    // Takes the old origin back through the inverted axes: scale 2 and origin (4, 0, 0) give -(2 *
    // 4) / 4 = -2.
    inverse[3][i] = -(transform[i][0] * transform[3][0] + transform[i][1] * transform[3][1] +
                      transform[i][2] * transform[3][2]) / s;
  }
  inverse[3][3] = 1.0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out[i][j] = inverse[i][j];
  return 1;
}

void copyTransform(const ProMatrix transform, ProMatrix out) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out[i][j] = transform ? transform[i][j] : (i == j ? 1.0 : 0.0);
}

int transformFromAxes(const ProVector x, const ProVector y, const ProVector z, const ProPoint3d origin,
                      ProMatrix out) {
  const double* rows[4] = {x, y, z, origin};
  for (int i = 0; i < 4; ++i) {
    if (rows[i])
      for (int j = 0; j < 3; ++j) out[i][j] = rows[i][j];
    out[i][3] = i == 3 ? 1.0 : 0.0;
  }
  return 0;
}

double roundValue(double x, int n) {
  const double scale = std::pow(10.0, n);
  // Halves go up, also below zero: with n = 0, 2.5 gives 3 but -2.5 gives -2.
  return std::floor(x * scale + 0.5) / scale;
}

int getOutlineExtents(const ProPoint3d outline[2], double* x, double* y, double* z, double lower[3]) {
  double* sizes[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    // The corners may come in either order; a null size pointer skips just that axis.
    if (sizes[i]) *sizes[i] = roundValue(std::fabs(outline[1][i] - outline[0][i]), 6);
    if (lower) lower[i] = std::min(outline[0][i], outline[1][i]);
  }
  return 0;
}

}  // namespace zam
