// Deleting and activating combined states, and activating a style state.
#include <optional>
#include <string>
#include <vector>

#include "actions/states/state_names.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "toolkit/states/combined_states.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Deletes combined states by name pattern, activates the first one that matches, and activates a
// style state the same way. Each action turns attributes into patterns through statePattern, which
// gives nullopt for a failed substitution and for an unusable pattern alike, so one test covers
// both. Combined states are read once into an array that CombinedStates owns until the action
// returns, while style states are found by a visit that leaves its hit in StyleSearch. Results go
// to the log; the actions return kActionDone on success and failure alike.
std::optional<std::u16string> statePattern(const ActionContext& c, std::u16string_view attribute) {
  std::optional<std::u16string> pattern = substituteName(c.attribute(attribute), c.model, kPathCapacity);
  if (pattern && !usablePattern(*pattern)) return std::nullopt;
  return pattern;
}

// The model's combined states; none when it has none or they cannot be read.
struct CombinedStates {
  ProCombstate* states = nullptr;
  int count = 0;
  explicit CombinedStates(ProMdl model) {
    // The size is read only after the list itself was. Either failure leaves a count of 0, so the
    // loops of the callers do not start.
    if (ProMdlCombstatesGet(model, &states) != PRO_TK_NO_ERROR || ProArraySizeGet(states, &count) != PRO_TK_NO_ERROR)
      count = 0;
  }
  ~CombinedStates() {
    // Tests the pointer and not the count, so an array whose size could not be read is freed as
    // well.
    void* array = states;
    if (array) ProArrayFree(&array);
  }
  // A copy would hold the same array and free it a second time.
  CombinedStates(const CombinedStates&) = delete;
  CombinedStates& operator=(const CombinedStates&) = delete;
  bool name(int i, ProName out) {
    ProBoolean published{};
    return ProCombstateDataGet(&states[i], out, &published) == PRO_TK_NO_ERROR;
  }
};

struct StyleSearch {
  std::u16string pattern;
  // The id of the matching item; setCompDisplay takes 0 as no match.
  int found = 0;
};

ProError matchStateNameVisit(ProModelitem* item, ProError, ProAppData data) {
  auto& s = *static_cast<StyleSearch*>(data);
  ProName name{};
  if (ProModelitemNameGet(item, name) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  writeLogIndented(name, LOG_INFO, 1);
  if (matchName(s.pattern, name) != 1) return PRO_TK_NO_ERROR;
  s.found = item->id;
  return PRO_TK_ABORT;
}

}  // namespace

int deleteCombState(ActionContext& c) {
  std::vector<std::u16string> patterns;
  // Indices may have gaps: with name_0 and name_4 set, both are taken, because a missing key is
  // skipped and does not end the loop.
  for (int j = 0; j < 100; ++j) {
    const std::u16string key = format("name_%d", j);
    if (!c.find(key)) continue;
    if (std::optional<std::u16string> pattern = statePattern(c, key)) patterns.push_back(std::move(*pattern));
  }
  CombinedStates all(c.model);
  for (int i = 0; i < all.count; ++i) {
    ProName name{};
    if (!all.name(i, name)) continue;
    for (const std::u16string& pattern : patterns) {
      if (matchName(pattern, name) != 1) continue;
      // Tried once: the first pattern that matches deletes the state or says why not.
      if (ProCombstateDelete(&all.states[i]) == PRO_TK_NO_ERROR) {
        writeLogIndented(u"Delete combined state: " + std::u16string(name), LOG_INFO, 1);
        markChanged(1);
      } else {
        writeLogLine(u"Can't delete the combined state (could be active): " + std::u16string(name), LOG_ERROR);
      }
      break;
    }
  }
  return kActionDone;
}

int setCombState(ActionContext& c) {
  const std::optional<std::u16string> pattern = statePattern(c, u"statename");
  if (!pattern) return kActionDone;
  CombinedStates all(c.model);
  for (int i = 0; i < all.count; ++i) {
    ProName name{};
    if (!all.name(i, name) || matchName(*pattern, name) != 1) continue;
    // The first match decides. If it cannot be activated the action ends there, without trying
    // later matches, so the message after the loop means that no name matched.
    if (ProCombstateActivate(&all.states[i]) != PRO_TK_NO_ERROR) {
      writeLogLine(u"Can't set the combined state: " + std::u16string(name), LOG_ERROR);
      return kActionDone;
    }
    writeLogIndented(u"Set combined state: " + std::u16string(name), LOG_INFO, 1);
    markChanged(1);
    return kActionDone;
  }
  writeLogLine(u"Combined state couldn't be found: " + *pattern, LOG_ERROR);
  return kActionDone;
}

int setCompDisplay(ActionContext& c) {
  const std::optional<std::u16string> pattern = statePattern(c, u"statename");
  if (!pattern) return kActionDone;
  StyleSearch search{*pattern};
  ProSolidCompdisplayVisit(c.model, matchStateNameVisit, nullptr, &search);
  if (search.found == 0) {
    writeLogLine(u"Style state couldn't be found", LOG_ERROR);
    return kActionDone;
  }
  ProCompdisplay style{};
  // The visit kept just an id, so the handle to activate is built from that id, with no name
  // given.
  if (ProCompdisplayInit(c.model, nullptr, search.found, &style) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Style state couldn't be found - i", LOG_ERROR);
    return kActionDone;
  }
  if (ProCompdisplayActivate(&style, 0) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't set the style", LOG_ERROR);
    return kActionDone;
  }
  writeLogIndented(u"The style is set", LOG_INFO, 1);
  return kActionDone;
}

}  // namespace zam
