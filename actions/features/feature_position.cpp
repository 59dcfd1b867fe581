/*
 * Sets the insert position of a solid behind a chosen feature, deletes chosen features, or cancels
 * insert mode. The first two walk the solid's features with a visit that receives the action
 * element as its data and puts each feature to matchesFeatureChoice. The insert visit acts on its
 * first match and stops. The delete visit only collects ids in a static state, and removeFeature
 * deletes them after the walk, so the feature list does not change while it is being visited. That
 * state is cleared before and after each run.
 */
#include "actions/features/feature_position.h"

#include <vector>

#include "engine/frame/attribute_text.h"
#include "foundation/settings/helpers.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// What removeFeatureVisit collects for its handler: the ids of the features to delete.
struct RemoveFeatureState {
  std::vector<int> ids;
};
RemoveFeatureState& removeFeatureState() {
  static RemoveFeatureState state;
  return state;
}

ProError featurePositionVisit(ProFeature* feature, ProError, ProAppData data) {
  auto* action = static_cast<XmlElement*>(data);
  ProName name{};
  ProModelitemNameGet(feature, name);
  if (!matchesFeatureChoice(action, feature, name)) return PRO_TK_NO_ERROR;
  writeLogIndented(format("after feature: %d %s", feature->id, name), LOG_INFO, 1);
  ProFeatureInsertModeActivate(feature);
  ProTreetoolRefresh(feature->owner);
  // Ends the visit and also serves as the sign of success: setInsertFeaturePosition takes any
  // other result to mean that no feature matched.
  return PRO_TK_ABORT;
}

ProError removeFeatureVisit(ProFeature* feature, ProError, ProAppData data) {
  auto* action = static_cast<XmlElement*>(data);
  ProName name{};
  // A feature without a name of its own goes by the host's default name, so a name pattern can
  // match it too.
  if (ProModelitemNameGet(feature, name) != PRO_TK_NO_ERROR || name[0] == 0)
    ProModelitemDefaultnameGet(feature, name);
  if (!matchesFeatureChoice(action, feature, name)) return PRO_TK_NO_ERROR;
  // With this option, a feature whose status shows it as neither suppressed nor suppressed by the
  // program is left alone.
  if (getAttributeValue(action, u"onlysupp") == u"true") {
    ProFeatStatus status{};
    if (ProFeatureStatusGet(feature, &status) == PRO_TK_NO_ERROR &&
        status != PRO_FEAT_SUPPRESSED && status != PRO_FEAT_PROG_SUPPRESSED)
      return PRO_TK_NO_ERROR;
  }
  writeLogIndented(format("delete feature: %d %s", feature->id, name), LOG_INFO, 1);
  removeFeatureState().ids.push_back(feature->id);
  return PRO_TK_NO_ERROR;
}

}  // namespace

// The value of `feat` picks the test: 1 the type, 2 the id, 3 the number in the feature order, 4 a
// name pattern. With `feat` 2 and `featid` 47 only the feature with id 47 matches, wherever it
// stands in the order. A toolkit query that fails counts as no match, and any other choice matches
// nothing.
bool matchesFeatureChoice(XmlElement* action, ProFeature* feature, std::u16string_view name) {
  const std::u16string& choice = getAttributeValue(action, u"feat");
  if (choice == u"1") {
    int type = 0;
    return ProFeatureTypeGet(feature, &type) == PRO_TK_NO_ERROR &&
           type == featureTypeFromIndex(getAttributeValue(action, u"feattype"));
  }
  if (choice == u"2") return feature->id == attributeNumber(getAttributeValue(action, u"featid"));
  if (choice == u"3") {
    int number = 0;
    return ProFeatureNumberGet(feature, &number) == PRO_TK_NO_ERROR &&
           number == attributeNumber(getAttributeValue(action, u"featnum"));
  }
  if (choice == u"4") return matchName(getAttributeValue(action, u"featname"), name) == 1;
  return false;
}

int setInsertFeaturePosition(ActionContext& c) {
  if (ProSolidFeatVisit(c.model, featurePositionVisit, nullptr, c.action) != PRO_TK_ABORT)
    writeLogLine(u"Declared feature can't be found", LOG_ERROR);
  markChanged(1);
  return kActionDone;
}

int removeFeature(ActionContext& c) {
  RemoveFeatureState& state = removeFeatureState();
  state.ids.clear();
  ProSolidFeatVisit(c.model, removeFeatureVisit, nullptr, c.action);
  if (state.ids.empty()) {
    writeLogLine(u"Declared feature can't be found", LOG_WARNING);
  } else {
    ProFeatureDeleteOptions option = PRO_FEAT_DELETE_CLIP;
    // The ids go in one call with a single option, and PRO_FEAT_DELETE_CLIP takes the children of
    // the features along.
    if (ProFeatureDelete(c.model, state.ids.data(), static_cast<int>(state.ids.size()), &option,
                         1) != PRO_TK_NO_ERROR)
      writeLogLine(u"Declared feature can't be deleted", LOG_ERROR);
    else
      writeLogIndented(u"Deleted", LOG_INFO, 1);
  }
  ProTreetoolRefresh(c.model);
  state.ids.clear();
  markChanged(1);
  return kActionDone;
}

int cancelFeaturePosition(ActionContext& c) {
  ProBoolean active = PRO_B_FALSE;
  if (ProInsertModeIsActive(c.model, &active) == PRO_TK_NO_ERROR && active) {
    writeLogIndented(u"Insert mode is active and get canceled", LOG_INFO, 1);
    // PRO_B_TRUE asks for the features suppressed by insert mode to be resumed.
    if (ProInsertModeCancel(c.model, PRO_B_TRUE) != PRO_TK_NO_ERROR) {
      writeLogLine(u"Failure while cancel insert mode", LOG_ERROR);
    } else {
      writeLogIndented(u"Insert mode is canceled", LOG_INFO, 1);
      ProTreetoolRefresh(c.model);
    }
  } else {
    writeLogIndented(u"Insert mode is not active", LOG_INFO, 1);
  }
  return kActionDone;
}

}  // namespace zam
