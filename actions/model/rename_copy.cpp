/*
 * Renames or copies the processed model by numbered attribute pairs, where one attribute selects
 * the model and the other gives the new name. Both actions walk the pair numbers and ask
 * newNameOfPair about each; a pair without an answer is skipped. A failure is logged and the loop
 * goes on, so several matching pairs are each tried, and the answer is kActionDone in any case.
 */
#include <optional>

#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "object/model.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// The new name of pair `index` when its `name_%d` selects the model (the handler's
// model name and type text, whatever earlier pairs renamed); nullopt otherwise.
std::optional<std::u16string> newNameOfPair(XmlElement* action, int index, ProMdl model,
                                            const std::u16string& modelName,
                                            const std::u16string& modelType) {
  const XmlAttribute* selecting = getAttribute(action, format("name_%d", index));
  if (!selecting) return std::nullopt;
  const std::u16string value = substituteText(selecting->value, model, kPathCapacity);
  // The first dot splits the text: `bolt*.prt` gives the pattern `bolt*` and the extension `prt`.
  // A text without a dot selects nothing.
  const size_t dot = value.find(u'.');
  if (dot == std::u16string::npos) return std::nullopt;
  const std::u16string_view pattern = std::u16string_view(value).substr(0, dot);
  const std::u16string_view extension = std::u16string_view(value).substr(dot + 1);
  if (matchName(pattern, modelName) != 1) return std::nullopt;
  // The type text may carry a leading dot or not, so `prt` and `.prt` both match the extension
  // `prt`.
  if (!sys::equalsIgnoreCase(modelType, extension) &&
      !sys::equalsIgnoreCase(modelType, u"." + std::u16string(extension)))
    return std::nullopt;
  const XmlAttribute* newName = getAttribute(action, format("newname_%d", index));
  if (!newName) return std::nullopt;
  // Cut after the substitution, because only then is the final length known.
  return cutText(substituteText(newName->value, model, kPathCapacity), kNameChars);
}

constexpr char16_t kRenameFailed[] =
    u"Can't rename the model, possibly a model with the same name already exists";

}  // namespace

int renameModel(ActionContext& c) {
  const int count = attributeNumber(c.attribute(u"namec"));
  const bool onlyInSession = c.attribute(u"onlyInSession") == u"true";
  for (int i = 0; i < count; ++i) {
    const auto newName = newNameOfPair(c.action, i, c.model, c.modelName, c.modelType);
    if (!newName) continue;
    if (onlyInSession) {
      try {
        pfcModel_ptr object = wfcGetObjectFromHandle(c.model);
        // A null object is turned into an exception, so it ends in the same handler and log line
        // as a rename that throws.
        if (!object) throw xthrowable("the model is no longer in session");
        object->Rename(*newName, false);
        writeLogIndented(u"Renamed the model", LOG_INFO, 1);
      } catch (const xthrowable&) {
        writeLogLine(kRenameFailed, LOG_ERROR);
      }
      continue;
    }
    if (ProMdlnameRename(c.model, newName->c_str()) == PRO_TK_NO_ERROR)
      writeLogIndented(u"Renamed the model", LOG_INFO, 1);
    else
      writeLogLine(kRenameFailed, LOG_ERROR);
  }
  return kActionDone;
}

int copyModel(ActionContext& c) {
  // No count is read here: numbers 0 to 99 are all looked up, and gaps between them do no harm.
  for (int i = 0; i < 100; ++i) {
    const auto newName = newNameOfPair(c.action, i, c.model, c.modelName, c.modelType);
    if (!newName) continue;
    if (ProMdlnameCopy(c.model, newName->c_str()) == PRO_TK_NO_ERROR)
      writeLogIndented(u"Copyed the model", LOG_INFO, 0);
    else
      writeLogLine(u"Can't copy the model, possibly a model with the same name already exists",
                   LOG_ERROR);
  }
  return kActionDone;
}

}  // namespace zam
