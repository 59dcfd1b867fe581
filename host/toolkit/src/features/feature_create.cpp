// Features created from element trees that the plug-in builds.
#include <algorithm>
#include <set>

#include "internal/created_features.h"
#include "internal/element_tree.h"
#include "internal/toolkit.h"
#include "toolkit/features/element_trees.h"
#include "toolkit/features/feature_edit.h"
#include "toolkit/features/solid_geometry.h"

using host::modelOf;

namespace {

// Builds a new feature from an element tree and puts it into the model's list. ProFeatureCreate
// reads type and name, lets collectParents turn the tree's references into parent ids, and has
// describeDatumPoint add the data of a datum point. The feature is put together outside the list
// and inserted after the last step that can fail, so an error leaves the feature list unchanged.
constexpr int kDatumPlaneType = 923;
constexpr int kDatumPointType = 931;

const HostElement* childOf(const HostElement& element, int id) {
  for (const auto& child : element.children)
    if (child->id == id) return child.get();
  return nullptr;
}

// The features that the references in the tree belong to; false for a reference to an
// item the model does not have.
bool collectParents(const HostElement& element, const host::Model& model, ProMdl handle,
                    std::set<int>* parents) {
  // Any reference that cannot be resolved makes the whole creation fail, so a feature is not
  // stored with a parent that does not exist.
  if (element.valueType == PRO_VALUE_TYPE_SELECTION) {
    const ProModelitem& item = element.reference;
    if (item.owner != handle) return false;
    // A coordinate system of the content list is no feature: it makes no parent.
    if (item.type == PRO_CSYS) return host::hasCoordinateSystem(model, item.id);
    // A datum plane's surface has the id of its feature plus one: surface 8 belongs to feature 7.
    // The type test below refuses a surface whose id minus one is some other kind of feature.
    const int featureId = item.type == PRO_SURFACE ? item.id - 1 : item.id;
    const auto f = std::find_if(model.features.begin(), model.features.end(),
                                [&](const host::Feature& x) { return x.id == featureId; });
    if ((item.type != PRO_FEATURE && item.type != PRO_SURFACE) || f == model.features.end() ||
        (item.type == PRO_SURFACE && f->type != kDatumPlaneType))
      return false;
    parents->insert(featureId);
  }
  for (const auto& child : element.children)
    if (!collectParents(*child, model, handle, parents)) return false;
  return true;
}

}  // namespace

extern "C" {

ProError ProFeatureCreate(ProSelection model, ProElement tree, ProFeatureCreateOptions* /*options*/,
                          int /*optionCount*/, ProFeature* feature, ProErrorlist* errors) {
  HOST_CALL("ProFeatureCreate");
  // Set to 1 in advance so that each early return reports an error; the last step before success
  // sets it to 0.
  if (errors) errors->error_number = 1;
  if (!host::isLiveTreeObject(model) || !host::isLiveTreeObject(tree) || !feature)
    return PRO_TK_BAD_INPUTS;
  host::Model* m = model->entry.itemOwner;
  // The selection may outlive its model, so the session is asked whether the model is still live
  // before its type is read.
  if (!host::session().isLive(m) || (m->type != host::kPart && m->type != host::kAssembly))
    return PRO_TK_BAD_INPUTS;
  const ProMdl handle = host::handleOf(m);
  const HostElement* type = childOf(*tree, PRO_E_FEATURE_TYPE);
  if (!type || type->valueType != PRO_VALUE_TYPE_INT) return PRO_TK_BAD_INPUTS;
  std::u16string name;
  if (const HostElement* named = childOf(*tree, PRO_E_STD_FEATURE_NAME)) {
    if (named->valueType != PRO_VALUE_TYPE_WSTRING || named->text.empty() ||
        named->text.size() > 31)
      return PRO_TK_BAD_INPUTS;
    name = named->text;
    for (const auto& f : m->features)
      if (f.name == name) return PRO_TK_E_FOUND;
  }
  // A set drops repeats and sorts: references to 7, 3 and 7 are stored as the parents [3, 7].
  std::set<int> parents;
  if (!collectParents(*tree, *m, handle, &parents)) return PRO_TK_BAD_INPUTS;
  // The new id is one above the highest in use, wherever that feature stands in the list; an empty
  // model starts at 1.
  int id = 0;
  for (const auto& f : m->features) id = std::max(id, f.id);
  host::Feature made;
  made.id = id + 1;
  made.type = type->integer;
  made.name = name;
  if (!parents.empty()) made.data["parents"] = std::vector<int>(parents.begin(), parents.end());
  // Needs `made.id` for the dimensions it adds, and may fill in a missing name from the first
  // point. It has to stay ahead of the insertion, as it can still refuse the tree.
  if (made.type == kDatumPointType)
    if (const ProError described = host::describeDatumPoint(*tree, *m, handle, made); described != PRO_TK_NO_ERROR)
      return described;
  // Appended unless "insertAfter" names an existing feature. With features 3, 5, 9 and
  // "insertAfter" 5, the new feature 10 gives 3, 5, 10, 9, and "insertAfter" becomes 10 so that
  // the next one follows it. An id that is not found is left as it is.
  auto at = m->features.end();
  if (m->content.contains("insertAfter") && m->content["insertAfter"].is_number_integer()) {
    const int after = m->content["insertAfter"].get<int>();
    const auto found = std::find_if(m->features.begin(), m->features.end(),
                                    [&](const host::Feature& f) { return f.id == after; });
    if (found != m->features.end()) {
      at = found + 1;
      m->content["insertAfter"] = made.id;
    }
  }
  // Kept for the layer call, because `made` is moved from in the next line.
  const int madeType = made.type;
  m->features.insert(at, std::move(made));
  host::placeOnDefaultLayer(*m, id + 1, madeType);
  m->modified = true;
  *feature = ProFeature{PRO_FEATURE, id + 1, handle};
  if (errors) errors->error_number = 0;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
