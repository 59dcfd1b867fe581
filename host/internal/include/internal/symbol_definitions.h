// The drawing's entry of a symbol definition, for the host files that fill definitions
// (detail entities). Host-internal.
#pragma once

#include <nlohmann/json.hpp>

#include "session/model.h"
#include "toolkit/drawings/detail_notes.h"
#include "toolkit/drawings/detail_symbols.h"

namespace host {

// nullptr for a null or stale handle or a definition deleted since; `drawing`, when
// given, receives the drawing that holds it.
nlohmann::json* symbolDefinitionEntry(const HostSymbolDefinition* symdef, Model** drawing = nullptr);
// The variable-text values an instance record holds, by text name; nullptr for none.
const nlohmann::json* symbolInstanceValues(const HostSyminstData* data);

}  // namespace host
