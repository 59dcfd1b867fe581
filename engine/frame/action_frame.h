// What every action handler sees: the context of one action, the status values it
// answers, and the row of the action table that owns its frame.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/messages/message_catalogue.h"
#include "foundation/readers/xml_reader.h"
#include "toolkit/types.h"

namespace zam {

// Handler status values.
constexpr int kActionDone = 0;
constexpr int kActionVersionMismatch = 1;
constexpr int kActionNotApplicable = 2;
constexpr int kActionModelMissing = 5;  // no model name or type (kFrameNeedsModel)
constexpr int kActionSwitchedOff = -25;  // also: no handler, retired type

// One action on one model. `model` is the caller's own handle: a handler that switches
// to another model (a representation, say) assigns it here and the caller sees it.
struct ActionContext {
  XmlElement* action;
  ProMdl& model;
  const std::u16string& modelName;
  const std::u16string& modelType;

  // The value of an attribute, empty when it is missing; a view into the list's tree.
  XmlText attribute(std::u16string_view name) const { return getAttributeValue(action, name); }
  // The attribute itself, for handlers that tell a missing attribute from an empty one.
  const XmlAttribute* find(std::u16string_view name) const { return getAttribute(action, name); }
};

// A handler does the work of its action type and nothing else: the dispatcher has
// written the heading, checked the version and the filter and counted the action.
using ActionHandler = int (*)(ActionContext& context);

// Which of the dispatcher's chains compares a type: the types that need no model, those
// that are skipped without one, and those that check the model themselves.
enum class Chain : unsigned char { kNoModel = 1, kModel = 2, kModelItems = 3 };

// The heading line of an action: a literal title, a catalogue message, or a line made
// from the action itself (a message that names the action's file, say).
struct Heading {
  using Compose = std::u16string (*)(const ActionContext& context);
  std::u16string_view title;
  std::optional<msg::Id> message;
  Compose compose = nullptr;
  constexpr Heading() = default;
  constexpr Heading(const char16_t* text) : title(text) {}
  constexpr Heading(msg::Id id) : message(id) {}
  constexpr Heading(Compose line) : compose(line) {}
};

// Where a type's frame differs from heading, version, filter, counter, work.
enum FrameFlags : unsigned {
  kFrameStandard = 0,
  // The applicability check is never asked (the action is no work on a model).
  kFrameNoFilter = 1u << 0,
  // The applicability check is asked only when there is a model: the head and foot
  // sections have none and the action must still run there.
  kFrameFilterWithModel = 1u << 1,
  // The action is not counted by the frame: the handler counts it itself once its own
  // checks pass, or it never counts.
  kFrameNotCounted = 1u << 2,
  // Counted before the applicability check, so a refused action still counts.
  kFrameCountFirst = 1u << 3,
  // The applicability check is asked only when the action asks for it (a type switch
  // forPRT, forASM or forDRW set to "false", or forEF "true"); otherwise the action
  // runs on any model and without one.
  kFrameFilterOnRequest = 1u << 4,
  // A refused action answers 0 (done) instead of the filter's answer, so that the
  // caller goes on as after any finished action.
  kFrameRefusalIsDone = 1u << 5,
  // A family-table instance is refused after the applicability check, before the
  // action counts: its changes belong to the generic.
  kFrameRefusesInstance = 1u << 6,
  // The same refusal before the applicability check: an instance is refused whatever
  // the filter would answer, and the filter is not asked.
  kFrameRefusesInstanceFirst = 1u << 7,
  // With either instance refusal: the refused instance answers 0 (done) instead of 2,
  // so that the caller goes on as after any finished action.
  kFrameInstanceRefusalIsDone = 1u << 8,
  // The action works on drawings only: on another model it is counted and answers 0
  // (done) without a line, and the handler is not called.
  kFrameDrawingOnly = 1u << 9,
  // The action needs a model with a name and a type: without them it is refused right
  // after the version check with "Model not found" and answers kActionModelMissing.
  kFrameNeedsModel = 1u << 10,
};

enum class ActionRowKind : unsigned char {
  kHandler,         // the handler runs
  kNotImplemented,  // accepted without a handler: shows `message` in the message area
  kRetired,         // no longer supported: writes `message` as an error line
};

// One action type: what the dispatcher compares, and everything the frame needs.
struct ActionRow {
  std::u16string_view type;
  Chain chain;
  std::u16string_view version;  // the exact `version` text the handler accepts
  Heading heading;
  unsigned frame = kFrameStandard;
  ActionHandler handler = nullptr;
  ActionRowKind kind = ActionRowKind::kHandler;
  const char* message = nullptr;
};

// Runs the row's frame and, when it lets the action through, its handler.
int runActionRow(const ActionRow& row, ActionContext& context);

}  // namespace zam
