// The object toolkit's solids with their family tables and its drawings with their
// models, over the session. Every operation looks its model up again.
#include "object/solid.h"

#include "internal/content.h"
#include "internal/family_store.h"
#include "internal/parameter_store.h"
#include "internal/toolkit.h"
#include "param_values.h"

namespace {

// Gives callers a reference that needs no null check. It throws by value, and the catch clauses of
// the operations below turn that into a thrown pointer.
host::Model& liveModel(ProMdl handle, const char* call) {
  host::Model* m = host::modelOf(handle);
  if (!m) throw xthrowable(std::string(call) + ": the model is no longer in session");
  return *m;
}

// The names of a table's entries under `key` ("instances", "columns"), in order.
const nlohmann::json* tableList(host::Model& m, const char* key) {
  nlohmann::json* table = host::familyTableOf(m);
  // Null stands for a model without a family table, which ListRows and ListColumns turn into an
  // empty sequence.
  return table ? host::tableArray(*table, key, false) : nullptr;
}

// The value of a cell of a column that names no parameter: its JSON kind, a
// dimension's number real.
pfcParamValue_ptr cellByKind(const nlohmann::json& cell, int kind) {
  if (cell.is_string()) return pfcParamValue::CreateStringParamValue(sys::utf8ToUtf16(cell.get<std::string>()));
  if (cell.is_boolean()) return pfcParamValue::CreateBoolParamValue(cell.get<bool>());
  // Integers must be tested before the general number test, which also accepts them. Kind 2 skips
  // this line, so a cell written as 5 in such a column comes back as the real 5.0.
  if (cell.is_number_integer() && kind != 2) return pfcParamValue::CreateIntParamValue(cell.get<int>());
  if (cell.is_number()) return pfcParamValue::CreateDoubleParamValue(cell.get<double>());
  // A JSON null, array or object has no value here; GetCell turns this null into an exception.
  return nullptr;
}

}  // namespace

pfcSolid_ptr pfcSolid::cast(const pfcModel_ptr& model) {
  HOST_OBJECT_CALL("pfcSolid::cast");
  // A null model and a handle that solidOf does not accept fail alike, so a returned solid was in
  // session at the time of the cast. Later calls check again.
  if (!model || !host::solidOf(model->handle()))
    throw xthrowable("pfcSolid::cast: the model is no part or assembly in session");
  return std::make_shared<pfcSolid>(model->handle());
}

pfcDrawing_ptr pfcDrawing::cast(const pfcModel_ptr& model) {
  HOST_OBJECT_CALL("pfcDrawing::cast");
  const host::Model* m = model ? host::modelOf(model->handle()) : nullptr;
  if (!m || m->type != host::kDrawing)
    throw xthrowable("pfcDrawing::cast: the model is no drawing in session");
  return std::make_shared<pfcDrawing>(model->handle());
}

xstring pfcFamilyTableRow::GetInstanceName() const {
  HOST_OBJECT_CALL("pfcFamilyTableRow::GetInstanceName");
  return instance_;
}

xstring pfcFamilyTableColumn::GetSymbol() const {
  HOST_OBJECT_CALL("pfcFamilyTableColumn::GetSymbol");
  return symbol_;
}

