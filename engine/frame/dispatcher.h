// From an action element to its handler.
#pragma once

#include <span>
#include <string>

#include "engine/frame/action_frame.h"

namespace zam {

// Where a status came from: a filter condition run as an action answers 1 for
// "true", which a handler uses for "version mismatch"; callers tell them apart here.
enum class StatusSource { kNone, kHandler, kCondition };

// Dispatches `action` to the handler of its `type` in the installed action table. An
// empty `model` is replaced by the host's current model, and then `modelName` and
// `modelType` are filled for it.
int dispatchAction(XmlElement* action, ProMdl* model, std::u16string& modelName,
                   std::u16string& modelType, StatusSource* source = nullptr);
int dispatchActionWith(std::span<const ActionRow> table, XmlElement* action, ProMdl* model,
                       std::u16string& modelName, std::u16string& modelType,
                       StatusSource* source = nullptr);

}  // namespace zam
