// Model items by name, parameters and materials over the model's content:
// "parameters" (the model's own), "materials" with their "parameters", "currentMaterial",
// "simplifiedReps", "combinedStates", and a feature's data.parameters.
#include "content.h"
#include "internal.h"
#include "toolkit/dimensions.h"
#include "toolkit/parameters.h"

using host::modelOf;

namespace {

// A null result means the type has no named list in the content. Features are such a type: they
// live in the model's own vector, and callers that accept them handle them separately.
const char* listKeyOfType(int type) {
  switch (type) {
    case PRO_MATERIAL: return "materials";
    case PRO_SIMP_REP: return "simplifiedReps";
    case PRO_COMBINED_STATE: return "combinedStates";
    case PRO_DIMENSION: return "dimensions";
    default: return nullptr;
  }
}

// The pointer refers into the model's feature vector and holds only until that vector changes.
const host::Feature* featureById(const host::Model& m, int id) {
  for (const auto& f : m.features)
    if (f.id == id) return &f;
  return nullptr;
}

// The parameter list of an item; nullptr when the item does not exist. An item that
// exists without parameters answers an empty list.
const nlohmann::json* parametersOf(const ProModelitem& owner, bool* exists) {
  // Static, because its address is returned and must outlive the call.
  static const nlohmann::json kNone = nlohmann::json::array();
  *exists = false;
  host::Model* m = modelOf(owner.owner);
  if (!m) return nullptr;
  const nlohmann::json* holder = nullptr;
  // An id of -1 together with the model's own type stands for the model itself, which is how
  // ProMdlToModelitem fills an item. The type must match too: an assembly's type on a part's
  // handle finds no holder.
  if (owner.id == -1 && owner.type == m->type) {
    holder = &m->content;
  } else if (owner.type == PRO_MATERIAL) {
    holder = host::entryById(host::contentList(*m, "materials"), owner.id);
  } else if (owner.type == PRO_FEATURE) {
    const host::Feature* f = featureById(*m, owner.id);
    if (!f) return nullptr;
    holder = &f->data;
  }
  // Item types not covered above end here as well, so to the caller they look like an item that
  // does not exist.
  if (!holder) return nullptr;
  *exists = true;
  // The item exists but its data is no object, as for a feature without data; that is an empty
  // list, not an error.
  if (!holder->is_object()) return &kNone;
  const auto it = holder->find("parameters");
  return it != holder->end() && it->is_array() ? &*it : &kNone;
}

// Searches again by owner and name on each call, since a ProParameter holds no pointer into the
// content. A value read later thus reflects the content at that time. `parameter` must not be
// null.
const nlohmann::json* parameterEntry(const ProParameter* parameter) {
  bool exists = false;
  const nlohmann::json* list = parametersOf(parameter->owner, &exists);
  return host::entryByName(list, host::wideView(parameter->id));
}

// The value as the model file gives it; false when the file gives no readable value.
bool readValue(const nlohmann::json& entry, ProParamvalue* out) {
  const auto it = entry.find("value");
  if (it == entry.end()) return false;
  const nlohmann::json& v = *it;
  std::string type = entry.value("type", std::string());
  // Without a declared type the JSON value decides: 5 is an integer, 2.5 a real. The integer test
  // has to come before the general number test, which integers pass too.
  if (type.empty()) {
    type = v.is_boolean()          ? "boolean"
           : v.is_number_integer() ? "integer"
           : v.is_number()         ? "real"
           : v.is_string()         ? "string"
                                   : "";
  }
  *out = ProParamvalue{};
  // A declared type must agree with the value. "real" accepts 5 and yields 5.0, but "integer"
  // refuses 2.5. By this point the output has been cleared, so a refusal leaves an empty value,
  // not the caller's old one.
  if (type == "real" && v.is_number()) {
    out->type = PRO_PARAM_DOUBLE;
    out->value.d_val = v.get<double>();
  } else if (type == "integer" && v.is_number_integer()) {
    out->type = PRO_PARAM_INTEGER;
    out->value.i_val = v.get<int>();
  } else if (type == "boolean" && v.is_boolean()) {
    out->type = PRO_PARAM_BOOLEAN;
    out->value.l_val = v.get<bool>() ? 1 : 0;
  } else if (type == "string" && v.is_string()) {
    out->type = PRO_PARAM_STRING;
    // 81 is the size of the text field, and ProParamvalueValueGet scans the same length for the
    // terminator.
    host::copyWide(out->value.s_val, sys::utf8ToUtf16(v.get<std::string>()), 81);
  } else if (type == "note" && v.is_number_integer()) {
    // A note id is recognised only when the type says "note"; a bare integer would have been taken
    // as an integer parameter.
    out->type = PRO_PARAM_NOTE_ID;
    out->value.note_id = v.get<int>();
  } else {
    return false;
  }
  return true;
}

}  // namespace

