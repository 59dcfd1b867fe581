// Features of a solid: names, types, numbers, status, the insert position and removal.
#pragma once

#include "toolkit/types.h"

extern "C" {

// Status of a feature as the toolkit reports it. The three ways of being suppressed
// are 4, 16 and 32, the codes a component walk skips.
typedef enum ProFeatStatuses {
  PRO_FEAT_ACTIVE = 0,
  PRO_FEAT_INACTIVE = 1,
  PRO_FEAT_PROG_SUPPRESSED = 4,  // suppressed by a program of the model
  PRO_FEAT_UNREGENERATED = 6,
  PRO_FEAT_SUPPRESSED = 16,
  PRO_FEAT_FAMTAB_SUPPRESSED = 32,  // suppressed by the family table of the model
} ProFeatStatus;

// Deleting features: option 1 deletes the children of the deleted features with them.
typedef int ProFeatureDeleteOptions;
#define PRO_FEAT_DELETE_CLIP 1

ProError ProFeatureTypeGet(ProFeature* feature, int* type);
// The feature's number: its place among the features that are not suppressed,
// counting from 1. PRO_TK_E_NOT_FOUND for a suppressed feature, which has none.
ProError ProFeatureNumberGet(ProFeature* feature, int* number);
ProError ProFeatureStatusGet(ProFeature* feature, ProFeatStatus* status);

// The name of a model item (a feature or a dimension). PRO_TK_E_NOT_FOUND, with an
// empty name, for an item that has no name of its own.
ProError ProModelitemNameGet(ProModelitem* item, ProName name);
// The name the host gives an item without a name of its own ("FEATURE_12", "d5").
ProError ProModelitemDefaultnameGet(ProModelitem* item, ProName name);

// Insert mode: features created from now on go after `feature`.
ProError ProFeatureInsertModeActivate(ProFeature* feature);
ProError ProInsertModeIsActive(ProSolid solid, ProBoolean* active);
// Ends insert mode; `resume` is accepted and the features after the position stay.
ProError ProInsertModeCancel(ProSolid solid, ProBoolean resume);

// Deletes the features of `ids`. Without the option PRO_FEAT_DELETE_CLIP a feature
// that other features depend on is not deleted (PRO_TK_SUPP_PARENTS) and nothing is;
// with it, its children go too. PRO_TK_E_NOT_FOUND when an id names no feature.
ProError ProFeatureDelete(ProSolid solid, int* ids, int count, ProFeatureDeleteOptions* options,
                          int optionCount);

// Redraws the model tree of the model.
ProError ProTreetoolRefresh(ProMdl model);
// Redraws the detail tree of the model in a window (0: the window the model is shown in);
// every redraw is recorded in the session. PRO_TK_BAD_INPUTS for a model not in session.
ProError ProDetailtreeRefresh(ProMdl model, int windowId);

}  // extern "C"
