// An assembly brought into session in one of its simplified representations.
#pragma once

#include "toolkit/types.h"

extern "C" {

// Brings the assembly `name` into session (as ProMdlnameRetrieve) and answers a handle of
// its own for the user-defined representation `repName`, which is active in it: a second
// model of the assembly's name beside the master, which a retrieval by name still
// answers. The same representation asked for again while that model is in session answers
// the same handle. PRO_TK_E_NOT_FOUND when the representation does not exist (the master
// stays in session), PRO_TK_BAD_INPUTS for a type other than an assembly or an empty name.
ProError ProAssemblySimprepMdlnameRetrieve(const ProCharW* name, ProMdlType type, const ProCharW* repName,
                                           ProSolid* solid);

}  // extern "C"
