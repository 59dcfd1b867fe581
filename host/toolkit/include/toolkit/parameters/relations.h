// Relation sets: the relation lines of a model (normal and post-regeneration) and of
// its features.
#pragma once

#include "toolkit/types.h"

extern "C" {

// The relation set of an item: the model's own (its item, id -1), its post-regeneration
// relations (the model's item with id -2) or a feature's.
typedef struct ProRelsetRecord {
  ProMdl owner;
  int type;
  int id;
} ProRelset;

// The item's relation set. PRO_TK_E_NOT_FOUND when the item has none (content
// "relations", "postRelations" or the feature's data "relations" absent),
// PRO_TK_BAD_INPUTS for an item that does not exist.
ProError ProModelitemToRelset(ProModelitem* item, ProRelset* relset);
// Gives the item an empty relation set. PRO_TK_E_FOUND when it has one already.
ProError ProRelsetCreate(ProModelitem* item, ProRelset* relset);
// The set's lines as a toolkit array of wide texts that replaces `*lines` (which may be
// a toolkit array the caller allocated, or null); the caller frees the result with
// ProWstringproarrayFree. An empty set gives an empty array.
ProError ProRelsetRelationsGet(ProRelset* relset, ProCharW*** lines);
// Replaces the set's lines by the `count` texts of `lines` (null when count is 0) and
// marks the model changed. PRO_TK_BAD_INPUTS for a negative count, a null line or a set
// whose item is gone; PRO_TK_E_NOT_FOUND for an item without a set.
ProError ProRelsetRelationsSet(ProRelset* relset, ProCharW** lines, int count);
// Checks the set's lines as a regeneration does. PRO_TK_GENERAL_ERROR, with nothing
// changed, when a line (lines ending in a backslash joined to the next, a "/*" comment
// cut off) is neither empty, IF with a condition, ELSE, ENDIF nor "name = expression",
// or when the IFs and ENDIFs do not balance; PRO_TK_E_NOT_FOUND for an item without a set.
ProError ProRelsetRegenerate(ProRelset* relset);
// Makes the set unit sensitive (1) or not (0); the flag is kept in the model file
// ("relationsUnitSensitive", "postRelationsUnitSensitive", a feature's data
// "relationsUnitSensitive") and marks the model changed.
ProError ProRelsetUnitsSensitiveSet(ProRelset* relset, int sensitive);

}  // extern "C"
