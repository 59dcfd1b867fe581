#include "object/model.h"

#include "../../toolkit/src/internal.h"
#include "session/identity.h"

void pfcModel::Rename(const std::u16string& newName, bool renameFilesToo) {
  if (auto injected = host::takeInjectedFailure("pfcModel::Rename"))
    throw xthrowable("pfcModel::Rename failed (" + std::to_string(*injected) + ")");
  host::Model* m = host::modelOf(handle_);
  if (!m) throw xthrowable("pfcModel::Rename: the model is no longer in session");
  switch (host::renameModel(*m, newName, renameFilesToo)) {
    case host::NameCheck::kAccepted: return;
    case host::NameCheck::kInvalid:
      throw xthrowable("pfcModel::Rename: the name is not accepted");
    case host::NameCheck::kTaken:
      throw xthrowable("pfcModel::Rename: a model of that name exists");
  }
}

pfcModel_ptr wfcGetObjectFromHandle(ProMdl handle) {
  if (!host::modelOf(handle)) return nullptr;
  return std::make_shared<pfcModel>(handle);
}
