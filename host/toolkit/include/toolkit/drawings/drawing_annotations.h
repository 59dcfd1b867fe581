// What a drawing shows beside its views and tables: detail entities per sheet, its own
// dimensions, the dimensions of its models, the sheet format, and annotations of
// features shown in a view. Erasing an annotation hides it in the drawing and keeps it.
#pragma once

#include "toolkit/features/dimensions.h"
#include "toolkit/drawings/drawing_views.h"
#include "toolkit/types.h"

extern "C" {

#define PRO_DRAW_ENTITY 33
#define PRO_AXIS 21

// A detail entity (a line, arc, ... drawn on a sheet) is a model item
// (PRO_DRAW_ENTITY, id, drawing).
typedef ProModelitem ProDtlentity;
typedef ProError (*ProDtlentityVisitAction)(ProDtlentity* entity, ProError filterStatus, ProAppData data);
typedef ProError (*ProDtlentityFilterAction)(ProDtlentity* entity, ProAppData data);
// Visits the entities on sheet `sheet` (from 1). PRO_TK_BAD_INPUTS for a model that is no
// drawing, a sheet it lacks or a symbol definition (the host's drawings have none);
// PRO_TK_E_NOT_FOUND when the sheet holds none.
ProError ProDrawingDtlentityVisit(ProDrawing drawing, int sheet, void* symbol,
                                  ProDtlentityVisitAction action, ProDtlentityFilterAction filter,
                                  ProAppData data);

typedef ProError (*ProSolidVisitAction)(ProSolid solid, ProError filterStatus, ProAppData data);
typedef ProError (*ProSolidFilterAction)(ProSolid solid, ProAppData data);
// Visits the drawing's models that are in session, in its order.
ProError ProDrawingSolidsVisit(ProDrawing drawing, ProSolidVisitAction action,
                               ProSolidFilterAction filter, ProAppData data);

// Takes `solid` off the drawing's models ("models"; "currentModel" when it named it).
// PRO_TK_E_IN_USE, changing nothing, when a view of the drawing shows it (its "model" and
// "modelType"); PRO_TK_E_NOT_FOUND when the drawing does not hold it; PRO_TK_BAD_INPUTS
// for a model that is no drawing or a solid not in session.
ProError ProDrawingSolidDelete(ProDrawing drawing, ProSolid solid);

// Hides an annotation in the drawing: a note or entity of the drawing, one of its own
// dimensions, or a dimension of one of the models it shows. PRO_TK_BAD_INPUTS for any
// other item.
ProError ProDrawingAnnotationErase(ProDrawing drawing, ProModelitem* item);

// Hides the format of a sheet (the sheet keeps it). PRO_TK_BAD_INPUTS for a sheet the
// drawing lacks.
ProError ProDrawingSheetFormatHide(ProDrawing drawing, int sheet);

typedef ProError (*ProDrawingViewVisitAction)(ProDrawing drawing, ProView view, ProError filterStatus,
                                              ProAppData data);
typedef ProError (*ProDrawingViewFilterAction)(ProDrawing drawing, ProView view, ProAppData data);
// Visits the drawing's views in order. PRO_TK_E_NOT_FOUND for a drawing without views.
ProError ProDrawingViewVisit(ProDrawing drawing, ProDrawingViewVisitAction action,
                             ProDrawingViewFilterAction filter, ProAppData data);
// The model a view shows. PRO_TK_E_NOT_FOUND when it names none or one not in session.
ProError ProDrawingViewSolidGet(ProDrawing drawing, ProView view, ProSolid* solid);
// Records the drawing view a selection was made in.
ProError ProSelectionViewSet(ProView view, ProSelection* selection);
// Shows the annotations of `type` (PRO_AXIS) that the selected feature owns in the view of
// the selection. PRO_TK_BAD_INPUTS for a selection of no feature, without a view, or in a
// view that does not show the feature's model; `second` must be null.
ProError ProAnnotationByFeatureShow(ProDrawing drawing, ProSelection feature, ProSelection second,
                                    int type);

// Whether an annotation is shown in the drawing: a note, entity or dimension of the
// drawing by its `displayed`; a dimension of one of the models the drawing shows unless
// it was erased from this drawing. PRO_TK_BAD_INPUTS for any other item.
ProError ProAnnotationIsShown(ProModelitem* annotation, ProDrawing drawing, ProBoolean* shown);

}  // extern "C"
