// The feature order of the processed solid: the insert position and removing features.
#pragma once

#include "engine/frame/action_frame.h"

namespace zam {

// Whether the feature is the one the action's feature choice (`feat` with `feattype`,
// `featid`, `featnum` or `featname`) names; `name` is the feature's name.
bool matchesFeatureChoice(XmlElement* action, ProFeature* feature, std::u16string_view name);

}  // namespace zam
