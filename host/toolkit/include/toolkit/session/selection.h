// The selection buffer: what the user has selected in the current window.
#pragma once

#include "toolkit/types.h"

extern "C" {

// A component path: the top assembly and the component feature ids down to the component.
typedef struct ProAsmcomppathRecord {
  ProSolid owner;
  int comp_id_table[25];
  int table_num;
} ProAsmcomppath;

// The current selections as a toolkit array, freed with ProSelectionarrayFree.
// PRO_TK_E_NOT_FOUND when nothing is selected.
ProError ProSelbufferSelectionsGet(ProSelection** selections);
ProError ProSelectionModelitemGet(ProSelection selection, ProModelitem* item);
// PRO_TK_E_NOT_FOUND for a selection made outside an assembly.
ProError ProSelectionAsmcomppathGet(ProSelection selection, ProAsmcomppath* path);
// The model at the end of the path. PRO_TK_E_NOT_FOUND when a step of the path names no
// component, or its model is not in session.
ProError ProAsmcomppathMdlGet(ProAsmcomppath* path, ProMdl* model);
// A selection of `item`, reached through `path` in an assembly or directly (null path);
// freed with ProSelectionFree. PRO_TK_BAD_INPUTS for an item of a model not in session.
ProError ProSelectionAlloc(ProAsmcomppath* path, ProModelitem* item, ProSelection* selection);
ProError ProSelectionFree(ProSelection* selection);

// A reference to the selected item, for element trees; freed with ProReferenceFree.
typedef struct HostReference* ProReference;
ProError ProSelectionToReference(ProSelection selection, ProReference* reference);
ProError ProReferenceFree(ProReference reference);

// Empties the selection buffer.
ProError ProSelbufferClear(void);
// ProDetailtreeRefresh: toolkit/features/features.h.
// Adds a selection to the end of the buffer. PRO_TK_BAD_INPUTS for a selection whose
// model is no longer in session; PRO_TK_E_FOUND when the buffer holds it already.
ProError ProSelbufferSelectionAdd(ProSelection selection);
// Frees the array and every selection in it.
ProError ProSelectionarrayFree(ProSelection* selections);

}  // extern "C"
