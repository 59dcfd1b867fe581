// The session's active PDM server: alias, workspace, and where its objects live.
#pragma once

#include "toolkit/types.h"

extern "C" {

// The alias of the active server. PRO_TK_E_NOT_FOUND when no server is active.
ProError ProServerActiveGet(ProName alias);
// The active workspace of the server of that alias. PRO_TK_E_NOT_FOUND when it has none.
ProError ProServerWorkspaceGet(const ProCharW* alias, ProName workspace);
// The aliased URL ("wtpub://ALIAS/Workspaces/WS/file.prt") of a file of the active
// server's workspace, freed with ProWstringFree. PRO_TK_E_NOT_FOUND when the active server
// holds no object of that file name (ignoring case).
ProError ProServerModelNameToAliasedURL(const ProCharW* fileName, ProCharW** aliasedUrl);
// The server's own URL of an object named by its aliased URL, freed with ProWstringFree:
// the server's location followed by "/objects?name=FILE&oid=OID&v=1", with ":" in the
// object id written "%3a". PRO_TK_E_NOT_FOUND for an unknown alias or object.
ProError ProServerAliasedURLToURL(const ProCharW* aliasedUrl, ProCharW** url);

}  // extern "C"
