// The annotations a combined state shows, and the annotation elements that hold them.
// Every solid has a fixed combined state besides those of "combinedStates"; it is the
// model item (PRO_FIXED_COMBSTATE, PRO_FIXED_COMBSTATE_ID) that ProModelitemInit gives.
#pragma once

#include "toolkit/states/model_states.h"
#include "toolkit/session/selection.h"
#include "toolkit/types.h"

extern "C" {

#define PRO_FIXED_COMBSTATE 463
#define PRO_FIXED_COMBSTATE_ID (-2338921)
#define PRO_ANNOTATION_ELEM 481

// An annotation is a model item of the solid (a note, a dimension, ...) by type and id;
// an annotation element is a model item (PRO_ANNOTATION_ELEM, id) that holds one or none.
typedef ProModelitem ProAnnotation;
typedef ProModelitem ProAnnotationElem;

// The state's ProCombstateDataGet flag alone.
ProError ProCombstateIsPublished(ProCombstate* state, ProBoolean* published);
// The annotations the state shows, in order, as a toolkit array freed with ProArrayFree
// (empty when it shows none). PRO_TK_E_NOT_FOUND for a state the solid does not have.
ProError ProCombstateAnnotationsGet(ProCombstate* state, ProAnnotation** annotations);
// Adds the annotations of a toolkit array that the state does not show yet, in order.
// PRO_TK_BAD_INPUTS for an annotation of another model; nothing is added then.
ProError ProCombstateAnnotationsAdd(ProCombstate* state, ProAnnotation* annotations);
// Takes the annotations of a toolkit array off the state; one it does not show is passed
// over.
ProError ProCombstateAnnotationsRemove(ProCombstate* state, ProAnnotation* annotations);
// The annotation element that holds the annotation. PRO_TK_E_NOT_FOUND when none does.
ProError ProAnnotationElementGet(ProAnnotation* annotation, ProAnnotationElem* element);
// Gives the selected annotation element `annotation`, or with null none.
// PRO_TK_BAD_INPUTS for a selection of something else or an annotation of another model.
ProError ProAnnotationelemAnnotationSet(ProSelection element, ProAnnotation* annotation);

}  // extern "C"
