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

// Display status of a layer (its "status" in the model file).
typedef enum ProLayerDisplays {
  PRO_LAYER_TYPE_NONE = -1,
  PRO_LAYER_TYPE_NORMAL = 1,
  PRO_LAYER_TYPE_DISPLAY = 2,
  PRO_LAYER_TYPE_BLANK = 3,
  PRO_LAYER_TYPE_HIDDEN = 5,
  PRO_LAYER_TYPE_SKIP = 6,
} ProLayerDisplay;
// PRO_TK_GENERAL_ERROR for a status the host does not know; an integer status is
// answered as it stands.
ProError ProLayerDisplaystatusGet(ProLayer* layer, ProLayerDisplay* status);
// The same items as ProLayerItemsGet, freed with ProLayeritemarrayFree.
ProError ProLayerItemsPopulate(ProLayer* layer, ProLayerItem** items, int* count);
ProError ProLayeritemarrayFree(ProLayerItem* items);

// The model's layer states as a toolkit array freed with ProArrayFree.
// PRO_TK_E_NOT_FOUND when it has none.
ProError ProLayerstatesGet(ProSolid solid, ProLayerstate** states);
// PRO_TK_E_NOT_FOUND, with an empty name, for a state without a name.
ProError ProLayerstateNameGet(ProLayerstate* state, ProName name);


}  // extern "C"
