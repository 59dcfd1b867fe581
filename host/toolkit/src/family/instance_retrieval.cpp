// Retrieving a family-table instance by its name: an instance has no model file of its
// own, its generic's table holds it.
#include <set>

#include "internal/content.h"
#include "internal/family_store.h"
#include "internal/instance_retrieval.h"
#include "internal/toolkit.h"
#include "session/model_files.h"
#include "system/files.h"
#include "toolkit/family/family_table_columns.h"
#include "toolkit/session/session.h"

namespace host {

namespace {

// The name of the model whose table lists `instance`, searching the tables of
// instances below `owner` too; empty when none does.
std::u16string listingOwner(nlohmann::json& table, const std::u16string& owner,
                            std::u16string_view instance) {
  if (tableEntry(table, "instances", instance)) return owner;
  nlohmann::json* rows = tableArray(table, "instances", false);
  if (!rows) return {};
  for (auto& row : *rows) {
    const auto nested = row.find("familyTable");
    if (nested == row.end() || !nested->is_object()) continue;
    std::u16string found = listingOwner(*nested, entryName(row), instance);
    if (!found.empty()) return found;
  }
  return {};
}

std::u16string listingOwner(Model& model, std::u16string_view instance) {
  nlohmann::json* table = familyTableOf(model);
  return table ? listingOwner(*table, model.name, instance) : std::u16string();
}

// The name of the generic whose table lists `instance`: a generic in session first,
// then the newest file of each model of the type in `folder`, in name order.
std::u16string genericNameOf(std::u16string_view instance, int type, const std::string& folder) {
  for (const auto& m : session().models)
    if (m->type == type)
      if (std::u16string owner = listingOwner(*m, instance); !owner.empty()) return owner;
  const std::string ext = "." + extensionOfType(type);
  std::set<std::string> stems;
  for (const std::string& file : sys::listDirectory(folder)) {
    const size_t dot = file.find_last_of('.');
    if (dot == std::string::npos || dot < ext.size() ||
        file.compare(dot - ext.size(), ext.size(), ext) != 0 ||
        file.find_first_not_of("0123456789", dot + 1) != std::string::npos || dot + 1 == file.size())
      continue;
    stems.insert(file.substr(0, dot));
  }
  for (const std::string& stem : stems) {
    auto loaded = loadModelFile(folder, stem, nullptr);
    if (!loaded) continue;
    if (std::u16string owner = listingOwner(*loaded, instance); !owner.empty()) return owner;
  }
  return {};
}

}  // namespace

ProError retrieveInstanceByName(std::u16string_view name, ProMdlType type,
                                const std::string& folder, ProMdl* model) {
  // "INSTANCE<GENERIC>" names the generic itself.
  std::u16string instance(name);
  std::u16string generic;
  if (const size_t open = instance.find(u'<'); open != std::u16string::npos) {
    const size_t close = instance.find(u'>', open);
    generic = instance.substr(open + 1, close == std::u16string::npos ? close : close - open - 1);
    instance.resize(open);
  } else {
    generic = genericNameOf(instance, type, folder);
  }
  // A hand-written file may list an instance under itself: the generic's retrieval
  // comes back here, and a chain of tables deeper than any real one ends it.
  static int depth = 0;
  if (instance.empty() || generic.empty() || sys::equalsCaseless(instance, generic) || depth > 16)
    return PRO_TK_E_NOT_FOUND;
  ProMdl owner = nullptr;
  ++depth;
  const ProError retrieved = ProMdlRetrieve(generic.c_str(), type, &owner);
  --depth;
  if (retrieved != PRO_TK_NO_ERROR) return retrieved;
  if (Model* m = session().findModel(instance, type)) {
    *model = handleOf(m);
    return PRO_TK_NO_ERROR;
  }
  ProFaminstance row{};
  copyWide(row.name, instance, 32);
  row.owner = owner;
  if (const ProError status = ProFaminstanceRetrieve(&row, model)) return status;
  // The instance is retrieved as a model of its own is, and its listeners hear it so.
  queueModelEvent(ModelEvent::kAfterRetrieve, modelOf(*model));
  queueModelEvent(ModelEvent::kAfterRetrieveAll, modelOf(*model));
  return PRO_TK_NO_ERROR;
}

}  // namespace host
