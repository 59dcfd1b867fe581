// Changing parameters over the model's content: values, creation and deletion,
// description ("description"), designation ("designated") and driver ("driver").
// Parameters of models, features and materials alike (internal/parameter_store.h).
#include <vector>

#include "internal/content.h"
#include "internal/family_store.h"
#include "internal/parameter_store.h"
#include "internal/toolkit.h"
#include "toolkit/parameters/parameter_edit.h"

using host::modelOf;

namespace {

// An item stands for the model itself when its id is -1 and its type equals the model's, which is
// what ProMdlToModelitem fills in. Parameters of features, materials and surfaces fail this test,
// so setting or deleting them leaves the family table alone.
bool isModelsOwnItem(const ProModelitem& owner, const host::Model& m) {
  return owner.id == -1 && owner.type == m.type;
}

// An instance model's parameter that is a column of its generic's table is the
// instance's cell: the row to write it into, or nullptr when the parameter is the
// instance's own. `locked` tells whether the row refuses changes.
nlohmann::json* columnRowOfInstance(host::Model& instance, std::u16string_view name,
                                    host::Model** generic, bool* locked) {
  *locked = false;
  // Each step below gives up with nullptr, which the caller reads as "write the entry only": no
  // generic, no table, no such column, or no row under the instance's name.
  host::Model* g = host::genericInSession(instance);
  if (!g) return nullptr;
  nlohmann::json* table = host::familyTableOf(*g);
  if (!table) return nullptr;
  const nlohmann::json* column = host::tableEntry(*table, "columns", name);
  // A column that merely shares the parameter's name but is of another kind does not count.
  if (!column || host::columnKind(*column) != 1) return nullptr;
  nlohmann::json* row = host::tableEntry(*table, "instances", instance.name);
  if (!row) return nullptr;
  *locked = row->value("locked", false);
  *generic = g;
  // Only this path sets *generic, so a caller may use it only when the returned row is not null.
  return row;
}

}  // namespace

