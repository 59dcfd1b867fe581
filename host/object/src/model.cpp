#include "object/model.h"

#include "internal/toolkit.h"
#include "session/identity.h"

void pfcModel::Rename(const std::u16string& newName, bool renameFilesToo) {
  HOST_OBJECT_CALL("pfcModel::Rename");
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
  HOST_OBJECT_CALL("wfcGetObjectFromHandle");
  if (!host::modelOf(handle)) return nullptr;
  return std::make_shared<pfcModel>(handle);
}
