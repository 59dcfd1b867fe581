// Feature names, suppression and order over the session's feature list. The data keys
// "readOnly", "incomplete", "embedded" and "nameCanChange" are the feature's properties.
#include <set>
#include <unordered_map>

#include "internal/content.h"
#include "internal/solid_notes.h"
#include "internal/state_store.h"
#include "internal/toolkit.h"
#include "toolkit/states/combined_state_annotations.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/detail_notes.h"
#include "toolkit/features/feature_edit.h"
#include "toolkit/states/layers.h"
#include "toolkit/features/solid_geometry.h"

using host::featureOf;
using host::modelOf;
using host::solidOf;

namespace {

// Reads feature properties and changes names, suppression and order directly in the model's
// feature list. The property getters share readFlag, while the editing calls check their whole
// input first and then change the list and mark the model as modified. ProModelitemInit goes the
// other way and turns a bare id and type into a handle after finding the item in the model.
// Features are identified by id throughout, since their place in the list can change.
constexpr int kDatumPlaneType = 923;



// `fallback` is the answer for a feature whose data lacks the key, so a missing property is not an
// error; an unknown feature or a null output is.
ProError readFlag(const ProModelitem* item, const char* key, bool fallback, ProBoolean* out) {
  const host::Feature* f = featureOf(item);
  if (!f || !out) return PRO_TK_BAD_INPUTS;
  *out = host::jsonBool(f->data, key, fallback) ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

}  // namespace

extern "C" {

ProError ProFeatureIsReadonly(ProFeature* feature, ProBoolean* readOnly) {
  HOST_CALL("ProFeatureIsReadonly");
  return readFlag(feature, "readOnly", false, readOnly);
}

ProError ProFeatureIsIncomplete(ProFeature* feature, ProBoolean* incomplete) {
  HOST_CALL("ProFeatureIsIncomplete");
  return readFlag(feature, "incomplete", false, incomplete);
}

ProError ProFeatureIsEmbedded(ProFeature* feature, ProBoolean* embedded) {
  HOST_CALL("ProFeatureIsEmbedded");
  return readFlag(feature, "embedded", false, embedded);
}

ProError ProModelitemNameCanChange(ProModelitem* item, ProBoolean* canChange) {
  HOST_CALL("ProModelitemNameCanChange");
  // The default is true, unlike the other flags: a feature can be renamed unless its data forbids
  // it. ProModelitemNameSet applies the same default.
  return readFlag(item, "nameCanChange", true, canChange);
}

ProError ProModelitemNameSet(ProModelitem* item, ProName name) {
  HOST_CALL("ProModelitemNameSet");
  // Simplified reps, notes and layers are not in the feature list, so they are handed to their own
  // rename functions before the feature lookup.
  if (item && item->type == PRO_SIMP_REP) return host::renameSimprep(item, host::wideView(name));
  if (item && item->type == PRO_NOTE && name) return host::renameSolidNote(item, host::wideView(name));
  if (item && item->type == PRO_LAYER) return host::renameLayer(item, host::wideView(name));
  host::Feature* f = featureOf(item);
  if (!f || !name) return PRO_TK_BAD_INPUTS;
  const std::u16string_view wanted = host::wideView(name);
  if (wanted.empty() || wanted.size() > 31) return PRO_TK_BAD_INPUTS;
  if (!host::jsonBool(f->data, "nameCanChange", true)) return PRO_TK_CANT_MODIFY;
  host::Model* m = modelOf(item->owner);
  // The feature itself is left out of the comparison, so setting the name it already has succeeds.
  for (const auto& other : m->features)
    if (&other != f && other.name == wanted) return PRO_TK_E_FOUND;
  f->name = std::u16string(wanted);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProFeatureWithoptionsSuppress(ProSolid solid, int* ids, int* options, int /*flags*/) {
  HOST_CALL("ProFeatureWithoptionsSuppress");
  host::Model* m = solidOf(solid);
  int count = 0, optionCount = 0;
  if (!m || ProArraySizeGet(ids, &count) != PRO_TK_NO_ERROR || count < 1 ||
      ProArraySizeGet(options, &optionCount) != PRO_TK_NO_ERROR)
    return PRO_TK_BAD_INPUTS;
  // All ids are checked before the first status changes, so one unknown id leaves every feature as
  // it was. Repeated ids merge in the set.
  std::set<int> doomed;
  for (int i = 0; i < count; ++i) {
    if (!host::findFeature(*m, ids[i])) return PRO_TK_E_NOT_FOUND;
    doomed.insert(ids[i]);
  }
  // Children go with their parents: one pass in list order suffices, since a feature
  // depends only on features before it.
  for (auto& f : m->features) {
    // A child found here joins the set at once, so its own children further down are caught in the
    // same pass. With 4 a child of 3 and 6 a child of 4, in that order, suppressing 3 reaches 4
    // and then 6.
    if (!doomed.count(f.id) && f.data.is_object() && f.data.contains("parents") &&
        f.data["parents"].is_array())
      for (const auto& p : f.data["parents"])
        if (p.is_number_integer() && doomed.count(p.get<int>())) doomed.insert(f.id);
    if (doomed.count(f.id)) f.status = 1;
  }
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProFeatureReorder(ProSolid solid, int* ids, int count, int position) {
  HOST_CALL("ProFeatureReorder");
  host::Model* m = solidOf(solid);
  if (!m || !ids || count < 1) return PRO_TK_BAD_INPUTS;
  const int size = static_cast<int>(m->features.size());
  // `position` counts from 1 and is the place of the first moved feature in the finished list.
  // With 5 features and 2 to move it may be 1 to 4. A count above the list's size leaves no valid
  // position and is refused here too.
  if (position < 1 || position > size - count + 1) return PRO_TK_BAD_INPUTS;
  std::unordered_map<int, int> slot;  // id -> its index in `ids`
  // A repeated id is refused, since one feature cannot fill two places.
  for (int i = 0; i < count; ++i)
    if (!slot.emplace(ids[i], i).second) return PRO_TK_BAD_INPUTS;
  // Counts the features that are asked for; fewer than `count` means that some id is not in the
  // model. This has to be settled before the loop below starts to move features out of the list.
  int found = 0;
  for (const auto& f : m->features) found += static_cast<int>(slot.count(f.id));
  if (found != count) return PRO_TK_E_NOT_FOUND;
  std::vector<host::Feature> rest;
  // Sized in advance because features are met in list order but stored at their index in `ids`,
  // which sets their new order.
  std::vector<host::Feature> moved(static_cast<size_t>(count));
  rest.reserve(m->features.size());
  for (auto& f : m->features) {
    if (const auto it = slot.find(f.id); it != slot.end())
      moved[static_cast<size_t>(it->second)] = std::move(f);
    else
      rest.push_back(std::move(f));
  }
  // For features 1 to 5, ids 5, 2 and position 2, the rest is 1, 3, 4 and the result 1, 5, 2, 3,
  // 4.
  rest.insert(rest.begin() + (position - 1), std::make_move_iterator(moved.begin()),
              std::make_move_iterator(moved.end()));
  // Replaces the whole vector, so pointers to features taken before this call are no longer valid.
  m->features = std::move(rest);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProModelitemInit(ProMdl model, int id, int type, ProModelitem* item) {
  HOST_CALL("ProModelitemInit");
  host::Model* m = solidOf(model);
  // Every solid has the fixed combined state (toolkit/states/combined_state_annotations.h).
  if (m && item && type == PRO_FIXED_COMBSTATE && id == PRO_FIXED_COMBSTATE_ID) {
    *item = ProModelitem{type, id, model};
    return PRO_TK_NO_ERROR;
  }
  if (!m || !item || (type != PRO_FEATURE && type != PRO_SURFACE && type != PRO_CSYS))
    return PRO_TK_BAD_INPUTS;
  // Coordinate systems come from the content list and not from the features, so they are looked up
  // there and the search ends here either way.
  if (type == PRO_CSYS) {
    const std::vector<ProModelitem> items = host::contentItems(model, *m, "coordinateSystems", PRO_CSYS);
    for (const auto& found : items)
      if (found.id == id) {
        *item = found;
        return PRO_TK_NO_ERROR;
      }
    return PRO_TK_E_NOT_FOUND;
  }
  // Surfaces of the solid's geometry first; a datum plane's surface has no entry there.
  if (type == PRO_SURFACE && host::entryById(host::contentList(*m, "surfaces"), id)) {
    *item = ProModelitem{type, id, model};
    return PRO_TK_NO_ERROR;
  }
  // Reached by a surface that is not in the geometry list. Its feature is then the one numbered
  // one lower, so surface 8 is looked up as feature 7.
  const int featureId = type == PRO_SURFACE ? id - 1 : id;
  for (const auto& f : m->features) {
    if (f.id != featureId) continue;
    // The id belongs to a feature that is not a datum plane and so has no surface of this kind;
    // without the test any feature id plus one would pass as a surface.
    if (type == PRO_SURFACE && f.type != kDatumPlaneType) return PRO_TK_E_NOT_FOUND;
    *item = ProModelitem{type, id, model};
    return PRO_TK_NO_ERROR;
  }
  return PRO_TK_E_NOT_FOUND;
}

}  // extern "C"
