// Family-table columns, cells, locks and instance models over the generic's
// "familyTable" (internal/family_store.h).
#include <memory>
#include <vector>

#include "internal/content.h"
#include "internal/family_store.h"
#include "internal/parameter_store.h"
#include "internal/toolkit.h"
#include "toolkit/family/family_table_columns.h"

using host::modelOf;

namespace {

// The table and the row of an instance; nullptr when either is missing.
nlohmann::json* rowOf(ProFaminstance* instance, host::Model** generic) {
  host::Model* g = instance ? modelOf(instance->owner) : nullptr;
  // The generic is handed out before the row is looked up, so callers can tell a bad owner (null
  // generic, PRO_TK_BAD_INPUTS) from a row that is not there (PRO_TK_E_NOT_FOUND).
  if (generic) *generic = g;
  if (!g) return nullptr;
  nlohmann::json* table = host::familyTableOf(*g);
  return table ? host::tableEntry(*table, "instances", host::wideView(instance->name)) : nullptr;
}

// The parameter of the table's owner that a parameter column stands for.
const nlohmann::json* columnParameter(host::Model& owner, std::u16string_view name) {
  ProParameter parameter{};
  host::copyWide(parameter.id, name, 32);
  // An id of -1 makes the model itself the parameter's owner, not one of its features.
  parameter.owner = ProModelitem{owner.type, -1, host::handleOf(&owner)};
  return host::parameterEntry(&parameter);
}

// The parameter column `item` names in the owner's table, nullptr when it has none.
const nlohmann::json* parameterColumn(host::Model& owner, const ProFamtableItem* item) {
  if (!item || item->type != PRO_FAM_USER_PARAM) return nullptr;
  nlohmann::json* table = host::familyTableOf(owner);
  const nlohmann::json* column =
      table ? host::tableEntry(*table, "columns", host::wideView(item->string)) : nullptr;
  // The lookup goes by name alone, so the kind is checked afterwards: a dimension or feature
  // column of the same name must not pass as a parameter column.
  return column && host::columnKind(*column) == PRO_FAM_USER_PARAM ? column : nullptr;
}

// The material column: a parameter column of this name stands for no parameter; its cells
// name the instance's current material, and its default is the generic's.
constexpr std::u16string_view kMaterialColumn = u"PTC_MATERIAL_NAME";

bool isMaterialColumn(host::Model& owner, const ProFamtableItem* item) {
  return parameterColumn(owner, item) && sys::equalsCaseless(host::wideView(item->string), kMaterialColumn);
}

ProError materialCellGet(host::Model& generic, const nlohmann::json& row, ProParamvalue* value) {
  // Without a usable cell, that is one missing, "*" or not text, the instance shows the generic's
  // current material.
  const nlohmann::json* cell = host::cellOf(row, kMaterialColumn);
  const std::u16string name = cell && cell->is_string() ? sys::utf8ToUtf16(cell->get<std::string>())
                                                         : host::contentText(generic.content, "currentMaterial");
  *value = ProParamvalue{};
  value->type = PRO_PARAM_STRING;
  host::copyWide(value->value.s_val, name, 81);
  return PRO_TK_NO_ERROR;
}

// The instance's model in session: a model of the generic's type with the instance's
// name whose generic is the table's owner.
host::Model* instanceModelInSession(host::Model& generic, std::u16string_view name) {
  host::Model* m = host::session().findModel(name, generic.type);
  // The name alone does not prove membership. An unrelated model may bear the instance's name, so
  // its generic must resolve to this very object.
  if (!m || m == &generic || host::genericInSession(*m) != &generic) return nullptr;
  return m;
}

}  // namespace

