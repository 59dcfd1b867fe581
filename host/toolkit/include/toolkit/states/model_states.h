// Simplified representations and combined states of a solid, and the active one of each.
#pragma once

#include "toolkit/parameters/parameters.h"
#include "toolkit/types.h"

extern "C" {

typedef ProModelitem ProSimprep;      // type PRO_SIMP_REP
typedef ProModelitem ProCombstate;    // type PRO_COMBINED_STATE
typedef struct HostSimprepdata ProSimprepdata;

// The active simplified representation: the master (id -1) when no other is active.
ProError ProSimprepActiveGet(ProSolid solid, ProSimprep* simprep);
// The representation's data, freed with ProSimprepdataFree.
ProError ProSimprepdataGet(ProSimprep* simprep, ProSimprepdata** data);
ProError ProSimprepdataNameGet(ProSimprepdata* data, ProName name);
ProError ProSimprepdataFree(ProSimprepdata** data);

typedef ProError (*ProSimprepVisitAction)(ProSimprep* simprep, ProError filterStatus,
                                          ProAppData data);
typedef ProError (*ProSimprepFilterAction)(ProSimprep* simprep, ProAppData data);
// Visits the simplified representations in order, as ProSolidFeatVisit visits features.
ProError ProSolidSimprepVisit(ProSolid solid, ProSimprepFilterAction filter,
                              ProSimprepVisitAction action, ProAppData data);

// The active combined state. PRO_TK_E_NOT_FOUND when the solid has none active.
ProError ProCombstateActiveGet(ProSolid solid, ProCombstate* state);
// Every combined state, as a toolkit array freed with ProArrayFree.
// PRO_TK_E_NOT_FOUND when the solid has none.
ProError ProMdlCombstatesGet(ProMdl model, ProCombstate** states);

// The combined state's name and whether it is published. PRO_TK_E_NOT_FOUND for a state
// the model does not have.
ProError ProCombstateDataGet(ProCombstate* state, ProName name, ProBoolean* published);

#define PRO_STYLE_STATE 120
#define PRO_EXPLD_STATE 118
typedef ProModelitem ProCompdisplay;  // a style state, type PRO_STYLE_STATE
typedef ProModelitem ProExpldstate;   // type PRO_EXPLD_STATE
typedef ProError (*ProModelitemVisitAction)(ProModelitem* item, ProError filterStatus, ProAppData data);
typedef ProError (*ProModelitemFilterAction)(ProModelitem* item, ProAppData data);
// Visit the style states and the explode states in order, as ProSolidFeatVisit visits
// features; their names are read with ProModelitemNameGet.
ProError ProSolidCompdisplayVisit(ProSolid solid, ProModelitemVisitAction action,
                                  ProModelitemFilterAction filter, ProAppData data);
ProError ProSolidExpldstateVisit(ProSolid solid, ProModelitemVisitAction action,
                                 ProModelitemFilterAction filter, ProAppData data);

// An explode state of an assembly named `name` (1 to 31 characters); `state` may be null.
// PRO_TK_E_FOUND when one of that name (ignoring case) exists, PRO_TK_BAD_INPUTS for
// another name or a model that is no assembly.
ProError ProExpldstateCreate(ProSolid solid, const ProCharW* name, ProExpldstate* state);
// Deletes the state; a visit in progress goes on over the others.
// PRO_TK_E_NOT_FOUND for a state the model does not have.
ProError ProExpldstateDelete(ProExpldstate* state);
// Makes the state the assembly's active explode state.
ProError ProExpldstateActivate(ProSolid solid, ProExpldstate* state);

}  // extern "C"
