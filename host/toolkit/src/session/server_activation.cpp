// Activating a server of the session.
#include "internal/toolkit.h"
#include "toolkit/session/server_activation.h"

extern "C" {

ProError ProServerActivate(const ProCharW* alias) {
  HOST_CALL("ProServerActivate");
  if (!alias) return PRO_TK_BAD_INPUTS;
  host::Server* server = host::session().findServer(alias);
  if (!server) return PRO_TK_E_NOT_FOUND;
  host::session().activeServer = server->alias;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
