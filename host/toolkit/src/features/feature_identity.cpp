// The subtype identity of a feature: its data's "subtypeId".
#include "internal/toolkit.h"
#include "toolkit/features/feature_identity.h"

extern "C" {

ProError ProFeatureSubtypeIdentityGet(ProFeature* feature, ProName identity) {
  HOST_CALL("ProFeatureSubtypeIdentityGet");
  const host::Feature* f = host::featureOf(feature);
  if (!f || !identity) return PRO_TK_BAD_INPUTS;
  const std::string text = f->data.is_object() ? host::jsonString(f->data, "subtypeId") : std::string();
  host::copyWide(identity, sys::utf8ToUtf16(text), 32);
  return text.empty() ? PRO_TK_E_NOT_FOUND : PRO_TK_NO_ERROR;
}

}  // extern "C"
