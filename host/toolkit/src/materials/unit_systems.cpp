// Unit systems over the model content "unitSystem" (the principal one: {"name": text,
// "standard": bool, "type": 1 or 2, "units": {"length", "mass", "force", "time",
// "temperature": unit names}}; absent: the standard "millimeter Newton Second (mmNs)")
// and "unitSystems" (the systems defined for the model, session/units.h).
#include "internal/parameter_store.h"
#include "internal/toolkit.h"
#include "session/units.h"
#include "toolkit/session/core.h"
#include "toolkit/materials/unit_systems.h"

using host::modelOf;

namespace {

// Indexed by `ProUnitType`, so the order must follow that enum from length to temperature. The
// words are also the keys of "units" in the model content.
const char* const kUnitKeys[] = {"length", "mass", "force", "time", "temperature"};

// Null when the content has no usable description. The pointer leads into the model's content and
// must not be kept past a change of "unitSystem".
const nlohmann::json* principalOf(const host::Model& m) {
  const auto it = m.content.find("unitSystem");
  return it != m.content.end() && it->is_object() ? &*it : nullptr;
}

// Upper-cases both sides, so names that differ only in case are the same system, both when one is
// looked up and when a new one is checked for duplicates.
bool sameName(std::u16string_view a, std::u16string_view b) {
  return sys::caseUpper(a) == sys::caseUpper(b);
}

// The system of the model that `system` names; nullopt when it has none of that name or
// its defined systems are malformed.
std::optional<host::UnitSystem> findSystem(const host::Model& m, std::u16string_view name) {
  const auto all = host::unitSystemsOf(m, nullptr);
  if (!all) return std::nullopt;
  // The first match wins. It is returned as a copy because the list is local to this call.
  for (const auto& s : *all)
    if (sameName(sys::utf8ToUtf16(s.name), name)) return s;
  return std::nullopt;
}

// Whether `system` is the model's principal one as the content "unitSystem" describes it;
// that entry, not the list, answers for its units, as it always has.
bool isDescribedPrincipal(const host::Model& m, std::u16string_view name) {
  return principalOf(m) && sameName(sys::utf8ToUtf16(host::principalUnitSystemName(m)), name);
}

// Scales the length dimensions of the model (content "dimensions", all but those marked
// "angular") by `factor`.
void scaleLengthDimensions(host::Model& m, double factor) {
  const auto it = m.content.find("dimensions");
  if (it == m.content.end() || !it->is_array()) return;
  // Entries that are no objects or lack a numeric value are skipped. With factor 25.4 a length of
  // 2 becomes 50.8, while an angular 90 stays 90.
  for (auto& d : *it)
    if (d.is_object() && !host::jsonBool(d, "angular", false) && d.contains("value") &&
        d["value"].is_number())
      d["value"] = d["value"].get<double>() * factor;
}

// A unit of the model's principal system, as the content "unitSystem" names it: a model
// may use a unit the host's own list lacks ("mil").
bool principalHasUnit(const host::Model& m, const std::string& name) {
  const nlohmann::json* s = principalOf(m);
  if (!s) return false;
  const auto units = s->find("units");
  if (units == s->end() || !units->is_object()) return false;
  for (const auto& [key, value] : units->items())
    if (value.is_string() && value.get<std::string>() == name) return true;
  return false;
}

}  // namespace

