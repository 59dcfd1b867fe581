// The appearances a solid keeps: on each side of its surfaces ("surfaces"), on the visible
// sides of the model ("appearance") and of its bodies ("bodies").
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace host {

// Whether a record holds numbers from 0 to 1 under every key it gives and colours of three
// such numbers; `why` says what is wrong.
bool isAppearanceRecord(const nlohmann::json& record, std::string* why);
// Whether the content's surfaces, bodies and model appearance are in the documented form
// (a side is a record or null); `why` names the first fault.
bool checkAppearances(const nlohmann::json& content, std::string* why);

}  // namespace host
