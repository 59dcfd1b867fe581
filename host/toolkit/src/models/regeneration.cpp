// Regeneration over the features' "data": "regeneration": "fails" or "unattached",
// and the model content "regenerateAgain" (true). A clean regeneration of features
// with nothing to change leaves the model as it was.
#include <optional>

#include "internal/family_store.h"
#include "internal/toolkit.h"
#include "toolkit/models/regeneration.h"

using host::modelOf;

namespace {

// The next scripted answer of the model, taken off its list; nullopt when none is left.
std::optional<ProError> scriptedResult(host::Model& m) {
  auto it = m.content.find("regenerationResults");
  if (it == m.content.end() || !it->is_array() || it->empty()) return std::nullopt;
  const nlohmann::json first = it->front();
  it->erase(it->begin());
  if (it->empty()) m.content.erase(it);
  return static_cast<ProError>(first.is_number_integer() ? first.get<int>() : PRO_TK_GENERAL_ERROR);
}

// A regeneration of the features as they are scripted.
ProError regenerateSolid(host::Model& model, ProSolid solid) {
  host::Model* const m = &model;
  if (const auto scripted = scriptedResult(*m)) return *scripted;
  std::vector<ProFeature> failed;
  bool unattached = false;
  for (const auto& f : m->features) {
    if (!f.data.is_object() || f.status != 0) continue;
    const std::string outcome = f.data.value("regeneration", std::string());
    if (outcome == "fails") failed.push_back(ProFeature{PRO_FEATURE, f.id, solid});
    if (outcome == "unattached") unattached = true;
  }
  if (!failed.empty()) {
    const auto it = host::session().notifications.find(PRO_FEATURE_REGEN_FAILURE);
    if (it != host::session().notifications.end())
      for (auto& feature : failed)
        reinterpret_cast<ProFeatureRegenFailureAction>(it->second)(solid, &feature);
    return PRO_TK_GENERAL_ERROR;
  }
  if (unattached) return PRO_TK_UNATTACHED_FEATS;
  if (m->content.value("regenerateAgain", false)) return PRO_TK_REGEN_AGAIN;
  // A clean regeneration leaves nothing to regenerate.
  if (m->content.is_object()) m->content.erase("regenerationStatus");
  return PRO_TK_NO_ERROR;
}

// Regenerating an instance verifies it: its row in its generic's table (in session) keeps
// the outcome, which ProFaminstanceIsVerified answers. A model that asks to be regenerated
// again is not verified yet either way.
void markVerification(host::Model& instance, ProError status) {
  if (status == PRO_TK_REGEN_AGAIN) return;
  host::Model* generic = host::genericInSession(instance);
  nlohmann::json* table = generic ? host::familyTableOf(*generic) : nullptr;
  nlohmann::json* row = table ? host::tableEntry(*table, "instances", instance.name) : nullptr;
  if (!row) return;
  if (status == PRO_TK_NO_ERROR || status == PRO_TK_UNATTACHED_FEATS) (*row)["verified"] = true;
  else (*row)["verified"] = "failed";
}

}  // namespace

extern "C" {

ProError ProSolidRegenerate(ProSolid solid, int flags) {
  HOST_CALL("ProSolidRegenerate");
  host::Model* m = modelOf(solid);
  if (!m || (m->type != host::kPart && m->type != host::kAssembly)) return PRO_TK_BAD_INPUTS;
  host::session().regenerations.push_back({m->name, m->type, flags});
  const ProError status = regenerateSolid(*m, solid);
  markVerification(*m, status);
  return status;
}

ProError ProDwgDraftRegenerate(ProDrawing drawing) {
  HOST_CALL("ProDwgDraftRegenerate");
  host::Model* m = modelOf(drawing);
  if (!m || m->type != host::kDrawing) return PRO_TK_BAD_INPUTS;
  host::session().regenerations.push_back({m->name, m->type, 0});
  if (const auto scripted = scriptedResult(*m)) return *scripted;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
