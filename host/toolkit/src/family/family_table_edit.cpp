// Removing family-table columns, and the family-table dialog as a macro drives it to add
// an alternative mass property as a column.
#include <string>

#include "internal/content.h"
#include "internal/family_store.h"
#include "internal/parameter_store.h"
#include "internal/toolkit.h"
#include "toolkit/family/family_table_columns.h"

using host::modelOf;

namespace {

bool sameColumn(const nlohmann::json& column, const ProFamtableItem& item) {
  return host::columnKind(column) == item.type &&
         sys::equalsCaseless(host::entryName(column), host::wideView(item.string));
}

// The text between `after` and the next backquote; empty when `after` is not there.
std::u16string quotedAfter(std::u16string_view macro, std::u16string_view after) {
  const size_t at = macro.find(after);
  if (at == std::u16string_view::npos) return {};
  const size_t start = at + after.size();
  const size_t end = macro.find(u'`', start);
  if (end == std::u16string_view::npos) return {};
  return std::u16string(macro.substr(start, end - start));
}

// The value an alternative mass property starts with when the model has none yet.
nlohmann::json alternativeProperty(const std::u16string& name) {
  if (name == u"PRO_MP_SOURCE")
    return {{"name", "PRO_MP_SOURCE"}, {"type", "string"}, {"value", "GEOMETRY"}};
  return {{"name", sys::utf16ToUtf8(name)}, {"type", "real"}, {"value", 0.0}};
}

}  // namespace

namespace host {

void runFamilyTableColumnMacro(std::u16string_view macro) {
  if (macro.find(u"~ Command `ProCmdMmFamTab`") == std::u16string_view::npos ||
      macro.find(u"`alternative_mp`") == std::u16string_view::npos ||
      macro.find(u"`PBInsert`") == std::u16string_view::npos)
    return;
  const std::u16string name = quotedAfter(macro, u"`ParamsPHLay.ParTable` 2 `row");
  // Only the alternative mass properties are listed on that page of the dialog.
  if (name.size() > 31 || name.rfind(u"PRO_MP_", 0) != 0) return;
  Model* m = session().currentModel;
  if (!m || !session().isLive(m)) return;
  nlohmann::json* table = familyTableOf(*m);
  if (!table || tableEntry(*table, "columns", name)) return;
  nlohmann::json& parameters = m->content["parameters"];
  if (!parameters.is_array()) parameters = nlohmann::json::array();
  if (!entryByName(&parameters, name)) parameters.push_back(alternativeProperty(name));
  tableArray(*table, "columns", true)
      ->push_back({{"name", sys::utf16ToUtf8(name)}, {"type", "parameter"}});
  m->modified = true;
  syncTableUp(*m);
}

}  // namespace host

extern "C" {

ProError ProFamtableItemRemove(ProFamtable* table, ProFamtableItem* item) {
  HOST_CALL("ProFamtableItemRemove");
  host::Model* owner = table ? modelOf(table->owner) : nullptr;
  if (!owner || !item) return PRO_TK_BAD_INPUTS;
  nlohmann::json* t = host::familyTableOf(*owner);
  if (!t) return PRO_TK_BAD_INPUTS;
  nlohmann::json* columns = host::tableArray(*t, "columns", false);
  if (!columns) return PRO_TK_E_NOT_FOUND;
  size_t at = 0;
  while (at < columns->size() && !sameColumn((*columns)[at], *item)) ++at;
  if (at == columns->size()) return PRO_TK_E_NOT_FOUND;
  const std::u16string name = host::entryName((*columns)[at]);
  columns->erase(at);
  if (nlohmann::json* rows = host::tableArray(*t, "instances", false)) {
    for (auto& row : *rows) {
      if (!row.is_object()) continue;
      const auto values = row.find("values");
      if (values == row.end() || !values->is_object()) continue;
      for (auto cell = values->begin(); cell != values->end(); ++cell) {
        if (sys::equalsCaseless(sys::utf8ToUtf16(cell.key()), name)) {
          values->erase(cell);
          break;
        }
      }
    }
  }
  owner->modified = true;
  host::syncTableUp(*owner);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
