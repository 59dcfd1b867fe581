// Registration of object-toolkit listeners with the session, and retrieval by descriptor.
#include "object/listener.h"

#include "internal/toolkit.h"
#include "toolkit/session/session.h"

namespace {

// Turns one session event into the matching listener call. The listener gets a new model wrapper,
// except after a retrieve-all, where it gets a descriptor with name and type.
void deliver(const pfcModelActionListener_ptr& listener, host::ModelEvent event, host::Model* m) {
  auto model = std::make_shared<pfcModel>(host::handleOf(m));
  switch (event) {
    case host::ModelEvent::kAfterRetrieve: listener->OnAfterModelRetrieve(model); break;
    case host::ModelEvent::kAfterRetrieveAll:
      listener->OnAfterModelRetrieveAll(std::make_shared<pfcModelDescriptor>(m->name, m->type));
      break;
    case host::ModelEvent::kBeforeDisplay: listener->OnBeforeModelDisplay(model); break;
  }
}

}  // namespace

// The raw pointer is the key for finding an entry again, while the stored callback holds a shared
// pointer. The listener thus stays alive while registered, and its address cannot be reused by
// another object in that time.
void pfcActionSource::AddActionListener(const pfcActionListener_ptr& listener) {
  HOST_OBJECT_CALL("pfcActionSource::AddActionListener");
  if (!listener) throw xthrowable("AddActionListener: no listener");
  auto& listeners = host::session().modelListeners;
  // A second registration of the same listener is ignored, so it does not hear an event twice.
  for (const auto& entry : listeners)
    if (entry.first == listener.get()) return;
  auto modelListener = std::dynamic_pointer_cast<pfcModelActionListener>(listener);
  if (!modelListener) return;  // the host raises model events only
  listeners.emplace_back(listener.get(), [modelListener](host::ModelEvent event, host::Model* m) {
    deliver(modelListener, event, m);
  });
}

// Erasing the entry also drops the shared ownership held by its callback, which may destroy the
// listener once the caller lets go. Removing one that was not registered changes nothing.
void pfcActionSource::RemoveActionListener(const pfcActionListener_ptr& listener) {
  HOST_OBJECT_CALL("pfcActionSource::RemoveActionListener");
  auto& listeners = host::session().modelListeners;
  std::erase_if(listeners, [&](const auto& entry) { return entry.first == listener.get(); });
}

std::shared_ptr<pfcModel> pfcBaseSession::RetrieveModel(const pfcModelDescriptor_ptr& descriptor) {
  HOST_OBJECT_CALL("pfcBaseSession::RetrieveModel");
  if (!descriptor) throw xthrowable("RetrieveModel: no descriptor");
  ProMdl handle = nullptr;
  const std::u16string name = descriptor->GetFullName();
  // The various error codes end in one exception, so a caller cannot tell a missing model from
  // another failure.
  if (ProMdlRetrieve(name.c_str(), static_cast<ProMdlType>(descriptor->GetType()), &handle) !=
      PRO_TK_NO_ERROR)
    throw xthrowable("RetrieveModel: the model cannot be retrieved");
  return std::make_shared<pfcModel>(handle);
}

// The session object is new on each call, but the calls made through it work on the one host
// session.
pfcSession_ptr pfcGetCurrentSession() {
  HOST_OBJECT_CALL("pfcGetCurrentSession");
  return std::make_shared<pfcSession>();
}

// Answers the name as the session holds it, without extension and without changing letter case.
std::u16string pfcModel::GetFullName() const {
  HOST_OBJECT_CALL("pfcModel::GetFullName");
  host::Model* m = host::modelOf(handle_);
  if (!m) throw xthrowable("pfcModel::GetFullName: the model is no longer in session");
  return m->name;
}

std::u16string pfcModel::GetFileName() const {
  HOST_OBJECT_CALL("pfcModel::GetFileName");
  host::Model* m = host::modelOf(handle_);
  if (!m) throw xthrowable("pfcModel::GetFileName: the model is no longer in session");
  // The name is lowered and the extension appended: a model "BRACKET" whose type has the extension
  // "prt" answers "bracket.prt".
  return sys::caseLower(m->name) + u"." + sys::utf8ToUtf16(host::extensionOfType(m->type));
}
