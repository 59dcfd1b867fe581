// Model items by name, parameters and materials over the model's content:
// "parameters" (the model's own), "materials" with their "parameters", "currentMaterial",
// "simplifiedReps", "combinedStates", and a feature's data.parameters. Names of the other
// named items: layers, layer, style and explode states, cross sections.
#include "internal/content.h"
#include "internal/parameter_store.h"
#include "internal/toolkit.h"
#include "toolkit/states/combined_states.h"
#include "toolkit/session/core.h"
#include "toolkit/states/cross_sections.h"
#include "toolkit/drawings/detail_notes.h"
#include "toolkit/features/dimensions.h"
#include "toolkit/states/layers.h"
#include "toolkit/states/model_states.h"
#include "toolkit/parameters/parameters.h"
#include "toolkit/features/solid_geometry.h"

using host::modelOf;

namespace {

// Maps an item type to the content list that holds its entries. Features, dimensions and units are
// not kept this way and are handled by the callers themselves; for a type not listed, nullptr
// makes the callers return PRO_TK_BAD_INPUTS.
const char* listKeyOfType(int type) {
  switch (type) {
    case PRO_MATERIAL: return "materials";
    case PRO_SIMP_REP: return "simplifiedReps";
    case PRO_COMBINED_STATE: return "combinedStates";
    case PRO_LAYER: return "layers";
    case PRO_LAYER_STATE: return "layerStates";
    case PRO_STYLE_STATE: return "styleStates";
    case PRO_EXPLD_STATE: return "explodeStates";
    case PRO_XSEC: return "crossSections";
    case PRO_NOTE: return "notes";
    case PRO_APPEARANCE_STATE: return "appearanceStates";
    case PRO_CSYS: return "coordinateSystems";
    default: return nullptr;
  }
}

using host::parameterEntry;

// host::findFeature takes a non-const model, so the const is cast away for the call and put back
// on the result.
const host::Feature* featureById(const host::Model& m, int id) {
  return host::findFeature(const_cast<host::Model&>(m), id);
}

bool readValue(const nlohmann::json& entry, ProParamvalue* out) {
  return host::readParameterValue(entry, out);
}

}  // namespace

