// Family tables, instances and model kinds.
#pragma once

#include "toolkit/types.h"

extern "C" {

// The immediate generic of a family-table instance: its name and type.
// PRO_TK_E_NOT_FOUND when the model is no instance.
ProError ProFaminstanceImmediategenericinfoGet(ProMdl instance, ProName genericName,
                                               ProMdlType* genericType);
// PRO_TK_NO_ERROR when the solid has a family table, PRO_TK_E_NOT_FOUND when not.
ProError ProSolidFamtableCheck(ProSolid solid);
// The generic of an instance that is in session: its immediate generic, or with
// `immediate` false the top generic. PRO_TK_E_NOT_FOUND when the model is no instance
// or the generic is not in session.
ProError ProFaminstanceGenericGet(ProMdl instance, ProBoolean immediate, ProMdl* generic);
ProError ProMdlIsSkeleton(ProMdl model, ProBoolean* isSkeleton);

}  // extern "C"
