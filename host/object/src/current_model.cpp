// The current model of the object toolkit's session.
#include "object/model.h"
#include "object/pfc.h"

#include "internal/toolkit.h"
#include "session/session.h"
#include "system/codepage.h"

// Each call makes a fresh wrapper, so pointers from two calls differ even when the model is the
// same. With no current model the answer is null, not an exception.
std::shared_ptr<pfcModel> pfcBaseSession::GetCurrentModel() const {
  HOST_OBJECT_CALL("pfcBaseSession::GetCurrentModel");
  host::Model* current = host::session().currentModel;
  if (!current) return nullptr;
  return std::make_shared<pfcModel>(host::handleOf(current));
}

pfcSession_ptr pfcGetProESession() {
  HOST_OBJECT_CALL("pfcGetProESession");
  return std::make_shared<pfcSession>();
}

