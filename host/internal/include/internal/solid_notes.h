// Naming a 3D note, for ProModelitemNameSet.
#pragma once

#include <string_view>

#include "toolkit/types.h"

namespace host {

// PRO_TK_BAD_INPUTS for a note of no part or assembly or a name of 0 or more than 31
// characters; PRO_TK_E_FOUND when another note of the model has that name (any case).
ProError renameSolidNote(ProModelitem* note, std::u16string_view name);

}  // namespace host
