// Adding, deleting and activating the layer states of a part or assembly.
#include <optional>
#include <string>

#include "actions/layers/layer_names.h"
#include "actions/states/state_names.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

// Carries the open state and the current name and status pair into the layer visit; addLayerState
// refills the pair and keeps the state.
struct LayerStateFill {
  ProLayerstate state{};
  std::u16string pattern;
  ProLayerDisplay status = PRO_LAYER_TYPE_NORMAL;
};

ProError addLayerToStateVisit(ProLayer* layer, ProError, ProAppData data) {
  auto& f = *static_cast<LayerStateFill*>(data);
  ProName name{};
  if (ProModelitemNameGet(layer, name) != PRO_TK_NO_ERROR || matchName(f.pattern, name) != 1)
    return PRO_TK_NO_ERROR;
  // The toolkit call takes arrays, so the one layer and its display status are each wrapped in a
  // ProArray of length one.
  void* layers = nullptr;
  void* displays = nullptr;
  // Stays in force when an allocation fails, so that case ends in the same error line as a refused
  // layer.
  ProError status = PRO_TK_OUT_OF_MEMORY;
  if (ProArrayAlloc(1, sizeof(ProLayer), 1, &layers) == PRO_TK_NO_ERROR &&
      ProArrayAlloc(1, sizeof(ProLayerDisplay), 1, &displays) == PRO_TK_NO_ERROR) {
    *static_cast<ProLayer*>(layers) = *layer;
    *static_cast<ProLayerDisplay*>(displays) = f.status;
    status = ProLayerstateLayerAdd(&f.state, static_cast<ProLayer*>(layers), static_cast<ProLayerDisplay*>(displays));
  }
  // Freed separately, since the second array may be missing when the first was allocated.
  if (layers) ProArrayFree(&layers);
  if (displays) ProArrayFree(&displays);
  if (status == PRO_TK_NO_ERROR) {
    writeLogIndented(std::u16string(name) + u" - added", LOG_INFO, 1);
    markChanged(1);
  } else {
    writeLogLine(std::u16string(name) + u" - can't add to layer state, could be already inside", LOG_ERROR);
  }
  // A layer that could not be added does not end the visit; the remaining layers still get their
  // turn.
  return PRO_TK_NO_ERROR;
}

// The model's layer states with their count; false when it has none or they cannot be
// read.
struct LayerStates {
  // Owned by this object and freed in the destructor, on every way out of the calling function.
  ProLayerstate* states = nullptr;
  int count = 0;
  explicit LayerStates(ProMdl model) {
    // A count of 0 makes the callers' loops do nothing, so they need no check of their own.
    if (ProLayerstatesGet(model, &states) != PRO_TK_NO_ERROR || ProArraySizeGet(states, &count) != PRO_TK_NO_ERROR)
      count = 0;
  }
  ~LayerStates() {
    void* array = states;
    if (array) ProArrayFree(&array);
  }
  // A copy would free the same array a second time.
  LayerStates(const LayerStates&) = delete;
  LayerStates& operator=(const LayerStates&) = delete;
};

}  // namespace

// Creates an empty state first and then fills it pair by pair, each pair running over all layers
// of the model.
int addLayerState(ActionContext& c) {
  const std::optional<std::u16string> name = substituteName(c.attribute(u"statename"), c.model, kPathCapacity);
  if (!name || !fitsName(*name)) return kActionDone;
  LayerStateFill f;
  NameBuffer buffer(*name);
  if (ProLayerstateCreate(c.model, buffer.value, nullptr, nullptr, nullptr, &f.state) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure while create new state (Name could be already existing)", LOG_ERROR);
    return kActionDone;
  }
  writeLogIndented(u"Created new state", LOG_INFO, 1);
  // Numbers 0 to 99 are tried and gaps are allowed: name_0 and name_5 both count, each only
  // together with its value attribute.
  for (int i = 0; i < 100; ++i) {
    const std::u16string nameKey = format("name_%d", i), valueKey = format("value_%d", i);
    if (!c.find(nameKey) || !c.find(valueKey)) continue;
    // The layer pattern is used as written, without the substitution that the state name goes
    // through.
    f.pattern = std::u16string(c.attribute(nameKey));
    const std::optional<ProLayerDisplay> status = layerStatusOf(c.attribute(valueKey));
    // An unusable pair is left out and the following pairs are still applied.
    if (!status || !usablePattern(f.pattern)) continue;
    f.status = *status;
    ProMdlLayerVisit(c.model, addLayerToStateVisit, nullptr, &f);
  }
  // The state itself is new, so the model counts as changed even when no layer was added.
  markChanged(1);
  return kActionDone;
}

int deleteLayerState(ActionContext& c) {
  for (int i = 0; i < 100; ++i) {
    const std::u16string key = format("name_%d", i);
    if (!c.find(key)) continue;
    const std::optional<std::u16string> pattern = substituteName(c.attribute(key), c.model, kPathCapacity);
    if (!pattern || !usablePattern(*pattern)) continue;
    // Read again for each pattern, because an earlier pattern may have deleted some of the states.
    LayerStates all(c.model);
    for (int s = 0; s < all.count; ++s) {
      ProName name{};
      if (ProLayerstateNameGet(&all.states[s], name) != PRO_TK_NO_ERROR || matchName(*pattern, name) != 1) continue;
      // One state that cannot be deleted does not keep the other matches from being tried.
      if (ProLayerstateDelete(&all.states[s]) == PRO_TK_NO_ERROR) {
        writeLogIndented(u"Delete layerstate: " + std::u16string(name), LOG_INFO, 1);
        markChanged(1);
      } else {
        writeLogLine(u"Can't delete layerstate: " + std::u16string(name), LOG_ERROR);
      }
    }
  }
  return kActionDone;
}

// Activates the first state that matches the pattern and stops there, even if later ones match
// too.
int setLayerState(ActionContext& c) {
  const std::optional<std::u16string> pattern = substituteName(c.attribute(u"statename"), c.model, kPathCapacity);
  if (!pattern || !usablePattern(*pattern)) return kActionDone;
  LayerStates all(c.model);
  for (int s = 0; s < all.count; ++s) {
    ProName name{};
    if (ProLayerstateNameGet(&all.states[s], name) != PRO_TK_NO_ERROR || matchName(*pattern, name) != 1) continue;
    // A failure also ends the search: no further match is tried in its place.
    if (ProLayerstateActivate(&all.states[s]) != PRO_TK_NO_ERROR) {
      writeLogLine(u"Can't set layerstate: " + std::u16string(name), LOG_ERROR);
      return kActionDone;
    }
    writeLogIndented(u"Set layerstate: " + std::u16string(name), LOG_INFO, 1);
    markChanged(1);
    return kActionDone;
  }
  // A model without layer states has no match either.
  writeLogLine(u"Layerstate couldn't be found: " + std::u16string(c.attribute(u"statename")), LOG_ERROR);
  return kActionDone;
}

}  // namespace zam
