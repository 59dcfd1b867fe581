// Builders of reference features: a datum plane with one constraint, for the actions
// that place their own planes.
#pragma once

#include <string_view>

#include "toolkit/types.h"

namespace zam {

// Creates a datum plane in `model` with one constraint of `constraintType`, referring
// to `reference` when one is given, named `name` unless it is empty. Failures are
// logged; the answer is the creation's status, and `feature` holds the new plane after
// a success.
int createDatumPlane(ProMdl model, ProModelitem* reference, int constraintType,
                     std::u16string_view name, ProFeature* feature);

}  // namespace zam
