// Renaming, copying and backing up models, and erasing those no window shows.
#include <set>
#include <string>
#include <vector>

#include "internal/family_store.h"
#include "internal/toolkit.h"
#include "session/identity.h"
#include "session/model_files.h"
#include "system/files.h"
#include "toolkit/models/model_names.h"

using host::modelOf;
using host::session;
using host::workingFolder;

namespace {

// The files "stem.N" of `folder`, N a version number.
std::vector<std::string> versionFiles(const std::string& folder, const std::string& stem) {
  // An empty stem matches nothing; ProMdlDelete relies on this for a model that has no earlier
  // name to clean up.
  std::vector<std::string> out;
  if (stem.empty()) return out;
  for (const std::string& name : sys::listDirectory(folder)) {
    // At least one character has to follow the dot. For the stem "bracket.prt", "bracket.prt.3" is
    // taken, while "bracket.prt" and "bracket.prt.bak" are not.
    if (name.size() <= stem.size() + 1 || name.compare(0, stem.size(), stem) != 0 || name[stem.size()] != '.')
      continue;
    const std::string version = name.substr(stem.size() + 1);
    if (version.find_first_not_of("0123456789") == std::string::npos) out.push_back(host::joinPath(folder, name));
  }
  return out;
}

// Turns the outcome of a name check into the status that callers of the toolkit see; a taken name
// and an invalid one stay distinct.
ProError statusOf(host::NameCheck check) {
  switch (check) {
    case host::NameCheck::kAccepted: return PRO_TK_NO_ERROR;
    case host::NameCheck::kInvalid: return PRO_TK_BAD_INPUTS;
    case host::NameCheck::kTaken: return PRO_TK_E_FOUND;
  }
  return PRO_TK_GENERAL_ERROR;
}

}  // namespace

