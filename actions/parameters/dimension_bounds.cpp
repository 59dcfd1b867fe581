/*
 * Sets the bound given by the action's attribute on the model's dimensions, in two visits that
 * share one callback. The number reaches the callback by pointer, as the visit's application data.
 * A dimension that refuses it does not stop the others, while a failed visit ends the action at
 * once.
 */
#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

ProError boundAction(ProDimension* dimension, ProError, ProAppData data) {
  const int bound = *static_cast<const int*>(data);
  if (ProDimensionBoundSet(dimension, bound) != PRO_TK_NO_ERROR) {
    ProName name{};
    if (ProModelitemNameGet(dimension, name) == PRO_TK_NO_ERROR)
      writeLogLine(format("Can't set for dimension: %s", name), LOG_WARNING);
  }
  // An error returned here would end the visit, leaving later dimensions without the bound.
  return PRO_TK_NO_ERROR;
}

}  // namespace

int setAllDimensionBounds(ActionContext& c) {
  int bound = attributeNumber(c.attribute(u"bound"));
  // Reference dimensions first, then the ordinary ones; a model without dimensions of
  // a kind is no failure.
  for (ProBoolean reference : {PRO_B_TRUE, PRO_B_FALSE}) {
    const ProError status = ProSolidDimensionVisit(c.model, reference, boundAction, nullptr, &bound);
    if (status != PRO_TK_NO_ERROR && status != PRO_TK_E_NOT_FOUND) {
      writeLogLine(u"Failure while rework dimensions", LOG_ERROR);
      return kActionDone;
    }
  }
  markChanged(1);
  writeLogIndented(u"finished without failures", LOG_INFO, 1);
  return kActionDone;
}

}  // namespace zam
