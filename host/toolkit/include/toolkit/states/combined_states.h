// Deleting and activating combined states, and activating style states. The active
// combined state is named by the content's "activeCombinedState", the active style state
// by "activeStyleState".
#pragma once

#include "toolkit/states/model_states.h"
#include "toolkit/types.h"

extern "C" {

// PRO_TK_E_BUSY for the active state, which the host keeps; PRO_TK_E_NOT_FOUND for a
// state the model does not have.
ProError ProCombstateDelete(ProCombstate* state);
ProError ProCombstateActivate(ProCombstate* state);
// The style state of `id`, or with id -1 the one named `name` (ignoring case).
// PRO_TK_E_NOT_FOUND when the assembly has no such state.
ProError ProCompdisplayInit(ProSolid solid, const ProCharW* name, int id, ProCompdisplay* state);
ProError ProCompdisplayActivate(ProCompdisplay* state, int option);

#define PRO_VIEW 92
#define PRO_APPEARANCE_STATE 467

// The id of the saved view whose name or alternative name is `nameLine` (its position in
// "savedViews" from 1). PRO_TK_E_NOT_FOUND when there is none.
ProError ProViewIdFromNameLineGet(ProSolid solid, const ProCharW* nameLine, int* id);
// Visits the appearance states ("appearanceStates") in order, as ProSolidFeatVisit visits
// features; their names are read with ProModelitemNameGet.
ProError ProSolidApprnstateVisit(ProSolid solid, ProModelitemVisitAction action, ProModelitemFilterAction filter,
                                 ProAppData data);

// A combined state named `name` over `references` (a toolkit array of views, layer states,
// simplified representations, explode states, style states, appearance states and cross
// sections of the solid). Kept as "references": [{"kind", "id", "name"}] with
// "crossSectionVisibility" and "exploded". PRO_TK_E_FOUND for a name another state has,
// PRO_TK_INVALID_TYPE for a reference of a kind the solid cannot have (an explode or style
// state of a part), PRO_TK_E_NOT_FOUND for one it does not have, PRO_TK_BAD_INPUTS for no
// reference at all.
ProError ProMdlCombStateCreate(ProMdl model, ProName name, ProModelitem* references, int crossSectionVisibility,
                               ProBoolean exploded, ProCombstate* state);
ProError ProCombstateAnnotationsAndSupplGeomStateSet(ProCombstate* state, ProBoolean annotations,
                                                     ProBoolean supplementaryGeometry);

}  // extern "C"
