// The handle the plug-in holds for a model of the session: the toolkit's handles are the
// session's models themselves.
#pragma once

#include "session/model.h"
#include "toolkit/types.h"

namespace zamtest {

inline ProMdl handle(host::Model& model) { return reinterpret_cast<ProMdl>(&model); }

}  // namespace zamtest
