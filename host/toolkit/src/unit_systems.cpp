// Unit systems over the model content "unitSystem": {"name": text, "standard": bool,
// "units": {"length", "mass", "force", "time", "temperature": unit names}}. A model
// without one has the standard "millimeter Newton Second (mmNs)".
#include "internal/toolkit.h"
#include "parameter_store.h"
#include "toolkit/parameter_edit.h"
#include "toolkit/unit_systems.h"

using host::modelOf;

namespace {

// Indexed by ProUnitType together with kDefaultUnits, so both arrays must keep the order of that
// enum: index 1 pairs "mass" with "tonne".
const char* const kUnitKeys[] = {"length", "mass", "force", "time", "temperature"};
const char* const kDefaultUnits[] = {"mm", "tonne", "N", "sec", "C"};
// Units every model has whatever its unit system.
const char* const kPredefinedUnits[] = {"mm", "cm", "m", "um", "in", "ft", "kg", "g", "tonne",
                                        "lbm", "N", "kN", "lbf", "sec", "s", "min", "hr",
                                        "ms", "C", "K", "F", "deg", "rad"};
// Also the answer for a stored system that has no "name".
constexpr const char* kDefaultSystem = "millimeter Newton Second (mmNs)";

// Null stands for the default system, whether the key is missing or holds something other than an
// object. The pointer leads into the model's content and must not outlive a change to it.
const nlohmann::json* systemOf(const host::Model& m) {
  const auto it = m.content.find("unitSystem");
  return it != m.content.end() && it->is_object() ? &*it : nullptr;
}

// The predefined names are tried first, so they are found even without a stored system. The match
// is exact: "mm" is found there, "MM" is not.
bool modelHasUnit(const host::Model& m, const std::string& name) {
  for (const char* unit : kPredefinedUnits)
    if (name == unit) return true;
  const nlohmann::json* s = systemOf(m);
  if (!s) return false;
  const auto units = s->find("units");
  if (units == s->end() || !units->is_object()) return false;
  // Compares the unit names, not the keys, so "length" does not count as a unit by being a key.
  for (const auto& [key, value] : units->items())
    if (value.is_string() && value.get<std::string>() == name) return true;
  return false;
}

}  // namespace

extern "C" {

ProError ProUnitInit(ProMdl model, const ProCharW* name, ProUnititem* unit) {
  HOST_CALL("ProUnitInit");
  host::Model* m = modelOf(model);
  if (!m || !name || !*name || !unit) return PRO_TK_BAD_INPUTS;
  const std::u16string_view wanted(name);
  // The name is checked before `*unit` is written, so a failed call leaves the caller's item as it
  // was.
  if (!modelHasUnit(*m, sys::utf16ToUtf8(wanted))) return PRO_TK_E_NOT_FOUND;
  *unit = ProUnititem{PRO_UNIT, host::unitId(wanted), model};
  return PRO_TK_NO_ERROR;
}

ProError ProMdlPrincipalunitsystemGet(ProMdl model, ProUnitsystem* system) {
  HOST_CALL("ProMdlPrincipalunitsystemGet");
  host::Model* m = modelOf(model);
  if (!m || !system) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* s = systemOf(*m);
  // The owner is what the other unit system calls use to find the model again.
  system->owner = model;
  host::copyWide(system->name,
                 sys::utf8ToUtf16(s ? s->value("name", std::string(kDefaultSystem)) : kDefaultSystem),
                 32);
  return PRO_TK_NO_ERROR;
}

ProError ProUnitsystemIsStandard(ProUnitsystem* system, ProBoolean* standard) {
  HOST_CALL("ProUnitsystemIsStandard");
  host::Model* m = system ? modelOf(system->owner) : nullptr;
  if (!m || !standard) return PRO_TK_BAD_INPUTS;
  // A missing system or a missing "standard" key counts as standard; a stored false is what gives
  // PRO_B_FALSE.
  const nlohmann::json* s = systemOf(*m);
  *standard = !s || s->value("standard", true) ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

// Reads the current system of the owner model; the name held in `system` is not compared.
ProError ProUnitsystemUnitGet(ProUnitsystem* system, ProUnitType type, ProName unitName) {
  HOST_CALL("ProUnitsystemUnitGet");
  host::Model* m = system ? modelOf(system->owner) : nullptr;
  // The range test must come before `type` indexes the two arrays.
  if (!m || !unitName || type < PRO_UNITTYPE_LENGTH || type > PRO_UNITTYPE_TEMPERATURE)
    return PRO_TK_BAD_INPUTS;
  const nlohmann::json* s = systemOf(*m);
  // This default holds just for a model without a stored system. A stored one with only "length":
  // "in" answers "in" for length but not found for mass, rather than "tonne".
  std::string name = kDefaultUnits[type];
  if (s) {
    const auto units = s->find("units");
    // The key is tested before it is read, because operator[] on a const JSON object requires the
    // key to exist.
    if (units == s->end() || !units->is_object() || !units->contains(kUnitKeys[type]) ||
        !(*units)[kUnitKeys[type]].is_string())
      return PRO_TK_E_NOT_FOUND;
    name = (*units)[kUnitKeys[type]].get<std::string>();
  }
  host::copyWide(unitName, sys::utf8ToUtf16(name), 32);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
