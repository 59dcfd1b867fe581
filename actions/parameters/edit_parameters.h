// The actions that change existing parameters: values and types of model and material
// parameters, parameter names, and the designation of every model parameter.
#pragma once

#include <string>

#include "foundation/readers/xml_reader.h"
#include "toolkit/toolkit.h"

namespace zam {

// Visit actions of these handlers.
ProError editInstanceParametersVisitAction(ProFaminstance* instance, ProError status,
                                           ProAppData data);
ProError renameParameterVisitAction(ProParameter* parameter, ProError status, ProAppData data);
ProError designationVisitAction(ProParameter* parameter, ProError status, ProAppData target);

}  // namespace zam
