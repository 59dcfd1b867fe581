// The named views saved with a model (orientations a user can bring back by name).
#pragma once

#include "toolkit/types.h"

extern "C" {

// The names of the model's saved views and, in the same order, their alternative names
// (empty where a view has none), as two toolkit arrays of lines freed with ProArrayFree.
// A model without saved views answers two empty arrays.
ProError ProViewNamesGet(ProMdl model, ProLine** names, ProLine** altNames);

}  // extern "C"
