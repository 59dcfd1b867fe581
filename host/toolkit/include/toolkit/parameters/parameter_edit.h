// Changing parameters: visiting them, their driver, units, description and designation,
// writing values, creating and deleting parameters.
#pragma once

#include "toolkit/parameters/parameters.h"

extern "C" {

// What drives a parameter's value. 0: nothing, the user sets it.
typedef enum ProParameterDrivers {
  PRO_PARAMDRIVER_NONE = 0,
  PRO_PARAMDRIVER_PARAM = 1,     // another parameter
  PRO_PARAMDRIVER_FUNCTION = 2,  // a function
  PRO_PARAMDRIVER_RELATION = 3,  // a relation
} ProParameterDriver;

typedef ProError (*ProParameterAction)(ProParameter* parameter, ProError filterStatus,
                                       ProAppData data);
typedef ProError (*ProParameterFilter)(ProParameter* parameter, ProAppData data);

// Visits the owner's parameters in their order, over a snapshot of their names: a
// parameter deleted by an earlier action is passed over, one created during the visit
// is not visited. PRO_TK_E_NOT_FOUND when the owner has no parameters,
// PRO_TK_BAD_INPUTS when the owner does not exist.
ProError ProParameterVisit(ProModelitem* owner, ProParameterFilter filter,
                           ProParameterAction action, ProAppData data);

ProError ProParameterDrivertypeGet(ProParameter* parameter, ProParameterDriver* driver);
// The parameter's unit; PRO_TK_E_NOT_FOUND for a parameter without one.
ProError ProParameterUnitsGet(ProParameter* parameter, ProUnititem* units);

// ProUnitInit, the unit of a parameter by name: toolkit/materials/unit_systems.h.

// Fills a value record: `value` points to a double, an int, a short (boolean, 0 or 1)
// or a wide text of at most 80 characters. PRO_TK_BAD_INPUTS for another type or a
// longer text.
ProError ProParamvalueSet(ProParamvalue* record, const void* value, ProParamvalueType type);

// Writes the value in the parameter's own type and unit (`units` null keeps the unit).
// PRO_TK_INVALID_TYPE when the record's type is not the parameter's,
// PRO_TK_CANT_MODIFY for a driven parameter or, on a family-table instance, a locked
// instance whose table holds the parameter as a column. On an instance whose
// generic's table has the parameter as a column the value becomes that instance's cell.
ProError ProParameterValueWithUnitsSet(ProParameter* parameter, ProParamvalue* value,
                                       ProUnititem* units);

// Creates a parameter of the owner. PRO_TK_E_FOUND when the owner has one of that name
// (ignoring case), PRO_TK_BAD_INPUTS for a name that is no parameter name (1 to 31
// characters: a letter, then letters, digits and "_") or a value of no parameter type.
ProError ProParameterWithUnitsCreate(ProModelitem* owner, const ProCharW* name,
                                     ProParamvalue* value, ProUnititem* units,
                                     ProParameter* parameter);
// Deletes the parameter; a model's parameter leaves its family-table column with it
// (also in nested tables). PRO_TK_CANT_MODIFY for a driven parameter.
ProError ProParameterDelete(ProParameter* parameter);

ProError ProParameterDescriptionGet(ProParameter* parameter, ProLine description);
ProError ProParameterDescriptionSet(ProParameter* parameter, const ProCharW* description);
ProError ProParameterDesignationVerify(ProParameter* parameter, ProBoolean* designated);
ProError ProParameterDesignationAdd(ProParameter* parameter);
ProError ProParameterDesignationRemove(ProParameter* parameter);

}  // extern "C"
