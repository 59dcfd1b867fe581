/*
 * Reads and edits the "familyTable" JSON that a generic model carries in its content: a "columns"
 * array, and an "instances" array whose rows hold their cells under "values". Lookups return
 * pointers into that JSON, so a caller writes through them directly, and a null result means the
 * part is missing or has the wrong shape. A row may carry a nested "familyTable" when the instance
 * is itself a generic. That copy has to match the instance's own table, so syncTableUp must run
 * after an edit to carry the change up the chain of generics.
 */
#include "internal/family_store.h"

#include "internal/content.h"
#include "internal/toolkit.h"

namespace host {

nlohmann::json* familyTableOf(Model& model) {
  if (!model.content.is_object()) return nullptr;
  const auto it = model.content.find("familyTable");
  return it != model.content.end() && it->is_object() ? &*it : nullptr;
}

// With `create`, a missing or non-array value under the key is replaced by an empty array; without
// it, the table is left untouched and the result is nullptr.
nlohmann::json* tableArray(nlohmann::json& table, const char* key, bool create) {
  if (!table.is_object()) return nullptr;
  auto it = table.find(key);
  if (it == table.end() || !it->is_array()) {
    if (!create) return nullptr;
    table[key] = nlohmann::json::array();
    it = table.find(key);
  }
  return &*it;
}

nlohmann::json* tableEntry(nlohmann::json& table, const char* key, std::u16string_view name) {
  nlohmann::json* list = tableArray(table, key, false);
  // The cast only takes off the const that entryByName puts on its result; the list itself comes
  // from a mutable table, so callers may write to the row.
  return const_cast<nlohmann::json*>(entryByName(list, name));
}

// An integer "itemType" wins over the "type" text. Without one, "feature" gives 3, for example,
// and a missing or unknown text gives 1, the parameter kind.
int columnKind(const nlohmann::json& column) {
  // The toolkit's item-type code as it stands, for the kinds no text names.
  if (column.is_object() && column.contains("itemType") && column["itemType"].is_number_integer())
    return column["itemType"].get<int>();
  const std::u16string kind = contentText(column, "type");
  if (kind == u"dimension") return 2;
  if (kind == u"feature") return 3;
  if (kind == u"component") return 4;
  return 1;
}

namespace {

// The key of `values` that names the column, ignoring case.
nlohmann::json::iterator cellKey(nlohmann::json& values, std::u16string_view column) {
  for (auto it = values.begin(); it != values.end(); ++it)
    if (sys::equalsCaseless(sys::utf8ToUtf16(it.key()), column)) return it;
  return values.end();
}

}  // namespace

const nlohmann::json* cellOf(const nlohmann::json& row, std::u16string_view column) {
  if (!row.is_object()) return nullptr;
  const auto values = row.find("values");
  if (values == row.end() || !values->is_object()) return nullptr;
  for (auto it = values->begin(); it != values->end(); ++it) {
    if (!sys::equalsCaseless(sys::utf8ToUtf16(it.key()), column)) continue;
    // A "*" cell means that the instance takes the generic's value, so it reads the same as a
    // missing cell.
    if (it->is_string() && it->get<std::string>() == "*") return nullptr;
    return &*it;
  }
  return nullptr;
}

void setCell(nlohmann::json& row, std::u16string_view column, const nlohmann::json& value) {
  nlohmann::json& values = row["values"];
  if (!values.is_object()) values = nlohmann::json::object();
  // An existing key that differs only in case is reused, so that writing "Length" over "LENGTH"
  // does not leave the column with two cells.
  auto it = cellKey(values, column);
  if (it != values.end()) *it = value;
  else values[sys::utf16ToUtf8(column)] = value;
}

void removeColumnEverywhere(nlohmann::json& table, std::u16string_view name) {
  if (nlohmann::json* columns = tableArray(table, "columns", false)) {
    // The index moves on only when nothing is erased, because an erase shifts the next column into
    // the current place.
    for (size_t i = 0; i < columns->size();) {
      const nlohmann::json& c = (*columns)[i];
      if (columnKind(c) == 1 && sys::equalsCaseless(entryName(c), name)) columns->erase(i);
      else ++i;
    }
  }
  nlohmann::json* rows = tableArray(table, "instances", false);
  if (!rows) return;
  for (auto& row : *rows) {
    if (!row.is_object()) continue;
    auto values = row.find("values");
    if (values != row.end() && values->is_object()) {
      auto it = cellKey(*values, name);
      if (it != values->end()) values->erase(it);
    }
    // The tables of sub-generics carry the same column, so it is removed at each nested level too.
    auto nested = row.find("familyTable");
    if (nested != row.end() && nested->is_object()) removeColumnEverywhere(*nested, name);
  }
}

Model* genericInSession(const Model& instance) {
  if (!instance.content.is_object()) return nullptr;
  const auto name = instance.content.find("genericName");
  if (name == instance.content.end() || !name->is_string()) return nullptr;
  Model* g = session().findModel(sys::utf8ToUtf16(name->get<std::string>()), instance.type);
  return g == &instance ? nullptr : g;
}

// Call this after the model's table has changed. If B is an instance of A and A one of TOP, a
// change in B's table is copied into B's row in A, then A's table into A's row in TOP. The walk
// ends at the first model with no generic in session or no row there.
void syncTableUp(Model& model) {
  Model* current = &model;
  // A chain of generics is short; the bound guards files whose generics name each other.
  for (int depth = 0; depth < 64; ++depth) {
    Model* generic = genericInSession(*current);
    if (!generic) return;
    nlohmann::json* table = familyTableOf(*generic);
    nlohmann::json* row = table ? tableEntry(*table, "instances", current->name) : nullptr;
    if (!row) return;
    if (nlohmann::json* own = familyTableOf(*current)) (*row)["familyTable"] = *own;
    else row->erase("familyTable");
    generic->modified = true;
    current = generic;
  }
}

}  // namespace host
