// Dimensions of a solid: the reference flag and the bound each one regenerates to.
#pragma once

#include "toolkit/types.h"

extern "C" {

#define PRO_DIMENSION 10
typedef ProModelitem ProDimension;

// Bound codes: 0 nominal, 1 upper, 2 lower, 3 middle.
typedef int ProDimensionBound;

typedef ProError (*ProDimensionVisitAction)(ProDimension* dimension, ProError filterStatus,
                                            ProAppData data);
typedef ProError (*ProDimensionFilterAction)(ProDimension* dimension, ProAppData data);
// Visits the reference dimensions (`reference` true) or the ordinary ones, as a
// feature visit does; PRO_TK_E_NOT_FOUND when the solid has none of that kind.
ProError ProSolidDimensionVisit(ProSolid solid, ProBoolean reference,
                                ProDimensionVisitAction action, ProDimensionFilterAction filter,
                                ProAppData data);
// The dimension's symbol: its "name", or "d" and its id for a dimension without one
// ("d12"). PRO_TK_BAD_INPUTS for a dimension that does not exist.
ProError ProDimensionSymbolGet(ProDimension* dimension, ProName symbol);
// PRO_TK_BAD_INPUTS for an unknown bound code or a dimension that does not exist.
ProError ProDimensionBoundSet(ProDimension* dimension, ProDimensionBound bound);
ProError ProDimensionBoundGet(ProDimension* dimension, ProDimensionBound* bound);

}  // extern "C"
