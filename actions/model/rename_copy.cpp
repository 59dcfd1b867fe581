#include "actions/model/rename_copy.h"

#include <optional>

#include "engine/attribute_text.h"
#include "foundation/name_pattern.h"
#include "foundation/runlog.h"
#include "foundation/text.h"
#include "object/model.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr std::u16string_view kVersion = u"3";

// The new name of pair `index` when its `name_%d` selects the model (the handler's
// model name and type text, whatever earlier pairs renamed); nullopt otherwise.
std::optional<std::u16string> newNameOfPair(XmlElement* action, int index, ProMdl model,
                                            const std::u16string& modelName,
                                            const std::u16string& modelType) {
  const XmlAttribute* selecting = getAttribute(action, format("name_%d", index));
  if (!selecting) return std::nullopt;
  const std::u16string value = substituteText(selecting->value, model, kPathCapacity);
  const size_t dot = value.find(u'.');
  if (dot == std::u16string::npos) return std::nullopt;
  const std::u16string_view pattern = std::u16string_view(value).substr(0, dot);
  const std::u16string_view extension = std::u16string_view(value).substr(dot + 1);
  if (matchName(pattern, modelName) != 1) return std::nullopt;
  if (!sys::equalsIgnoreCase(modelType, extension) &&
      !sys::equalsIgnoreCase(modelType, u"." + std::u16string(extension)))
    return std::nullopt;
  const XmlAttribute* newName = getAttribute(action, format("newname_%d", index));
  if (!newName) return std::nullopt;
  return cutText(substituteText(newName->value, model, kPathCapacity), kNameChars);
}

constexpr char16_t kRenameFailed[] =
    u"Can't rename the model, possibly a model with the same name already exists";

}  // namespace

int renameModel(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                const std::u16string& modelType) {
  return runActionFrame(action, *model, {u"Rename Model"}, kVersion, [&] {
    const int count = attributeNumber(getAttributeValue(action, u"namec"));
    const bool onlyInSession = getAttributeValue(action, u"onlyInSession") == u"true";
    for (int i = 0; i < count; ++i) {
      const auto newName = newNameOfPair(action, i, *model, modelName, modelType);
      if (!newName) continue;
      if (onlyInSession) {
        try {
          pfcModel_ptr object = wfcGetObjectFromHandle(*model);
          if (!object) throw xthrowable("the model is no longer in session");
          object->Rename(*newName, false);
          writeLogIndented(u"Renamed the model", LOG_INFO, 1);
        } catch (const xthrowable&) {
          writeLogLine(kRenameFailed, LOG_ERROR);
        }
        continue;
      }
      if (ProMdlnameRename(*model, newName->c_str()) == PRO_TK_NO_ERROR)
        writeLogIndented(u"Renamed the model", LOG_INFO, 1);
      else
        writeLogLine(kRenameFailed, LOG_ERROR);
    }
    return kActionDone;
  });
}

int copyModel(XmlElement* action, ProMdl* model, const std::u16string& modelName,
              const std::u16string& modelType) {
  return runActionFrame(action, *model, {u"Copy model"}, kVersion, [&] {
    for (int i = 0; i < 100; ++i) {
      const auto newName = newNameOfPair(action, i, *model, modelName, modelType);
      if (!newName) continue;
      if (ProMdlnameCopy(*model, newName->c_str()) == PRO_TK_NO_ERROR)
        writeLogIndented(u"Copyed the model", LOG_INFO, 0);
      else
        writeLogLine(u"Can't copy the model, possibly a model with the same name already exists",
                     LOG_ERROR);
    }
    return kActionDone;
  });
}

}  // namespace zam
