// 4 x 4 transforms in the toolkit's row-vector form (rows 0 to 2 the axes, row 3 the
// origin), as the geometry and drawing actions use them.
#pragma once

#include "toolkit/geometry.h"

namespace zam {

// Writes the inverse of a rotation times a uniform scale followed by a translation.
// Answers 1; answers 0 and leaves `out` untouched when the transform has no scale worth
// the name (squared length of its first row below 1e-18). A null transform gives the
// identity.
int invertTransform(const ProMatrix transform, ProMatrix out);

}  // namespace zam
