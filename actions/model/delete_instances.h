// Removing family-table instances of the processed generic, chosen by name patterns.
#pragma once

#include "engine/action_frame.h"

namespace zam {

int deleteFamilyTableInstance(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                              const std::u16string& modelType);

}  // namespace zam
