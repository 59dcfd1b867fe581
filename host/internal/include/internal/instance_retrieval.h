// Retrieving a family-table instance by name, for ProMdlRetrieve.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/toolkit.h"

namespace host {

// Finds the generic whose table lists the instance `name` (or that "NAME<GENERIC>"
// names), retrieves it and makes the instance from its row. PRO_TK_E_NOT_FOUND when no
// table lists it; the status of the generic's retrieval when that fails.
ProError retrieveInstanceByName(std::u16string_view name, ProMdlType type,
                                const std::string& folder, ProMdl* model);

}  // namespace host
