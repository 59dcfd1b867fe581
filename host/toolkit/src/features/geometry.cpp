// Point transforms.
#include "toolkit/features/geometry.h"

#include "internal/host_call.h"

extern "C" {

ProError ProPntTrfEval(const ProPoint3d in, const ProMatrix transform, ProPoint3d out) {
  HOST_CALL("ProPntTrfEval");
  if (!in || !transform || !out) return PRO_TK_BAD_INPUTS;
  double result[3];
  for (int j = 0; j < 3; ++j)
    result[j] = in[0] * transform[0][j] + in[1] * transform[1][j] + in[2] * transform[2][j] +
                transform[3][j];
  // `in` and `out` may be the same point.
  for (int j = 0; j < 3; ++j) out[j] = result[j];
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
