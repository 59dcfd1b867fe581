// Activating a server of the session.
#include "internal.h"
#include "toolkit/server_activation.h"

extern "C" {

ProError ProServerActivate(const ProCharW* alias) {
  HOST_INJECTED("ProServerActivate");
  if (!alias) return PRO_TK_BAD_INPUTS;
  // The session's servers are not registered yet: no alias names one.
  return PRO_TK_E_NOT_FOUND;
}

}  // extern "C"
