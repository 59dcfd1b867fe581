// What restricts a parameter's values (a range or a list of allowed values) and the
// text of a unit.
#pragma once

#include "toolkit/parameters/parameters.h"

extern "C" {

typedef enum ProParamLimitTypes {
  PRO_PARAM_UNLIMITED = 0,
  PRO_PARAM_LESS_THAN = 1,
  PRO_PARAM_LESS_THAN_OR_EQUAL = 2,
  PRO_PARAM_GREATER_THAN = 3,
  PRO_PARAM_GREATER_THAN_OR_EQUAL = 4,
} ProParamLimitType;

typedef struct ProParamLimitRecord {
  ProParamLimitType type;
  ProParamvalue value;
} ProParamLimit;

// Whether the parameter has a range ("range": {"min": 1.0, "max": 5.0} in the model
// file, either bound may be left out); the bounds (may be null) are inclusive.
// PRO_TK_BAD_INPUTS for a parameter that does not exist.
ProError ProParameterRangeGet(ProParameter* parameter, ProBoolean* hasRange, ProParamLimit* minimum,
                              ProParamLimit* maximum);
// Whether the parameter's values come from a list ("enumeration": [values]); the values
// (may be null) as a toolkit array freed with ProArrayFree.
ProError ProParameterIsEnumerated(ProParameter* parameter, ProBoolean* isEnumerated,
                                  ProParamvalue** values);
// The unit's expression ("mm", "kg/m^3"). PRO_TK_E_NOT_FOUND for a unit item the host
// does not know.
ProError ProUnitExpressionGet(ProUnititem* unit, ProLine expression);

}  // extern "C"
