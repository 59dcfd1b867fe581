// Where the parameters of a model, a feature or a material live in the model's content,
// and how their values pass between the model file's JSON and the toolkit's value
// record. Shared by the parameter and family-table functions.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "session/model.h"
#include "toolkit/parameters/parameters.h"

namespace host {

// The object that holds the owner's "parameters" list: the model's content, a
// feature's data or a material entry; nullptr when the owner does not exist.
const nlohmann::json* parameterHolder(const ProModelitem& owner);
nlohmann::json* parameterHolder(ProModelitem& owner, Model** model);

// The owner's parameter list; an existing owner without parameters answers an empty
// list (const) or gets one (mutable). `exists` says whether the owner exists.
const nlohmann::json* parameterList(const ProModelitem& owner, bool* exists);
nlohmann::json* mutableParameterList(ProModelitem& owner, Model** model);

// The entry of the parameter named by the record, nullptr when there is none.
const nlohmann::json* parameterEntry(const ProParameter* parameter);
nlohmann::json* mutableParameterEntry(ProParameter* parameter, Model** model);

// The value kind the entry declares ("type"), or follows from its JSON value.
ProParamvalueType declaredKind(const nlohmann::json& entry);
// The value of a JSON text/number/boolean read as `kind`; false when it does not fit.
bool jsonToValue(const nlohmann::json& v, ProParamvalueType kind, ProParamvalue* out);
// The entry's value; false when the file gives no readable value.
bool readParameterValue(const nlohmann::json& entry, ProParamvalue* out);
// The record as a JSON value, and the "type" text of its kind; false for kinds a model
// file cannot hold (void).
bool valueToJson(const ProParamvalue& value, nlohmann::json* out);
const char* kindText(ProParamvalueType kind);

// Unit items name their unit by id: the same name always has the same id (from 1).
// unitName answers "" for an id that names no unit.
int unitId(std::u16string_view name);
std::u16string unitName(int id);

// 0 the user's own, 1 driven by another parameter, 2 by a function, 3 by a relation.
int parameterDriver(const nlohmann::json& entry);

// A name the host accepts for a new parameter: 1 to 31 characters, a letter first,
// then letters, digits and "_"; characters beyond ASCII count as letters.
bool isValidParameterName(std::u16string_view name);

}  // namespace host
