// The host's model check on the processed model, and the embedding action that this
// host release cannot do.
#pragma once

#include "engine/action_frame.h"

namespace zam {

int runModelCheck(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                  const std::u16string& modelType);
int embedModels(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                const std::u16string& modelType);

}  // namespace zam
