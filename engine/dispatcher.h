// From an action element to its handler.
#pragma once

#include <span>
#include <string>

#include "engine/action_frame.h"

namespace zam {

enum class ActionRowKind {
  kHandler,         // the handler runs (a null handler: not built yet, as unknown)
  kNotImplemented,  // accepted without a handler: shows `message` in the message area
  kRetired,         // no longer supported: writes `message` as an error line
};

struct ActionTableRow {
  const char16_t* type;
  int chain;              // 1 needs no model, 2 works on a model, 3 checks the model itself
  const char16_t* version;  // the exact `version` text the handler accepts
  ActionHandler handler;
  ActionRowKind kind = ActionRowKind::kHandler;
  const char* message = nullptr;
};

// The action types in the order they are compared.
std::span<const ActionTableRow> actionTable();

// Where a status came from: a filter condition run as an action answers 1 for
// "true", which a handler uses for "version mismatch"; callers tell them apart here.
enum class StatusSource { kNone, kHandler, kCondition };

// Dispatches `action` to the handler of its `type`. An empty `model` is replaced by
// the host's current model, and then `modelName` and `modelType` are filled for it.
int dispatchAction(XmlElement* action, ProMdl* model, std::u16string& modelName,
                   std::u16string& modelType, StatusSource* source = nullptr);
int dispatchActionWith(std::span<const ActionTableRow> table, XmlElement* action, ProMdl* model,
                       std::u16string& modelName, std::u16string& modelType,
                       StatusSource* source = nullptr);

}  // namespace zam
