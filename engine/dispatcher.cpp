/*
 * Turns an action element into a status by trying its type in a fixed order: chain 1, then chain 2
 * if there is a model, then chain 3, and last the filter conditions. The status -25 doubles as the
 * sign that nothing has answered yet, and it is what sends an action on to the conditions.
 * dispatchActionWith does this on the table it is given; dispatchAction passes it the one from
 * actionTable.
 */
#include "engine/dispatcher.h"

#include "engine/extended_filters.h"
#include "foundation/creo_message.h"
#include "foundation/runlog.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr size_t kTypeTextChars = 80;

// Fills the model, its name and type text from the host's current model; each step
// only when the one before succeeded, and nothing is reported.
void takeCurrentModel(ProMdl* model, std::u16string& name, std::u16string& typeText) {
  ProMdl current = nullptr;
  if (ProMdlCurrentGet(&current) != PRO_TK_NO_ERROR) return;
  *model = current;
  // The handle is already stored here, so a failure from now on leaves the caller with a model but
  // with its old type text, and its old name if that was not read.
  ProName buffer{};
  if (ProMdlNameGet(current, buffer) != PRO_TK_NO_ERROR) return;
  name = buffer;
  ProMdlType type{};
  if (ProMdlTypeGet(current, &type) != PRO_TK_NO_ERROR) return;
  if (type == PRO_MDL_PART) typeText = u"PRT";
  else if (type == PRO_MDL_DRAWING) typeText = u"DRW";
  else if (type == PRO_MDL_ASSEMBLY) typeText = u"ASM";
}

const ActionTableRow* findRow(std::span<const ActionTableRow> table, int chain,
                              std::u16string_view type) {
  for (const auto& row : table)
    if (row.chain == chain && type == row.type) return &row;
  return nullptr;
}

// Runs a row of chain 1 or 2; -25 when it has no handler.
int runRow(const ActionTableRow& row, XmlElement* action, ProMdl* model,
           const std::u16string& name, const std::u16string& typeText) {
  // The kind is tested before the handler, so a handler set on such a row isn't run. The row must
  // set message, as a string_view can't be built from its null default.
  if (row.kind == ActionRowKind::kNotImplemented) {
    showCreoMessage(std::string_view(row.message), 2);
    return kActionSwitchedOff;
  }
  if (row.kind == ActionRowKind::kRetired) {
    writeLogLine(fromUtf8(row.message), LOG_ERROR);
    return kActionSwitchedOff;
  }
  if (!row.handler) return kActionSwitchedOff;
  return row.handler(action, model, name, typeText);
}

}  // namespace

int dispatchActionWith(std::span<const ActionTableRow> table, XmlElement* action, ProMdl* model,
                       std::u16string& modelName, std::u16string& modelType,
                       StatusSource* source) {
  if (source) *source = StatusSource::kNone;
  int result = kActionSwitchedOff;
  // An over-long type names no action type: it is kept whole so that it can't be
  // cut into the name of one.
  const std::u16string type = getAttributeValue(action, u"type");
  if (getSettings().breakpoint == 8) return kActionSwitchedOff;
  // Any value other than the exact text false switches the action off, "0" included, and this
  // happens before the caller's model is touched.
  if (const XmlAttribute* deak = getAttribute(action, u"deak"); deak && deak->value != u"false")
    return kActionSwitchedOff;
  if (!*model) takeCurrentModel(model, modelName, modelType);

  const bool typeFits = type.size() <= kTypeTextChars;
  if (const ActionTableRow* row = typeFits ? findRow(table, 1, type) : nullptr) {
    result = runRow(*row, action, model, modelName, modelType);
    if (source && row->handler) *source = StatusSource::kHandler;
  } else if (!*model) {
    // This is no exit: chain 3 and the conditions are still tried without a model.
    writeLogLine(u"This function need a model to get worked on it", LOG_ERROR);
  } else if (const ActionTableRow* row2 = typeFits ? findRow(table, 2, type) : nullptr) {
    result = runRow(*row2, action, model, modelName, modelType);
    if (source && row2->handler) *source = StatusSource::kHandler;
  }

  // Tried even when a row above has run: a handler found here then runs as the second one, and its
  // status replaces the first.
  if (const ActionTableRow* row3 = typeFits ? findRow(table, 3, type) : nullptr) {
    if (row3->kind == ActionRowKind::kRetired || row3->handler) {
      if (source && row3->handler) *source = StatusSource::kHandler;
      return runRow(*row3, action, model, modelName, modelType);
    }
  }

  // A handler that itself answers -25 also goes on to the conditions, so the source it set is
  // cleared again.
  if (result != kActionSwitchedOff) return result;
  if (source) *source = StatusSource::kNone;
  result = evaluateFilterCondition(action, type, *model);
  if (result == kActionSwitchedOff) {
    writeLogLine(u"CAN'T FIND THIS FUNCTION, FAILURE IN DLL", LOG_ERROR);
    return kActionSwitchedOff;
  }
  if (source) *source = StatusSource::kCondition;
  return result;
}

int dispatchAction(XmlElement* action, ProMdl* model, std::u16string& modelName,
                   std::u16string& modelType, StatusSource* source) {
  return dispatchActionWith(actionTable(), action, model, modelName, modelType, source);
}

}  // namespace zam
