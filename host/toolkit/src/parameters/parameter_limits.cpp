// Ranges and enumerations of parameters over their model-file entries ("range",
// "enumeration"), and unit expressions.
#include <vector>

#include "internal/arrays.h"
#include "internal/content.h"
#include "internal/parameter_store.h"
#include "internal/toolkit.h"
#include "toolkit/session/core.h"
#include "toolkit/parameters/parameter_limits.h"

namespace {

void setLimit(const nlohmann::json& range, const char* key, ProParamLimitType type, ProParamLimit* out) {
  if (!out) return;
  *out = ProParamLimit{};
  const auto it = range.find(key);
  if (it == range.end() || !it->is_number()) return;
  out->type = type;
  out->value.type = PRO_PARAM_DOUBLE;
  out->value.value.d_val = it->get<double>();
}

}  // namespace

extern "C" {

ProError ProParameterRangeGet(ProParameter* parameter, ProBoolean* hasRange, ProParamLimit* minimum,
                              ProParamLimit* maximum) {
  HOST_CALL("ProParameterRangeGet");
  if (!parameter || !hasRange) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = host::parameterEntry(parameter);
  if (!entry) return PRO_TK_BAD_INPUTS;
  const auto it = entry->find("range");
  const bool ranged = it != entry->end() && it->is_object();
  *hasRange = ranged ? PRO_B_TRUE : PRO_B_FALSE;
  // An empty object stands in when there is no range, so both calls below still clear the caller's
  // limits. It is static because the reference must outlive the expression that picks it.
  static const nlohmann::json kNone = nlohmann::json::object();
  const nlohmann::json& range = ranged ? *it : kNone;
  setLimit(range, "min", PRO_PARAM_GREATER_THAN_OR_EQUAL, minimum);
  setLimit(range, "max", PRO_PARAM_LESS_THAN_OR_EQUAL, maximum);
  return PRO_TK_NO_ERROR;
}

// Reports whether the entry has an "enumeration" array and, if values is given, returns its
// members as a toolkit array.
ProError ProParameterIsEnumerated(ProParameter* parameter, ProBoolean* isEnumerated,
                                  ProParamvalue** values) {
  HOST_CALL("ProParameterIsEnumerated");
  if (!parameter || !isEnumerated) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = host::parameterEntry(parameter);
  if (!entry) return PRO_TK_BAD_INPUTS;
  const auto it = entry->find("enumeration");
  const bool enumerated = it != entry->end() && it->is_array();
  *isEnumerated = enumerated ? PRO_B_TRUE : PRO_B_FALSE;
  if (!values) return PRO_TK_NO_ERROR;
  std::vector<ProParamvalue> found;
  if (enumerated) {
    const ProParamvalueType kind = host::declaredKind(*entry);
    for (const auto& v : *it) {
      ProParamvalue value{};
      // Members that do not fit the declared kind are left out: in a real enumeration 3 becomes
      // 3.0, while a string is skipped.
      if (host::jsonToValue(v, kind, &value)) found.push_back(value);
    }
  }
  // A parameter that is not enumerated gets here with an empty vector.
  return host::toolkitArray<ProParamvalue>(found, values);
}

// The expression is simply the unit's registered name, so it is found only for ids that
// host::unitId has given out.
ProError ProUnitExpressionGet(ProUnititem* unit, ProLine expression) {
  HOST_CALL("ProUnitExpressionGet");
  if (!unit || !expression || unit->type != PRO_UNIT) return PRO_TK_BAD_INPUTS;
  const std::u16string name = host::unitName(unit->id);
  if (name.empty()) return PRO_TK_E_NOT_FOUND;
  host::copyWide(expression, name, 81);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
