// Changing a parameter's type or name: the parameter is deleted and created again, and
// the values its family-table instances held are carried over.
#include <cstdint>

#include "actions/parameters/parameter_values.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/codepage.h"

namespace zam {

namespace {

// Flags and type codes travel inside the pointer value itself, so no storage has to outlive the
// visit. Such a pointer must be turned back with fromData and not dereferenced.
ProAppData asData(intptr_t value) { return reinterpret_cast<ProAppData>(value); }
intptr_t fromData(ProAppData data) { return reinterpret_cast<intptr_t>(data); }

// The value with its unit is tried first and the scaled value serves as the fallback; `value` is
// usable only when this returns true.
bool readValue(ProParameter* parameter, ProParamvalue* value) {
  return ProParameterValueWithUnitsGet(parameter, value, nullptr) == PRO_TK_NO_ERROR ||
         ProParameterScaledvalueGet(parameter, value) == PRO_TK_NO_ERROR;
}

// The family-table column of the state's parameter name in the table of `owner`.
bool columnOf(ProMdl owner, ProParameter* parameter, ProFamtableItem* column) {
  ProModelitem item{};
  if (ProMdlToModelitem(owner, &item) != PRO_TK_NO_ERROR) return false;
  // The name comes from the shared state, so it must be one that exists in `owner` at that moment:
  // the old name while values are saved, the name of the re-created parameter while they are
  // restored.
  const std::u16string& name = parameterEditState().parameterName;
  if (ProParameterInit(&item, name.c_str(), parameter) != PRO_TK_NO_ERROR) return false;
  return ProParameterToFamtableItem(parameter, column) == PRO_TK_NO_ERROR;
}

// Whether the table of `model` has a column for the parameter of the column test.
bool hasParameterColumn(ProMdl model) {
  // Relies on columnParameter being set beforehand; while that is empty,
  // isParameterColumnVisitAction recognises no column and the answer is false. PRO_TK_ABORT is the
  // visit's sign for "found" here, not an error.
  ProFamtable table{};
  if (ProFamtableInit(model, &table) != PRO_TK_NO_ERROR) return false;
  // An empty table answers "not found", which is no column either.
  return ProFamtableItemVisit(&table, isParameterColumnVisitAction, nullptr, nullptr) ==
         PRO_TK_ABORT;
}

// Creates the parameter and gives it the description and designation it had.
ProError createParameter(ProModelitem* owner, const std::u16string& name, ProParamvalue value,
                         ProUnititem* units, const std::u16string& description,
                         bool designated) {
  ProParameter created{};
  const ProError status = ProParameterWithUnitsCreate(owner, name.c_str(), &value, units, &created);
  if (status != PRO_TK_NO_ERROR) return status;
  if (!description.empty()) ProParameterDescriptionSet(&created, description.c_str());
  // The designation is compared with what the new parameter already has, and changed only where
  // the two differ.
  ProBoolean now = PRO_B_FALSE;
  if (ProParameterDesignationVerify(&created, &now) == PRO_TK_NO_ERROR &&
      (now != PRO_B_FALSE) != designated) {
    const ProError changed = designated ? ProParameterDesignationAdd(&created)
                                        : ProParameterDesignationRemove(&created);
    // Noted but not returned: the parameter exists by now, and an error would make
    // changeParameterType create it a second time.
    if (changed != PRO_TK_NO_ERROR) parameterEditState().lastStatus = changed;
  }
  return PRO_TK_NO_ERROR;
}

}  // namespace

// Stops the visit at the column of the wanted parameter. Both the item type and the name, without
// case, must agree, so a dimension column of the same name is no hit.
ProError isParameterColumnVisitAction(ProFamtableItem* item, ProError, ProAppData) {
  const auto& wanted = parameterEditState().columnParameter;
  if (wanted && item->type == PRO_FAM_USER_PARAM &&
      sys::equalsIgnoreCase(std::u16string_view(item->string), std::u16string_view(wanted->id)))
    return PRO_TK_ABORT;
  return PRO_TK_NO_ERROR;
}

// Appends one name and value to savedValues: the instance's table cell, or the model's own
// parameter when `instance` is null. The answer is 0 in every case, so a missing entry is the only
// sign that nothing could be read.
int getInstanceParameterText(ProModelitem* item, std::u16string_view name,
                             ProFaminstance* instance) {
  ParameterEditState& s = parameterEditState();
  ProParamvalue value{};
  if (instance) {
    ProParameter parameter{};
    ProFamtableItem column{};
    if (!columnOf(instance->owner, &parameter, &column)) return 0;
    // A cell at its default follows the generic. It is not saved, because restoring it would turn
    // it into a fixed value of the instance.
    ProBoolean isDefault = PRO_B_FALSE;
    if (ProFaminstanceFamtableItemIsDefault(instance, &column, &isDefault) == PRO_TK_NO_ERROR &&
        isDefault == PRO_B_TRUE)
      return 0;
    if (ProFaminstanceValueGet(instance, &column, &value) != PRO_TK_NO_ERROR) return 0;
  } else {
    ProParameter parameter{};
    if (ProParameterInit(item, s.parameterName.c_str(), &parameter) != PRO_TK_NO_ERROR ||
        !readValue(&parameter, &value))
      return 0;
  }
  // Values are kept as text, which typeChangeValue can later turn into the new type or back into
  // the old one.
  s.savedValues.push_back({cutText(name, 31), parameterValueText(value)});
  return 0;
}

// Saves the instance's cell if the flag says that the table it stands in has the column, then
// visits the instance's own table. The descent happens with a flag of 0 as well, since a nested
// table can have the column even if this one does not.
ProError saveInstanceValuesVisitAction(ProFaminstance* instance, ProError, ProAppData flag) {
  ProMdl model = nullptr;
  if (ProFaminstanceRetrieve(instance, &model) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  if (fromData(flag) == 1) {
    ProModelitem item{};
    if (ProMdlToModelitem(model, &item) == PRO_TK_NO_ERROR)
      getInstanceParameterText(&item, instance->name, instance);
  }
  ProFamtable nested{};
  if (ProFamtableInit(model, &nested) == PRO_TK_NO_ERROR) {
    // Worked out afresh for the nested table; the flag received here describes the table one level
    // up.
    const intptr_t nestedFlag = hasParameterColumn(model) ? 1 : 0;
    ProFamtableInstanceVisit(&nested, saveInstanceValuesVisitAction, nullptr, asData(nestedFlag));
  }
  ProMdlErase(model);
  return PRO_TK_NO_ERROR;
}

// Puts saved values back into the table cells, converted to the type code carried in `target`. It
// runs after the parameter exists again and descends even through instances that had no saved
// value.
ProError restoreInstanceValuesVisitAction(ProFaminstance* instance, ProError, ProAppData target) {
  ParameterEditState& s = parameterEditState();
  ProMdl model = nullptr;
  if (ProFaminstanceRetrieve(instance, &model) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  writeLogLine(instance->name, LOG_DEBUG);
  const std::u16string_view name(instance->name);
  // Starts at 1 because the model's own value is saved first and is used to re-create the
  // parameter.
  for (size_t i = 1; i < s.savedValues.size(); ++i) {
    if (s.savedValues[i].name != name) continue;
    ProParameter parameter{};
    ProFamtableItem column{};
    ProFamtable table{};
    if (!columnOf(instance->owner, &parameter, &column) ||
        ProFamtableInit(instance->owner, &table) != PRO_TK_NO_ERROR)
      break;
    // Deleting the parameter removed its column. The first instance with a saved value adds it
    // again, and for the following ones "no change" or "found" is the expected answer, so neither
    // is logged.
    const ProError added = ProFamtableItemAdd(&table, &column);
    if (added != PRO_TK_NO_ERROR && added != PRO_TK_NO_CHANGE && added != PRO_TK_E_FOUND)
      writeLogMessage(msg::kAddToFamilyTableFailed, LOG_ERROR);
    ProParamvalue value = typeChangeValue(s.savedValues[i].value, static_cast<int>(fromData(target)));
    ProFaminstanceValueSet(instance, &column, &value);
    break;
  }
  ProFamtable nested{};
  if (ProFamtableInit(model, &nested) == PRO_TK_NO_ERROR)
    ProFamtableInstanceVisit(&nested, restoreInstanceValuesVisitAction, nullptr, target);
  ProMdlErase(model);
  return PRO_TK_NO_ERROR;
}

// Replaces a parameter by deleting and creating it, so all that has to survive is read first:
// value, unit, designation, description and instance cells. For kTypeRename the caller must have
// put the new name into the state's parameterName.
void changeParameterType(ProParameter* parameter, int target) {
  ParameterEditState& s = parameterEditState();
  ProParameter old = *parameter;
  const std::u16string oldName(old.id);

  ProParamvalue former{};
  ProUnititem unit{};
  const bool hasUnit = ProParameterUnitsGet(&old, &unit) == PRO_TK_NO_ERROR;
  if (hasUnit) ProParameterValueWithUnitsGet(&old, &former, nullptr);
  else ProParameterScaledvalueGet(&old, &former);
  const int ownType = typeCodeOfKind(former.type);

  std::u16string newName = oldName;
  const bool rename = target == kTypeRename;
  if (rename) {
    newName = cutText(s.parameterName, 31);
    // The new name has been taken out, so the field can return to the old one, which the saving
    // steps use for their lookups.
    s.parameterName = oldName;
    // A rename keeps the type: from here on it is a type change to the parameter's own type under
    // another name.
    target = ownType;
  } else {
    s.parameterName = oldName;
  }
  // Tested before anything is deleted, so a parameter whose type has no code from String to
  // Boolean stays as it is.
  if (target < kTypeString || target > kTypeBoolean) {
    writeLogLine(format("Parameter '%s' has no type that can be changed", oldName), LOG_ERROR);
    return;
  }
  const std::u16string targetText(parameterTypeText(rename ? kTypeRename : target));
  writeLogIndented(formatMessage(msg::kTypeChangeFromTo, parameterTypeText(ownType), targetText), LOG_INFO, 4);

  ProBoolean designated = PRO_B_FALSE;
  if (ProParameterDesignationVerify(&old, &designated) != PRO_TK_NO_ERROR) designated = PRO_B_FALSE;
  ProLine descriptionLine{};
  std::u16string description;
  if (ProParameterDescriptionGet(&old, descriptionLine) == PRO_TK_NO_ERROR)
    description = descriptionLine;

  s.savedValues.clear();
  ProMdl model = s.model;
  ProModelitem modelItem{};
  ProName modelName{};
  ProMdlType modelType{};
  ProMdlToModelitem(model, &modelItem);
  ProMdlNameGet(model, modelName);
  ProMdlTypeGet(model, &modelType);
  // Only a model's own parameters are columns of its family table; a material's or a
  // feature's parameter is re-created where it was.
  const bool withTable = (modelType == PRO_MDL_PART || modelType == PRO_MDL_ASSEMBLY) &&
                         isOwnedByModel(old) && old.owner.owner == model;
  bool hadColumn = false;
  if (withTable) {
    writeLogLine(u"save parameter and famtab values", LOG_DEBUG);
    // Must be set before hasParameterColumn is asked, here and for the nested tables during the
    // save visit.
    s.columnParameter = old;
    hadColumn = hasParameterColumn(model);
    // Comes before the instance visit so that the model's own value is the first entry, where the
    // creation below looks for it.
    getInstanceParameterText(&modelItem, modelName, nullptr);
    ProFamtable table{};
    if (ProFamtableInit(model, &table) == PRO_TK_NO_ERROR)
      ProFamtableInstanceVisit(&table, saveInstanceValuesVisitAction, nullptr,
                               asData(hadColumn ? 1 : 0));
  }

  writeLogLine(u"delete Parameter", LOG_DEBUG);
  s.columnParameter.reset();
  // The owner is copied because both attempts to create the parameter need it after the old one is
  // gone.
  ProModelitem owner = old.owner;
  const ProError deleted = ProParameterDelete(&old);
  // Nothing has been altered up to this point, so dropping the saved values is all the cleanup
  // needed.
  if (deleted != PRO_TK_NO_ERROR) {
    writeLogLine(format("Failure while ProParameterDelete: parameter '%s' is not changed "
                        "(status %d)",
                        oldName, static_cast<int>(deleted)),
                 LOG_ERROR);
    s.savedValues.clear();
    return;
  }
  writeLogLine(u"create Parameter", LOG_DEBUG);

  // The saved text exists only for a model's own parameter with a part or assembly; for other
  // owners the value read at the start is used.
  const std::u16string valueText =
      s.savedValues.empty() ? parameterValueText(former) : s.savedValues.front().value;
  const ProError created = createParameter(&owner, newName, typeChangeValue(valueText, target),
                                           nullptr, description, designated != PRO_B_FALSE);
  int restoreType = target;
  if (created == PRO_TK_NO_ERROR) {
    // The handlers repeat their type pass once for every parameter re-created.
    ++s.recreationCount;
    // The restore visit finds the column through this field, so it must hold the name under which
    // the parameter now exists.
    s.parameterName = newName;
  } else {
    // Nothing may be lost: the old parameter comes back with its value, unit,
    // description, designation and instance values.
    writeLogLine(format("Parameter '%s' can't be created as '%s' (status %d); it keeps its "
                        "name, type and value",
                        oldName, newName, static_cast<int>(created)),
                 LOG_ERROR);
    createParameter(&owner, oldName, former, hasUnit ? &unit : nullptr, description,
                    designated != PRO_B_FALSE);
    s.parameterName = oldName;
    // The old type is back, so the saved texts must be converted to it and not to the requested
    // one.
    restoreType = ownType;
  }

  if (withTable) {
    writeLogLine(u"set all Parameters for instances", LOG_DEBUG);
    ProFamtable table{};
    if (ProFamtableInit(model, &table) == PRO_TK_NO_ERROR) {
      // The generic's column comes back whether or not an instance held a value of its own.
      if (hadColumn) {
        // The parameter is looked up anew, because the handle from before the deletion no longer
        // stands for it.
        ProParameter again{};
        ProFamtableItem column{};
        if (ProParameterInit(&modelItem, s.parameterName.c_str(), &again) == PRO_TK_NO_ERROR &&
            ProParameterToFamtableItem(&again, &column) == PRO_TK_NO_ERROR)
          ProFamtableItemAdd(&table, &column);
      }
      ProFamtableInstanceVisit(&table, restoreInstanceValuesVisitAction, nullptr,
                               asData(restoreType));
    }
    writeLogLine(u"clear memory", LOG_DEBUG);
    for (const auto& pair : s.savedValues)
      writeLogLine(format("for %s is %s = %s", s.parameterName, pair.name, pair.value), LOG_DEBUG);
  }
  // Emptied at the end so that the next parameter starts without entries from this one.
  s.savedValues.clear();
}

}  // namespace zam
