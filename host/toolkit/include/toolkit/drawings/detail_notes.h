// Detail notes of a drawing: lines of texts, placed by an attachment on a sheet. A note
// is built in a note-data record (lines, texts, attachment) and created, read back,
// modified, shown and deleted through it. Records, lines, texts and attachments handed
// out are copies that the caller frees; the drawing keeps its notes in its content.
#pragma once

#include "toolkit/drawings/drawing_views.h"
#include "toolkit/features/geometry.h"
#include "toolkit/types.h"

extern "C" {

#define PRO_NOTE 30

// A note is a model item (PRO_NOTE, id, drawing).
typedef ProModelitem ProDtlnote;
typedef struct HostNoteData* ProDtlnotedata;
typedef struct HostNoteLine* ProDtlnoteline;
typedef struct HostNoteText* ProDtlnotetext;
typedef struct HostAttach* ProDtlattach;
// Symbol definitions hold notes of their own; the host's drawings have none, so every
// call that takes one accepts only null.
typedef struct HostSymbolDefinition* ProDtlsymdef;

typedef int ProDtlattachType;
#define PRO_DTLATTACHTYPE_FREE 1

// The overlay view of a sheet (from 1): the view that items placed freely on the sheet
// belong to. PRO_TK_BAD_INPUTS for a model that is no drawing or a sheet it lacks.
ProError ProDrawingOverlayviewGet(ProDrawing drawing, int sheet, ProView* view);

// An empty note record for a note of `owner` (a drawing).
ProError ProDtlnotedataAlloc(ProMdl owner, ProDtlnotedata* data);
ProError ProDtlnotedataFree(ProDtlnotedata data);
// An attachment at `location` (drawing coordinates) in `view`; `selection` may be null.
ProError ProDtlattachAlloc(ProDtlattachType type, ProView view, const ProVector location,
                           ProSelection selection, ProDtlattach* attach);
// Any output but `attach` may be null.
ProError ProDtlattachGet(ProDtlattach attach, ProDtlattachType* type, ProView* view,
                         ProVector location, ProSelection* selection);
ProError ProDtlattachFree(ProDtlattach attach);
// Copies the attachment into the record.
ProError ProDtlnotedataAttachmentSet(ProDtlnotedata data, ProDtlattach attach);
// A copy of the record's attachment, freed with ProDtlattachFree. PRO_TK_E_NOT_FOUND for a
// record without one.
ProError ProDtlnotedataAttachmentGet(ProDtlnotedata data, ProDtlattach* attach);

ProError ProDtlnotelineAlloc(ProDtlnoteline* line);
ProError ProDtlnotelineFree(ProDtlnoteline line);
ProError ProDtlnotetextAlloc(ProDtlnotetext* text);
ProError ProDtlnotetextFree(ProDtlnotetext text);
ProError ProDtlnotetextStringSet(ProDtlnotetext text, const ProCharW* string);
// A copy of the text's string, freed with ProWstringFree.
ProError ProDtlnotetextStringGet(ProDtlnotetext text, ProCharW** string);
// The text height in drawing units; PRO_TK_BAD_INPUTS for a height that is not above 0.
ProError ProDtlnotetextHeightSet(ProDtlnotetext text, double height);
// PRO_TK_E_NOT_FOUND for a text of the drawing's default height.
ProError ProDtlnotetextHeightGet(ProDtlnotetext text, double* height);
// Appends a copy of the text to the line, and of the line to the record.
ProError ProDtlnotelineTextAdd(ProDtlnoteline line, ProDtlnotetext text);
ProError ProDtlnotedataLineAdd(ProDtlnotedata data, ProDtlnoteline line);
// Copies of the record's lines (of the line's texts) in order, in a toolkit array: each
// element is freed with ProDtlnotelineFree (ProDtlnotetextFree), the array with
// ProArrayFree. A record without lines (a line without texts) gives an empty array.
ProError ProDtlnotedataLinesCollect(ProDtlnotedata data, ProDtlnoteline** lines);
ProError ProDtlnotelineTextsCollect(ProDtlnoteline line, ProDtlnotetext** texts);

// Creates a note from the record on the sheet of its attachment's view; it is not shown
// until ProDtlnoteShow. PRO_TK_BAD_INPUTS for a model that is no drawing, a symbol
// definition, a record without an attachment or one in a view the drawing lacks.
ProError ProDtlnoteCreate(ProDrawing drawing, ProDtlsymdef symbol, ProDtlnotedata data,
                          ProDtlnote* note);
ProError ProDtlnoteShow(ProDtlnote* note);
// The note's content as a new record, freed with ProDtlnotedataFree. `mode` 0 gives the
// texts as stored, 1 as shown (the same for the host's notes).
ProError ProDtlnoteDataGet(ProDtlnote* note, ProDtlsymdef symbol, int mode, ProDtlnotedata* data);
// Replaces the note's lines and attachment by the record's.
ProError ProDtlnoteModify(ProDtlnote* note, ProDtlsymdef symbol, ProDtlnotedata data);
ProError ProDtlnoteDelete(ProDtlnote* note, ProDtlsymdef symbol);

typedef ProError (*ProDtlnoteVisitAction)(ProDtlnote* note, ProError filterStatus, ProAppData data);
typedef ProError (*ProDtlnoteFilterAction)(ProDtlnote* note, ProAppData data);
// Visits the notes on sheet `sheet` (from 1) in the order they were made.
// PRO_TK_BAD_INPUTS for a model that is no drawing or a sheet it lacks;
// PRO_TK_E_NOT_FOUND when the sheet holds no note.
ProError ProDrawingDtlnoteVisit(ProDrawing drawing, int sheet, ProDtlsymdef symbol,
                                ProDtlnoteVisitAction action, ProDtlnoteFilterAction filter,
                                ProAppData data);

}  // extern "C"
