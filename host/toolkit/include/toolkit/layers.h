// Layers of a model with the items on them, and the model's layer states. Read side:
// visits, names and items.
#pragma once

#include "toolkit/types.h"

extern "C" {

#define PRO_LAYER 43
#define PRO_LAYER_STATE 214

typedef ProModelitem ProLayer;       // type PRO_LAYER
typedef ProModelitem ProLayerstate;  // type PRO_LAYER_STATE
// An item on a layer: the item's type (PRO_FEATURE, PRO_DIMENSION, ...) and id in the
// layer's model.
typedef struct ProLayerItemRecord {
  int type;
  int id;
  ProMdl owner;
} ProLayerItem;

typedef ProError (*ProLayerVisitAction)(ProLayer* layer, ProError filterStatus, ProAppData data);
typedef ProError (*ProLayerFilterAction)(ProLayer* layer, ProAppData data);
// Visits the model's layers in order, as ProSolidFeatVisit visits features (any model
// type has layers). PRO_TK_E_NOT_FOUND when it has none.
ProError ProMdlLayerVisit(ProMdl model, ProLayerVisitAction action, ProLayerFilterAction filter,
                          ProAppData data);
// The layer's items as a toolkit array freed with ProArrayFree, and their count. An
// item naming a feature or dimension the model no longer has is not listed.
// PRO_TK_GENERAL_ERROR when the layer's item list cannot be read.
ProError ProLayerItemsGet(ProLayer* layer, ProLayerItem** items, int* count);

// The model's layer states as a toolkit array freed with ProArrayFree.
// PRO_TK_E_NOT_FOUND when it has none.
ProError ProLayerstatesGet(ProSolid solid, ProLayerstate** states);
// PRO_TK_E_NOT_FOUND, with an empty name, for a state without a name.
ProError ProLayerstateNameGet(ProLayerstate* state, ProName name);

// The layer's display status from its entry's "status": a code, or one of the texts
// "normal" (1), "display" (2), "blank" (3), "hidden" (5); a layer without one is normal.
// An unknown text reads as -1 (none).
ProError ProLayerDisplaystatusGet(ProLayer* layer, int* status);

}  // extern "C"
