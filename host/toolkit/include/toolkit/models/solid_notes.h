// 3D notes of parts and assemblies: made, named, given text, shown and hidden. They are
// the model's content "notes" (toolkit/models/model_notes.h), each with a "name" and
// "displayed" (default true), and are saved with the model.
#pragma once

#include "toolkit/models/model_notes.h"
#include "toolkit/session/selection.h"
#include "toolkit/types.h"

extern "C" {

// A new shown note of `model` (a part or an assembly) with the lines of `lines`, a
// toolkit array of wide texts (a null text is an empty line). `owner` must be null.
// PRO_TK_BAD_INPUTS for any other model, an owner or no lines array.
ProError ProSolidNoteCreate(ProMdl model, ProMdl owner, ProCharW** lines, ProModelitem* note);
// Replaces the note's lines. PRO_TK_E_NOT_FOUND for a note the model lacks.
ProError ProNoteTextSet(ProModelitem* note, ProCharW** lines);
// Shows or hides a note of a part or an assembly; `path`, `drawing` and `view` must be
// null. PRO_TK_BAD_INPUTS for any other item.
ProError ProAnnotationDisplay(ProModelitem* annotation, ProAsmcomppath* path, ProMdl drawing, void* view);
ProError ProAnnotationUndisplay(ProModelitem* annotation, ProAsmcomppath* path, ProMdl drawing, void* view);

}  // extern "C"
