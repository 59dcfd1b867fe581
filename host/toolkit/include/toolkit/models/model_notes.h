// Notes of any model (a part's, an assembly's or a drawing's) as items to visit and
// read: the model's content "notes", each {"id", "lines"}, a line a text or a list of
// texts (plain or {"text"}). Drawings keep their detail notes in the same list.
#pragma once

#include "toolkit/types.h"

extern "C" {

// A note is a model item (PRO_NOTE 30, id, model).
typedef ProError (*ProNoteVisitAction)(ProModelitem* note, ProError filterStatus, ProAppData data);
typedef ProError (*ProNoteFilterAction)(ProModelitem* note, ProAppData data);

// Visits the model's notes in order, as ProSolidFeatVisit visits features.
// PRO_TK_E_NOT_FOUND when the model has none.
ProError ProMdlNoteVisit(ProMdl model, ProNoteVisitAction action, ProNoteFilterAction filter,
                         ProAppData data);
// The note's text lines as a toolkit array of wide texts freed with ProWstringproarrayFree;
// the texts of one line are joined. `mode` is accepted and ignored: the host keeps no
// symbols to show. PRO_TK_E_NOT_FOUND for a note the model lacks.
ProError ProNoteTextGet(ProModelitem* note, int mode, ProCharW*** lines);

}  // extern "C"