extern "C" {

ProError ProMdlnameRename(ProMdl model, const ProCharW* newName) {
  HOST_CALL("ProMdlnameRename");
  host::Model* m = modelOf(model);
  if (!m || !newName) return PRO_TK_BAD_INPUTS;
  // Kept as a copy, since the rename changes m->name and the table row can be found only under the
  // old name.
  const std::u16string oldName = m->name;
  const ProError status = statusOf(host::renameModel(*m, newName, true));
  // An instance's row in its generic's table takes the new name with the model.
  if (status == PRO_TK_NO_ERROR)
    if (host::Model* generic = host::genericInSession(*m))
      if (nlohmann::json* table = host::familyTableOf(*generic))
        if (nlohmann::json* row = host::tableEntry(*table, "instances", oldName)) {
          (*row)["name"] = sys::utf16ToUtf8(m->name);
          // The row is part of the generic's own content, so the generic has changed as well and
          // is marked for saving.
          generic->modified = true;
          host::syncTableUp(*generic);
        }
  return status;
}

// Writes the copy to the working folder without adding it to the session. The model itself keeps
// its name, version and family link, because the changes are made to a duplicate in memory.
ProError ProMdlnameCopy(ProMdl model, const ProCharW* newName) {
  HOST_CALL("ProMdlnameCopy");
  host::Model* m = modelOf(model);
  if (!m || !newName) return PRO_TK_BAD_INPUTS;
  const ProError check = statusOf(host::checkNewName(nullptr, newName, m->type, workingFolder()));
  if (check != PRO_TK_NO_ERROR) return check;
  host::Model copy = *m;
  copy.name = sys::caseUpper(std::u16string_view(newName));
  // The copy starts without a file history: version 0 is also what ProMdlOriginGet takes as having
  // no file.
  copy.version = 0;
  // Otherwise the copy would carry the old stem whose files belong to the renamed source model.
  copy.renamedFromStem.clear();
  // The copy of an instance is a model of its own, no longer a row of a table.
  if (copy.content.is_object()) copy.content.erase("genericName");
  host::ModelFileError error;
  if (!host::saveModelFile(copy, workingFolder(), &error)) {
    session().messageArea.push_back(sys::utf8ToUtf16("Cannot copy " + error.message));
    return PRO_TK_CANT_WRITE;
  }
  return PRO_TK_NO_ERROR;
}

ProError ProMdlnameBackup(ProMdl model, const ProPath folder) {
  HOST_CALL("ProMdlnameBackup");
  host::Model* m = modelOf(model);
  if (!m || !folder || !*folder) return PRO_TK_BAD_INPUTS;
  const std::string target = host::narrow(folder);
  // The folder has to exist already; it is not created here.
  if (!sys::isDirectory(target)) return PRO_TK_INVALID_DIR;
  // Files that a rename still owes to the old origin folder stay as they are once the
  // model's origin moves to another folder.
  if (!host::sameFolder(target, m->originFolder)) m->renamedFromStem.clear();
  host::ModelFileError error;
  // The session's own model is passed, not a duplicate as in ProMdlnameCopy, so what the save
  // records about the file lands in the open model.
  const bool saved = host::saveModelFile(*m, target, &error);
  if (!saved) {
    session().messageArea.push_back(sys::utf8ToUtf16("Cannot back up " + error.message));
    return PRO_TK_CANT_WRITE;
  }
  return PRO_TK_NO_ERROR;
}

// Removes every version on disk and then the model in session. The files go first: if one cannot
// be removed, the model stays in session and the call can be repeated, though files removed up to
// then are gone.
ProError ProMdlDelete(ProMdl model) {
  HOST_CALL("ProMdlDelete");
  host::Model* m = modelOf(model);
  if (!m) return PRO_TK_BAD_INPUTS;
  // A model without an origin folder has no files to look for and only leaves the session.
  if (!m->originFolder.empty()) {
    std::vector<std::string> files = versionFiles(m->originFolder, m->fileStem());
    // After a rename there may still be files under the earlier name, and they are deleted too.
    for (const std::string& f : versionFiles(m->originFolder, m->renamedFromStem)) files.push_back(f);
    for (const std::string& f : files)
      if (!sys::removeFile(f)) return PRO_TK_CANT_WRITE;
  }
  session().removeModel(m);
  return PRO_TK_NO_ERROR;
}

ProError ProMdlEraseNotDisplayed(void) {
  HOST_CALL("ProMdlEraseNotDisplayed");
  host::Session& s = session();
  // Serves as the result and as the mark for models already visited.
  std::set<const host::Model*> kept;
  std::vector<const host::Model*> work;
  for (const auto& w : s.windows)
    if (w.model) work.push_back(w.model);
  // The current model is a starting point even when no window shows it.
  if (s.currentModel) work.push_back(s.currentModel);
  // Whatever a kept model uses stays: components of assemblies, models of drawings.
  while (!work.empty()) {
    const host::Model* m = work.back();
    work.pop_back();
    // A model reached twice is expanded once, which also ends the walk if models refer to each
    // other in a circle.
    if (!kept.insert(m).second) continue;
    for (const auto& f : m->features)
      if (const auto ref = host::componentOf(*m, f.id))
        if (const host::Model* used = s.findModel(ref->model, ref->type)) work.push_back(used);
    // A drawing's models.
    const auto shown = m->content.find("models");
    if (shown == m->content.end() || !shown->is_array()) continue;
    for (const auto& entry : *shown) {
      const int type = host::typeOfWord(host::jsonString(entry, "type"));
      // Names that are not in session are passed over. With a window on a drawing of an assembly,
      // the drawing, the assembly and its components in session are all kept.
      if (const host::Model* used = s.findModel(sys::utf8ToUtf16(host::jsonString(entry, "name")), type))
        work.push_back(used);
    }
  }
  // The victims are listed first, because removing from s.models while looping over it would upset
  // the loop.
  std::vector<const host::Model*> erase;
  for (const auto& m : s.models)
    if (!kept.count(m.get())) erase.push_back(m.get());
  for (const host::Model* m : erase) s.removeModel(m);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