extern "C" {

ProError ProUnitInit(ProMdl model, const ProCharW* unitName, ProUnititem* unit) {
  HOST_CALL("ProUnitInit");
  host::Model* m = modelOf(model);
  if (!m || !unitName || !*unitName || !unit) return PRO_TK_BAD_INPUTS;
  const std::string name = host::narrow(unitName);
  // Either source is enough: the host's own unit list or the units named by the model's principal
  // system. The id is made from the name, and `ProMdlUnitsystemCreate` turns it back into the
  // name.
  if (!host::unitKindOf(name) && !principalHasUnit(*m, name)) return PRO_TK_E_NOT_FOUND;
  *unit = ProUnititem{PRO_UNIT, host::unitId(host::wideView(unitName)), model};
  return PRO_TK_NO_ERROR;
}

ProError ProMdlPrincipalunitsystemGet(ProMdl model, ProUnitsystem* system) {
  HOST_CALL("ProMdlPrincipalunitsystemGet");
  host::Model* m = modelOf(model);
  if (!m || !system) return PRO_TK_BAD_INPUTS;
  // The handle carries just owner and name; the other unit system calls look the system up again
  // from these two.
  system->owner = model;
  host::copyWide(system->name, sys::utf8ToUtf16(host::principalUnitSystemName(*m)), 32);
  return PRO_TK_NO_ERROR;
}

ProError ProUnitsystemIsStandard(ProUnitsystem* system, ProBoolean* standard) {
  HOST_CALL("ProUnitsystemIsStandard");
  host::Model* m = system ? modelOf(system->owner) : nullptr;
  if (!m || !standard) return PRO_TK_BAD_INPUTS;
  const std::u16string_view name = host::wideView(system->name);
  // The described principal is asked before the list, so a listed system of the same name does not
  // override what the content entry says.
  if (isDescribedPrincipal(*m, name)) {
    // A description without a "standard" flag counts as standard.
    const nlohmann::json* s = principalOf(*m);
    *standard = !s || s->value("standard", true) ? PRO_B_TRUE : PRO_B_FALSE;
    return PRO_TK_NO_ERROR;
  }
  const auto found = findSystem(*m, name);
  if (!found) return PRO_TK_E_NOT_FOUND;
  *standard = found->standard ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProUnitsystemUnitGet(ProUnitsystem* system, ProUnitType type, ProName unitName) {
  HOST_CALL("ProUnitsystemUnitGet");
  host::Model* m = system ? modelOf(system->owner) : nullptr;
  // This range check is what keeps the index into `kUnitKeys` valid below.
  if (!m || !unitName || type < PRO_UNITTYPE_LENGTH || type > PRO_UNITTYPE_TEMPERATURE)
    return PRO_TK_BAD_INPUTS;
  const std::u16string_view name = host::wideView(system->name);
  std::string unit;
  if (isDescribedPrincipal(*m, name)) {
    const nlohmann::json* s = principalOf(*m);
    const auto units = s->find("units");
    // A unit missing from the description is reported as not found; the list is not tried as a
    // second source.
    if (units == s->end() || !units->is_object() || !units->contains(kUnitKeys[type]) ||
        !(*units)[kUnitKeys[type]].is_string())
      return PRO_TK_E_NOT_FOUND;
    unit = (*units)[kUnitKeys[type]].get<std::string>();
  } else {
    const auto found = findSystem(*m, name);
    if (!found) return PRO_TK_E_NOT_FOUND;
    const auto it = found->units.find(kUnitKeys[type]);
    if (it == found->units.end()) return PRO_TK_E_NOT_FOUND;
    unit = it->second;
  }
  host::copyWide(unitName, sys::utf8ToUtf16(unit), 32);
  return PRO_TK_NO_ERROR;
}

ProError ProMdlUnitsystemsCollect(ProMdl model, ProUnitsystem** systems) {
  HOST_CALL("ProMdlUnitsystemsCollect");
  host::Model* m = modelOf(model);
  if (!m || !systems) return PRO_TK_BAD_INPUTS;
  const auto all = host::unitSystemsOf(*m, nullptr);
  // No list means the model's defined systems are malformed, and the caller then gets an error
  // instead of a partial list.
  if (!all) return PRO_TK_GENERAL_ERROR;
  void* array = nullptr;
  // The result is a ProArray that passes to the caller, who releases it with `ProArrayFree`.
  if (const ProError e = ProArrayAlloc(static_cast<int>(all->size()), sizeof(ProUnitsystem), 1, &array))
    return e;
  auto* out = static_cast<ProUnitsystem*>(array);
  for (size_t i = 0; i < all->size(); ++i) {
    out[i].owner = model;
    host::copyWide(out[i].name, sys::utf8ToUtf16((*all)[i].name), 32);
  }
  *systems = out;
  return PRO_TK_NO_ERROR;
}

ProError ProMdlUnitsystemCreate(ProMdl model, ProUnitsystemType type, const ProCharW* name,
                                ProUnititem* units, ProUnitsystem* system) {
  HOST_CALL("ProMdlUnitsystemCreate");
  host::Model* m = modelOf(model);
  int count = 0;
  // `units` must be a real ProArray, since its length comes from `ProArraySizeGet` and not from an
  // argument.
  if (!m || !name || !units || !system || ProArraySizeGet(units, &count) != PRO_TK_NO_ERROR ||
      (type != PRO_UNITSYSTEM_MLT && type != PRO_UNITSYSTEM_FLT))
    return PRO_TK_BAD_INPUTS;
  const std::u16string_view wide = host::wideView(name);
  // 31 characters and the terminator fill the 32 places of the name in `ProUnitsystem`.
  if (wide.empty() || wide.size() > 31) return PRO_TK_INVALID_NAME;
  const auto all = host::unitSystemsOf(*m, nullptr);
  if (!all) return PRO_TK_GENERAL_ERROR;
  for (const auto& s : *all)
    if (sameName(sys::utf8ToUtf16(s.name), wide)) return PRO_TK_BAD_INPUTS;
  nlohmann::json entry = {{"name", sys::utf16ToUtf8(wide)}, {"type", static_cast<int>(type)},
                          {"units", nlohmann::json::object()}};
  for (int i = 0; i < count; ++i) {
    if (units[i].type != PRO_UNIT) return PRO_TK_GENERAL_ERROR;
    const std::string unit = sys::utf16ToUtf8(host::unitName(units[i].id));
    const auto kind = host::unitKindOf(unit);
    // Only units of the host's own list have a kind here. A name that `ProUnitInit` accepted just
    // because the principal system uses it is refused.
    if (!kind) return PRO_TK_GENERAL_ERROR;
    // Units are filed by kind, so their order in the array does not matter. Two of one kind share
    // a key and the later replaces the earlier: four units with two lengths leave three keys.
    entry["units"][host::unitKindKey(*kind)] = unit;
  }
  // The list's reader checks that the four units are the four kinds the type needs.
  nlohmann::json list = m->content.contains("unitSystems") ? m->content["unitSystems"]
                                                           : nlohmann::json::array();
  list.push_back(entry);
  // The count is tested separately because the keys alone can hide a surplus: five units with two
  // lengths still leave four keys. `list` is a copy, so a refusal here leaves the model as it was.
  if (count != 4 || !host::unitSystemsFromJson(list, nullptr)) return PRO_TK_GENERAL_ERROR;
  m->content["unitSystems"] = std::move(list);
  m->modified = true;
  system->owner = model;
  host::copyWide(system->name, wide, 32);
  return PRO_TK_NO_ERROR;
}

ProError ProMdlPrincipalunitsystemSet(ProMdl model, ProUnitsystem* system,
                                      ProUnitConvertType conversion, ProBoolean /*ignoreParameterUnits*/,
                                      int /*regenerationFlags*/) {
  HOST_CALL("ProMdlPrincipalunitsystemSet");
  host::Model* m = modelOf(model);
  if (!m || !system ||
      (conversion != PRO_UNITCONVERT_SAME_SIZE && conversion != PRO_UNITCONVERT_SAME_DIMS))
    return PRO_TK_BAD_INPUTS;
  // Looked up before anything is changed, so an unknown name leaves both the dimensions and the
  // principal system alone.
  const auto chosen = findSystem(*m, host::wideView(system->name));
  if (!chosen) return PRO_TK_E_NOT_FOUND;
  const auto current = findSystem(*m, sys::utf8ToUtf16(host::principalUnitSystemName(*m)));
  // Same size keeps the geometry and converts the numbers; same dims keeps the numbers, so that
  // the part changes size with its unit.
  if (conversion == PRO_UNITCONVERT_SAME_SIZE && current) {
    const auto from = current->units.find("length");
    const auto to = chosen->units.find("length");
    const auto fromMm = from == current->units.end() ? std::nullopt : host::lengthInMillimetres(from->second);
    const auto toMm = to == chosen->units.end() ? std::nullopt : host::lengthInMillimetres(to->second);
    // From inch (25.4 mm) to millimetre (1 mm) the factor is 25.4 / 1, so 2 becomes 50.8. When
    // either length unit has no known millimetre value, the numbers stay and the switch still goes
    // ahead.
    if (fromMm && toMm) scaleLengthDimensions(*m, *fromMm / *toMm);
  }
  nlohmann::json principal = host::unitSystemToJson(*chosen);
  // Written out explicitly because `ProUnitsystemIsStandard` reads a missing flag as standard.
  principal["standard"] = chosen->standard;
  m->content["unitSystem"] = std::move(principal);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
