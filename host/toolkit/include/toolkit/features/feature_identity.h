// A feature's subtype as a language-independent identity, beside the shown text of
// ProFeatureSubtypeGet that follows the session's language.
#pragma once

#include "toolkit/types.h"

extern "C" {

// The identity ("HELICAL_SWEEP"); PRO_TK_E_NOT_FOUND, with an empty text, for a feature
// whose subtype has none.
ProError ProFeatureSubtypeIdentityGet(ProFeature* feature, ProName identity);

}  // extern "C"
