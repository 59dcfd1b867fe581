// Materials of a part beyond the current one (toolkit/parameters/parameters.h): material files read
// into a part, the part's list, the current material set and materials deleted; and the
// listing of a folder's files that finds material files.
#pragma once

#include "toolkit/parameters/parameters.h"

extern "C" {

// The name of the material every part holds for the host's own use; never deleted.
#define PRO_RESERVED_MATERIAL u"PTC_SYSTEM_MTRL_PROPS"

// Reads the material file `name` ("name.mtl", else "name.mat", the name and the extension
// matched ignoring case) from the folder the option "pro_material_dir" names (the working
// directory when it has no value) into the part; a material of that name the part holds
// already is replaced. The file is the host's own form (docs/model-files.md).
// PRO_TK_E_NOT_FOUND when there is no such file, PRO_TK_GENERAL_ERROR when it cannot be
// read or is not of that form, PRO_TK_BAD_INPUTS for a model that is no part or a name of
// more than 31 characters.
ProError ProMaterialfileRead(ProSolid part, const ProCharW* name);
// Makes a material the part holds current. PRO_TK_E_NOT_FOUND when it holds none of that
// name (ignoring case).
ProError ProMaterialCurrentSet(ProMaterial* material);
// Removes a material from its part; the part has no current material afterwards when it
// was the current one. PRO_TK_E_NOT_FOUND when the part holds none of that name,
// PRO_TK_CANT_MODIFY for the reserved material.
ProError ProMaterialDelete(ProMaterial* material);
// The names of the part's materials in order, as a toolkit array of ProName freed with
// ProArrayFree. PRO_TK_BAD_INPUTS for a model that is no part.
ProError ProPartMaterialsGet(ProSolid part, ProName** names);

typedef enum {
  PRO_FILE_LIST_ALL = 1,  // every file, each version of a model file on its own
} ProFileListOpt;

// The files of `folder` whose names match one of the comma-separated patterns of
// `filter` ("*" any text, "?" one character, ignoring case; an empty filter takes every
// file) as full paths in name order, and its sub-folders, both as toolkit arrays freed
// with ProArrayFree (`folders` may be null). PRO_TK_GENERAL_ERROR for a folder that
// cannot be read.
ProError ProFilesList(const ProCharW* folder, const ProCharW* filter, ProPath** files,
                      ProPath** folders, ProFileListOpt option);

}  // extern "C"
