// The drawing behind a toolkit handle and the number of its sheets, shared by the calls
// on drawings, their sheets, views, tables, notes and symbols (drawing.cpp).
#pragma once

#include "session/model.h"
#include "toolkit/types.h"

namespace host {

// The drawing behind a handle; nullptr for any other model or a stale handle.
Model* drawingOf(ProMdl handle);
// The sheets the drawing's content lists ("sheets"); 0 when it lists none.
int sheetCountOf(const Model& drawing);

}  // namespace host
