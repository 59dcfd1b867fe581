// Points, vectors and 4 x 4 transforms as the toolkit passes them.
#pragma once

#include "toolkit/types.h"

extern "C" {

typedef double ProPoint3d[3];
typedef double ProVector[3];
// Row-vector form: rows 0 to 2 are the axes of a frame, row 3 its origin; a point is a
// row vector multiplied from the left.
typedef double ProMatrix[4][4];

// out = (in, 1) * transform. PRO_TK_BAD_INPUTS for a missing argument.
ProError ProPntTrfEval(const ProPoint3d in, const ProMatrix transform, ProPoint3d out);

}  // extern "C"
