// Saving the processed model and backing it up into a folder.
#pragma once

#include "engine/frame/action_frame.h"

namespace zam {

// The folder of the file the model came from, ending in a separator; empty when the
// origin cannot be read.
std::u16string originFolderOf(ProMdl model);

}  // namespace zam
