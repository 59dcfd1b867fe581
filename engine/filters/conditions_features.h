// Collecting the features of a part or assembly, for the conditions that look at
// components and for later actions on them.
#pragma once

#include <vector>

#include "toolkit/session/session.h"
#include "toolkit/types.h"

namespace zam {

// The features `filter` accepts (every feature without one), in model order. Answers the
// feature visit's status; the list is empty after any failure (a model without features
// answers PRO_TK_E_NOT_FOUND), and PRO_TK_BAD_INPUTS without a list.
ProError collectFeatures(ProMdl model, ProFeatureFilterAction filter, std::vector<ProFeature>* features);
// The component features (type 1000) of an assembly.
ProError collectComponentFeatures(ProMdl model, std::vector<ProFeature>* components);

}  // namespace zam
