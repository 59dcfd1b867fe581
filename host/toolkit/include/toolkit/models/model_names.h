// A model's name and files: rename, copy, backup, and erasing
// the models that no window shows.
#pragma once

#include "toolkit/types.h"

extern "C" {

// Renames the model in session. The components of the session's assemblies that refer
// to it follow, and its files take the new name when it is next saved.
// PRO_TK_E_FOUND when a model or a file of that name and type exists already,
// PRO_TK_BAD_INPUTS for a name the host does not accept (empty, over 31 characters,
// blanks, dots, separators).
ProError ProMdlnameRename(ProMdl model, const ProCharW* newName);
// Writes a copy of the model under the new name into the working directory as
// version 1; the copy is not brought into session. PRO_TK_E_FOUND when a model of the
// session or a file in the working directory has that name and type already.
ProError ProMdlnameCopy(ProMdl model, const ProCharW* newName);
// Saves the model into `folder` (the next version there); the model's origin becomes
// that folder. PRO_TK_INVALID_DIR when the folder does not exist, PRO_TK_CANT_WRITE
// when it cannot be written.
ProError ProMdlnameBackup(ProMdl model, const ProPath folder);
// Deletes the model: every version of its files in its origin folder (also those a
// rename still owes to its former name) is removed, then the model leaves the session.
// A model never saved or retrieved only leaves the session. PRO_TK_CANT_WRITE when a
// file cannot be removed: the model and the files not yet removed stay.
ProError ProMdlDelete(ProMdl model);
// ProMdlOriginGet (the file the model came from) is in toolkit/session/session.h.
// ProFileMdlnameParse is in toolkit/models/model_info.h.
// Erases from the session every model that no window shows, keeping the current model
// and every model that a kept assembly or drawing uses.
ProError ProMdlEraseNotDisplayed(void);

}  // extern "C"
