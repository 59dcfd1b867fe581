// Family-table instances over the generic's content "familyTable":
// {"instances": [{"name": "BOLT_M8"}, ...]} in table order.
#include "internal/toolkit.h"
#include "toolkit/family/family_tables.h"

using host::modelOf;

namespace {

// The result points into the model's content, so it must not be kept across a change that removes
// or replaces the table. Null stands for no table, no "instances" or a value of another shape.
nlohmann::json* instanceRows(host::Model& generic) {
  auto table = generic.content.find("familyTable");
  if (table == generic.content.end() || !table->is_object()) return nullptr;
  auto rows = table->find("instances");
  if (rows == table->end() || !rows->is_array()) return nullptr;
  return &*rows;
}

// An empty result marks a row that is no object or has no text name; callers skip such a row or
// report it.
std::u16string rowName(const nlohmann::json& row) {
  if (!row.is_object() || !row.contains("name") || !row["name"].is_string()) return {};
  return sys::utf8ToUtf16(row["name"].get<std::string>());
}

}  // namespace

extern "C" {

ProError ProFamtableInit(ProMdl model, ProFamtable* table) {
  HOST_CALL("ProFamtableInit");
  host::Model* m = modelOf(model);
  if (!m || !table) return PRO_TK_BAD_INPUTS;
  const auto it = m->content.find("familyTable");
  // This result tells a model without a family table from a bad handle, and the caller's structure
  // is left unwritten.
  if (it == m->content.end() || !it->is_object()) return PRO_TK_E_NOT_FOUND;
  *table = ProFamtable{m->type, -1, model};
  return PRO_TK_NO_ERROR;
}

ProError ProFamtableCheck(ProFamtable* table) {
  HOST_CALL("ProFamtableCheck");
  host::Model* generic = table ? modelOf(table->owner) : nullptr;
  if (!generic) return PRO_TK_BAD_INPUTS;
  const auto it = generic->content.find("familyTable");
  if (it == generic->content.end() || !it->is_object()) return PRO_TK_BAD_INPUTS;
  // A missing list is accepted, since a table may have no columns or no instances yet. A list that
  // is present but not an array fails the check.
  for (const char* key : {"columns", "instances"})
    if (const auto list = it->find(key); list != it->end() && !list->is_array())
      return PRO_TK_GENERAL_ERROR;
  // One nameless row is enough to fail the whole table, whereas ProFamtableInstanceVisit merely
  // passes over it.
  if (const nlohmann::json* rows = instanceRows(*generic))
    for (const auto& row : *rows)
      if (rowName(row).empty()) return PRO_TK_GENERAL_ERROR;
  return PRO_TK_NO_ERROR;
}

ProError ProFamtableInstanceVisit(ProFamtable* table, ProFamtableInstanceAction action,
                                  ProFamtableInstanceFilter filter, ProAppData data) {
  HOST_CALL("ProFamtableInstanceVisit");
  host::Model* generic = table ? modelOf(table->owner) : nullptr;
  if (!generic || !action) return PRO_TK_BAD_INPUTS;
  // The rows are copied out before the first callback, so an action may remove instances while the
  // visit goes on over the copies.
  std::vector<ProFaminstance> items;
  if (const nlohmann::json* rows = instanceRows(*generic)) {
    for (const auto& row : *rows) {
      const std::u16string name = rowName(row);
      if (name.empty()) continue;
      ProFaminstance item{};
      host::copyWide(item.name, name, 32);
      item.owner = table->owner;
      items.push_back(item);
    }
  }
  return host::visitItems(items, action, filter, data);
}

ProError ProFaminstanceMdlGet(ProFaminstance* instance, ProMdl* model) {
  HOST_CALL("ProFaminstanceMdlGet");
  host::Model* generic = instance ? modelOf(instance->owner) : nullptr;
  if (!generic || !model) return PRO_TK_BAD_INPUTS;
  // Only the session is searched, nothing is loaded from disk; ProFaminstanceRetrieve is the call
  // that builds a missing model.
  host::Model* m = host::session().findModel(instance->name, generic->type);
  // The generic itself is ruled out, as an instance may be given its generic's name.
  if (!m || m == generic) return PRO_TK_E_NOT_FOUND;
  // A model of the right name and type counts only if its "genericName" names this generic,
  // ignoring case. The table's rows are not consulted, so this says nothing about whether the
  // instance is still listed.
  const auto it = m->content.find("genericName");
  if (it == m->content.end() || !it->is_string() ||
      !sys::equalsCaseless(sys::utf8ToUtf16(it->get<std::string>()), generic->name))
    return PRO_TK_E_NOT_FOUND;
  *model = host::handleOf(m);
  return PRO_TK_NO_ERROR;
}

// Removes the first row whose name matches, ignoring case, and returns at once, so the index is
// not used again after the erase has shifted the rows. The instance's model stays in session.
ProError ProFaminstanceRemove(ProFaminstance* instance) {
  HOST_CALL("ProFaminstanceRemove");
  host::Model* generic = instance ? modelOf(instance->owner) : nullptr;
  if (!generic) return PRO_TK_BAD_INPUTS;
  nlohmann::json* rows = instanceRows(*generic);
  if (!rows) return PRO_TK_E_NOT_FOUND;
  for (size_t i = 0; i < rows->size(); ++i) {
    if (sys::equalsCaseless(rowName((*rows)[i]), std::u16string_view(instance->name))) {
      rows->erase(i);
      // The instance's model in session no longer belongs to the table: a model of its own.
      if (host::Model* m = host::session().findModel(host::wideView(instance->name), generic->type);
          m && m != generic && m->content.is_object()) {
        // The link is cut only when it names this generic. A model that merely shares the
        // instance's name, or belongs to another generic, keeps its own.
        const auto owner = m->content.find("genericName");
        if (owner != m->content.end() && owner->is_string() &&
            sys::equalsCaseless(sys::utf8ToUtf16(owner->get<std::string>()), generic->name))
          m->content.erase(owner);
      }
      generic->modified = true;
      return PRO_TK_NO_ERROR;
    }
  }
  return PRO_TK_E_NOT_FOUND;
}

}  // extern "C"
