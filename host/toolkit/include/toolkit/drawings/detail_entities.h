// Detail line entities drawn into a symbol definition of a drawing: a line is built in an
// entity-data record (its curve, width, colour, view and construction flag) and created in
// the definition, which keeps it with the drawing (docs/model-files.md, "Symbol files and
// detail symbols"). Records and curve data handed out are freed by the caller.
#pragma once

#include "toolkit/drawings/detail_notes.h"
#include "toolkit/drawings/drawing_annotations.h"
#include "toolkit/features/geometry.h"
#include "toolkit/exports/raster.h"
#include "toolkit/types.h"

extern "C" {

// How a colour record names its colour: the default colour of the item, a colour number
// of the colour map (0 to 15), an index of the drawing's colour table, or red, green, blue.
typedef int ProColormethod;
#define PRO_COLOR_METHOD_DEFAULT 0
#define PRO_COLOR_METHOD_TYPE 1
#define PRO_COLOR_METHOD_INDEX 2
#define PRO_COLOR_METHOD_RGB 3

typedef struct {
  ProColormethod method;
  union {
    ProColortype type;  // PRO_COLOR_METHOD_TYPE
    int map_index;      // PRO_COLOR_METHOD_INDEX
    ProColormap map;    // PRO_COLOR_METHOD_RGB
  } value;
} ProColor;

#define PRO_ENT_LINE 2

// A curve: for the host, a line from end1 to end2.
typedef struct {
  int type;  // PRO_ENT_LINE once initialised, 0 before
  ProPoint3d end1;
  ProPoint3d end2;
} ProCurvedata;

// A zeroed curve record, freed with ProCurvedataFree.
ProError ProCurvedataAlloc(ProCurvedata** data);
ProError ProCurvedataFree(ProCurvedata* data);
// Makes the record a line between the two points. PRO_TK_BAD_INPUTS for a point that is
// not finite.
ProError ProLinedataInit(const ProPoint3d end1, const ProPoint3d end2, ProCurvedata* data);

// The view that holds what is drawn on the sheet itself (from 1); the host's sheets have
// one such view, the same handle as their overlay view. PRO_TK_BAD_INPUTS for a model
// that is no drawing or a sheet it lacks.
ProError ProDrawingBackgroundViewGet(ProDrawing drawing, int sheet, ProView* view);

typedef struct HostEntityData* ProDtlentitydata;

// An empty record for an entity of `owner` (a drawing): no curve, no view, width 0 (the
// thinnest line), the default colour, no construction entity.
ProError ProDtlentitydataAlloc(ProMdl owner, ProDtlentitydata* data);
ProError ProDtlentitydataFree(ProDtlentitydata data);
// Copies the curve into the record. PRO_TK_BAD_INPUTS for a curve that is no line.
ProError ProDtlentitydataCurveSet(ProDtlentitydata data, ProCurvedata* curve);
ProError ProDtlentitydataConstructionSet(ProDtlentitydata data, ProBoolean construction);
ProError ProDtlentitydataViewSet(ProDtlentitydata data, ProView view);
// PRO_TK_BAD_INPUTS for a method outside 0 to 3, a colour number outside 0 to 15, a
// negative index or an RGB component outside 0.0 to 1.0.
ProError ProDtlentitydataColorSet(ProDtlentitydata data, const ProColor* colour);
// The line width in drawing units. PRO_TK_BAD_INPUTS for a width that is negative or not
// finite.
ProError ProDtlentitydataWidthSet(ProDtlentitydata data, double width);

// Creates the record's line in the symbol definition `symdef` of the drawing. The host
// draws entities only into definitions: PRO_TK_BAD_INPUTS for a null or stale
// definition, one of another drawing, a record of another drawing, without a line or
// without the background view of one of the drawing's sheets. `entity` may be null.
ProError ProDtlentityCreate(ProDrawing drawing, ProDtlsymdef symdef, ProDtlentitydata data,
                            ProDtlentity* entity);

}  // extern "C"
