// Erasing a family table and setting a model's common name (internal/family_store.h).
#include "internal/family_store.h"
#include "internal/toolkit.h"
#include "toolkit/family/family_breakup.h"

using host::modelOf;

extern "C" {

// The erase comes before the sync because syncTableUp copies the table as it stands at the call.
// With no table left here, it removes the nested "familyTable" from this model's row in its own
// generic.
ProError ProFamtableErase(ProFamtable* table) {
  HOST_CALL("ProFamtableErase");
  host::Model* generic = table ? modelOf(table->owner) : nullptr;
  if (!generic) return PRO_TK_BAD_INPUTS;
  if (!host::familyTableOf(*generic)) return PRO_TK_E_NOT_FOUND;
  generic->content.erase("familyTable");
  generic->modified = true;
  host::syncTableUp(*generic);
  return PRO_TK_NO_ERROR;
}

ProError ProMdlCommonnameSet(ProMdl model, const ProCharW* name) {
  HOST_CALL("ProMdlCommonnameSet");
  host::Model* m = modelOf(model);
  if (!m || !name || !*name) return PRO_TK_BAD_INPUTS;
  if (!m->modifiable) return PRO_TK_CANT_MODIFY;
  const std::string text = host::narrow(name);
  m->content["commonName"] = text;
  m->modified = true;
  // The name is also written to the generic's row, because ProFaminstanceRetrieve copies it from
  // there into the model it builds. With no generic in session, or no row of this name, only the
  // model changes and the call still succeeds.
  if (host::Model* generic = host::genericInSession(*m)) {
    nlohmann::json* rows = host::familyTableOf(*generic);
    if (nlohmann::json* row = rows ? host::tableEntry(*rows, "instances", m->name) : nullptr) {
      (*row)["commonName"] = text;
      generic->modified = true;
      host::syncTableUp(*generic);
    }
  }
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
