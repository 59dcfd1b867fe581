// Density repair: work that computes masses (regeneration, accuracy and unit changes,
// family-table verification) fails on a part without a density, so every part below a
// model gets 1.0 where it has none.
#pragma once

#include <string>
#include <unordered_set>

#include "toolkit/types.h"

namespace zam {

// The models one repair has visited, by name and extension in upper case, so that a part
// that several assemblies use is repaired and counted once.
struct DensityRepairList {
  std::unordered_set<std::u16string> keys;
};

// Repairs `model` and, for an assembly, every model in session that it uses, entering each
// in `list` once. Answers 0, or the status of the last toolkit call that failed (type or
// name of a model, a density that could not be set, an assembly whose components could not
// be listed); a component not in session is passed over.
int setMissingDensity(ProMdl model, DensityRepairList& list);
// Repairs with a new list and writes how many models it looked at.
int setMissingDensities(ProMdl model);

}  // namespace zam
