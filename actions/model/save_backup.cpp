/*
 * Backs the processed model up into a folder the action names and, where wanted, a second time
 * into the folder it came from; a separate action saves the model in place. The backup and its
 * success or failure messages go through one helper, whose answer decides whether a change is
 * marked. Failures are logged, and both actions still answer that they are done.
 */
#include "actions/model/save_backup.h"

#include "engine/frame/attribute_text.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Backs the model up into `folder`, with the messages of either outcome.
bool backUpInto(ProMdl model, const std::u16string& folder) {
  const ProError status = ProMdlnameBackup(model, folder.c_str());
  if (status == PRO_TK_NO_ERROR) return true;
  writeLogMessage(status == PRO_TK_INVALID_DIR   ? msg::kBackupInvalidFolder
                  : status == PRO_TK_CANT_WRITE ? msg::kBackupFolderNotWritable
                                                : msg::kBackupErrorOccurred,
                  LOG_ERROR);
  return false;
}

}  // namespace

std::u16string originFolderOf(ProMdl model) {
  ProPath origin{};
  if (ProMdlOriginGet(model, origin) != PRO_TK_NO_ERROR) return {};
  ProPath folder{};
  // Only the folder part is wanted, so null is passed for the other parts of the parsed path.
  if (ProFileMdlnameParse(origin, folder, nullptr, nullptr, nullptr) != PRO_TK_NO_ERROR) return {};
  return folder;
}

int saveModel(ActionContext& c) {
  if (ProMdlSave(c.model) != PRO_TK_NO_ERROR)
    writeLogLine(u"failure while save", LOG_ERROR);
  else
    writeLogIndented(u"saved", LOG_INFO, 1);
  return kActionDone;
}

int backupAction(ActionContext& c) {
  // Read before the first backup, because the relocation below needs the folder the model came
  // from at the start.
  const std::u16string origin = originFolderOf(c.model);
  const std::u16string folder =
      substitutePathText(c.attribute(u"folder"), c.model, kPathCapacity);
  writeLogIndented(formatMessage(msg::kExportModelTo, folder), LOG_INFO, 1);
  if (backUpInto(c.model, folder)) {
    writeLogIndentedMessage(msg::kExported, LOG_INFO, 1);
    markChanged(1);
  }
  const XmlAttribute* relocate = c.find(u"relocate");
  // A missing attribute counts as "true": only a `relocate` that is present with another text,
  // such as "false" or an empty one, ends the action here.
  if (relocate && relocate->value != u"true") return kActionDone;
  writeLogIndented(u"Model relocation", LOG_INFO, 1);
  writeLogIndented(formatMessage(msg::kExportModelTo, origin), LOG_INFO, 1);
  if (backUpInto(c.model, origin)) {
    writeLogIndented(u"Model relocated", LOG_INFO, 1);
    markChanged(1);
  }
  return kActionDone;
}

}  // namespace zam
