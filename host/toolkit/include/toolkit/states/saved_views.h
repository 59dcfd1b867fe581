// Saved views: named orientations a user stores with a model and restores later, each
// with an optional alternative name. A drawing lists its own as well.
#pragma once

#include "toolkit/drawings/drawing_views.h"
#include "toolkit/features/geometry.h"
#include "toolkit/types.h"

extern "C" {

// The names and alternative names of the model's saved views, in order, as two toolkit
// arrays of lines freed with ProArrayFree (an empty alternative name for a view without
// one). A model without saved views gives two empty arrays and the count 0. Any kind of
// model is listed.
ProError ProViewNamesGet(ProSolid solid, ProLine** names, ProLine** alternativeNames, int* count);
// Restores the saved view of that name (any case) in the model and hands it out: its
// orientation (`matrix`) becomes the model's current one; a view saved without one
// leaves the orientation as it is. Every view ProViewNamesGet lists can be retrieved,
// a drawing's included. PRO_TK_E_NOT_FOUND when the model has no such view.
// PRO_TK_GENERAL_ERROR, nothing restored, for a matrix that is no 4 x 4 of numbers.
ProError ProViewRetrieve(ProSolid solid, const ProCharW* name, ProView* view);
// Renames a saved view that ProViewRetrieve handed out, of any kind of model.
// PRO_TK_BAD_INPUTS for an empty name or one longer than 31 characters.
ProError ProViewNameSet(ProSolid solid, ProView view, const ProCharW* name);


// The current orientation of a model (content "viewMatrix", the identity without one)
// is a 4 x 4 matrix through which a point, a row vector (x, y, z, 1), is seen: the first
// three columns are the screen's x (right), y (up) and z (towards the viewer). These
// calls take the model's current orientation only: `view` must be null, and a null
// `model` means the model of the current window (else the current model).
// PRO_TK_BAD_INPUTS for a view handle or no model; PRO_TK_GENERAL_ERROR when the
// current orientation is no 4 x 4 matrix of numbers (nothing changes then).

// Axis codes of ProViewRotate.
#define PRO_VIEW_AXIS_X 101
#define PRO_VIEW_AXIS_Y 102
#define PRO_VIEW_AXIS_Z 103

// The host's default orientation: the front (the identity) turned about Y by -45 and
// then about X by asin(1 / sqrt(3)) degrees (35.26...), with the model's x, y and z
// axes at equal angles to the screen.
ProError ProViewReset(ProMdl model, ProView view);
// Turns the orientation about the screen's axis by `angle` degrees, right-handed (a
// positive turn about X brings the model's y axis towards the viewer), after the turns
// it has: new = old x turn. Multiples of 90 degrees turn exactly (no rounding left in
// the matrix). PRO_TK_BAD_INPUTS for another axis code or an angle that is no finite
// number.
ProError ProViewRotate(ProMdl model, ProView view, int axis, double angle);
// Sets the orientation. PRO_TK_BAD_INPUTS for a missing matrix or one holding a value
// that is no finite number.
ProError ProViewMatrixSet(ProMdl model, ProView view, ProMatrix matrix);
// Fits the model to its window, leaving the orientation as it is; `view` may be a saved
// view ProViewRetrieve handed out (PRO_TK_BAD_INPUTS for a handle of no saved view).
// Every refit is recorded in the session (`viewRefits`).
ProError ProViewRefit(ProMdl model, ProView view);
// Saves the current orientation as the view `name` of a part or assembly (1 to 31
// characters): a view of that name (any case) gets the new orientation and keeps its
// name and alternative name; otherwise a view is added at the end. Marks the model
// modified and hands out the view when `view` is not null. PRO_TK_BAD_INPUTS for
// another model or an empty or longer name.
ProError ProViewStore(ProSolid solid, const ProCharW* name, ProView* view);

}  // extern "C"
