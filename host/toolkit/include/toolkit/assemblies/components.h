// Assembly components: features of type 1000 that refer to a model by name and type.
#pragma once

#include "toolkit/features/geometry.h"
#include "toolkit/session/selection.h"
#include "toolkit/types.h"

extern "C" {

typedef ProFeature ProAsmcomp;
#define PRO_FEAT_COMPONENT 1000

// The name and type of the model a component refers to (the model need not be in
// session). PRO_TK_BAD_INPUTS for a feature that is no component.
ProError ProAsmcompMdlMdlnameGet(ProAsmcomp* component, ProMdlType* type, ProName name);
// The model a component places. PRO_TK_E_NOT_FOUND when it is not in session,
// PRO_TK_BAD_INPUTS for a feature that is no component.
ProError ProAsmcompMdlGet(ProAsmcomp* component, ProMdl* model);
// Puts `newModel` in place of the model of the component that `memberIds` (a toolkit
// array of feature ids, the path from `assembly` down to the component) names. The new
// model must be of the component model's type. PRO_TK_E_NOT_FOUND for a path that names
// no component of the assembly.
ProError ProAssemblyAutointerchange(ProAssembly assembly, int* memberIds, ProMdl newModel);

// A constraint of a component's placement. Component features carry them in their data
// "constraints" (docs/model-files.md); the first is the first one placed.
typedef struct HostAsmcompConstraint* ProAsmcompconstraint;
typedef enum { PRO_DATUM_SIDE_RED = -1, PRO_DATUM_SIDE_NONE = 0, PRO_DATUM_SIDE_YELLOW = 1 } ProDatumside;
// The component's constraints, in order, as a toolkit array freed with
// ProAsmcompconstraintArrayFree. PRO_TK_E_NOT_FOUND when it has none, PRO_TK_BAD_INPUTS
// for a feature that is no component.
ProError ProAsmcompConstraintsWithDtmOrientGet(ProAsmcomp* component, ProAsmcompconstraint** constraints);
// The assembly item the constraint references, as a selection that the constraint owns
// (gone with the array); `side` may be null. PRO_TK_E_NOT_FOUND when the constraint
// names no assembly reference, or one the assembly does not have.
ProError ProAsmcompconstraintAsmreferenceGet(ProAsmcompconstraint constraint, ProSelection* reference,
                                             ProDatumside* side);
// Frees the array, every constraint in it and their selections.
ProError ProAsmcompconstraintArrayFree(ProAsmcompconstraint* constraints);

// The placement of a component in its assembly: the three rotation rows, then the
// origin in row 3 (the translation the component is moved by), column 3 as (0, 0, 0,
// 1); a component without a placement sits unrotated at the origin. `path` must be null
// (a component of the assembly itself). PRO_TK_BAD_INPUTS for a feature that is no
// component; PRO_TK_E_NOT_FOUND when the model it places is not in session.
ProError ProAsmcompPositionGet(ProAsmcomppath* path, ProAsmcomp* component, ProMatrix position);
// Sets the placement from rows 0 to 3, columns 0 to 2, and marks the assembly modified.
// The same answers as ProAsmcompPositionGet, and PRO_TK_BAD_INPUTS for a value that is
// no finite number; PRO_TK_CANT_MODIFY, nothing changed, for a component whose
// placement references of other models hold ("externalReferences": true) or an
// assembly the host does not let change.
ProError ProAsmcompPositionSet(ProAsmcomppath* path, ProAsmcomp* component, ProMatrix position);

}  // extern "C"
