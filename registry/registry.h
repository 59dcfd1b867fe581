// The layer above the handlers: the tables that name them, and the one call that hands
// those tables and the report steps of a run to the engine.
#pragma once

#include <span>

#include "engine/frame/engine_tables.h"

namespace zam {

// Every action type in the order the dispatcher compares them.
std::span<const ActionRow> actionTable();
// Every filter condition in the order they are compared.
std::span<const ConditionTableRow> conditionTable();

// Installs the tables and the report steps in the engine; start-up calls it before
// anything can dispatch an action.
void installRegistry();

}  // namespace zam
