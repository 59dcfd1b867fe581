// Regenerating a solid.
#pragma once

#include "toolkit/types.h"

extern "C" {

// Notification number of a feature whose regeneration failed; its callback has the
// form ProFeatureRegenFailureAction.
#define PRO_FEATURE_REGEN_FAILURE 42
typedef ProError (*ProFeatureRegenFailureAction)(ProSolid solid, ProFeature* feature);

// Flag values may be combined; the host regenerates the same way for all of them.
#define PRO_REGEN_NO_FLAGS 0
#define PRO_REGEN_NO_RESOLVE_MODE 16
#define PRO_REGEN_FORCE_REGEN 256

// PRO_TK_GENERAL_ERROR when a feature fails (reported through notification 42 first),
// PRO_TK_UNATTACHED_FEATS when features are left unattached, PRO_TK_REGEN_AGAIN when the
// model asks to be regenerated again.
// A model whose content has "regenerationResults" (a list of statuses) answers them one
// call after the other, each without its effect, before it regenerates as above. Every
// call is recorded in the session with its flags.
// Regenerating an instance whose generic is in session verifies it
// (ProFaminstanceIsVerified): 0 and PRO_TK_UNATTACHED_FEATS as verified,
// PRO_TK_REGEN_AGAIN not at all, any other status as failed.
ProError ProSolidRegenerate(ProSolid solid, int flags);
// Regenerates a drawing's draft entities. PRO_TK_BAD_INPUTS for a model that is no
// drawing; "regenerationResults" script its answers as for solids.
ProError ProDwgDraftRegenerate(ProDrawing drawing);

}  // extern "C"