// The try block spans the whole function body, so an xthrowable raised anywhere in it, also by
// liveModel, leaves as a pointer to a heap copy that the catcher must delete. GetParam in
// param_value.cpp shows how such a pointer is caught.
pfcFamilyTableRows_ptr pfcFamilyMember::ListRows() const try {
  HOST_OBJECT_CALL("pfcFamilyMember::ListRows");
  host::Model& m = liveModel(member_, "pfcFamilyMember::ListRows");
  auto rows = std::make_shared<std::vector<pfcFamilyTableRow_ptr>>();
  // Entries that are not JSON objects are skipped, so a position in the result can differ from the
  // position in the stored list.
  if (const nlohmann::json* list = tableList(m, "instances"))
    for (const auto& entry : *list)
      if (entry.is_object()) rows->push_back(std::make_shared<pfcFamilyTableRow>(member_, host::entryName(entry)));
  return rows;
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

pfcFamilyTableColumns_ptr pfcFamilyMember::ListColumns() const try {
  HOST_OBJECT_CALL("pfcFamilyMember::ListColumns");
  host::Model& m = liveModel(member_, "pfcFamilyMember::ListColumns");
  auto columns = std::make_shared<std::vector<pfcFamilyTableColumn_ptr>>();
  if (const nlohmann::json* list = tableList(m, "columns"))
    for (const auto& entry : *list)
      if (entry.is_object())
        columns->push_back(std::make_shared<pfcFamilyTableColumn>(host::entryName(entry), host::columnKind(entry)));
  return columns;
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

// Finds the cell by the names held in the column and row objects, then picks its type from the
// parameter behind the column or, failing that, from the JSON.
pfcParamValue_ptr pfcFamilyMember::GetCell(const pfcFamilyTableColumn_ptr& column,
                                           const pfcFamilyTableRow_ptr& row) const try {
  HOST_OBJECT_CALL("pfcFamilyMember::GetCell");
  if (!column || !row) throw xthrowable("pfcFamilyMember::GetCell: no column or row");
  host::Model& m = liveModel(member_, "pfcFamilyMember::GetCell");
  nlohmann::json* table = host::familyTableOf(m);
  const std::u16string& symbol = column->symbol();
  const nlohmann::json* columnEntry = table ? host::tableEntry(*table, "columns", symbol) : nullptr;
  const nlohmann::json* rowEntry = table ? host::tableEntry(*table, "instances", row->instance()) : nullptr;
  // The names are looked up in the table as it is now, so a row or column object kept from an
  // earlier listing throws once its entry is gone.
  if (!columnEntry || !rowEntry) throw xthrowable("pfcFamilyMember::GetCell: the table has no such row or column");
  const nlohmann::json* cell = host::cellOf(*rowEntry, symbol);
  // An instance that stores nothing for the column answers the string "*", whatever the column's
  // kind. Callers must check the type before they ask for a number, since GetDoubleValue would
  // throw.
  if (!cell) return pfcParamValue::CreateStringParamValue(u"*");
  pfcParamValue_ptr result;
  const int kind = host::columnKind(*columnEntry);
  if (kind == 1) {
    ProParameter parameter{};
    host::copyWide(parameter.id, symbol, 32);
    // The owner is the model itself, not an item within it, so the parameter is looked up among
    // the model's own.
    parameter.owner = ProModelitem{m.type, -1, member_};
    ProParamvalue value{};
    const nlohmann::json* p = host::parameterEntry(&parameter);
    // The parameter's declared type decides how the cell is read. If the cell cannot be converted
    // to it, result stays null and the check at the end throws, with no fallback to the JSON kind.
    if (p && host::jsonToValue(*cell, host::declaredKind(*p), &value)) result = host::objectValueOf(value);
    // A column whose parameter the generic lacks (a hand-written file) keeps its cell.
    if (!p) result = cellByKind(*cell, kind);
  } else {
    result = cellByKind(*cell, kind);
  }
  if (!result) throw xthrowable("pfcFamilyMember::GetCell: the cell does not fit its column");
  return result;
} catch (const xthrowable& failure) {
  // The caught exception ends with this handler, so the pointer has to refer to a copy.
  throw new xthrowable(failure);
}

pfcModels_ptr pfcModel2D::ListModels() const try {
  HOST_OBJECT_CALL("pfcModel2D::ListModels");
  host::Model& m = liveModel(handle(), "pfcModel2D::ListModels");
  auto models = std::make_shared<std::vector<pfcModel_ptr>>();
  // Dependencies that are not in session are left out, so the result may be shorter than the
  // drawing's dependency list.
  for (const auto& [name, type] : host::modelDependencies(m))
    if (host::Model* shown = host::session().findModel(name, type))
      models->push_back(std::make_shared<pfcModel>(host::handleOf(shown)));
  return models;
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}
