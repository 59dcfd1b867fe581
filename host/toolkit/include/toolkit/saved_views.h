// Saved views: named orientations a user stores with a model and restores later, each
// with an optional alternative name. A drawing lists its own as well.
#pragma once

#include "toolkit/drawing_views.h"
#include "toolkit/types.h"

extern "C" {

// The names and alternative names of the model's saved views, in order, as two toolkit
// arrays of lines freed with ProArrayFree (an empty alternative name for a view without
// one). A model without saved views gives two empty arrays and the count 0. Any kind of
// model is listed.
ProError ProViewNamesGet(ProSolid solid, ProLine** names, ProLine** alternativeNames, int* count);
// Restores the saved view of that name (any case) in the model and hands it out.
// PRO_TK_E_NOT_FOUND when the model has no such view.
ProError ProViewRetrieve(ProSolid solid, const ProCharW* name, ProView* view);
// Renames a saved view that ProViewRetrieve handed out. PRO_TK_BAD_INPUTS for an empty
// name or one longer than 31 characters.
ProError ProViewNameSet(ProSolid solid, ProView view, const ProCharW* name);

}  // extern "C"
