// A model's names, origin and lock, and the generic of an instance. The lock and a
// PDM origin live in the model's content: "locked" (boolean) and "origin" (text).
#include "internal/toolkit.h"
#include "session/model_files.h"
#include "toolkit/family/family.h"
#include "toolkit/session/session.h"

using host::modelOf;
using host::session;

extern "C" {

// Reads a model's name, extension, type, origin and lock, sets the lock, and climbs from a family
// instance to its generic. Each call turns the handle into a session model and refuses a bad
// handle or a missing output before anything is written. The lock setter changes the model's
// content, where the getter looks it up; the other calls leave the models as they are.
ProError ProMdlMdlnameGet(ProMdl model, ProMdlName name) {
  HOST_CALL("ProMdlMdlnameGet");
  host::Model* m = modelOf(model);
  if (!m || !name) return PRO_TK_BAD_INPUTS;
  host::copyWide(name, m->name, 81);
  return PRO_TK_NO_ERROR;
}

// The extension follows from the model's type, so it is available for a model that was never
// saved. A type without one is an error.
ProError ProMdlExtensionGet(ProMdl model, ProMdlExtension extension) {
  HOST_CALL("ProMdlExtensionGet");
  host::Model* m = modelOf(model);
  if (!m || !extension) return PRO_TK_BAD_INPUTS;
  const std::string ext = host::extensionOfType(m->type);
  if (ext.empty()) return PRO_TK_GENERAL_ERROR;
  host::copyWide(extension, sys::utf8ToUtf16(ext), 11);
  return PRO_TK_NO_ERROR;
}

ProError ProMdlFiletypeGet(ProMdl model, ProMdlType* fileType) {
  HOST_CALL("ProMdlFiletypeGet");
  host::Model* m = modelOf(model);
  if (!m || !fileType) return PRO_TK_BAD_INPUTS;
  *fileType = static_cast<ProMdlType>(m->type);
  return PRO_TK_NO_ERROR;
}

ProError ProMdlOriginGet(ProMdl model, ProPath origin) {
  HOST_CALL("ProMdlOriginGet");
  host::Model* m = modelOf(model);
  if (!m || !origin) return PRO_TK_BAD_INPUTS;
  const auto pdm = m->content.find("origin");
  // A text stored in the content takes precedence over the file path, and it is returned even for
  // a model without a file.
  if (pdm != m->content.end() && pdm->is_string()) {
    host::copyWide(origin, sys::utf8ToUtf16(pdm->get<std::string>()), 260);
    return PRO_TK_NO_ERROR;
  }
  // Version 0 means that no file stands behind the model. Otherwise the path is put together with
  // the version: folder /work, stem bracket.prt and version 3 give /work/bracket.prt.3.
  if (m->version == 0) return PRO_TK_E_NOT_FOUND;
  const std::string path =
      host::joinPath(m->originFolder, m->fileStem() + "." + std::to_string(m->version));
  host::copyWide(origin, sys::utf8ToUtf16(path), 260);
  return PRO_TK_NO_ERROR;
}

// A model that was never locked has no entry and counts as unlocked.
ProError ProMdlLockGet(ProMdl model, ProBoolean* locked) {
  HOST_CALL("ProMdlLockGet");
  host::Model* m = modelOf(model);
  if (!m || !locked) return PRO_TK_BAD_INPUTS;
  *locked = m->content.value("locked", false) ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProMdlLockSet(ProMdl model, ProBoolean lock) {
  HOST_CALL("ProMdlLockSet");
  host::Model* m = modelOf(model);
  if (!m) return PRO_TK_BAD_INPUTS;
  // Stored as a real boolean, whatever nonzero value came in; value() in ProMdlLockGet would throw
  // on a number.
  m->content["locked"] = lock != PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

// With `immediate` the answer is the direct generic, otherwise the top of the chain: for A under B
// under C it is B or C.
ProError ProFaminstanceGenericGet(ProMdl instance, ProBoolean immediate, ProMdl* generic) {
  HOST_CALL("ProFaminstanceGenericGet");
  host::Model* m = modelOf(instance);
  if (!m || !generic) return PRO_TK_BAD_INPUTS;
  host::Model* found = nullptr;
  // A chain of generics is short; the bound only guards a model file that names
  // itself as its own generic.
  for (int depth = 0; depth < 64; ++depth) {
    const auto name = m->content.find("genericName");
    // No generic named: the top is reached, or the model was no instance at all, which the test
    // after the loop tells apart.
    if (name == m->content.end() || !name->is_string()) break;
    host::Model* g = session().findModel(sys::utf8ToUtf16(name->get<std::string>()), m->type);
    // A generic that is named but not in session fails the whole call, even if a lower one was
    // already found.
    if (!g) return PRO_TK_E_NOT_FOUND;
    // The generic becomes the next model to look at, and the last one reached is the answer.
    found = m = g;
    if (immediate) break;
  }
  if (!found) return PRO_TK_E_NOT_FOUND;
  *generic = host::handleOf(found);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
