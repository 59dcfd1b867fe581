// Rewriting the texts of a drawing's detail notes: a text's style carried over to new
// texts, a note record's lines replaced at once, and a note erased from its sheet before
// it is modified and shown again.
#pragma once

#include "toolkit/drawings/detail_notes.h"

extern "C" {

// What a note text holds beside its string (its height: a text of the drawing's default
// height gives a style without one), or what a whole note is written in (its font).
typedef struct HostTextStyle* ProTextStyle;

// A copy of the text's style, freed with ProTextStyleFree.
ProError ProDtlnotetextStyleGet(ProDtlnotetext text, ProTextStyle* style);
// The text takes the style; its string stays.
ProError ProDtlnotetextStyleSet(ProDtlnotetext text, ProTextStyle style);
// Frees the style and nulls the handle.
ProError ProTextStyleFree(ProTextStyle* style);
// The record's lines become copies of the lines of `lines`, a toolkit array (an empty
// array leaves the record without lines); the caller keeps and frees what it passed.
ProError ProDtlnotedataLinesSet(ProDtlnotedata data, ProDtlnoteline* lines);
// Takes the note off its sheet (it is no longer displayed) until ProDtlnoteShow; its
// content stays. PRO_TK_BAD_INPUTS for a note the drawing does not have.
ProError ProDtlnoteErase(ProDtlnote* note);

}  // extern "C"
