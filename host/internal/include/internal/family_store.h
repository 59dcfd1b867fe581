// The family table in a model's content, shared by the family-table and parameter
// functions:
//   "familyTable": {
//     "columns":   [{"name": "LENGTH", "type": "parameter"}, ...],
//     "instances": [{"name": "BOLT_M8", "values": {"LENGTH": 20}, "locked": false,
//                    "familyTable": { ...the instance's own table... }}, ...]
//   }
// A cell that is absent or "*" holds the table default: the generic's own value.
// The generic's file holds the whole tree; the model of an instance in session carries
// a copy of its own nested table, written back into its generic's row after a change.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "session/model.h"

namespace host {

// The model's table, nullptr when it has none.
nlohmann::json* familyTableOf(Model& model);
// The array `key` ("columns", "instances") of a table, created when asked to.
nlohmann::json* tableArray(nlohmann::json& table, const char* key, bool create);
// The row or column whose "name" equals `name` ignoring case; nullptr when none.
nlohmann::json* tableEntry(nlohmann::json& table, const char* key, std::u16string_view name);
// The kind code of a column entry (1 parameter, 2 dimension, 3 feature, 4 component).
int columnKind(const nlohmann::json& column);

// A cell of a row: nullptr when it holds the table default.
const nlohmann::json* cellOf(const nlohmann::json& row, std::u16string_view column);
void setCell(nlohmann::json& row, std::u16string_view column, const nlohmann::json& value);

// Removes the parameter column `name` and its cells from the table and from every
// nested table below it.
void removeColumnEverywhere(nlohmann::json& table, std::u16string_view name);

// The generic of an instance model in session, nullptr when it is none or not in session.
Model* genericInSession(const Model& instance);
// Writes the model's own table back into its row of its generic's table, up to the
// top generic, marking each generic changed.
void syncTableUp(Model& model);

// Carries out the host's family-table dialog where a macro drives it to insert an
// alternative mass property ("PRO_MP_...") as a column of the current model's table
// (family_table_edit.cpp); any other macro changes nothing here.
void runFamilyTableColumnMacro(std::u16string_view macro);

}  // namespace host
