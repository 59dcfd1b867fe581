// Setting a solid's dimension values.
#pragma once

#include "toolkit/features/dimensions.h"

extern "C" {

// The dimension's value becomes `value` and the model counts as modified; the model file
// keeps it at the next save. No regeneration follows. PRO_TK_CANT_MODIFY for a reference
// dimension or one whose value something drives (a relation), PRO_TK_BAD_INPUTS for a
// dimension that does not exist or a value that is no finite number.
ProError ProDimensionValueSet(ProDimension* dimension, double value);

}  // extern "C"
