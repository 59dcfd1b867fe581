// Functions that other applications of the host call in the plug-in by name.
#pragma once

#include <string_view>

#include "shell/entry_points/startup.h"
#include "toolkit/session/arguments.h"

// Runs one action, given as XML text ("XML"), on a model in session ("MDL_NAME",
// "MDL_TYPE"). Answers the dispatcher's status or the host's status of the model look-up.
ZAM_EXPORT ProError runFunction(ProArgument* inputs, ProArgument** outputs);
// Answers one output argument "VERSION" with the plug-in's version text.
ZAM_EXPORT ProError getVersion(ProArgument* inputs, ProArgument** outputs);

namespace zam {

// The model type of a type text by its last three characters, ignoring case:
// "PRT" part, "ASM" assembly, "DRW" drawing; anything else part.
ProMdlType modelTypeFromText(std::u16string_view text);

}  // namespace zam
