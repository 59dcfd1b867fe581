// Scaling the placement offsets of an assembly's components by a factor.
#include <string>

#include "actions/model/attribute_numbers.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// What the position visit reads: the factor every component's translation is scaled by.
struct PositionScaling {
  double factor = 1.0;
};

std::u16string componentName(ProFeature* component) {
  ProName name{};
  ProMdlType type{};
  if (ProAsmcompMdlMdlnameGet(component, &type, name) == PRO_TK_NO_ERROR) return name;
  return format("%d", component->id);
}

// Every component is scaled on its own: one that cannot be moved (it is held by other
// models' references, or its model is not in session) is named and the others still move.
ProError scalePositionVisit(ProFeature* feature, ProError, ProAppData data) {
  const auto& scaling = *static_cast<const PositionScaling*>(data);
  int type = 0;
  if (ProFeatureTypeGet(feature, &type) != PRO_TK_NO_ERROR || type != PRO_FEAT_COMPONENT) return PRO_TK_NO_ERROR;
  ProMatrix position{};
  if (ProAsmcompPositionGet(nullptr, feature, position) != PRO_TK_NO_ERROR) {
    writeLogLine(format("Can't read the position of the component %s", componentName(feature)), LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  writeLogIndented(format("old x: %f", position[3][0]), LOG_INFO, 1);
  writeLogIndented(format("old y: %f", position[3][1]), LOG_INFO, 1);
  writeLogIndented(format("old z: %f", position[3][2]), LOG_INFO, 1);
  for (int i = 0; i < 3; ++i) position[3][i] *= scaling.factor;
  if (ProAsmcompPositionSet(nullptr, feature, position) != PRO_TK_NO_ERROR) {
    writeLogLine(std::u16string(getMessageText(msg::kCantSetPositionExternalReferences)) + u": " + componentName(feature),
                 LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  writeLogIndented(format("new x: %f", position[3][0]), LOG_INFO, 1);
  writeLogIndented(format("new y: %f", position[3][1]), LOG_INFO, 1);
  writeLogIndented(format("new z: %f", position[3][2]), LOG_INFO, 1);
  markChanged(1);
  return PRO_TK_NO_ERROR;
}

}  // namespace

int rescaleASMPosition(ActionContext& c) {
  if (isInstance(c.model) == 1) {
    writeLogMessage(msg::kModelIsInstanceActionCanceled, LOG_WARNING);
    return kActionNotApplicable;
  }
  // A text that is no number would read as 0 and leave every component silently where
  // it is; the user is told which operand it was, and the action is done.
  const AttributeNumber<double> low = readAttributeDecimal(c.attribute(u"facmin"));
  if (low.reading != NumberReading::kNumber) {
    writeLogMessage(msg::kCantParseLeftOperand, LOG_ERROR);
    return kActionDone;
  }
  const AttributeNumber<double> high = readAttributeDecimal(c.attribute(u"facmax"));
  if (high.reading != NumberReading::kNumber) {
    writeLogMessage(msg::kCantParseRightOperand, LOG_ERROR);
    return kActionDone;
  }
  if (low.value == 0 || high.value == 0) return kActionDone;
  PositionScaling scaling{low.value / high.value};
  ProSolidFeatVisit(c.model, scalePositionVisit, nullptr, &scaling);
  return kActionDone;
}

}  // namespace zam
