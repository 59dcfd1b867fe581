#include "actions/model/save_backup.h"

#include "engine/attribute_text.h"
#include "foundation/message_catalogue.h"
#include "foundation/runlog.h"
#include "foundation/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr std::u16string_view kVersion = u"3";

// Backs the model up into `folder`, with the messages of either outcome.
bool backUpInto(ProMdl model, const std::u16string& folder) {
  const ProError status = ProMdlnameBackup(model, folder.c_str());
  if (status == PRO_TK_NO_ERROR) return true;
  const int message = status == PRO_TK_INVALID_DIR ? 381 : status == PRO_TK_CANT_WRITE ? 382 : 383;
  writeLogMessage(message, LOG_ERROR);
  return false;
}

}  // namespace

std::u16string originFolderOf(ProMdl model) {
  ProPath origin{};
  if (ProMdlOriginGet(model, origin) != PRO_TK_NO_ERROR) return {};
  ProPath folder{};
  if (ProFileMdlnameParse(origin, folder, nullptr, nullptr, nullptr) != PRO_TK_NO_ERROR) return {};
  return folder;
}

int saveModel(XmlElement* action, ProMdl* model, const std::u16string&, const std::u16string&) {
  return runActionFrame(action, *model, {{}, 357}, kVersion, [&] {
    if (ProMdlSave(*model) != PRO_TK_NO_ERROR)
      writeLogLine(u"failure while save", LOG_ERROR);
    else
      writeLogIndented(u"saved", LOG_INFO, 1);
    return kActionDone;
  });
}

int backupAction(XmlElement* action, ProMdl* model, const std::u16string&, const std::u16string&) {
  return runActionFrame(action, *model, {{}, 378}, kVersion, [&] {
    const std::u16string origin = originFolderOf(*model);
    const std::u16string folder =
        substitutePathText(getAttributeValue(action, u"folder"), *model, kPathCapacity);
    writeLogIndented(formatMessage(379, folder), LOG_INFO, 1);
    if (backUpInto(*model, folder)) {
      writeLogIndentedMessage(380, LOG_INFO, 1);
      markChanged(1);
    }
    const XmlAttribute* relocate = getAttribute(action, u"relocate");
    if (relocate && relocate->value != u"true") return kActionDone;
    writeLogIndented(u"Model relocation", LOG_INFO, 1);
    writeLogIndented(formatMessage(379, origin), LOG_INFO, 1);
    if (backUpInto(*model, origin)) {
      writeLogIndented(u"Model relocated", LOG_INFO, 1);
      markChanged(1);
    }
    return kActionDone;
  });
}

}  // namespace zam
