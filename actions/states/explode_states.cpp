// Adding, deleting and activating the explode states of an assembly. None of them marks
// the model changed.
#include <optional>
#include <string>

#include "actions/states/state_names.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Creates an explode state under a given name, deletes the states that match up to 100 patterns,
// or activates the first match. stateName does the name substitution and leaves the check to its
// caller: a name to create must pass fitsName, while a pattern to search with must pass
// usablePattern. Deleting and activating run as visits over the states of the model, with the
// pattern handed over as the visit's data.
std::optional<std::u16string> stateName(const ActionContext& c, std::u16string_view attribute) {
  return substituteName(c.attribute(attribute), c.model, kPathCapacity);
}

ProError deleteMatchingExplodeStateVisit(ProModelitem* state, ProError, ProAppData data) {
  const auto& pattern = *static_cast<std::u16string*>(data);
  ProName name{};
  if (ProModelitemNameGet(state, name) != PRO_TK_NO_ERROR || matchName(pattern, name) != 1)
    return PRO_TK_NO_ERROR;
  writeLogIndented(name, LOG_INFO, 1);
  if (ProExpldstateDelete(state) != PRO_TK_NO_ERROR)
    writeLogLine(format("Can't delete %s", std::u16string(name)), LOG_ERROR);
  // The visit goes on after a match, whether or not the deletion worked, so one pattern can remove
  // several states.
  return PRO_TK_NO_ERROR;
}

struct ExplodeStateActivation {
  std::u16string pattern;
  bool found = false;
};

ProError activateMatchingExplodeStateVisit(ProModelitem* state, ProError, ProAppData data) {
  auto& visit = *static_cast<ExplodeStateActivation*>(data);
  ProName name{};
  if (ProModelitemNameGet(state, name) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  writeLogIndented(name, LOG_INFO, 1);
  if (matchName(visit.pattern, name) != 1) return PRO_TK_NO_ERROR;
  // Set before the activation is tried: a state that matches but cannot be activated is reported
  // by the message below, and setExplodeState does not call it missing as well.
  visit.found = true;
  if (ProExpldstateActivate(state->owner, state) != PRO_TK_NO_ERROR)
    writeLogLine(format("Can't activate the explosion state %s", std::u16string(name)), LOG_ERROR);
  // Later states that match the same pattern are not tried.
  return PRO_TK_ABORT;
}

}  // namespace

int addExplodeState(ActionContext& c) {
  const std::optional<std::u16string> name = stateName(c, u"statename");
  if (!name || !fitsName(*name)) return kActionDone;
  if (ProExpldstateCreate(c.model, name->c_str(), nullptr) == PRO_TK_NO_ERROR)
    writeLogIndented(u"Explode state created", LOG_INFO, 1);
  else
    writeLogLine(u"Failure while create explode state. (Could be that there is already one with the same name)",
                 LOG_ERROR);
  return kActionDone;
}

int deleteExplodeState(ActionContext& c) {
  // Gaps between the indices are allowed, and each usable pattern gets its own visit over the
  // states.
  for (int i = 0; i < 100; ++i) {
    const std::u16string key = format("name_%d", i);
    if (!c.find(key)) continue;
    std::optional<std::u16string> pattern = stateName(c, key);
    if (pattern && usablePattern(*pattern))
      ProSolidExpldstateVisit(c.model, deleteMatchingExplodeStateVisit, nullptr, &*pattern);
  }
  return kActionDone;
}

int setExplodeState(ActionContext& c) {
  const std::optional<std::u16string> pattern = stateName(c, u"statename");
  ExplodeStateActivation visit{pattern.value_or(std::u16string())};
  // If the pattern is missing or unusable, no visit runs and found stays false, so the message
  // below covers that case too.
  if (pattern && usablePattern(visit.pattern))
    ProSolidExpldstateVisit(c.model, activateMatchingExplodeStateVisit, nullptr, &visit);
  // An assembly without explode states has no match either.
  if (!visit.found) writeLogLine(u"Can't found the explosion state", LOG_ERROR);
  return kActionDone;
}

}  // namespace zam
