// The bound every dimension of the processed model regenerates to.
#pragma once

#include "engine/action_frame.h"

namespace zam {

int setAllDimensionBounds(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                          const std::u16string& modelType);

}  // namespace zam
