// Exchanging components of the processed assembly for other models.
#pragma once

#include "engine/action_frame.h"

namespace zam {

int replaceModel(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                 const std::u16string& modelType);

}  // namespace zam
