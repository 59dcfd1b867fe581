// 4 x 4 transforms in the toolkit's row-vector form (rows 0 to 2 the axes, row 3 the
// origin), as the geometry and drawing actions use them.
#pragma once

#include "toolkit/features/geometry.h"

namespace zam {

// Writes the inverse of a rotation times a uniform scale followed by a translation.
// Answers 1; answers 0 and leaves `out` untouched when the transform has no scale worth
// the name (squared length of its first row below 1e-18). A null transform gives the
// identity.
int invertTransform(const ProMatrix transform, ProMatrix out);

// Copies the 16 values; a null transform writes the identity.
void copyTransform(const ProMatrix transform, ProMatrix out);
// Writes the given vectors into rows 0 to 3 and (0, 0, 0, 1) into column 3; a row whose
// vector is null keeps what it held. Answers 0.
int transformFromAxes(const ProVector x, const ProVector y, const ProVector z, const ProPoint3d origin,
                      ProMatrix out);
// floor(x * 10^n + 0.5) / 10^n.
double roundValue(double x, int n);
// The sizes of an outline along x, y and z (|outline[1] - outline[0]| rounded to 6
// decimals) and, when `lower` is given, its lower corner (the smaller coordinate of the
// two per axis). Answers 0.
int getOutlineExtents(const ProPoint3d outline[2], double* x, double* y, double* z, double lower[3]);

}  // namespace zam
