// What the model data report reads of a feature: its type name, visibility, pattern
// kind; the flexible components with their varied items; dimension values.
#pragma once

#include "toolkit/types.h"

extern "C" {

// The feature type's name ("PROTRUSION", "DATUM PLANE").
ProError ProFeatureTypenameGet(ProFeature* feature, ProName name);
// Features that the model tree hides (the members of a pattern, internal features)
// are not visible.
ProError ProFeatureVisibilityGet(ProFeature* feature, ProBoolean* visible);

// Group-pattern status of a pattern feature: 0 none, 1 a pattern of groups.
typedef int ProGrppatternStatus;
ProError ProFeatureGrppatternStatusGet(ProFeature* feature, ProGrppatternStatus* status);

// Whether a component (feature type 1000) of an assembly is flexible.
ProError ProAsmcompIsFlexible(ProFeature* component, ProBoolean* flexible);
typedef ProError (*ProVariantfeatItemVisitAction)(ProModelitem* item, ProError filterStatus,
                                                  ProAppData data);
typedef ProError (*ProVariantfeatItemFilterAction)(ProModelitem* item, ProAppData data);
// Visits the items a flexible component varies (items of the component's model, which
// must be in session), as a feature visit does.
ProError ProVariantfeatItemsVisit(ProFeature* component, ProVariantfeatItemVisitAction action,
                                  ProVariantfeatItemFilterAction filter, ProAppData data);

// The value of a dimension item.
ProError ProDimensionValueGet(ProModelitem* dimension, double* value);

}  // extern "C"
