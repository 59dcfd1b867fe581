#include "engine/frame/action_frame.h"

#include "engine/frame/applicability.h"
#include "foundation/messages/runlog.h"

namespace zam {

namespace {

bool asksForFilter(const XmlElement* action) {
  for (std::u16string_view typeSwitch : {u"forPRT", u"forASM", u"forDRW"})
    if (getAttributeValue(action, typeSwitch) == u"false") return true;
  return getAttributeValue(action, u"forEF") == u"true";
}

// The applicability check: the filter's answer, 0 when the action applies.
int filterAnswer(const ActionRow& row, ActionContext& c) {
  if (row.frame & kFrameNoFilter) return 0;
  if ((row.frame & kFrameFilterWithModel) && !c.model) return 0;
  if ((row.frame & kFrameFilterOnRequest) && !asksForFilter(c.action)) return 0;
  const int answer = checkActionFilter(c.action, c.model);
  if (answer != 0) writeLogMessage(msg::kActionCanceledFilterFalse, LOG_WARNING);
  return answer;
}

int refuseInstance(const ActionRow& row) {
  writeLogMessage(msg::kModelIsInstanceActionCanceled, LOG_WARNING);
  return (row.frame & kFrameInstanceRefusalIsDone) ? kActionDone : kActionNotApplicable;
}

}  // namespace

int runActionRow(const ActionRow& row, ActionContext& c) {
  // Type 0 at level 0: later warnings and errors of the action carry this heading.
  if (row.heading.compose) writeLogIndented(row.heading.compose(c), LOG_INFO, 0);
  else if (row.heading.message) writeLogIndentedMessage(*row.heading.message, LOG_INFO, 0);
  else writeLogIndented(row.heading.title, LOG_INFO, 0);
  // The runner writes the version message; the frame stays silent here.
  if (getAttributeValue(c.action, u"version") != row.version) return kActionVersionMismatch;
  if ((row.frame & kFrameNeedsModel) && (c.modelName.empty() || c.modelType.empty())) {
    writeLogMessage(msg::kModelNotFound, LOG_ERROR);
    return kActionModelMissing;
  }
  if ((row.frame & kFrameRefusesInstanceFirst) && isInstance(c.model) == kConditionTrue)
    return refuseInstance(row);
  const bool counts = !(row.frame & kFrameNotCounted);
  if (counts && (row.frame & kFrameCountFirst)) countExecutedAction();
  if (const int answer = filterAnswer(row, c); answer != 0)
    return (row.frame & kFrameRefusalIsDone) ? kActionDone : answer;
  // Without a model (a list's head or foot) there is no instance to refuse.
  if ((row.frame & kFrameRefusesInstance) && c.model && isInstance(c.model) == kConditionTrue)
    return refuseInstance(row);
  if (counts && !(row.frame & kFrameCountFirst)) countExecutedAction();
  if ((row.frame & kFrameDrawingOnly) && !isDrawing(c.model)) return kActionDone;
  return row.handler(c);
}

}  // namespace zam
