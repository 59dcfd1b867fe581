// The instances of a family table as the walks that change the table see them.
#pragma once

#include <vector>

#include "toolkit/toolkit.h"

namespace zam {

// The table of `model` when it is a generic whose table can be read; false otherwise.
bool openFamilyTable(ProMdl model, ProFamtable& table);

// A copy of every instance record of the table, in table order, taken before the walk
// removes or renames rows, so that the walk never runs over a table it changes. Empty when
// the table has no instances or they cannot be counted.
std::vector<ProFaminstance> collectInstances(ProFamtable& table);

// An instance model brought into session for a walk. `ownModel` tells whether the walk
// retrieved it: only such a model is erased again, one the user had in session keeps
// whatever changes it holds.
struct RetrievedInstance {
  ProError status = PRO_TK_GENERAL_ERROR;
  ProMdl model = nullptr;
  bool ownModel = false;
};
RetrievedInstance retrieveInstance(ProFaminstance& instance);
// Erases the model when the walk retrieved it.
void releaseInstance(const RetrievedInstance& instance);

}  // namespace zam
