#include "engine/action_frame.h"
#include "engine/applicability.h"
#include "foundation/runlog.h"

namespace zam {

namespace {

// The applicability check; nonzero answers are the action's status.
int refusedByFilter(const ActionRow& row, ActionContext& c) {
  if (row.frame & kFrameNoFilter) return 0;
  if ((row.frame & kFrameFilterWithModel) && !c.model) return 0;
  const int answer = checkActionFilter(c.action, c.model);
  if (answer != 0) writeLogMessage(4, LOG_WARNING);
  return answer;
}

}  // namespace

int runActionRow(const ActionRow& row, ActionContext& c) {
  // Type 0 at level 0: later warnings and errors of the action carry this heading.
  if (row.heading.message >= 0) writeLogIndentedMessage(row.heading.message, LOG_INFO, 0);
  else writeLogIndented(row.heading.title, LOG_INFO, 0);
  // The runner writes the version message; the frame stays silent here.
  if (getAttributeValue(c.action, u"version") != row.version) return kActionVersionMismatch;
  const bool counts = !(row.frame & kFrameNotCounted);
  if (counts && (row.frame & kFrameCountFirst)) countExecutedAction();
  if (const int answer = refusedByFilter(row, c); answer != 0) return answer;
  if (counts && !(row.frame & kFrameCountFirst)) countExecutedAction();
  return row.handler(c);
}

}  // namespace zam
