// Other toolkit applications: the session's registry of their callable functions.
#include "internal/toolkit.h"
#include "toolkit/session/applications.h"

using host::session;

extern "C" {

// Looks the application up by its exact id. The handle is only an address to hand back to
// ProToolkitTaskExecute.
ProError ProToolkitDllHandleGet(const ProCharW* applicationId, ProToolkitDllHandle* handle) {
  HOST_CALL("ProToolkitDllHandleGet");
  if (!applicationId || !handle) return PRO_TK_BAD_INPUTS;
  auto it = session().toolkitApplications.find(applicationId);
  if (it == session().toolkitApplications.end()) return PRO_TK_E_NOT_FOUND;
  // The handle is the registry entry, which lives as long as the session.
  *handle = reinterpret_cast<ProToolkitDllHandle>(&*it);
  return PRO_TK_NO_ERROR;
}

// Two results come back: the return value tells whether the function could be called, and
// functionReturn holds what the function itself answered.
ProError ProToolkitTaskExecute(ProToolkitDllHandle handle, const char* function,
                               ProArgument* inputs, ProArgument** outputs,
                               ProError* functionReturn) {
  HOST_CALL("ProToolkitTaskExecute");
  if (!handle || !function || !outputs || !functionReturn) return PRO_TK_BAD_INPUTS;
  for (auto& application : session().toolkitApplications) {
    // The handle is compared with the addresses of the registry entries and never dereferenced, so
    // an unknown one ends in PRO_TK_BAD_INPUTS.
    if (reinterpret_cast<ProToolkitDllHandle>(&application) != handle) continue;
    auto fn = application.second.find(function);
    // A known application without this function gives PRO_TK_E_NOT_FOUND and leaves both outputs
    // untouched.
    if (fn == application.second.end()) return PRO_TK_E_NOT_FOUND;
    *outputs = nullptr;
    *functionReturn = reinterpret_cast<ProTkdllFunction>(fn->second)(inputs, outputs);
    return PRO_TK_NO_ERROR;
  }
  return PRO_TK_BAD_INPUTS;
}

}  // extern "C"
