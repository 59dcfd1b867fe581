// The active server's workspace objects: check-in, check-out, removal, and files copied
// into a workspace. A call that meets conflicts answers a conflicts object (freed with
// ProServerconflictsFree) whose description tells what happened.
#pragma once

#include "toolkit/types.h"

extern "C" {

typedef struct ProServerConflictsRecord* ProServerconflicts;
typedef struct ProServerCheckinOptsRecord* ProServercheckinOptions;
typedef struct ProServerCheckoutOptsRecord* ProServercheckoutOptions;

ProError ProServercheckinoptsAlloc(ProServercheckinOptions* options);
// Where new objects of the check-in go on the server. PRO_TK_BAD_INPUTS for an empty one.
ProError ProServercheckinoptsDeflocationSet(ProServercheckinOptions options,
                                            const ProCharW* location);
ProError ProServercheckinoptsFree(ProServercheckinOptions options);
// Checks the model in to the active server: its file ("name.ext") becomes an object of the
// workspace (the default location of the options kept with it) and is no longer checked out.
// PRO_TK_BAD_CONTEXT without an active server and workspace. `conflicts` is null unless
// the call answers one.
ProError ProServerObjectsCheckin(ProMdl model, ProServercheckinOptions options,
                                 ProServerconflicts* conflicts);

ProError ProServercheckoutoptsAlloc(ProServercheckoutOptions* options);
// 0 checks out the model alone; any other value also the instances of its family table.
ProError ProServercheckoutoptsIncludeinstancesSet(ProServercheckoutOptions options, int include,
                                                  const ProCharW* filter);
ProError ProServercheckoutoptsFree(ProServercheckoutOptions options);
// Checks out (`checkout` true) the workspace object of the model, or of `objectName` when
// no model is given, and answers its versioned file name ("bolt.prt"), freed with
// ProWstringFree. PRO_TK_E_NOT_FOUND when the workspace holds no such object,
// PRO_TK_BAD_CONTEXT without an active server and workspace.
ProError ProServerObjectsCheckout(ProMdl model, const ProCharW* objectName, ProBoolean checkout,
                                  ProServercheckoutOptions options, ProCharW** versionedFile,
                                  ProServerconflicts* conflicts);
// Removes the named objects (a toolkit array of texts) from the active workspace, or every
// object when `objects` is null. Nothing is removed when one name is refused:
// PRO_TK_E_NOT_FOUND for a name the workspace does not hold, PRO_TK_BAD_INPUTS for a name
// with a path separator, each with conflicts that name it; PRO_TK_BAD_CONTEXT without an
// active server and workspace.
ProError ProServerObjectsRemove(ProCharW** objects, ProServerconflicts* conflicts);
// The description of the conflicts, freed with ProWstringFree. PRO_TK_GENERAL_ERROR when
// it cannot be read.
ProError ProServerconflictsDescriptionGet(ProServerconflicts conflicts, ProCharW** description);
ProError ProServerconflictsFree(ProServerconflicts conflicts);
// Copies a local file into the workspace addressed "wtws://ALIAS/WORKSPACE/": it becomes an
// object of its file name, the secondary content of `primary` when that is given.
// PRO_TK_BAD_INPUTS for an address of no server and workspace of the session,
// PRO_TK_E_NOT_FOUND for a source that is no readable file or a primary the workspace
// does not hold.
ProError ProFileCopyToWS(const ProCharW* source, const ProCharW* workspace,
                         const ProCharW* primary);

}  // extern "C"
