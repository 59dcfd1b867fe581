// The unit systems of a model, its principal one, and their units. A part or assembly
// has the host's standard systems and the ones defined for it (docs/model-files.md).
#pragma once

#include "toolkit/parameters/parameters.h"
#include "toolkit/types.h"

extern "C" {

typedef struct ProUnitsystemRecord {
  ProMdl owner;
  ProName name;
} ProUnitsystem;

typedef enum ProUnitTypes {
  PRO_UNITTYPE_LENGTH = 0,
  PRO_UNITTYPE_MASS = 1,
  PRO_UNITTYPE_FORCE = 2,
  PRO_UNITTYPE_TIME = 3,
  PRO_UNITTYPE_TEMPERATURE = 4,
} ProUnitType;

// Unit system types of ProMdlUnitsystemCreate.
typedef enum ProUnitsystemTypes {
  PRO_UNITSYSTEM_MLT = 1,  // mass, length, time
  PRO_UNITSYSTEM_FLT = 2,  // force, length, time
} ProUnitsystemType;

// How a new principal system treats the model's dimensions: converted, so that the model
// keeps its size (length dimensions are scaled from the old length unit to the new one),
// or interpreted, so that the numbers stay and the model changes size.
typedef enum ProUnitConvertTypes {
  PRO_UNITCONVERT_SAME_SIZE = 0,
  PRO_UNITCONVERT_SAME_DIMS = 1,
} ProUnitConvertType;

ProError ProMdlPrincipalunitsystemGet(ProMdl model, ProUnitsystem* system);
// Whether the system is one of the host's standard systems.
ProError ProUnitsystemIsStandard(ProUnitsystem* system, ProBoolean* standard);
// The name of the system's unit of that type ("mm"). PRO_TK_E_NOT_FOUND when the system
// has none.
ProError ProUnitsystemUnitGet(ProUnitsystem* system, ProUnitType type, ProName unitName);

// Every unit system of the model, a toolkit array the caller frees (ProArrayFree).
// PRO_TK_GENERAL_ERROR when the model's defined systems are malformed (a test builder can
// put them there; model files are checked when read).
ProError ProMdlUnitsystemsCollect(ProMdl model, ProUnitsystem** systems);
// Fills `unit` (a unit item, parameters.h) from a unit by its exact name ("mm" is no
// "MM"): one the host knows ("mm", "kg", "lbf", "sec", "C", ...) or one of the model's
// principal unit system ("mil"). PRO_TK_E_NOT_FOUND for any other name,
// PRO_TK_BAD_INPUTS for an empty one.
ProError ProUnitInit(ProMdl model, const ProCharW* unitName, ProUnititem* unit);
// Defines a unit system of the model from a toolkit array of four units: one each of
// length, time, temperature and mass (MLT) or force (FLT), in any order. The model is
// marked modified. PRO_TK_BAD_INPUTS when a system of the model has the name already
// (compared without case); PRO_TK_INVALID_NAME for an empty name or one longer than 31
// characters; PRO_TK_GENERAL_ERROR when the units do not fit the type or the model's
// defined systems are malformed. Nothing changes on a failure.
ProError ProMdlUnitsystemCreate(ProMdl model, ProUnitsystemType type, const ProCharW* name,
                                ProUnititem* units, ProUnitsystem* system);
// Makes a system of the model its principal one, with the conversion of its dimensions;
// `ignoreParameterUnits` and `regenerationFlags` are accepted as the host's callers pass
// them (1 and -1). The model is marked modified. PRO_TK_E_NOT_FOUND for a system the model
// does not have, PRO_TK_BAD_INPUTS for another conversion type.
ProError ProMdlPrincipalunitsystemSet(ProMdl model, ProUnitsystem* system,
                                      ProUnitConvertType conversion, ProBoolean ignoreParameterUnits,
                                      int regenerationFlags);

}  // extern "C"
