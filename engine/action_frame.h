// The common frame of every action handler: heading, version test, applicability
// check, executed-action counter, then the handler's own work.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/xml_reader.h"
#include "toolkit/types.h"

namespace zam {

// Handler status values.
constexpr int kActionDone = 0;
constexpr int kActionVersionMismatch = 1;
constexpr int kActionNotApplicable = 2;
constexpr int kActionSwitchedOff = -25;  // also: no handler, retired type

// Every handler: (action element, the caller's model handle, model name, model type
// text) -> status. The handle is passed by address because one handler may replace it.
using ActionHandler = int (*)(XmlElement* action, ProMdl* model, const std::u16string& modelName,
                              const std::u16string& modelType);

// The heading line of an action: a literal title or a catalogue message number.
struct ActionHeading {
  std::u16string_view title;
  int messageNumber = -1;
};

// Runs the frame's steps up to the work: writes the heading, compares `version`
// exactly, asks checkActionFilter (logging message 4 when it refuses) and counts the
// action. nullopt means "do the work"; otherwise the status to return.
std::optional<int> enterActionFrame(XmlElement* action, ProMdl model, ActionHeading heading,
                                    std::u16string_view version);

template <typename Work>
int runActionFrame(XmlElement* action, ProMdl model, ActionHeading heading,
                   std::u16string_view version, Work&& work) {
  if (auto refused = enterActionFrame(action, model, heading, version)) return *refused;
  return work();
}

}  // namespace zam
