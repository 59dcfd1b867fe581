#include "engine/action_frame.h"

#include "engine/applicability.h"
#include "foundation/runlog.h"

namespace zam {

std::optional<int> enterActionFrame(XmlElement* action, ProMdl model, ActionHeading heading,
                                    std::u16string_view version) {
  if (heading.messageNumber >= 0) writeLogIndentedMessage(heading.messageNumber, LOG_INFO, 0);
  else writeLogIndented(heading.title, LOG_INFO, 0);
  if (getAttributeValue(action, u"version") != version) return kActionVersionMismatch;
  if (const int answer = checkActionFilter(action, model); answer != 0) {
    writeLogMessage(4, LOG_WARNING);
    return answer;
  }
  countExecutedAction();
  return std::nullopt;
}

}  // namespace zam
