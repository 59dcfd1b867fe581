// What a feature owns and refers to beyond its type and name: its dimensions with their
// dimension type and tolerance label, its parents, its element tree as stored with the
// feature, and the shape data of a surface.
#pragma once

#include "toolkit/materials/appearance.h"
#include "toolkit/features/dimensions.h"
#include "toolkit/features/element_trees.h"
#include "toolkit/features/geometry.h"
#include "toolkit/types.h"

extern "C" {

// Visits the dimensions of the solid that belong to the feature, as a feature visit does.
ProError ProFeatureDimensionVisit(ProFeature* feature, ProDimensionVisitAction action,
                                  ProDimensionFilterAction filter, ProAppData data);
// The dimension's type code (1 linear when the model gives none).
ProError ProDimensionTypeGet(ProDimension* dimension, int* type);
// The tolerance label, a text and a number; PRO_TK_E_NOT_FOUND for a dimension without one.
ProError ProDimensionTollabelGet(ProDimension* dimension, ProName label, int* number);

// The feature of `id`; PRO_TK_E_NOT_FOUND when the solid has none.
ProError ProFeatureInit(ProSolid solid, int id, ProFeature* feature);
// The ids of the features the feature depends on, as a toolkit array freed with
// ProArrayFree (empty for a feature without parents).
ProError ProFeatureParentsGet(ProFeature* feature, int** parents, int* count);

// A copy of the element tree stored with the feature, freed with ProFeatureElemtreeFree.
// PRO_TK_E_NOT_FOUND for a feature that keeps none.
ProError ProFeatureElemtreeExtract(ProFeature* feature, ProAsmcomppath* path, int options,
                                   ProElement* tree);
// PRO_TK_INVALID_TYPE for an element that holds no text (no reference).
ProError ProElementWstringGet(ProElement element, void* options, ProCharW** text);
ProError ProElementReferenceGet(ProElement element, void* options, ProReference* reference);
// The id of the item a reference names.
ProError ProReferenceIdGet(ProReference reference, int* id);

// The shape of a surface: its type, the radius of a cylinder and the angle of a cone,
// then its local frame: a plane's two in-plane axes and its outward normal (a
// cylinder's axis as e3) and its origin. A surface of content "surfaces" has the
// model's own axes and origin as its frame.
typedef struct ProSurfacedataRecord {
  ProSrftype type;
  double radius;
  double angle;
  double e1[3];
  double e2[3];
  double e3[3];
  double origin[3];
  // The surface's parameter range, (u, v) at its lower and upper end: the entry's
  // "uvRange" [[u0, v0], [u1, v1]], else (0, 0) to (1, 1).
  double uv_min[2];
  double uv_max[2];
} ProSurfacedata;
ProError ProSurfaceDataGet(ProSurface surface, ProSurfacedata* data);

// The point, first derivatives (by u, by v), second derivatives (uu, uv, vv) and unit
// normal of a surface at (u, v); any output may be null. A plane is origin + u e1 + v e2
// with the normal e3; a cylinder is origin + radius (cos u e1 + sin u e2) + v e3 with
// the outward normal. PRO_TK_BAD_INPUTS for an unknown surface or no parameters,
// PRO_TK_BAD_CONTEXT for a surface of another type.
ProError ProSurfaceXyzdataEval(ProSurface surface, const double uv[2], ProVector xyz, ProVector deriv1[2],
                               ProVector deriv2[3], ProVector normal);

// The sheet-metal type of a surface of a sheet-metal part (subtype 4) as the entry's
// "smtType" gives it, 0 when it gives none. PRO_TK_BAD_CONTEXT for a model that is no
// sheet-metal part, PRO_TK_BAD_INPUTS for a surface it does not own.
ProError ProSmtSurfaceTypeGet(ProMdl part, ProSurface surface, int* type);

}  // extern "C"
