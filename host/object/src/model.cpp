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

pfcParameters_ptr pfcModel::ListParams() const {
  HOST_OBJECT_CALL("pfcModel::ListParams");
  host::Model* m = host::modelOf(handle_);
  if (!m) throw xthrowable("pfcModel::ListParams: the model is no longer in session");
  auto list = std::make_shared<std::vector<pfcParameter_ptr>>();
  const auto it = m->content.find("parameters");
  if (it != m->content.end() && it->is_array())
    for (size_t i = 0; i < it->size(); ++i)
      if ((*it)[i].is_object())
        list->push_back(
            std::make_shared<pfcParameter>(sys::utf8ToUtf16(host::jsonString((*it)[i], "name")), handle_, -1, i));
  return list;
}
