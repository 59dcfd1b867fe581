// Dimensions of a solid: the reference flag and the bound each one regenerates to.
#pragma once

#include "toolkit/types.h"

extern "C" {

#define PRO_DIMENSION 10
// A drawing's own reference dimension; ProDrawingDimensionVisit visits one kind at a time.
#define PRO_REF_DIMENSION 28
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

// The dimension's upper and lower tolerance; the lower one is the distance below the
// nominal value (0.1 for "-0.1"), so a symmetric tolerance has two equal numbers.
// PRO_TK_E_NOT_FOUND for a dimension without a tolerance, PRO_TK_GENERAL_ERROR for one
// whose tolerance cannot be read.
ProError ProDimensionToleranceGet(ProDimension* dimension, double* upper, double* lower);
// Visits the drawing's own dimensions of one kind: PRO_DIMENSION (the ordinary ones) or
// PRO_REF_DIMENSION, as a feature visit does; the items carry that kind as their type.
// PRO_TK_E_NOT_FOUND when the drawing has none of that kind, PRO_TK_BAD_INPUTS for a
// model that is no drawing or another kind.
ProError ProDrawingDimensionVisit(ProDrawing drawing, int type, ProDimensionVisitAction action,
                                  ProDimensionFilterAction filter, ProAppData data);

// The lines a dimension shows, of a solid or of a drawing, as a toolkit array of texts
// freed with ProWstringproarrayFree. PRO_TK_BAD_INPUTS for a dimension that does not
// exist, PRO_TK_E_NOT_FOUND for one without text, PRO_TK_GENERAL_ERROR for a text the
// model file gives malformed.
ProError ProDimensionTextGet(ProDimension* dimension, ProCharW*** lines);

}  // extern "C"
