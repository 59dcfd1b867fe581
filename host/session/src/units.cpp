/*
 * Holds the table of known units and the built-in unit systems, and reads, writes and gathers the
 * unit systems of a model. unitSystemsFromJson checks a model's own list against the table;
 * unitSystemsOf appends that list to the built-in systems and adds the principal system when its
 * name is not among them. Names of systems are compared without regard to case, names of units
 * exactly. Here why may be null, and it is set only when a list is refused.
 */
#include "session/units.h"

#include "system/codepage.h"

namespace host {

namespace {

struct KnownUnit {
  const char* name;
  UnitKind kind;
  double millimetres;  // lengths only
};

constexpr KnownUnit kUnits[] = {
    {"mm", UnitKind::kLength, 1.0},        {"cm", UnitKind::kLength, 10.0},
    {"m", UnitKind::kLength, 1000.0},      {"in", UnitKind::kLength, 25.4},
    {"ft", UnitKind::kLength, 304.8},      {"g", UnitKind::kMass, 0},
    {"kg", UnitKind::kMass, 0},            {"tonne", UnitKind::kMass, 0},
    {"lbm", UnitKind::kMass, 0},           {"N", UnitKind::kForce, 0},
    {"mN", UnitKind::kForce, 0},           {"dyne", UnitKind::kForce, 0},
    {"lbf", UnitKind::kForce, 0},          {"sec", UnitKind::kTime, 0},
    {"ms", UnitKind::kTime, 0},            {"min", UnitKind::kTime, 0},
    {"hr", UnitKind::kTime, 0},            {"C", UnitKind::kTemperature, 0},
    {"F", UnitKind::kTemperature, 0},      {"K", UnitKind::kTemperature, 0},
    {"R", UnitKind::kTemperature, 0},
};

UnitSystem standard(const char* name, int type, const char* length, const char* mass,
                    const char* force, const char* time, const char* temperature) {
  return UnitSystem{name, type, true,
                    {{"length", length}, {"mass", mass}, {"force", force}, {"time", time},
                     {"temperature", temperature}}};
}

bool sameName(std::string_view a, std::string_view b) {
  return sys::caseUpper(sys::utf8ToUtf16(a)) == sys::caseUpper(sys::utf8ToUtf16(b));
}

}  // namespace

const char* unitKindKey(UnitKind kind) {
  // Indexed by the numeric value of UnitKind, so the order must follow the enum. The same keys
  // name the units in the JSON and in UnitSystem.
  static const char* const kKeys[] = {"length", "mass", "force", "time", "temperature"};
  return kKeys[static_cast<int>(kind)];
}

// The match is case-sensitive: "mN" is a force, while "MN" is unknown.
std::optional<UnitKind> unitKindOf(std::string_view unitName) {
  for (const auto& u : kUnits)
    if (unitName == u.name) return u.kind;
  return std::nullopt;
}

std::optional<double> lengthInMillimetres(std::string_view unitName) {
  for (const auto& u : kUnits)
    if (unitName == u.name && u.kind == UnitKind::kLength) return u.millimetres;
  return std::nullopt;
}

const std::vector<UnitSystem>& standardUnitSystems() {
  static const std::vector<UnitSystem> systems = {
      standard("Meter Kilogram Second (MKS)", kMassLengthTime, "m", "kg", "N", "sec", "C"),
      standard("Centimeter Gram Second (CGS)", kMassLengthTime, "cm", "g", "dyne", "sec", "C"),
      standard("millimeter Newton Second (mmNs)", kForceLengthTime, "mm", "tonne", "N", "sec", "C"),
      standard("Foot Pound Second (FPS)", kMassLengthTime, "ft", "lbm", "lbf", "sec", "F"),
      standard("Inch Pound Second (IPS)", kForceLengthTime, "in", "lbm", "lbf", "sec", "F"),
      standard("Inch lbm Second (Pro/E Default)", kMassLengthTime, "in", "lbm", "lbf", "sec", "F"),
      standard("millimeter Kilogram Sec (mmKs)", kMassLengthTime, "mm", "kg", "mN", "sec", "C"),
  };
  return systems;
}

// All or nothing: the first bad entry discards those already read, so a caller never gets part of
// a list.
std::optional<std::vector<UnitSystem>> unitSystemsFromJson(const nlohmann::json& list,
                                                           std::string* why) {
  auto fail = [&](const std::string& text) -> std::optional<std::vector<UnitSystem>> {
    if (why) *why = "\"unitSystems\": " + text;
    return std::nullopt;
  };
  if (!list.is_array()) return fail("is not an array");
  std::vector<UnitSystem> out;
  for (const auto& entry : list) {
    if (!entry.is_object()) return fail("an entry is not an object");
    UnitSystem s;
    s.name = jsonString(entry, "name");
    if (s.name.empty()) return fail("an entry has no name");
    // The limit counts UTF-16 units, not bytes: an umlaut takes two bytes in UTF-8 but counts
    // once, while a character outside the basic plane counts twice.
    if (sys::utf8ToUtf16(s.name).size() > 31) return fail("\"" + s.name + "\" is longer than 31 characters");
    s.type = jsonInt(entry, "type", 0);
    if (s.type != kMassLengthTime && s.type != kForceLengthTime)
      return fail("\"" + s.name + "\" has no type 1 or 2");
    const auto units = entry.find("units");
    if (units == entry.end() || !units->is_object()) return fail("\"" + s.name + "\" has no units");
    // A type needs either mass or force beside length, time and temperature. The other one is not
    // read, so a mass given in a force-length-time system is left out of the result.
    const UnitKind needed[] = {UnitKind::kLength,
                               s.type == kMassLengthTime ? UnitKind::kMass : UnitKind::kForce,
                               UnitKind::kTime, UnitKind::kTemperature};
    for (UnitKind kind : needed) {
      const std::string unit = jsonString(*units, unitKindKey(kind));
      // An empty optional is unequal to every kind, so an unknown unit fails here just like a
      // known one of the wrong kind, such as "kg" given as the length.
      if (unitKindOf(unit) != kind)
        return fail("\"" + s.name + "\" has no " + unitKindKey(kind) + " unit the host knows");
      s.units[unitKindKey(kind)] = unit;
    }
    for (const auto& other : out)
      if (sameName(other.name, s.name)) return fail("\"" + s.name + "\" is named twice");
    out.push_back(std::move(s));
  }
  return out;
}

nlohmann::json unitSystemToJson(const UnitSystem& system) {
  nlohmann::json units = nlohmann::json::object();
  for (const auto& [key, unit] : system.units) units[key] = unit;
  return {{"name", system.name}, {"type", system.type}, {"units", units}};
}

std::optional<std::vector<UnitSystem>> unitSystemsOf(const Model& model, std::string* why) {
  std::vector<UnitSystem> all = standardUnitSystems();
  if (const auto it = model.content.find("unitSystems"); it != model.content.end()) {
    auto own = unitSystemsFromJson(*it, why);
    if (!own) return std::nullopt;
    for (auto& s : *own) all.push_back(std::move(s));
  }
  const std::string principal = principalUnitSystemName(model);
  bool listed = false;
  for (const auto& s : all) listed = listed || sameName(s.name, principal);
  if (!listed) {
    // A principal system that a hand-written file names without defining it.
    UnitSystem s;
    s.name = principal;
    // This lookup cannot miss: the fallback name is in the standard list, so an unlisted principal
    // name can only have come from an object under this key.
    const auto it = model.content.find("unitSystem");
    s.standard = jsonBool(*it, "standard", true);
    s.type = jsonInt(*it, "type", kMassLengthTime);
    // Units are taken over as written, without the table check that unitSystemsFromJson makes;
    // values that are not strings are skipped.
    if (const auto units = it->find("units"); units != it->end() && units->is_object())
      for (const auto& [key, unit] : units->items())
        if (unit.is_string()) s.units[key] = unit.get<std::string>();
    all.push_back(std::move(s));
  }
  return all;
}

std::string principalUnitSystemName(const Model& model) {
  const auto it = model.content.find("unitSystem");
  const std::string name = it != model.content.end() && it->is_object() ? jsonString(*it, "name") : "";
  // The fallback must keep matching a name in standardUnitSystems, because unitSystemsOf relies on
  // that when it reads the unitSystem entry without testing that it exists.
  return name.empty() ? "millimeter Newton Second (mmNs)" : name;
}

}  // namespace host