extern "C" {

// The id -1 together with the model's own type marks the model itself, and the parameter functions
// recognise their owner by exactly this pair.
ProError ProMdlToModelitem(ProMdl model, ProModelitem* item) {
  HOST_CALL("ProMdlToModelitem");
  host::Model* m = modelOf(model);
  if (!m || !item) return PRO_TK_BAD_INPUTS;
  *item = ProModelitem{m->type, -1, model};
  return PRO_TK_NO_ERROR;
}

// Features are searched in the model's feature vector, other types in the content list that
// listKeyOfType names. An unsupported type is a bad input, whereas an unknown name is
// PRO_TK_E_NOT_FOUND.
ProError ProModelitemByNameInit(ProMdl model, int type, const ProCharW* name, ProModelitem* item) {
  HOST_CALL("ProModelitemByNameInit");
  host::Model* m = modelOf(model);
  if (!m || !name || !item) return PRO_TK_BAD_INPUTS;
  if (type == PRO_FEATURE) {
    for (const auto& f : m->features) {
      // Case is ignored, and if several features share the name the first one in the model's order
      // is returned.
      if (sys::equalsCaseless(f.name, host::wideView(name))) {
        *item = ProModelitem{PRO_FEATURE, f.id, model};
        return PRO_TK_NO_ERROR;
      }
    }
    return PRO_TK_E_NOT_FOUND;
  }
  const char* key = listKeyOfType(type);
  if (!key) return PRO_TK_BAD_INPUTS;
  size_t index = 0;
  const nlohmann::json* entry = host::entryByName(host::contentList(*m, key), host::wideView(name), &index);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  *item = ProModelitem{type, host::entryId(*entry, index), model};
  return PRO_TK_NO_ERROR;
}

// Picks the source of the name by item type. An item that cannot be found gives PRO_TK_BAD_INPUTS,
// and one that exists without a name gives PRO_TK_E_NOT_FOUND.
ProError ProModelitemNameGet(ProModelitem* item, ProName name) {
  HOST_CALL("ProModelitemNameGet");
  if (!item || !name) return PRO_TK_BAD_INPUTS;
  host::Model* m = modelOf(item->owner);
  if (!m) return PRO_TK_BAD_INPUTS;
  std::u16string found;
  // The model itself is tested first, since it is in none of the lists searched below.
  if (item->id == -1 && item->type == m->type) {
    found = m->name;
  } else if (item->type == PRO_FEATURE) {
    const host::Feature* f = featureById(*m, item->id);
    if (!f) return PRO_TK_BAD_INPUTS;
    found = f->name;
  } else if (item->type == PRO_DIMENSION) {
    const nlohmann::json* d = host::dimensionOf(item);
    if (!d) return PRO_TK_BAD_INPUTS;
    found = sys::utf8ToUtf16(d->value("name", std::string()));
  } else if (item->type == PRO_UNIT) {
    // An unknown unit id gives an empty name here and so ends as PRO_TK_E_NOT_FOUND, not as a bad
    // input.
    found = host::unitName(item->id);
  } else if (const char* key = listKeyOfType(item->type)) {
    const nlohmann::json* entry = host::entryById(host::contentList(*m, key), item->id);
    if (!entry) return PRO_TK_BAD_INPUTS;
    found = host::entryName(*entry);
  } else {
    return PRO_TK_BAD_INPUTS;
  }
  if (found.empty()) return PRO_TK_E_NOT_FOUND;
  host::copyWide(name, found, 32);
  return PRO_TK_NO_ERROR;
}

// Makes a handle for an existing parameter, leaving *parameter untouched if the owner or the name
// is not found.
ProError ProParameterInit(ProModelitem* owner, const ProCharW* name, ProParameter* parameter) {
  HOST_CALL("ProParameterInit");
  if (!owner || !name || !*name || !parameter) return PRO_TK_BAD_INPUTS;
  bool exists = false;
  const nlohmann::json* list = host::parameterList(*owner, &exists);
  if (!exists) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = host::entryByName(list, host::wideView(name));
  if (!entry) return PRO_TK_E_NOT_FOUND;
  *parameter = ProParameter{};
  // The id is copied from the entry, so the handle carries the name as stored, not as the caller
  // typed it.
  host::copyWide(parameter->id, host::entryName(*entry), 32);
  parameter->owner = *owner;
  return PRO_TK_NO_ERROR;
}

// Reads a value that has a unit. A parameter without one gives PRO_TK_E_NOT_FOUND before *value is
// touched; ProParameterValueGet reads it regardless of units.
ProError ProParameterValueWithUnitsGet(ProParameter* parameter, ProParamvalue* value,
                                       ProUnititem* units) {
  HOST_CALL("ProParameterValueWithUnitsGet");
  if (!parameter || !value) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = parameterEntry(parameter);
  if (!entry) return PRO_TK_BAD_INPUTS;
  const std::u16string unit = host::contentText(*entry, "unit");
  if (unit.empty()) return PRO_TK_E_NOT_FOUND;
  if (!readValue(*entry, value)) return PRO_TK_GENERAL_ERROR;
  if (units) *units = ProUnititem{PRO_UNIT, host::unitId(unit), parameter->owner.owner};
  return PRO_TK_NO_ERROR;
}

// Returns the number exactly as stored; no unit conversion takes place, which is why
// ProParameterValueGet can share this body.
ProError ProParameterScaledvalueGet(ProParameter* parameter, ProParamvalue* value) {
  HOST_CALL("ProParameterScaledvalueGet");
  if (!parameter || !value) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = parameterEntry(parameter);
  if (!entry) return PRO_TK_BAD_INPUTS;
  return readValue(*entry, value) ? PRO_TK_NO_ERROR : PRO_TK_GENERAL_ERROR;
}

ProError ProParameterValueGet(ProParameter* parameter, ProParamvalue* value) {
  HOST_CALL("ProParameterValueGet");
  return ProParameterScaledvalueGet(parameter, value);
}

ProError ProParamvalueTypeGet(ProParamvalue* value, ProParamvalueType* type) {
  HOST_CALL("ProParamvalueTypeGet");
  if (!value || !type) return PRO_TK_BAD_INPUTS;
  *type = value->type;
  return PRO_TK_NO_ERROR;
}

// Copies the payload out as raw memory, the counterpart of ProParamvalueSet. The buffer must suit
// the type: a double, an int, a short for a boolean, or 81 wide characters for a string.
ProError ProParamvalueValueGet(ProParamvalue* value, ProParamvalueType type, void* out) {
  HOST_CALL("ProParamvalueValueGet");
  if (!value || !out) return PRO_TK_BAD_INPUTS;
  // Asking for another type than the record holds is an error, never a conversion.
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
      if (n == 81) return PRO_TK_GENERAL_ERROR;
      // At most 80 characters reach this point, so the text and its terminator fit the 81 units.
      host::copyWide(static_cast<ProCharW*>(out), std::u16string_view(s, n), 81);
      break;
    }
    default: return PRO_TK_INVALID_TYPE;
  }
  return PRO_TK_NO_ERROR;
}

// Resolves the part's "currentMaterial" name against its "materials" list. Models other than parts
// are refused.
ProError ProMaterialCurrentGet(ProSolid part, ProMaterial* material) {
  HOST_CALL("ProMaterialCurrentGet");
  host::Model* m = modelOf(part);
  if (!m || !material) return PRO_TK_BAD_INPUTS;
  if (m->type != host::kPart) return PRO_TK_BAD_INPUTS;
  const std::u16string current = host::contentText(m->content, "currentMaterial");
  if (current.empty()) return PRO_TK_E_NOT_FOUND;
  const nlohmann::json* entry = host::entryByName(host::contentList(*m, "materials"), current);
  // A current name with no matching material is reported just like no current material at all.
  if (!entry) return PRO_TK_E_NOT_FOUND;
  *material = ProMaterial{};
  host::copyWide(material->matl_name, host::entryName(*entry), 32);
  material->part = part;
  return PRO_TK_NO_ERROR;
}

// The part is checked by ProMaterialCurrentGet, whose error is passed on unchanged with name left
// unwritten.
ProError ProPartMaterialNameGet(ProSolid part, ProName name) {
  HOST_CALL("ProPartMaterialNameGet");
  if (!name) return PRO_TK_BAD_INPUTS;
  ProMaterial material{};
  if (const ProError status = ProMaterialCurrentGet(part, &material); status != PRO_TK_NO_ERROR)
    return status;
  host::copyWide(name, material.matl_name, 32);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
