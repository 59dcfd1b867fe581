// What a feature owns and refers to beyond its type and name: its dimensions with their
// dimension type and tolerance label, its parents, its element tree as stored with the
// feature, and the shape data of a surface.
#pragma once

#include "toolkit/appearance.h"
#include "toolkit/dimensions.h"
#include "toolkit/element_trees.h"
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

// The shape of a surface: its type, the radius of a cylinder and the angle of a cone.
typedef struct ProSurfacedataRecord {
  ProSrftype type;
  double radius;
  double angle;
} ProSurfacedata;
ProError ProSurfaceDataGet(ProSurface surface, ProSurfacedata* data);

}  // extern "C"
