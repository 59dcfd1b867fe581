// The principal unit system of a model and its units.
#pragma once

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

ProError ProMdlPrincipalunitsystemGet(ProMdl model, ProUnitsystem* system);
ProError ProUnitsystemIsStandard(ProUnitsystem* system, ProBoolean* standard);
// The name of the system's unit of that type ("mm"). PRO_TK_E_NOT_FOUND when the system
// has none.
ProError ProUnitsystemUnitGet(ProUnitsystem* system, ProUnitType type, ProName unitName);

}  // extern "C"
