// Making a PDM server of the session the active one.
#pragma once

#include "toolkit/types.h"

extern "C" {

// PRO_TK_E_NOT_FOUND when the session has no server of that alias.
ProError ProServerActivate(const ProCharW* alias);

}  // extern "C"
