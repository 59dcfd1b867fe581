/*
 * Runs the host's model check on the processed model and turns its status and counts into run log
 * lines. The attributes decide whether the check shows its window and which configuration it
 * reads. Both actions here answer kActionDone on every path, so a failed check shows in the log
 * and not in the return value.
 */
#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

int runModelCheck(ActionContext& c) {
  ProBoolean showUI = PRO_B_FALSE;
  ProBoolean noPrompt = PRO_B_TRUE;
  if (c.attribute(u"showUI") == u"true") {
    showUI = PRO_B_TRUE;
    noPrompt = PRO_B_FALSE;
    // The check asks which levels to check; the answer waits in the macro queue.
    ProMacroLoad(c.attribute(u"submodels") == u"true" ? u"y;#ALL LEVELS;"
                                                                    : u"n;#TOP LEVEL;");
    // Set before the check runs, so it stays true even when the check then fails.
    getSettings().modelCheckRan = true;
  }
  // Cut one short of kPathCapacity to leave room for a terminating null. An empty path is handed
  // to the check as a null pointer.
  const std::u16string config = cutText(c.attribute(u"confpath"), kPathCapacity - 1);
  if (!config.empty())
    writeLogIndented(formatMessage(msg::kModelCheckOtherConfig, config), LOG_INFO, 1);
  else
    writeLogIndentedMessage(msg::kModelCheckStandardConfig, LOG_INFO, 1);
  int errors = 0, warnings = 0;
  ProBoolean saved = PRO_B_FALSE;
  const ProError status = ProModelcheckExecute(c.model, showUI, noPrompt,
                                               config.empty() ? nullptr : config.c_str(), nullptr,
                                               &errors, &warnings, &saved);
  if (status != PRO_TK_NO_ERROR) {
    writeLogMessage(status == PRO_TK_E_NOT_FOUND    ? msg::kModelCheckConfigNotFound
                    : status == PRO_TK_NO_LICENSE ? msg::kNoModelCheckLicense
                                                  : msg::kModelCheckGeneralError,
                    LOG_ERROR);
    return kActionDone;
  }
  markChanged(1);
  const std::u16string line = formatMessage(saved ? msg::kModelCheckDoneSaved : msg::kModelCheckDoneNotSaved, errors, warnings);
  // Errors outrank warnings: 2 errors and 5 warnings give one LOG_ERROR line, 0 and 5 a
  // LOG_WARNING line, 0 and 0 an indented LOG_INFO line.
  if (errors > 0) writeLogLine(line, LOG_ERROR);
  else if (warnings > 0) writeLogLine(line, LOG_WARNING);
  else writeLogIndented(line, LOG_INFO, 1);
  return kActionDone;
}

int embedModels(ActionContext&) {
  writeLogIndented(u"This task is only possible with Creo 8.0 or newer.", LOG_INFO, 1);
  return kActionDone;
}

}  // namespace zam
