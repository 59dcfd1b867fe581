// The symbol instances of a drawing across its sheets, and the variable texts an
// instance shows: each with the prompt its definition asks with and the value the
// instance holds.
#pragma once

#include "toolkit/drawings/detail_symbols.h"
#include "toolkit/types.h"

extern "C" {

// One variable text of an instance, copied out: freeing the array that holds it
// (ProArrayFree) frees it too.
typedef struct {
  ProLine prompt;
  ProLine value;
} ProDtlvartext;

// The instances of sheet `sheet` (from 1), or of every sheet for -1, in the order the
// drawing keeps them, in a toolkit array the caller frees (ProArrayFree).
// PRO_TK_E_NOT_FOUND and no array when there is none; PRO_TK_BAD_INPUTS for another
// sheet number or a model that is no drawing.
ProError ProDrawingDtlsyminstsCollect(ProDrawing drawing, int sheet, ProDtlsyminst** instances);
// The variable texts of an instance record in the order its definition lists them: the
// definition's prompt and the record's value (the definition's default when the
// instance holds none), each cut to 80 characters. PRO_TK_E_NOT_FOUND and no array when
// the definition has none; PRO_TK_BAD_INPUTS for a record without a definition.
ProError ProDtlsyminstdataVartextsCollect(ProDtlsyminstdata data, ProDtlvartext** vartexts);
// The prompt and the value of one variable text.
ProError ProDtlvartextDataGet(const ProDtlvartext* vartext, ProLine prompt, ProLine value);

}  // extern "C"