extern "C" {

ProError ProFamtableItemVisit(ProFamtable* table, ProFamtableItemAction action,
                              ProFamtableItemFilter filter, ProAppData data) {
  HOST_CALL("ProFamtableItemVisit");
  host::Model* owner = table ? modelOf(table->owner) : nullptr;
  if (!owner || !action) return PRO_TK_BAD_INPUTS;
  // The items are gathered before the first callback, so an action that adds or removes columns
  // does not disturb the loop over the JSON array.
  std::vector<ProFamtableItem> items;
  if (nlohmann::json* t = host::familyTableOf(*owner)) {
    if (const nlohmann::json* columns = host::tableArray(*t, "columns", false)) {
      for (const auto& column : *columns) {
        const std::u16string name = host::entryName(column);
        if (name.empty()) continue;
        ProFamtableItem item{};
        item.type = host::columnKind(column);
        host::copyWide(item.string, name, 32);
        item.owner = table->owner;
        items.push_back(item);
      }
    }
  }
  return host::visitItems(items, action, filter, data);
}

ProError ProParameterToFamtableItem(ProParameter* parameter, ProFamtableItem* item) {
  HOST_CALL("ProParameterToFamtableItem");
  if (!parameter || !item) return PRO_TK_BAD_INPUTS;
  host::Model* m = modelOf(parameter->owner.owner);
  // Only a parameter of the model itself can become a column; one owned by a feature or another
  // item inside the model is refused.
  if (!m || parameter->owner.id != -1 || parameter->owner.type != m->type)
    return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = host::parameterEntry(parameter);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  *item = ProFamtableItem{};
  item->type = PRO_FAM_USER_PARAM;
  // The name comes from the stored entry, so the item carries the model's spelling and not the
  // caller's.
  host::copyWide(item->string, host::entryName(*entry), 32);
  item->owner = parameter->owner.owner;
  return PRO_TK_NO_ERROR;
}

ProError ProFamtableItemAdd(ProFamtable* table, ProFamtableItem* item) {
  HOST_CALL("ProFamtableItemAdd");
  host::Model* owner = table ? modelOf(table->owner) : nullptr;
  if (!owner || !item || item->type != PRO_FAM_USER_PARAM) return PRO_TK_BAD_INPUTS;
  const std::u16string_view name = host::wideView(item->string);
  // This test comes before the table is touched, because the subscript below creates "familyTable"
  // when it is missing. A call for an unknown parameter therefore does not leave an empty table
  // behind.
  if (!columnParameter(*owner, name)) return PRO_TK_E_NOT_FOUND;
  nlohmann::json& t = owner->content["familyTable"];
  if (!t.is_object()) t = nlohmann::json::object();
  if (host::tableEntry(t, "columns", name)) return PRO_TK_E_FOUND;
  host::tableArray(t, "columns", true)
      ->push_back({{"name", sys::utf16ToUtf8(name)}, {"type", "parameter"}});
  owner->modified = true;
  host::syncTableUp(*owner);
  return PRO_TK_NO_ERROR;
}

// The value comes from one of three places: the material rule, the instance's own cell, or the
// generic's parameter when there is no cell. A column that is not a parameter column of the table
// reports PRO_TK_E_NOT_FOUND.
ProError ProFaminstanceValueGet(ProFaminstance* instance, ProFamtableItem* item,
                                ProParamvalue* value) {
  HOST_CALL("ProFaminstanceValueGet");
  if (!value) return PRO_TK_BAD_INPUTS;
  host::Model* generic = nullptr;
  const nlohmann::json* row = rowOf(instance, &generic);
  if (!generic) return PRO_TK_BAD_INPUTS;
  if (!row || !parameterColumn(*generic, item)) return PRO_TK_E_NOT_FOUND;
  // This has to precede the parameter lookup: the material column needs no parameter behind it,
  // and the lookup would then end in PRO_TK_E_NOT_FOUND.
  if (isMaterialColumn(*generic, item)) return materialCellGet(*generic, *row, value);
  const nlohmann::json* parameter = columnParameter(*generic, host::wideView(item->string));
  if (!parameter) return PRO_TK_E_NOT_FOUND;
  const nlohmann::json* cell = host::cellOf(*row, host::wideView(item->string));
  // If the generic's LENGTH is 50 and the row has no LENGTH cell, or "*" in it, the instance reads
  // 50.
  if (!cell) return host::readParameterValue(*parameter, value) ? PRO_TK_NO_ERROR
                                                                 : PRO_TK_GENERAL_ERROR;
  // A cell holds a bare JSON value without a type, so the kind declared by the generic's parameter
  // decides how it is read.
  return host::jsonToValue(*cell, host::declaredKind(*parameter), value) ? PRO_TK_NO_ERROR
                                                                         : PRO_TK_GENERAL_ERROR;
}

// The checks run first and the writes last, so a refused call changes neither the row nor a model.
// After the cell is written, the generic is marked modified, the change is carried up to its own
// generics, and the instance's model is updated if it is in session.
ProError ProFaminstanceValueSet(ProFaminstance* instance, ProFamtableItem* item,
                                ProParamvalue* value) {
  HOST_CALL("ProFaminstanceValueSet");
  if (!value) return PRO_TK_BAD_INPUTS;
  host::Model* generic = nullptr;
  nlohmann::json* row = rowOf(instance, &generic);
  if (!generic) return PRO_TK_BAD_INPUTS;
  if (!row || !parameterColumn(*generic, item)) return PRO_TK_E_NOT_FOUND;
  const std::u16string_view column = host::wideView(item->string);
  if (isMaterialColumn(*generic, item)) {
    // An instance can only use a material its generic holds.
    if (value->type != PRO_PARAM_STRING) return PRO_TK_INVALID_TYPE;
    const std::u16string_view material = host::wideView(value->value.s_val);
    const nlohmann::json* entry = host::entryByName(host::contentList(*generic, "materials"), material);
    if (!entry) return PRO_TK_E_NOT_FOUND;
    // The lock is tested after the type and the material, so a locked row still reports a wrong
    // type or an unknown material first.
    if (row->value("locked", false)) return PRO_TK_CANT_MODIFY;
    // The cell takes the spelling of the generic's material entry, not that of the caller, so both
    // sides name the material alike.
    const std::u16string name = host::entryName(*entry);
    host::setCell(*row, column, sys::utf16ToUtf8(name));
    generic->modified = true;
    host::syncTableUp(*generic);
    if (host::Model* m = instanceModelInSession(*generic, host::wideView(instance->name)))
      m->content["currentMaterial"] = sys::utf16ToUtf8(name);
    return PRO_TK_NO_ERROR;
  }
  const nlohmann::json* parameter = columnParameter(*generic, column);
  if (!parameter) return PRO_TK_E_NOT_FOUND;
  // Types must match exactly and nothing is converted: an integer value for a parameter declared
  // real is refused.
  if (host::declaredKind(*parameter) != value->type) return PRO_TK_INVALID_TYPE;
  if (row->value("locked", false)) return PRO_TK_CANT_MODIFY;
  // The value is converted into a local first, so a failed conversion leaves the row as it was.
  // The same JSON then serves both the cell and the instance's model.
  nlohmann::json stored;
  if (!host::valueToJson(*value, &stored)) return PRO_TK_BAD_INPUTS;
  host::setCell(*row, column, stored);
  generic->modified = true;
  host::syncTableUp(*generic);
  // The instance's model in session shows the new cell as well.
  if (host::Model* m = instanceModelInSession(*generic, host::wideView(instance->name))) {
    ProParameter own{};
    host::copyWide(own.id, column, 32);
    own.owner = ProModelitem{m->type, -1, host::handleOf(m)};
    host::Model* owner = nullptr;
    // The model in session keeps its own copy of the parameters, made when it was retrieved, so
    // the cell alone would not reach it. If no entry comes back, only the table holds the new
    // value.
    if (nlohmann::json* entry = host::mutableParameterEntry(&own, &owner)) {
      (*entry)["value"] = stored;
      (*entry)["type"] = host::kindText(value->type);
    }
  }
  return PRO_TK_NO_ERROR;
}

ProError ProFaminstanceFamtableItemIsDefault(ProFaminstance* instance, ProFamtableItem* item,
                                             ProBoolean* isDefault) {
  HOST_CALL("ProFaminstanceFamtableItemIsDefault");
  if (!isDefault) return PRO_TK_BAD_INPUTS;
  host::Model* generic = nullptr;
  const nlohmann::json* row = rowOf(instance, &generic);
  if (!generic) return PRO_TK_BAD_INPUTS;
  // Being default depends on whether the row has a cell, not on equal values. A cell of 50 under a
  // generic that also has 50 is not default; a missing cell or "*" is.
  if (!row || !parameterColumn(*generic, item)) return PRO_TK_E_NOT_FOUND;
  *isDefault = host::cellOf(*row, host::wideView(item->string)) ? PRO_B_FALSE : PRO_B_TRUE;
  return PRO_TK_NO_ERROR;
}

// A row without "locked" counts as unlocked and gives 0. The status is written only when the row
// exists.
ProError ProFaminstanceCheck(ProFaminstance* instance, int* lockStatus) {
  HOST_CALL("ProFaminstanceCheck");
  if (!lockStatus) return PRO_TK_BAD_INPUTS;
  host::Model* generic = nullptr;
  const nlohmann::json* row = rowOf(instance, &generic);
  if (!generic) return PRO_TK_BAD_INPUTS;
  if (!row) return PRO_TK_E_NOT_FOUND;
  *lockStatus = row->value("locked", false) ? 1 : 0;
  return PRO_TK_NO_ERROR;
}

ProError ProFaminstanceLock(ProFaminstance* instance, ProBoolean lock) {
  HOST_CALL("ProFaminstanceLock");
  host::Model* generic = nullptr;
  nlohmann::json* row = rowOf(instance, &generic);
  if (!generic) return PRO_TK_BAD_INPUTS;
  if (!row) return PRO_TK_E_NOT_FOUND;
  // Unlocking removes the key instead of storing false, which readers of the row treat alike
  // because they default to false.
  if (lock) (*row)["locked"] = true;
  else row->erase("locked");
  generic->modified = true;
  host::syncTableUp(*generic);
  return PRO_TK_NO_ERROR;
}

// Returns the instance's model if it is already in session. Otherwise it builds one as a copy of
// the generic and lays the row's nested table, cells, material and common name over it, then hands
// it to the session.
ProError ProFaminstanceRetrieve(ProFaminstance* instance, ProMdl* model) {
  HOST_CALL("ProFaminstanceRetrieve");
  if (!model) return PRO_TK_BAD_INPUTS;
  host::Model* generic = nullptr;
  const nlohmann::json* row = rowOf(instance, &generic);
  if (!generic) return PRO_TK_BAD_INPUTS;
  if (!row) return PRO_TK_E_NOT_FOUND;
  // The upper-case form serves both the session lookups and the new model's name, so a row written
  // as "bolt_m8" yields a model named BOLT_M8.
  const std::u16string name = sys::caseUpper(host::entryName(*row));
  if (host::Model* m = instanceModelInSession(*generic, name)) {
    *model = host::handleOf(m);
    return PRO_TK_NO_ERROR;
  }
  // Here the name belongs to a model of the same type that is not an instance of this generic.
  // Going on would put two models with one name and type into the session.
  if (host::session().findModel(name, generic->type)) return PRO_TK_E_FOUND;
  // A row whose model file is gone (scripted by "fileMissing") cannot be made.
  if (row->value("fileMissing", false)) return PRO_TK_E_NOT_FOUND;

  auto made = std::make_unique<host::Model>();
  made->name = name;
  made->type = generic->type;
  made->originFolder = generic->originFolder;
  made->modifiable = generic->modifiable;
  made->features = generic->features;
  // The whole content is copied, so whatever the row does not override keeps the generic's value.
  // The copy is separate: later edits to the generic do not reach this model by themselves.
  made->content = generic->content;
  // The copied table is the generic's own. Left in place, it would make the instance look like a
  // generic that lists itself and its siblings.
  made->content.erase("familyTable");
  // This link is what genericInSession follows, so without it later calls would not recognise the
  // model as an instance and syncTableUp would stop at it.
  made->content["genericName"] = sys::utf16ToUtf8(generic->name);
  // A row with its own table describes an instance that is a generic in turn. This is the copy
  // that syncTableUp keeps in the row, so the sub-generic gets back the instances it had.
  const auto nested = row->find("familyTable");
  if (nested != row->end() && nested->is_object()) made->content["familyTable"] = *nested;
  // The instance's cells become its parameter values.
  if (nlohmann::json* params = host::contentList(*made, "parameters")) {
    // With a generic LENGTH of 50, a cell of 80 makes the instance's value 80, while "*" or no
    // cell leaves the copied 50. The column must also exist and be of the parameter kind, so a
    // stray cell, or one under a dimension column of the same name, changes nothing.
    for (auto& entry : *params) {
      const nlohmann::json* cell = host::cellOf(*row, host::entryName(entry));
      nlohmann::json* table = host::familyTableOf(*generic);
      const nlohmann::json* column =
          table ? host::tableEntry(*table, "columns", host::entryName(entry)) : nullptr;
      if (cell && column && host::columnKind(*column) == PRO_FAM_USER_PARAM)
        entry["value"] = *cell;
    }
  }
  // The loop above writes only to parameter entries, so the material has to be carried over into
  // "currentMaterial" here.
  if (const nlohmann::json* material = host::cellOf(*row, kMaterialColumn); material && material->is_string())
    made->content["currentMaterial"] = *material;
  // A common name set on the instance outlives its model (ProMdlCommonnameSet).
  if (const auto common = row->find("commonName"); common != row->end() && common->is_string())
    made->content["commonName"] = *common;
  *model = host::handleOf(&host::session().addModel(std::move(made)));
  return PRO_TK_NO_ERROR;
}

ProError ProFaminstanceIsVerified(ProFaminstance* instance, ProFaminstanceVerifyStatus* status) {
  HOST_CALL("ProFaminstanceIsVerified");
  if (!status) return PRO_TK_BAD_INPUTS;
  host::Model* generic = nullptr;
  const nlohmann::json* row = rowOf(instance, &generic);
  if (!generic) return PRO_TK_BAD_INPUTS;
  if (!row) return PRO_TK_E_NOT_FOUND;
  // "verified" may be a boolean or a text: true means verified and "failed" means that
  // verification failed. A missing key, false or anything else counts as not verified.
  const auto verified = row->find("verified");
  if (verified != row->end() && verified->is_boolean() && verified->get<bool>()) *status = PRO_INST_VERIFIED;
  else if (verified != row->end() && verified->is_string() && verified->get<std::string>() == "failed")
    *status = PRO_INST_VERIFY_FAILED;
  else *status = PRO_INST_NOT_VERIFIED;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
