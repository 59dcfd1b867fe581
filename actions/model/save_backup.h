// Saving the processed model and backing it up into a folder.
#pragma once

#include "engine/action_frame.h"

namespace zam {

int saveModel(XmlElement* action, ProMdl* model, const std::u16string& modelName,
              const std::u16string& modelType);
int backupAction(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                 const std::u16string& modelType);

// The folder of the file the model came from, ending in a separator; empty when the
// origin cannot be read.
std::u16string originFolderOf(ProMdl model);

}  // namespace zam
