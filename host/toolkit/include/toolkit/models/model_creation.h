// Models made in session from something else: a drawing from a template drawing, a part
// or assembly from an exchange file.
#pragma once

#include "toolkit/types.h"

extern "C" {

// Makes the drawing `newName` for `solid` (a part or assembly) from the template drawing
// `templateName` ("a3_tmpl" or "a3_tmpl.drw"): the template in session, else its newest
// file in the working directory. The new drawing has the template's sheets with their
// formats and shows `solid` as its one and current model; it is in session only, never
// saved. `options` are taken and ignored. PRO_TK_BAD_INPUTS for a missing argument, an
// invalid name or a solid that is no part or assembly; PRO_TK_E_FOUND when the name is
// taken (in session or as a drawing file of the working directory); PRO_TK_E_NOT_FOUND
// when there is no such template; PRO_TK_INVALID_FILE when its file cannot be read.
ProError ProDrawingFromTmpltCreate(const ProCharW* newName, const ProCharW* templateName,
                                   ProMdl solid, int options, ProDrawing* drawing);

typedef enum {
  PRO_INTF_IMPORT_IGES = 1,
  PRO_INTF_IMPORT_NEUTRAL = 4,
  PRO_INTF_IMPORT_STEP = 6,
} ProIntfImportType;

// Reads an exchange file (a relative path from the working directory) into a new part or
// assembly named `newName`, in session only. The host keeps no geometry: the model's
// outline is the box of every point the file holds (STEP cartesian points, IGES line
// entities, the neutral file's outline), so the host's own exports come back as the
// box they were written from. PRO_TK_BAD_INPUTS for a missing argument, an invalid
// name, a type other than these three or a model type other than part and assembly;
// PRO_TK_E_FOUND when the name is taken; PRO_TK_CANT_OPEN when the file cannot be read;
// PRO_TK_INVALID_FILE when it is not a file of that format or holds no box.
ProError ProIntfimportModelWithOptionsMdlnameCreate(const ProCharW* path,
                                                    ProIntfImportType type,
                                                    ProMdlType modelType,
                                                    const ProCharW* newName, ProMdl* model);

}  // extern "C"
