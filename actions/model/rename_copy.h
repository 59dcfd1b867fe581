// Renaming and copying the processed model, chosen by numbered name pairs.
#pragma once

#include "engine/action_frame.h"

namespace zam {

int renameModel(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                const std::u16string& modelType);
int copyModel(XmlElement* action, ProMdl* model, const std::u16string& modelName,
              const std::u16string& modelType);

}  // namespace zam
