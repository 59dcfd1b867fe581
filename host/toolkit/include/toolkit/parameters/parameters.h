// Model items by name, parameters and their values, materials.
#pragma once

#include "toolkit/types.h"

extern "C" {

// Item types beside PRO_FEATURE. A model's own item has the model's type code and id -1.
#define PRO_MATERIAL 17001
#define PRO_SIMP_REP 41
#define PRO_COMBINED_STATE 182
#define PRO_UNIT 35

typedef ProModelitem ProUnititem;

// The model as an item (type = model type, id -1), the owner of its own parameters.
ProError ProMdlToModelitem(ProMdl model, ProModelitem* item);
// The item of a type found by name, ignoring case: features, materials, simplified
// representations and combined states. PRO_TK_E_NOT_FOUND when the model has none.
ProError ProModelitemByNameInit(ProMdl model, int type, const ProCharW* name, ProModelitem* item);
// The item's name: features, materials, simplified representations, combined states,
// models and units (PRO_UNIT items as ProParameterUnitsGet gives them: "mm").
// PRO_TK_E_NOT_FOUND for an item without a name.
ProError ProModelitemNameGet(ProModelitem* item, ProName name);

typedef enum ProParamvalueTypes {
  PRO_PARAM_DOUBLE = 50,
  PRO_PARAM_STRING = 51,
  PRO_PARAM_INTEGER = 52,
  PRO_PARAM_BOOLEAN = 53,
  PRO_PARAM_NOTE_ID = 54,
  PRO_PARAM_VOID = 57,
  PRO_PARAM_NOT_SET = 58,
} ProParamvalueType;

// A parameter value. String values hold at most 80 characters.
typedef struct ProParamvalueRecord {
  ProParamvalueType type;
  union {
    double d_val;
    int i_val;
    short l_val;  // boolean: 0 or 1
    ProLine s_val;
    int note_id;
  } value;
} ProParamvalue;

// A parameter: its name and the item that owns it (a model, a material or a feature).
typedef struct ProParameterRecord {
  ProName id;
  ProModelitem owner;
} ProParameter;

// Finds the parameter `name` (ignoring case) of `owner`. PRO_TK_E_NOT_FOUND when the
// owner has no such parameter, PRO_TK_BAD_INPUTS for an owner that does not exist.
ProError ProParameterInit(ProModelitem* owner, const ProCharW* name, ProParameter* parameter);
// The value in the parameter's own unit. `units` (may be null) receives an item of type
// PRO_UNIT owned by the parameter's model. PRO_TK_E_NOT_FOUND for a parameter that has no unit.
ProError ProParameterValueWithUnitsGet(ProParameter* parameter, ProParamvalue* value,
                                       ProUnititem* units);
// The value as stored, for every parameter.
ProError ProParameterScaledvalueGet(ProParameter* parameter, ProParamvalue* value);
// The same value; kept for the older callers.
ProError ProParameterValueGet(ProParameter* parameter, ProParamvalue* value);
ProError ProParamvalueTypeGet(ProParamvalue* value, ProParamvalueType* type);
// Copies the value out: double*, int*, short* (boolean) or a ProLine for strings.
// PRO_TK_INVALID_TYPE when `type` is not the value's type.
ProError ProParamvalueValueGet(ProParamvalue* value, ProParamvalueType type, void* out);

// A material of a part.
typedef struct ProMaterialRecord {
  ProName matl_name;
  ProSolid part;
} ProMaterial;

// The part's current material. PRO_TK_E_NOT_FOUND when it has none, PRO_TK_BAD_INPUTS for
// a model that is no part.
ProError ProMaterialCurrentGet(ProSolid part, ProMaterial* material);
// The name of the part's current material; the errors of ProMaterialCurrentGet.
ProError ProPartMaterialNameGet(ProSolid part, ProName name);

}  // extern "C"
