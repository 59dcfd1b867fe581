// Functions of other toolkit applications of the session, called by name.
#pragma once

#include "toolkit/session/arguments.h"

extern "C" {

typedef struct HostToolkitApplication* ProToolkitDllHandle;

// The handle of the application registered under `applicationId`.
// PRO_TK_E_NOT_FOUND when no application of that id runs in the session.
ProError ProToolkitDllHandleGet(const ProCharW* applicationId, ProToolkitDllHandle* handle);
// Calls the application's function `function` with `inputs` (a toolkit array of
// arguments). `outputs` receives the toolkit array the function answered (or null),
// freed by the caller with ProArgumentProarrayFree; `functionReturn` its status.
// PRO_TK_E_NOT_FOUND when the application has no function of that name.
ProError ProToolkitTaskExecute(ProToolkitDllHandle handle, const char* function,
                               ProArgument* inputs, ProArgument** outputs,
                               ProError* functionReturn);

}  // extern "C"
