// What a model says about itself: extension, names, origin file, default names of new
// models, regeneration status, and the footer flag of its features.
#pragma once

#include "toolkit/types.h"

extern "C" {

typedef ProCharW ProMdlName[81];       // 80 characters and the terminator
typedef ProCharW ProMdlExtension[11];  // "prt", "asm", "drw", ...

typedef enum ProSolidRegenerationStatuses {
  PRO_SOLID_REGENERATED = 0,
  PRO_SOLID_NEEDS_REGENERATION = 1,
  PRO_SOLID_FAILED_REGENERATION = 2,
  PRO_SOLID_CONNECT_FAILED = 3,
} ProSolidRegenerationStatus;

// ProMdlExtensionGet and ProMdlMdlnameGet are in toolkit/session/session.h.
// The common name, a copy freed with ProWstringFree. `modifiable` may be null.
// PRO_TK_E_NOT_FOUND when the model has none.
ProError ProMdlCommonnameGet(ProMdl model, ProCharW** name, ProBoolean* modifiable);
// ProMdlOriginGet is in toolkit/session/session.h.
// Splits "folder/name.ext.N" into the folder (with its trailing separator), the name, the
// extension and the version (-1 when the path carries none). Outputs may be null.
ProError ProFileMdlnameParse(const ProCharW* path, ProPath folder, ProMdlName name,
                             ProMdlExtension extension, int* version);
// The name the host would give a new model of this type: "PRT0001", "ASM0001", "DRW0001",
// the first number no model of the session has.
ProError ProMdlObjectdefaultnameGet(ProMdlType type, ProName name);
// PRO_TK_BAD_INPUTS for a model that is no part, assembly or manufacturing model.
ProError ProSolidRegenerationstatusGet(ProSolid solid, ProSolidRegenerationStatus* status);
// The subtype code of a part, assembly or manufacturing model (content "subtype"; 0, no
// subtype, when absent). PRO_TK_BAD_INPUTS for any other model.
typedef int ProMdlsubtype;
ProError ProMdlSubtypeGet(ProMdl model, ProMdlsubtype* subtype);
// Whether the feature lies in the footer of the model tree.
ProError ProFeatureIsInFooter(ProFeature* feature, ProBoolean* inFooter);

}  // extern "C"
