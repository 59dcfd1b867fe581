// What a model says about itself beside toolkit/session.h and toolkit/model_names.h:
// common name, default names of new models, regeneration status, and the footer flag of
// its features.
#pragma once

#include "toolkit/types.h"

extern "C" {

typedef enum ProSolidRegenerationStatuses {
  PRO_SOLID_REGENERATED = 0,
  PRO_SOLID_NEEDS_REGENERATION = 1,
  PRO_SOLID_FAILED_REGENERATION = 2,
  PRO_SOLID_CONNECT_FAILED = 3,
} ProSolidRegenerationStatus;

// The common name, a copy freed with ProWstringFree. `modifiable` may be null.
// PRO_TK_E_NOT_FOUND when the model has none.
ProError ProMdlCommonnameGet(ProMdl model, ProCharW** name, ProBoolean* modifiable);
// The name the host would give a new model of this type: "PRT0001", "ASM0001", "DRW0001",
// the first number no model of the session has.
ProError ProMdlObjectdefaultnameGet(ProMdlType type, ProName name);
// PRO_TK_BAD_INPUTS for a model that is no part, assembly or manufacturing model.
ProError ProSolidRegenerationstatusGet(ProSolid solid, ProSolidRegenerationStatus* status);
// Whether the feature lies in the footer of the model tree.
ProError ProFeatureIsInFooter(ProFeature* feature, ProBoolean* inFooter);

}  // extern "C"
