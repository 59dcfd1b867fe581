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

// Edit side (layer_edits.cpp). A layer's entry may carry "deletable": false, a layer the
// host refuses to delete; "savedStatus" is its display status at the last save.

// PRO_TK_E_FOUND for a name another layer has (ignoring case); PRO_TK_BAD_INPUTS for an
// empty name or one over 31 characters.
ProError ProLayerCreate(ProMdl model, ProName name, ProLayer* layer);
// Deletes the layer and takes it off every layer and layer state that names it.
// PRO_TK_CANT_MODIFY for a layer the host keeps.
ProError ProLayerDelete(ProLayer* layer);
ProError ProLayerItemInit(int type, int id, ProMdl owner, ProLayerItem* item);
// PRO_TK_E_FOUND when the layer holds the item already; PRO_TK_BAD_INPUTS for a layer
// put on itself or an item of another model.
ProError ProLayerItemAdd(ProLayer* layer, ProLayerItem* item);
ProError ProLayerDisplaystatusSet(ProLayer* layer, ProLayerDisplay status);
// Keeps the display status of every layer of the model with it. PRO_TK_NO_CHANGE when no
// layer changed its status since the last save.
ProError ProLayerDisplaystatusSave(ProMdl model);

// A state holds its layers with a display status each: "layers": [{"id", "status"}].
// `layers` and `displays` are toolkit arrays of the same size, or both null.
// PRO_TK_E_FOUND for a name another state has (ignoring case).
ProError ProLayerstateCreate(ProSolid solid, ProName name, ProLayer* layers, ProLayerDisplay* displays,
                             ProLayerItem* hiddenItems, ProLayerstate* state);
// PRO_TK_E_FOUND when the state holds one of the layers already (nothing is added).
ProError ProLayerstateLayerAdd(ProLayerstate* state, ProLayer* layers, ProLayerDisplay* displays);
ProError ProLayerstateDelete(ProLayerstate* state);
// Makes the state the active one and gives its layers their status in it.
ProError ProLayerstateActivate(ProLayerstate* state);

// Default layers, kept by the session for every model: a feature created while a type
// names a layer lands on the layer of that name in its model, which is made when the
// model has none. Type 7 takes datum planes (feature type 923), 10 datum points (931);
// a pattern goes where its leader goes. The host keeps the types 0 to 99; those the host
// creates no feature for are kept and answered all the same.
typedef int ProDefLayerType;
// PRO_TK_E_NOT_FOUND, with an empty name, for a type that names no layer;
// PRO_TK_BAD_INPUTS for a type outside 0 to 99.
ProError ProLayerDefLayerGet(ProDefLayerType type, ProName name);
// An empty name takes the default away; PRO_TK_BAD_INPUTS for a name over 31 characters.
ProError ProLayerDefLayerSet(ProDefLayerType type, const ProCharW* name);

// PRO_LAYER items are renamed through ProModelitemNameSet (feature_edit.cpp).

}  // extern "C"
