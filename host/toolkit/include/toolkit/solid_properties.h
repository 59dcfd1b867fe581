// A solid's accuracy, tolerance standard and class, and a part's density.
#pragma once

#include "toolkit/types.h"

extern "C" {

typedef enum ProAccuracyTypes {
  PRO_ACCURACY_RELATIVE = 1,
  PRO_ACCURACY_ABSOLUTE = 2,
} ProAccuracyType;

// Tolerance standard of a solid.
typedef enum ProModelClasses {
  PRO_MODELCLASS_ANSI = 0,
  PRO_MODELCLASS_ISO = 1,
} ProModelClass;

// Tolerance class of an ISO/DIN solid; an ANSI solid has none.
typedef enum ProTolClasses {
  PRO_TOLCLASS_NONE = -1,
  PRO_TOLCLASS_FINE = 0,
  PRO_TOLCLASS_MEDIUM = 1,
  PRO_TOLCLASS_COARSE = 2,
  PRO_TOLCLASS_VERY_COARSE = 3,
} ProTolClass;

// PRO_TK_BAD_INPUTS for a model that is no part, assembly or manufacturing model.
ProError ProSolidAccuracyGet(ProSolid solid, ProAccuracyType* type, double* value);
ProError ProSolidModelclassGet(ProSolid solid, ProModelClass* modelClass, ProTolClass* tolClass);
// PRO_TK_BAD_INPUTS for a model that is no part; PRO_TK_E_NOT_FOUND when the part has
// no density.
ProError ProPartDensityGet(ProPart part, double* density);

}  // extern "C"
