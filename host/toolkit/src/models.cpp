// Models in session and their files.
#include <cstdio>

#include "instance_retrieval.h"
#include "internal/toolkit.h"
#include "session/model_files.h"
#include "toolkit/core.h"
#include "toolkit/session.h"
#include "toolkit/structure.h"

using host::modelOf;
using host::session;

namespace {

std::string workingFolder() {
  const std::string& wd = session().workingDirectory;
  return wd.empty() ? std::string(".") : wd;
}

}  // namespace

extern "C" {

ProError ProMdlCurrentGet(ProMdl* model) {
  HOST_CALL("ProMdlCurrentGet");
  if (!model) return PRO_TK_BAD_INPUTS;
  if (!session().currentModel) return PRO_TK_BAD_CONTEXT;
  *model = host::handleOf(session().currentModel);
  return PRO_TK_NO_ERROR;
}

ProError ProMdlInit(const ProCharW* name, ProMdlType type, ProMdl* model) {
  HOST_CALL("ProMdlInit");
  if (!name || !model) return PRO_TK_BAD_INPUTS;
  host::Model* m = session().findModel(name, type);
  if (!m) return PRO_TK_E_NOT_FOUND;
  *model = host::handleOf(m);
  return PRO_TK_NO_ERROR;
}

ProError ProMdlRetrieve(const ProCharW* name, ProMdlType type, ProMdl* model) {
  HOST_CALL("ProMdlRetrieve");
  if (!name || !*name || !model || host::extensionOfType(type).empty()) return PRO_TK_BAD_INPUTS;
  if (host::Model* m = session().findModel(name, type)) {
    *model = host::handleOf(m);
    return PRO_TK_NO_ERROR;
  }
  const std::string stem =
      sys::asciiLower(host::narrow(name)) + "." + host::extensionOfType(type);
  host::ModelFileError error;
  auto loaded = host::loadModelFile(workingFolder(), stem, &error);
  if (!loaded) {
    // The host tells its user why in the message area; the session stays as it was.
    if (host::newestVersion(workingFolder(), stem) == 0)
      return host::retrieveInstanceByName(host::wideView(name), type, workingFolder(), model);
    session().messageArea.push_back(sys::utf8ToUtf16("Cannot retrieve " + error.message));
    return PRO_TK_INVALID_FILE;
  }
  host::Model& m = session().addModel(std::make_unique<host::Model>(std::move(*loaded)));
  *model = host::handleOf(&m);
  host::queueModelEvent(host::ModelEvent::kAfterRetrieve, &m);
  // An assembly comes with its components and a drawing with its models, as far as
  // their files are found; one that is missing leaves the rest in place.
  ProMdlDependency* needed = nullptr;
  int count = 0;
  if (m.type != host::kPart &&
      ProMdlDependenciesDataList(*model, &needed, &count) == PRO_TK_NO_ERROR) {
    for (int i = 0; i < count; ++i) {
      ProMdl dependency = nullptr;
      ProMdlRetrieve(needed[i].name, static_cast<ProMdlType>(needed[i].fileType), &dependency);
    }
    ProArrayFree(reinterpret_cast<void**>(&needed));
  }
  host::queueModelEvent(host::ModelEvent::kAfterRetrieveAll, &m);
  return PRO_TK_NO_ERROR;
}

ProError ProMdlnameRetrieve(const ProCharW* name, ProMdlType type, ProMdl* model) {
  HOST_CALL("ProMdlnameRetrieve");
  return ProMdlRetrieve(name, type, model);
}

ProError ProMdlNameGet(ProMdl model, ProName name) {
  HOST_CALL("ProMdlNameGet");
  host::Model* m = modelOf(model);
  if (!m || !name) return PRO_TK_BAD_INPUTS;
  host::copyWide(name, m->name, 32);
  return PRO_TK_NO_ERROR;
}

ProError ProMdlTypeGet(ProMdl model, ProMdlType* type) {
  HOST_CALL("ProMdlTypeGet");
  host::Model* m = modelOf(model);
  if (!m || !type) return PRO_TK_BAD_INPUTS;
  *type = static_cast<ProMdlType>(m->type);
  return PRO_TK_NO_ERROR;
}

ProError ProMdlSave(ProMdl model) {
  HOST_CALL("ProMdlSave");
  host::Model* m = modelOf(model);
  if (!m) return PRO_TK_BAD_INPUTS;
  // The before-save notification hears of it first; a handler may change the model,
  // or erase it, before it is written.
  host::fireNotification(PRO_NOTIFY_BEFORE_MODEL_SAVE);
  if (!modelOf(model)) return PRO_TK_BAD_INPUTS;
  const std::string folder = m->originFolder.empty() ? workingFolder() : m->originFolder;
  host::ModelFileError error;
  if (!host::saveModelFile(*m, folder, &error)) {
    session().messageArea.push_back(sys::utf8ToUtf16("Cannot save " + error.message));
    return PRO_TK_CANT_WRITE;
  }
  return PRO_TK_NO_ERROR;
}

ProError ProMdlErase(ProMdl model) {
  HOST_CALL("ProMdlErase");
  host::Model* m = modelOf(model);
  if (!m) return PRO_TK_BAD_INPUTS;
  // The before-erase notification hears of it while the model is still there.
  host::fireModelNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, m);
  if (!modelOf(model)) return PRO_TK_NO_ERROR;
  session().removeModel(m);
  return PRO_TK_NO_ERROR;
}

ProError ProMdlModificationVerify(ProMdl model, ProBoolean* modified) {
  HOST_CALL("ProMdlModificationVerify");
  host::Model* m = modelOf(model);
  if (!m || !modified) return PRO_TK_BAD_INPUTS;
  *modified = m->modified ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProMdlIsModifiable(ProMdl model, ProBoolean /*showDialog*/, ProBoolean* modifiable) {
  HOST_CALL("ProMdlIsModifiable");
  host::Model* m = modelOf(model);
  if (!m || !modifiable) return PRO_TK_BAD_INPUTS;
  *modifiable = m->modifiable ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProSolidFeatVisit(ProSolid solid, ProFeatureVisitAction action,
                           ProFeatureFilterAction filter, ProAppData data) {
  HOST_CALL("ProSolidFeatVisit");
  host::Model* m = modelOf(solid);
  if (!m || !action) return PRO_TK_BAD_INPUTS;
  if (m->type != host::kPart && m->type != host::kAssembly) return PRO_TK_BAD_INPUTS;
  // Visit a snapshot: an action that changes the features does not disturb the walk.
  std::vector<ProFeature> items;
  for (const auto& f : m->features) items.push_back(ProFeature{PRO_FEATURE, f.id, solid});
  return host::visitItems(items, action, filter, data);
}

}  // extern "C"
