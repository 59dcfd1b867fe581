// The list cells of the model data report: items joined by line feeds in visit order.
#pragma once

#include <optional>
#include <string>

#include "toolkit/types.h"

namespace zam {

// The first `count` features: "name - type name".
std::u16string featureListCell(ProMdl model, int count);
// Features the model tree shows.
int visibleFeatureCount(ProMdl model);
// Flexible components: "id - model - varied items".
std::u16string flexibleComponentsCell(ProMdl model);
// Cross sections: "name - cut type - cut objects".
std::u16string crossSectionsCell(ProMdl model);
// Pattern features: "name - Group|Feature - regeneration option".
std::u16string patternsCell(ProMdl model);
// Names of the simplified representations.
std::u16string simplifiedRepsCell(ProMdl model);

}  // namespace zam
