#include "shell/model_table/pdm_server.h"

#include "toolkit/types.h"

// The server calls of the host's toolkit. A host built without PDM servers does not
// have them; they are bound weakly, so that such a host means "no server".
extern "C" {
ProError ProServerActiveGet(ProName alias) __attribute__((weak));
ProError ProServerWorkspaceGet(const ProCharW* alias, ProName workspace) __attribute__((weak));
}

namespace zam {

bool hasActiveServerWorkspace() {
  if (!ProServerActiveGet || !ProServerWorkspaceGet) return false;
  ProName alias{};
  ProName workspace{};
  return ProServerActiveGet(alias) == PRO_TK_NO_ERROR &&
         ProServerWorkspaceGet(alias, workspace) == PRO_TK_NO_ERROR;
}

}  // namespace zam
