// Changing features: their names, suppression and order, and the properties that decide
// whether a name may change.
#pragma once

#include "toolkit/types.h"

extern "C" {

// Item type of a surface; a datum plane's surface has the id of its feature plus 1.
#define PRO_SURFACE 5

// Feature properties the host keeps in the feature's data (docs/model-files.md).
// PRO_TK_BAD_INPUTS for an item that is no feature of a part or assembly in session.
ProError ProFeatureIsReadonly(ProFeature* feature, ProBoolean* readOnly);
ProError ProFeatureIsIncomplete(ProFeature* feature, ProBoolean* incomplete);
ProError ProFeatureIsEmbedded(ProFeature* feature, ProBoolean* embedded);
ProError ProModelitemNameCanChange(ProModelitem* item, ProBoolean* canChange);

// Gives a feature a new name of 1 to 31 characters. PRO_TK_CANT_MODIFY when its name
// cannot change, PRO_TK_E_FOUND when another feature has exactly that name (features
// differing only in case may coexist), PRO_TK_BAD_INPUTS for an empty or longer name.
// A simplified representation (PRO_SIMP_REP) is renamed too: PRO_TK_E_FOUND when another
// one has that name ignoring case.
ProError ProModelitemNameSet(ProModelitem* item, ProName name);

// Suppresses the features of `ids` (a toolkit array of ids) and every feature that
// depends on one of them. `options` is a toolkit array of option codes; the host accepts
// any. Nothing changes when an id names no feature (PRO_TK_E_NOT_FOUND).
ProError ProFeatureWithoptionsSuppress(ProSolid solid, int* ids, int* options, int flags);

// Moves the `count` features of `ids`, in the order given, so that the first of them
// stands at the 1-based `position` of the resulting list and the others follow it.
// PRO_TK_BAD_INPUTS for an id given twice, a position outside 1 to (features - count + 1)
// or no ids; PRO_TK_E_NOT_FOUND for an id that names no feature. Nothing moves then.
ProError ProFeatureReorder(ProSolid solid, int* ids, int count, int position);

// The item of `type` and `id`: a feature (PRO_FEATURE), the surface of a datum plane
// (PRO_SURFACE, the plane feature's id plus 1) or a coordinate system (PRO_CSYS, 25;
// toolkit/features/solid_geometry.h). PRO_TK_E_NOT_FOUND when there is none,
// PRO_TK_BAD_INPUTS for other item types.
ProError ProModelitemInit(ProMdl model, int id, int type, ProModelitem* item);

}  // extern "C"
