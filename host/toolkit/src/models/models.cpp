// Models in session and their files.
#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <utility>
#include <vector>

#include "internal/content.h"
#include "internal/instance_retrieval.h"
#include "internal/toolkit.h"
#include "session/model_files.h"
#include "toolkit/session/core.h"
#include "toolkit/session/session.h"
#include "toolkit/models/structure.h"

using host::modelOf;
using host::session;
using host::workingFolder;

namespace {

// Brings `name` of `type` into session from `folder`: the model in session when there is
// one, else the newest file version there, else a family-table instance of that name.
ProError retrieveFrom(const std::string& folder, std::u16string_view name, ProMdlType type,
                      ProMdl* model) {
  if (host::Model* m = session().findModel(name, type)) {
    *model = host::handleOf(m);
    return PRO_TK_NO_ERROR;
  }
  const std::string stem = sys::caseLower(sys::utf16ToUtf8(name)) + "." + host::extensionOfType(type);
  host::ModelFileError error;
  auto loaded = host::loadModelFile(folder, stem, &error);
  if (!loaded) {
    // The host tells its user why in the message area; the session stays as it was.
    if (host::newestVersion(folder, stem) == 0)
      return host::retrieveInstanceByName(name, type, folder, model);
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
      const auto neededType = static_cast<ProMdlType>(needed[i].fileType);
      // A component lies beside its assembly; one that is not there comes from the
      // working directory.
      if (folder == workingFolder() ||
          retrieveFrom(folder, host::wideView(needed[i].name), neededType, &dependency) !=
              PRO_TK_NO_ERROR)
        ProMdlRetrieve(needed[i].name, neededType, &dependency);
    }
    ProArrayFree(reinterpret_cast<void**>(&needed));
  }
  host::queueModelEvent(host::ModelEvent::kAfterRetrieveAll, &m);
  return PRO_TK_NO_ERROR;
}

// "bolt.prt" and "bolt.prt.3" name the model "bolt" when the extension is the type's own;
// any other text is a name as it stands.
std::u16string_view withoutTypeExtension(std::u16string_view file, ProMdlType type) {
  const std::u16string ext = u"." + sys::utf8ToUtf16(host::extensionOfType(type));
  std::u16string_view stem = file;
  if (const size_t dot = stem.find_last_of(u'.'); dot != std::u16string_view::npos) {
    const std::u16string_view version = stem.substr(dot + 1);
    if (!version.empty() && version.find_first_not_of(u"0123456789") == std::u16string_view::npos)
      stem = stem.substr(0, dot);
  }
  if (stem.size() > ext.size() &&
      sys::caseLower(stem.substr(stem.size() - ext.size())) == ext)
    return stem.substr(0, stem.size() - ext.size());
  return file;
}

void eraseModel(host::Model* m) {
  // The before-erase notification hears of it while the model is still there.
  host::fireModelNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, m);
  if (session().isLive(m)) session().removeModel(m);
}

// The folder of the configuration option "pro_format_dir", "" when it is not set.
std::string formatFolder() {
  const auto it = session().configOptions.find(u"pro_format_dir");
  if (it == session().configOptions.end() || it->second.value.empty()) return std::string();
  std::string folder = sys::utf16ToUtf8(it->second.value);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return folder;
}

// (name, type) of the models `m` needs, read without a toolkit call so that an erasure
// uses up no failure a test injected for the plug-in's own calls.
std::vector<std::pair<std::u16string, int>> dependenciesInSession(const host::Model& m) {
  return host::modelDependencies(m);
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
  // Formats come from the folder "pro_format_dir" names; a drawing lent as a format is
  // looked for there after the working folder.
  const std::string formats = formatFolder();
  if (type == PRO_MDL_DWGFORM && !formats.empty()) return retrieveFrom(formats, host::wideView(name), type, model);
  const ProError found = retrieveFrom(workingFolder(), host::wideView(name), type, model);
  if (found == PRO_TK_E_NOT_FOUND && type == PRO_MDL_DRAWING && !formats.empty())
    return retrieveFrom(formats, host::wideView(name), type, model);
  return found;
}

ProError ProMdlnameRetrieve(const ProCharW* name, ProMdlType type, ProMdl* model) {
  HOST_CALL("ProMdlnameRetrieve");
  if (!name || !*name || !model || host::extensionOfType(type).empty()) return PRO_TK_BAD_INPUTS;
  const std::u16string_view text = host::wideView(name);
  const size_t slash = text.find_last_of(u"/\\");
  std::u16string_view file = slash == std::u16string_view::npos ? text : text.substr(slash + 1);
  file = withoutTypeExtension(file, type);
  if (file.empty()) return PRO_TK_BAD_INPUTS;
  if (slash == std::u16string_view::npos) {
    const std::u16string plain(file);
    return ProMdlRetrieve(plain.c_str(), type, model);
  }
  std::string folder = sys::utf16ToUtf8(text.substr(0, slash));
  if (folder.empty()) folder = "/";
  return retrieveFrom(folder, file, type, model);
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
  eraseModel(m);
  return PRO_TK_NO_ERROR;
}

ProError ProMdlnameInit(const ProCharW* name, ProMdlType type, ProMdl* model) {
  HOST_CALL("ProMdlnameInit");
  if (!name || !*name || !model) return PRO_TK_BAD_INPUTS;
  host::Model* m = session().findModel(host::wideView(name), type);
  if (!m) return PRO_TK_E_NOT_FOUND;
  *model = host::handleOf(m);
  return PRO_TK_NO_ERROR;
}

ProError ProMdlEraseAll(ProMdl model) {
  HOST_CALL("ProMdlEraseAll");
  host::Model* m = modelOf(model);
  if (!m) return PRO_TK_BAD_INPUTS;
  // How many models in session need each model, counted once, so that the erasure grows
  // with the session, not with its square.
  std::unordered_map<host::Model*, int> users;
  for (const auto& other : session().models)
    for (const auto& [name, type] : dependenciesInSession(*other))
      if (host::Model* d = session().findModel(name, type); d && d != other.get()) ++users[d];
  // A needed model goes once the last model that needs it went.
  std::vector<host::Model*> pending{m};
  while (!pending.empty()) {
    host::Model* next = pending.back();
    pending.pop_back();
    if (!session().isLive(next)) continue;
    std::vector<host::Model*> needed;
    for (const auto& [name, type] : dependenciesInSession(*next))
      if (host::Model* d = session().findModel(name, type); d && d != next) needed.push_back(d);
    eraseModel(next);
    for (host::Model* d : needed)
      if (--users[d] == 0) pending.push_back(d);
  }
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