extern "C" {

// Visits the parameters by name rather than by position: the names are collected first, then each
// is looked up again just before its turn. An owner without named parameters gives
// PRO_TK_E_NOT_FOUND, while one whose parameters are all filtered out gives PRO_TK_NO_ERROR.
ProError ProParameterVisit(ProModelitem* owner, ProParameterFilter filter,
                           ProParameterAction action, ProAppData data) {
  HOST_CALL("ProParameterVisit");
  if (!owner || !action) return PRO_TK_BAD_INPUTS;
  bool exists = false;
  const nlohmann::json* list = host::parameterList(*owner, &exists);
  if (!exists) return PRO_TK_BAD_INPUTS;
  // The action may create or delete parameters, which would invalidate iterators into the JSON
  // array, so the loop over it ends before the first callback runs.
  std::vector<std::u16string> names;
  for (const auto& entry : *list) {
    const std::u16string name = host::entryName(entry);
    if (!name.empty()) names.push_back(name);
  }
  if (names.empty()) return PRO_TK_E_NOT_FOUND;
  // A copy keeps the visit on the same owner even if a callback overwrites the caller's item.
  const ProModelitem visited = *owner;
  for (const auto& name : names) {
    ProParameter parameter{};
    host::copyWide(parameter.id, name, 32);
    parameter.owner = visited;
    // An earlier action may have deleted it (or erased the owner).
    if (!host::parameterEntry(&parameter)) continue;
    ProError filterStatus = PRO_TK_NO_ERROR;
    if (filter) {
      // PRO_TK_CONTINUE skips the parameter; whatever else the filter returns is passed on to the
      // action and does not stop the visit.
      filterStatus = filter(&parameter, data);
      if (filterStatus == PRO_TK_CONTINUE) continue;
    }
    const ProError answer = action(&parameter, filterStatus, data);
    // The first answer other than PRO_TK_NO_ERROR ends the visit and becomes its result.
    if (answer != PRO_TK_NO_ERROR) return answer;
  }
  return PRO_TK_NO_ERROR;
}

// The number from host::parameterDriver is cast straight to ProParameterDriver, so its codes 0 to
// 3 have to stay in step with that enumeration.
ProError ProParameterDrivertypeGet(ProParameter* parameter, ProParameterDriver* driver) {
  HOST_CALL("ProParameterDrivertypeGet");
  if (!parameter || !driver) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = host::parameterEntry(parameter);
  if (!entry) return PRO_TK_BAD_INPUTS;
  *driver = static_cast<ProParameterDriver>(host::parameterDriver(*entry));
  return PRO_TK_NO_ERROR;
}

// The content stores a unit as text; host::unitId turns it into a number, assigning one if the
// name has not been met before. Such an id is good for the running session only and must not be
// saved.
ProError ProParameterUnitsGet(ProParameter* parameter, ProUnititem* units) {
  HOST_CALL("ProParameterUnitsGet");
  if (!parameter || !units) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = host::parameterEntry(parameter);
  if (!entry) return PRO_TK_BAD_INPUTS;
  const std::u16string unit = host::contentText(*entry, "unit");
  if (unit.empty()) return PRO_TK_E_NOT_FOUND;
  *units = ProUnititem{PRO_UNIT, host::unitId(unit), parameter->owner.owner};
  return PRO_TK_NO_ERROR;
}

// Fills a value record from raw memory. The caller's pointer must match the type: double, int,
// short for a boolean, or zero-terminated text. The result is built in a local record, so a
// refused call leaves *record as it was.
ProError ProParamvalueSet(ProParamvalue* record, const void* value, ProParamvalueType type) {
  HOST_CALL("ProParamvalueSet");
  if (!record || !value) return PRO_TK_BAD_INPUTS;
  ProParamvalue filled{};
  filled.type = type;
  switch (type) {
    case PRO_PARAM_DOUBLE: filled.value.d_val = *static_cast<const double*>(value); break;
    case PRO_PARAM_INTEGER: filled.value.i_val = *static_cast<const int*>(value); break;
    case PRO_PARAM_BOOLEAN:
      filled.value.l_val = *static_cast<const short*>(value) != 0 ? 1 : 0;
      break;
    case PRO_PARAM_STRING: {
      const std::u16string_view text(static_cast<const ProCharW*>(value));
      // The line holds 81 units with the terminator, so 80 characters fit and 81 are refused
      // instead of being cut.
      if (text.size() > 80) return PRO_TK_BAD_INPUTS;
      host::copyWide(filled.value.s_val, text, 81);
      break;
    }
    default: return PRO_TK_BAD_INPUTS;
  }
  *record = filled;
  return PRO_TK_NO_ERROR;
}

// Writes a value into the entry and, for an instance's table-driven parameter, into its row of the
// generic's table as well. Everything that can refuse the call is checked before the first write,
// so an error never leaves the entry and the cell disagreeing.
ProError ProParameterValueWithUnitsSet(ProParameter* parameter, ProParamvalue* value,
                                       ProUnititem* units) {
  HOST_CALL("ProParameterValueWithUnitsSet");
  if (!parameter || !value) return PRO_TK_BAD_INPUTS;
  host::Model* m = nullptr;
  nlohmann::json* entry = host::mutableParameterEntry(parameter, &m);
  if (!entry || !m) return PRO_TK_BAD_INPUTS;
  // An entry without a "type" gets its kind from the stored value, and the write below then makes
  // that kind explicit.
  const ProParamvalueType kind = host::declaredKind(*entry);
  // Kinds are not converted: an integer value offered to a real parameter is refused.
  if (kind != value->type) return PRO_TK_INVALID_TYPE;
  // A non-zero driver means that a relation, function or other parameter determines the value, so
  // it cannot be set by hand.
  if (host::parameterDriver(*entry) != 0) return PRO_TK_CANT_MODIFY;
  nlohmann::json stored;
  if (!host::valueToJson(*value, &stored)) return PRO_TK_BAD_INPUTS;
  std::u16string unit;
  if (units) {
    unit = host::unitName(units->id);
    // An empty name means that the id was never handed out by host::unitId.
    if (unit.empty()) return PRO_TK_BAD_INPUTS;
  }

  host::Model* generic = nullptr;
  bool locked = false;
  // The row is looked up before the entry changes, because a locked row has to block the whole
  // call.
  nlohmann::json* row = isModelsOwnItem(parameter->owner, *m)
                            ? columnRowOfInstance(*m, host::entryName(*entry), &generic, &locked)
                            : nullptr;
  if (row && locked) return PRO_TK_CANT_MODIFY;

  (*entry)["type"] = host::kindText(kind);
  (*entry)["value"] = stored;
  // Without units the entry keeps the unit it already had; the number is not rescaled.
  if (!unit.empty()) (*entry)["unit"] = sys::utf16ToUtf8(unit);
  m->modified = true;
  // The cell has to repeat the new value, and the generic now counts as modified too because the
  // table belongs to it.
  if (row) {
    host::setCell(*row, host::entryName(*entry), stored);
    generic->modified = true;
    host::syncTableUp(*generic);
  }
  return PRO_TK_NO_ERROR;
}

// Appends a new entry to the owner's list. The checks run against the read-only list; the mutable
// one is fetched last because asking for it can already add an empty "parameters" array to the
// content.
ProError ProParameterWithUnitsCreate(ProModelitem* owner, const ProCharW* name,
                                     ProParamvalue* value, ProUnititem* units,
                                     ProParameter* parameter) {
  HOST_CALL("ProParameterWithUnitsCreate");
  if (!owner || !name || !value) return PRO_TK_BAD_INPUTS;
  const std::u16string_view wanted(name);
  if (!host::isValidParameterName(wanted)) return PRO_TK_BAD_INPUTS;
  bool exists = false;
  const nlohmann::json* list = host::parameterList(*owner, &exists);
  if (!exists) return PRO_TK_BAD_INPUTS;
  if (host::entryByName(list, wanted)) return PRO_TK_E_FOUND;
  // host::valueToJson would accept a note id, so notes have to be turned away here.
  if (value->type == PRO_PARAM_NOTE_ID) return PRO_TK_BAD_INPUTS;
  nlohmann::json stored;
  if (!host::valueToJson(*value, &stored)) return PRO_TK_BAD_INPUTS;
  std::u16string unit;
  if (units) {
    unit = host::unitName(units->id);
    if (unit.empty()) return PRO_TK_BAD_INPUTS;
  }
  host::Model* m = nullptr;
  nlohmann::json* target = host::mutableParameterList(*owner, &m);
  if (!target || !m) return PRO_TK_BAD_INPUTS;
  nlohmann::json entry = {{"name", sys::utf16ToUtf8(wanted)},
                          {"type", host::kindText(value->type)},
                          {"value", stored}};
  if (!unit.empty()) entry["unit"] = sys::utf16ToUtf8(unit);
  // Appending may move the array's storage, so entry pointers obtained earlier must not be used
  // after this.
  target->push_back(std::move(entry));
  m->modified = true;
  // The handle is optional, and it carries the owner and name rather than a pointer to the entry.
  if (parameter) {
    *parameter = ProParameter{};
    host::copyWide(parameter->id, wanted, 32);
    parameter->owner = *owner;
  }
  return PRO_TK_NO_ERROR;
}

// Removes the entry and, when the parameter belongs to the model itself, also its column in that
// model's family table. Driven parameters are refused, as they are when setting a value.
ProError ProParameterDelete(ProParameter* parameter) {
  HOST_CALL("ProParameterDelete");
  if (!parameter) return PRO_TK_BAD_INPUTS;
  host::Model* m = nullptr;
  nlohmann::json* entry = host::mutableParameterEntry(parameter, &m);
  if (!entry || !m) return PRO_TK_BAD_INPUTS;
  if (host::parameterDriver(*entry) != 0) return PRO_TK_CANT_MODIFY;
  // The name is copied now because the entry no longer exists when the column is removed.
  const std::u16string name = host::entryName(*entry);
  nlohmann::json* list = host::mutableParameterList(parameter->owner, &m);
  for (size_t i = 0; i < list->size(); ++i) {
    // The entry is an element of this same array, so comparing addresses finds exactly it. After
    // the erase the pointer is stale, hence the immediate break.
    if (&(*list)[i] == entry) {
      list->erase(i);
      break;
    }
  }
  m->modified = true;
  if (isModelsOwnItem(parameter->owner, *m)) {
    if (nlohmann::json* table = host::familyTableOf(*m)) {
      host::removeColumnEverywhere(*table, name);
      host::syncTableUp(*m);
    }
  }
  return PRO_TK_NO_ERROR;
}

// An empty description is returned as success, unlike an empty unit in ProParameterUnitsGet.
ProError ProParameterDescriptionGet(ProParameter* parameter, ProLine description) {
  HOST_CALL("ProParameterDescriptionGet");
  if (!parameter || !description) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = host::parameterEntry(parameter);
  if (!entry) return PRO_TK_BAD_INPUTS;
  host::copyWide(description, host::contentText(*entry, "description"), 81);
  return PRO_TK_NO_ERROR;
}

// The driver is not consulted, so a driven parameter can still be described.
ProError ProParameterDescriptionSet(ProParameter* parameter, const ProCharW* description) {
  HOST_CALL("ProParameterDescriptionSet");
  if (!parameter || !description) return PRO_TK_BAD_INPUTS;
  host::Model* m = nullptr;
  nlohmann::json* entry = host::mutableParameterEntry(parameter, &m);
  if (!entry || !m) return PRO_TK_BAD_INPUTS;
  const std::u16string_view text(description);
  // Empty text removes the key, so no blank description stays in the content.
  if (text.empty()) entry->erase("description");
  else (*entry)["description"] = sys::utf16ToUtf8(text);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

// An entry without the "designated" key counts as not designated.
ProError ProParameterDesignationVerify(ProParameter* parameter, ProBoolean* designated) {
  HOST_CALL("ProParameterDesignationVerify");
  if (!parameter || !designated) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = host::parameterEntry(parameter);
  if (!entry) return PRO_TK_BAD_INPUTS;
  *designated = entry->value("designated", false) ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

// Common body of adding and removing the designation. Removal stores false rather than erasing the
// key, which ProParameterDesignationVerify reads the same way. Repeating a call succeeds and marks
// the model modified again.
static ProError setDesignation(ProParameter* parameter, bool designated) {
  if (!parameter) return PRO_TK_BAD_INPUTS;
  host::Model* m = nullptr;
  nlohmann::json* entry = host::mutableParameterEntry(parameter, &m);
  if (!entry || !m) return PRO_TK_BAD_INPUTS;
  (*entry)["designated"] = designated;
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProParameterDesignationAdd(ProParameter* parameter) {
  HOST_CALL("ProParameterDesignationAdd");
  return setDesignation(parameter, true);
}

ProError ProParameterDesignationRemove(ProParameter* parameter) {
  HOST_CALL("ProParameterDesignationRemove");
  return setDesignation(parameter, false);
}

}  // extern "C"
