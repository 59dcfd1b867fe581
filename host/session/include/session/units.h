// Units and unit systems of the host: the units it knows by name, its standard unit
// systems, and the unit systems a model defines (content "unitSystems").
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/model.h"

namespace host {

// The kinds of unit, as the keys of a system's "units" name them.
enum class UnitKind { kLength, kMass, kForce, kTime, kTemperature };
const char* unitKindKey(UnitKind kind);  // "length", ...

// A unit the host knows by its exact name ("mm", "lbm", "sec"); nullopt otherwise.
std::optional<UnitKind> unitKindOf(std::string_view unitName);
// How many millimetres one of this length unit is; nullopt for a unit that is no length.
std::optional<double> lengthInMillimetres(std::string_view unitName);

// Unit system types: mass-length-time and force-length-time.
constexpr int kMassLengthTime = 1;
constexpr int kForceLengthTime = 2;

struct UnitSystem {
  std::string name;
  int type = kMassLengthTime;
  bool standard = false;
  std::map<std::string, std::string> units;  // by kind key
};

// The standard systems every part and assembly has, in the host's order.
const std::vector<UnitSystem>& standardUnitSystems();

// Reads a model's content "unitSystems": an array of {"name", "type" (1 or 2), "units"
// with a unit name for each of length, time, temperature and mass (type 1) or force
// (type 2)}. nullopt with `why` set when it is malformed.
std::optional<std::vector<UnitSystem>> unitSystemsFromJson(const nlohmann::json& list,
                                                           std::string* why);
nlohmann::json unitSystemToJson(const UnitSystem& system);

// Every unit system of the model: the standard ones, those of "unitSystems", and the
// principal one ("unitSystem") when no other has its name. nullopt with `why` set when
// "unitSystems" is malformed.
std::optional<std::vector<UnitSystem>> unitSystemsOf(const Model& model, std::string* why);
// The name of the model's principal unit system.
std::string principalUnitSystemName(const Model& model);

}  // namespace host
