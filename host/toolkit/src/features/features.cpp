// Features of a solid. A feature's "data" may hold "parents" (ids of the features it
// depends on); the model's content "insertAfter" is the insert position (a feature id).
#include <algorithm>
#include <set>

#include "internal/toolkit.h"
#include "session/identity.h"
#include "toolkit/features/features.h"

using host::featureOf;
using host::modelOf;
using host::solidOf;

namespace {

// Reads the ids afresh from the data and skips entries that are not integers. Missing or malformed
// "parents" gives an empty list, so such a feature depends on nothing.
std::vector<int> parentsOf(const host::Feature& f) {
  std::vector<int> parents;
  if (f.data.is_object() && f.data.contains("parents") && f.data["parents"].is_array())
    for (const auto& p : f.data["parents"])
      if (p.is_number_integer()) parents.push_back(p.get<int>());
  return parents;
}

}  // namespace

extern "C" {

ProError ProFeatureTypeGet(ProFeature* feature, int* type) {
  HOST_CALL("ProFeatureTypeGet");
  host::Feature* f = featureOf(feature);
  if (!f || !type) return PRO_TK_BAD_INPUTS;
  *type = f->type;
  return PRO_TK_NO_ERROR;
}

// The number is the feature's place, from 1, among those with status 0 in model order. With
// statuses 0, 1, 0 the third feature is number 2, and the second has no number and answers
// PRO_TK_E_NOT_FOUND.
ProError ProFeatureNumberGet(ProFeature* feature, int* number) {
  HOST_CALL("ProFeatureNumberGet");
  host::Feature* f = featureOf(feature);
  if (!f || !number) return PRO_TK_BAD_INPUTS;
  if (f->status != 0) return PRO_TK_E_NOT_FOUND;
  int n = 0;
  for (const auto& other : modelOf(feature->owner)->features) {
    if (other.status == 0) ++n;
    // Compares addresses, which works because `f` points into this same list. The break comes
    // after the count, so the feature itself is included.
    if (&other == f) break;
  }
  *number = n;
  return PRO_TK_NO_ERROR;
}

ProError ProFeatureStatusGet(ProFeature* feature, ProFeatStatus* status) {
  HOST_CALL("ProFeatureStatusGet");
  host::Feature* f = featureOf(feature);
  if (!f || !status) return PRO_TK_BAD_INPUTS;
  // The one place the model file's status becomes the toolkit's: 0 active, 1 suppressed,
  // 2 suppressed by a program of the model, 3 suppressed by the family table, 4 inactive,
  // 5 not regenerated.
  switch (f->status) {
    case 0: *status = PRO_FEAT_ACTIVE; break;
    case 2: *status = PRO_FEAT_PROG_SUPPRESSED; break;
    case 3: *status = PRO_FEAT_FAMTAB_SUPPRESSED; break;
    case 4: *status = PRO_FEAT_INACTIVE; break;
    case 5: *status = PRO_FEAT_UNREGENERATED; break;
    // Takes in status 1 and also any code the list above does not know, so an unknown status reads
    // as suppressed.
    default: *status = PRO_FEAT_SUPPRESSED; break;
  }
  return PRO_TK_NO_ERROR;
}

// Stores the feature's id as the insert position; ProInsertModeIsActive looks only at whether that
// key is present. Choosing the last feature therefore removes the key and so ends insert mode.
ProError ProFeatureInsertModeActivate(ProFeature* feature) {
  HOST_CALL("ProFeatureInsertModeActivate");
  host::Feature* f = featureOf(feature);
  if (!f) return PRO_TK_BAD_INPUTS;
  host::Model* m = modelOf(feature->owner);
  // After the last feature is no insert position at all.
  if (&m->features.back() == f) {
    m->content.erase("insertAfter");
  } else {
    m->content["insertAfter"] = f->id;
  }
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProInsertModeIsActive(ProSolid solid, ProBoolean* active) {
  HOST_CALL("ProInsertModeIsActive");
  host::Model* m = solidOf(solid);
  if (!m || !active) return PRO_TK_BAD_INPUTS;
  *active = m->content.contains("insertAfter") ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProInsertModeCancel(ProSolid solid, ProBoolean /*resume*/) {
  HOST_CALL("ProInsertModeCancel");
  host::Model* m = solidOf(solid);
  if (!m) return PRO_TK_BAD_INPUTS;
  // With no insert position set, the call is refused before the model is marked as modified.
  if (!m->content.contains("insertAfter")) return PRO_TK_BAD_CONTEXT;
  m->content.erase("insertAfter");
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

// First settles the full set of features to go, and only then changes the model, so an unknown id
// or a refused child leaves everything as it was. Say 2 depends on 1, and 3 on 2: deleting 1 with
// PRO_FEAT_DELETE_CLIP removes all three, while without it the answer is PRO_TK_SUPP_PARENTS.
ProError ProFeatureDelete(ProSolid solid, int* ids, int count, ProFeatureDeleteOptions* options,
                          int optionCount) {
  HOST_CALL("ProFeatureDelete");
  host::Model* m = solidOf(solid);
  if (!m || !ids || count <= 0) return PRO_TK_BAD_INPUTS;
  bool clip = false;
  for (int i = 0; options && i < optionCount; ++i) clip |= options[i] == PRO_FEAT_DELETE_CLIP;
  std::set<int> doomed;
  for (int i = 0; i < count; ++i) {
    if (!host::findFeature(*m, ids[i])) return PRO_TK_E_NOT_FOUND;
    // A set, so an id given twice is handled once.
    doomed.insert(ids[i]);
  }
  // Children: features that depend on a doomed one, at any depth.
  for (bool grew = true; grew;) {
    // Passes repeat until one adds nothing, because a child may stand before its parent in the
    // list and be missed the first time. The loop ends since each further pass must have added at
    // least one feature.
    grew = false;
    for (const auto& f : m->features) {
      if (doomed.count(f.id)) continue;
      for (int parent : parentsOf(f)) {
        if (!doomed.count(parent)) continue;
        if (!clip) return PRO_TK_SUPP_PARENTS;
        doomed.insert(f.id);
        grew = true;
        break;
      }
    }
  }
  // Runs for each doomed id, component or not, while the features are still in the model's list.
  for (int id : doomed) host::removeComponent(*m, id);
  // The features that remain keep their order, on which ProFeatureNumberGet depends. Feature
  // pointers taken before this line must not be used after it.
  m->features.erase(std::remove_if(m->features.begin(), m->features.end(),
                                   [&](const host::Feature& f) { return doomed.count(f.id) > 0; }),
                    m->features.end());
  // An insert position naming a deleted feature would keep insert mode active at a place that no
  // longer exists, so it goes too.
  if (m->content.contains("insertAfter") && m->content["insertAfter"].is_number_integer() &&
      doomed.count(m->content["insertAfter"].get<int>()))
    m->content.erase("insertAfter");
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProTreetoolRefresh(ProMdl model) {
  HOST_CALL("ProTreetoolRefresh");
  if (!modelOf(model)) return PRO_TK_BAD_INPUTS;
  // A refresh redraws nothing here; it is only counted in the session.
  ++host::session().modelTreeRefreshes;
  return PRO_TK_NO_ERROR;
}

ProError ProDetailtreeRefresh(ProMdl model, int /*windowId*/) {
  HOST_CALL("ProDetailtreeRefresh");
  host::Model* m = modelOf(model);
  if (!m) return PRO_TK_BAD_INPUTS;
  // Records the model's name, one entry for each call, so repeated refreshes of a model stay
  // visible in order.
  host::session().detailTreeRefreshes.push_back(m->name);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
