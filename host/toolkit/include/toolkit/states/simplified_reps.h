// Making, changing and switching simplified representations of a part or assembly.
// Reading them is toolkit/states/model_states.h.
#pragma once

#include "toolkit/states/model_states.h"
#include "toolkit/session/selection.h"
#include "toolkit/types.h"

extern "C" {

// Standard representation types of ProSimprepMdlnameRetrieve; a user-defined one is
// named by the caller.
#define PRO_SIMPREP_USER_DEFINED 1
#define PRO_SIMPREP_MASTER_REP 2
#define PRO_SIMPREP_GRAPH_REP 3
#define PRO_SIMPREP_GEOM_REP 4
// Rule code of an item that substitutes a representation of the component's model.
#define PRO_SIMPREP_SUBSTITUTE 4
// Substitution kinds: a part's representation, an assembly's representation.
#define PRO_SUBST_PRT_REP 2
#define PRO_SUBST_ASM_REP 3

typedef struct ProSubstitutionRecord {
  int kind;
  ProSimprep rep;  // a representation of the component's own model
} ProSubstitution;

typedef struct ProSimprepActionRecord {
  int rule;
  ProBoolean substituted;
  ProSubstitution substitution;
} ProSimprepAction;

typedef struct ProSimprepitemRecord {
  int path[25];    // component feature ids from the representation's model down
  int path_size;
  int feature_id;
  ProSimprepAction action;
} ProSimprepitem;

// Representation data named `name` (1 to 31 characters) with a default rule (0 to 9)
// and no items, freed with ProSimprepdataFree. PRO_TK_BAD_INPUTS otherwise.
ProError ProSimprepdataAlloc(ProName name, ProBoolean temporary, int defaultRule,
                             ProSimprepdata** data);
ProError ProSimprepdataDefltGet(ProSimprepdata* data, int* defaultRule);
ProError ProSimprepdataTmpvalGet(ProSimprepdata* data, ProBoolean* temporary);
// The number of items and the item at `index` (from 0), for readers of the data.
ProError ProSimprepdataitemsCountGet(ProSimprepdata* data, int* count);
ProError ProSimprepdataitemGet(ProSimprepdata* data, int index, ProSimprepitem* item);

// A representation of `solid` made from `data`. PRO_TK_E_FOUND when a representation of
// that name (ignoring case) exists; PRO_TK_BAD_INPUTS for a model that is no part or
// assembly, or an item whose feature or first path step the model does not have.
// Nothing is made then.
ProError ProSimprepCreate(ProSolid solid, ProSimprepdata* data, ProSimprep* simprep);
// Replaces name, temporary flag, default rule and items of the representation, with the
// same refusals as ProSimprepCreate (a name may stay the representation's own).
ProError ProSimprepdataSet(ProSimprep* simprep, ProSimprepdata* data);
// Deletes the representation; the model's master representation becomes active when it
// was. PRO_TK_E_NOT_FOUND for one the model does not have.
ProError ProSimprepDelete(ProSimprep* simprep);
// The representation named `name` (ignoring case), or with `id` when the name is empty
// or null; id -1 is the master representation, which every solid has.
// PRO_TK_E_NOT_FOUND when there is none.
ProError ProSimprepInit(ProName name, int id, ProSolid solid, ProSimprep* simprep);
// Makes the representation the active one (id -1: the master).
ProError ProSimprepActivate(ProSolid solid, ProSimprep* simprep);

// Brings the model into session (as ProMdlnameRetrieve) in a representation: type 1 the
// user-defined one named `repName`, 2 master, 3 graphics, 4 geometry, which becomes
// active. PRO_TK_E_NOT_FOUND when the named representation does not exist (the model
// stays in session, its active representation unchanged); PRO_TK_BAD_INPUTS for another
// type or a model that is no part or assembly.
ProError ProSimprepMdlnameRetrieve(const ProCharW* name, ProMdlType type, int repType,
                                   const ProCharW* repName, ProSolid* solid);
// Loads the user-defined representation `repName` of a model without activating it:
// answers the model. PRO_TK_E_NOT_FOUND when the model or the representation is missing.
ProError ProMdlRepresentationFiletypeLoad(const ProCharW* name, ProMdlType type,
                                          const ProCharW* repName, ProMdl* model);

// A substitution by `rep`: kind 2 needs a representation of a part, kind 3 one of an
// assembly; PRO_TK_BAD_INPUTS otherwise or for a representation that does not exist.
ProError ProSubstitutionInit(int kind, ProSimprep* rep, ProSubstitution* substitution);
// A rule code 0 to 9; rule 4 needs a substitution, the others take none.
ProError ProSimprepActionInit(int rule, ProSubstitution* substitution, ProSimprepAction* action);
// A component path of 0 to 25 feature ids below `owner`.
ProError ProAsmcomppathInit(ProSolid owner, int* ids, int count, ProAsmcomppath* path);
ProError ProSimprepdataitemInit(int* path, int pathSize, int featureId, ProSimprepAction* action,
                                ProSimprepitem* item);
ProError ProSimprepdataitemAdd(ProSimprepdata* data, ProSimprepitem* item);

}  // extern "C"