namespace host {

// Resolves the model itself or an entry of one of its content lists. `name` is written only on
// success. Features return false, since listKeyOfType has no list for them.
bool contentItemName(const ProModelitem& item, std::u16string* name) {
  Model* m = modelOf(item.owner);
  if (!m) return false;
  if (item.id == -1 && item.type == m->type) {
    *name = m->name;
    return true;
  }
  const char* key = listKeyOfType(item.type);
  if (!key) return false;
  const nlohmann::json* entry = entryById(contentList(*m, key), item.id);
  if (!entry) return false;
  *name = entryName(*entry);
  return true;
}

}  // namespace host

extern "C" {

// Makes the item that other calls accept as the owner of the model's own parameters: for a part,
// its type with id -1.
ProError ProMdlToModelitem(ProMdl model, ProModelitem* item) {
  HOST_INJECTED("ProMdlToModelitem");
  host::Model* m = modelOf(model);
  if (!m || !item) return PRO_TK_BAD_INPUTS;
  *item = ProModelitem{m->type, -1, model};
  return PRO_TK_NO_ERROR;
}

// A type with no list is bad input, whereas a known type without an item of that name is not
// found. Features are compared ignoring case, and the first match wins.
ProError ProModelitemByNameInit(ProMdl model, int type, const ProCharW* name, ProModelitem* item) {
  HOST_INJECTED("ProModelitemByNameInit");
  host::Model* m = modelOf(model);
  if (!m || !name || !item) return PRO_TK_BAD_INPUTS;
  if (type == PRO_FEATURE) {
    for (const auto& f : m->features) {
      if (sys::equalsIgnoreCase(f.name, host::wideView(name))) {
        *item = ProModelitem{PRO_FEATURE, f.id, model};
        return PRO_TK_NO_ERROR;
      }
    }
    return PRO_TK_E_NOT_FOUND;
  }
  const char* key = listKeyOfType(type);
  if (!key) return PRO_TK_BAD_INPUTS;
  // entryByName reports the position of its match because entryId needs it along with the entry.
  size_t index = 0;
  const nlohmann::json* entry = host::entryByName(host::contentList(*m, key), host::wideView(name), &index);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  *item = ProModelitem{type, host::entryId(*entry, index), model};
  return PRO_TK_NO_ERROR;
}

// An owner that does not exist is bad input; an existing owner without this parameter gives not
// found. That is why parametersOf reports existence apart from the list.
ProError ProParameterInit(ProModelitem* owner, const ProCharW* name, ProParameter* parameter) {
  HOST_INJECTED("ProParameterInit");
  if (!owner || !name || !*name || !parameter) return PRO_TK_BAD_INPUTS;
  bool exists = false;
  const nlohmann::json* list = parametersOf(*owner, &exists);
  if (!exists) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = host::entryByName(list, host::wideView(name));
  if (!entry) return PRO_TK_E_NOT_FOUND;
  *parameter = ProParameter{};
  // The name is stored as the content spells it, not as the caller typed it, and parameterEntry
  // later searches by this text.
  host::copyWide(parameter->id, host::entryName(*entry), 32);
  parameter->owner = *owner;
  return PRO_TK_NO_ERROR;
}

ProError ProParameterValueWithUnitsGet(ProParameter* parameter, ProParamvalue* value,
                                       ProUnititem* units) {
  HOST_INJECTED("ProParameterValueWithUnitsGet");
  if (!parameter || !value) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = parameterEntry(parameter);
  if (!entry) return PRO_TK_BAD_INPUTS;
  // A parameter without a unit is turned away before `value` is written, so a caller can fall back
  // on ProParameterValueGet with its buffer unchanged.
  if (host::contentText(*entry, "unit").empty()) return PRO_TK_E_NOT_FOUND;
  if (!readValue(*entry, value)) return PRO_TK_GENERAL_ERROR;
  // The unit item carries only the type and the owning model, with -1 as its id; the unit's name
  // is not passed on. Callers may give null for `units`.
  if (units) *units = ProUnititem{PRO_UNIT, -1, parameter->owner.owner};
  return PRO_TK_NO_ERROR;
}

// The number is returned as the content has it, without any conversion, even when the parameter
// has a unit.
ProError ProParameterScaledvalueGet(ProParameter* parameter, ProParamvalue* value) {
  HOST_INJECTED("ProParameterScaledvalueGet");
  if (!parameter || !value) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = parameterEntry(parameter);
  if (!entry) return PRO_TK_BAD_INPUTS;
  return readValue(*entry, value) ? PRO_TK_NO_ERROR : PRO_TK_GENERAL_ERROR;
}

// Delegates, so a call passes HOST_INJECTED under both names, and an outcome set for the scaled
// call shows here too.
ProError ProParameterValueGet(ProParameter* parameter, ProParamvalue* value) {
  HOST_INJECTED("ProParameterValueGet");
  return ProParameterScaledvalueGet(parameter, value);
}

ProError ProParamvalueTypeGet(ProParamvalue* value, ProParamvalueType* type) {
  HOST_INJECTED("ProParamvalueTypeGet");
  if (!value || !type) return PRO_TK_BAD_INPUTS;
  *type = value->type;
  return PRO_TK_NO_ERROR;
}

// `type` decides what `out` must point to: a double, an int, a short for a boolean, an int for a
// note id, or room for 81 wide characters. It must equal the value's own type, as nothing is
// converted.
ProError ProParamvalueValueGet(ProParamvalue* value, ProParamvalueType type, void* out) {
  HOST_INJECTED("ProParamvalueValueGet");
  if (!value || !out) return PRO_TK_BAD_INPUTS;
  if (value->type != type) return PRO_TK_INVALID_TYPE;
  switch (type) {
    case PRO_PARAM_DOUBLE: *static_cast<double*>(out) = value->value.d_val; break;
    case PRO_PARAM_INTEGER: *static_cast<int*>(out) = value->value.i_val; break;
    case PRO_PARAM_BOOLEAN: *static_cast<short*>(out) = value->value.l_val; break;
    case PRO_PARAM_NOTE_ID: *static_cast<int*>(out) = value->value.note_id; break;
    case PRO_PARAM_STRING: {
      // A value that carries no terminator within its line is not readable.
      const ProCharW* s = value->value.s_val;
      size_t n = 0;
      while (n < 81 && s[n]) ++n;
      // The bound is tested before each character is read. Eighty characters and a terminator stop
      // at n = 80 and are copied; n reaches 81 only when no terminator was found.
      if (n == 81) return PRO_TK_GENERAL_ERROR;
      host::copyWide(static_cast<ProCharW*>(out), std::u16string_view(s, n), 81);
      break;
    }
    default: return PRO_TK_INVALID_TYPE;
  }
  return PRO_TK_NO_ERROR;
}

// Works in two steps: the content names the current material, then that name is looked up in
// "materials". A part with no current material and one whose named material is not listed both
// answer not found.
ProError ProMaterialCurrentGet(ProSolid part, ProMaterial* material) {
  HOST_INJECTED("ProMaterialCurrentGet");
  host::Model* m = modelOf(part);
  if (!m || !material) return PRO_TK_BAD_INPUTS;
  if (m->type != host::kPart) return PRO_TK_BAD_INPUTS;
  const std::u16string current = host::contentText(m->content, "currentMaterial");
  if (current.empty()) return PRO_TK_E_NOT_FOUND;
  const nlohmann::json* entry = host::entryByName(host::contentList(*m, "materials"), current);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  *material = ProMaterial{};
  // The name comes from the material's entry rather than from "currentMaterial", so the caller
  // gets the spelling used in the list.
  host::copyWide(material->matl_name, host::entryName(*entry), 32);
  material->part = part;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
