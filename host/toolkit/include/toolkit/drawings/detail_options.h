// Detail options: a drawing's setup options and the detail options a part or an
// assembly keeps for the drawings made of it. A value of several lines holds them
// separated by line feeds.
#pragma once

#include "toolkit/types.h"

extern "C" {

// The value of the drawing's setup option `name` (compared without case), a copy freed
// with ProWstringFree. PRO_TK_BAD_INPUTS for a model that is no drawing or no name,
// PRO_TK_E_NOT_FOUND for an option the drawing does not set, PRO_TK_GENERAL_ERROR for
// options the model file gives malformed.
ProError ProDrawingSetupOptionGet(ProDrawing drawing, const ProCharW* name, ProCharW** value);
// The same for a part's or an assembly's detail option; PRO_TK_BAD_INPUTS for any other
// model.
ProError ProMdlDetailOptionGet(ProMdl model, const ProCharW* name, ProCharW** value);

}  // extern "C"
