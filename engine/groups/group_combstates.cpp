// Action groups over combined states (rework mode "10"): the tasks once in each published
// state, or in every state; on request each state's annotations are carried into the
// fixed state while its tasks run. The active state, the fixed state's annotations and
// every annotation element are as before when the group ends.
#include <string>
#include <vector>

#include "engine/groups/group_modes.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/states/combined_state_annotations.h"
#include "toolkit/states/combined_states.h"

namespace zam {

namespace {

std::vector<ProAnnotation> annotationsOf(ProCombstate* state) {
  ProAnnotation* list = nullptr;
  if (ProCombstateAnnotationsGet(state, &list) != PRO_TK_NO_ERROR || !list) return {};
  int count = 0;
  ProArraySizeGet(list, &count);
  std::vector<ProAnnotation> out(list, list + count);
  ProArrayFree(reinterpret_cast<void**>(&list));
  return out;
}

// The host takes the annotations as a toolkit array; `apply` adds or removes them.
ProError withAnnotationArray(ProCombstate* state, const std::vector<ProAnnotation>& annotations,
                             ProError (*apply)(ProCombstate*, ProAnnotation*)) {
  void* array = nullptr;
  if (ProArrayAlloc(static_cast<int>(annotations.size()), sizeof(ProAnnotation), 1, &array) != PRO_TK_NO_ERROR)
    return PRO_TK_OUT_OF_MEMORY;
  auto* items = static_cast<ProAnnotation*>(array);
  for (size_t i = 0; i < annotations.size(); ++i) items[i] = annotations[i];
  const ProError status = apply(state, items);
  ProArrayFree(&array);
  return status;
}

void addAnnotations(ProCombstate* state, const std::vector<ProAnnotation>& annotations) {
  if (annotations.empty()) return;
  if (withAnnotationArray(state, annotations, &ProCombstateAnnotationsAdd) != PRO_TK_NO_ERROR)
    writeLogLine(u"Can't add the annotations to the fixed combined state", LOG_ERROR);
}

bool setElementAnnotation(ProAnnotationElem element, ProAnnotation* annotation) {
  ProSelection selection = nullptr;
  if (ProSelectionAlloc(nullptr, &element, &selection) != PRO_TK_NO_ERROR) return false;
  const bool set = ProAnnotationelemAnnotationSet(selection, annotation) == PRO_TK_NO_ERROR;
  ProSelectionFree(&selection);
  return set;
}

std::u16string stateName(ProCombstate* state) {
  ProName name{};
  ProBoolean published = PRO_B_FALSE;
  if (ProCombstateDataGet(state, name, &published) != PRO_TK_NO_ERROR) return {};
  return name;
}

// An annotation taken out of its element while a state's annotations are in the fixed
// state.
struct DetachedAnnotation {
  ProAnnotationElem element;
  ProAnnotation annotation;
};

// What a run in the combined states changes and gives back at its end.
class CombstateRun {
 public:
  CombstateRun(ProMdl model, bool copyAnnotations) {
    hadActive_ = ProCombstateActiveGet(model, &active_) == PRO_TK_NO_ERROR;
    if (copyAnnotations) {
      haveFixed_ = ProModelitemInit(model, PRO_FIXED_COMBSTATE_ID, PRO_FIXED_COMBSTATE, &fixed_) == PRO_TK_NO_ERROR;
      if (haveFixed_) saved_ = annotationsOf(&fixed_);
      else writeLogLine(u"The fixed combined state can't be had: no annotations are copied", LOG_ERROR);
    }
  }
  // Every road ends here: nothing the run detached stays detached.
  ~CombstateRun() {
    if (haveFixed_) restoreFixed();
    for (auto it = detached_.rbegin(); it != detached_.rend(); ++it)
      if (!setElementAnnotation(it->element, &it->annotation))
        writeLogLine(format("Can't give annotation element %d its annotation back", it->element.id), LOG_ERROR);
    if (hadActive_ && ProCombstateActivate(&active_) != PRO_TK_NO_ERROR)
      writeLogLine(u"Can't activate the combined state that was active before", LOG_ERROR);
  }
  CombstateRun(const CombstateRun&) = delete;
  CombstateRun& operator=(const CombstateRun&) = delete;

  // The fixed state shows the state's annotations, each taken out of its element.
  void carryIntoFixed(ProCombstate* state) {
    if (!haveFixed_) return;
    if (state->id == PRO_FIXED_COMBSTATE_ID) {
      restoreFixed();
      return;
    }
    const std::vector<ProAnnotation> annotations = annotationsOf(state);
    removeCombstateAnnotations(&fixed_);
    for (ProAnnotation annotation : annotations) {
      ProAnnotationElem element{};
      if (ProAnnotationElementGet(&annotation, &element) != PRO_TK_NO_ERROR) continue;
      if (setElementAnnotation(element, nullptr)) detached_.push_back({element, annotation});
    }
    addAnnotations(&fixed_, annotations);
  }

 private:
  void restoreFixed() {
    removeCombstateAnnotations(&fixed_);
    addAnnotations(&fixed_, saved_);
  }

  ProCombstate active_{};
  bool hadActive_ = false;
  ProCombstate fixed_{};
  bool haveFixed_ = false;
  std::vector<ProAnnotation> saved_;
  std::vector<DetachedAnnotation> detached_;
};

}  // namespace

void removeCombstateAnnotations(ProCombstate* state) {
  const std::vector<ProAnnotation> annotations = annotationsOf(state);
  if (!annotations.empty()) withAnnotationArray(state, annotations, &ProCombstateAnnotationsRemove);
}

void reworkCombstates(ActionContext& c) {
  ProMdlType type{};
  if (!c.model || ProMdlTypeGet(c.model, &type) != PRO_TK_NO_ERROR ||
      (type != PRO_MDL_PART && type != PRO_MDL_ASSEMBLY)) {
    writeLogLine(u"Combined states need a part or an assembly", LOG_ERROR);
    return;
  }
  CombstateRun run(c.model, c.attribute(u"combstatecopyannot") == u"true");
  ProCombstate* list = nullptr;
  if (ProMdlCombstatesGet(c.model, &list) != PRO_TK_NO_ERROR || !list) return;
  int count = 0;
  ProArraySizeGet(list, &count);
  // The tasks may add or delete states: the list is read first.
  std::vector<ProCombstate> states(list, list + count);
  ProArrayFree(reinterpret_cast<void**>(&list));
  const bool everyState = c.attribute(u"combstatepublished") == u"false";
  for (ProCombstate& state : states) {
    ProBoolean published = PRO_B_FALSE;
    if (!everyState && (ProCombstateIsPublished(&state, &published) != PRO_TK_NO_ERROR || !published)) continue;
    const std::u16string name = stateName(&state);
    writeLogIndented(name, LOG_INFO, 1);
    // Tasks run in another state than the one named would change the wrong state.
    if (ProCombstateActivate(&state) != PRO_TK_NO_ERROR) {
      writeLogLine(format("Can't activate the combined state %s", name), LOG_ERROR);
      continue;
    }
    run.carryIntoFixed(&state);
    ProMdl model = c.model;
    std::u16string modelName = c.modelName, typeText = c.modelType;
    runSubtasks(c.action, model, modelName, typeText);
  }
}

}  // namespace zam
