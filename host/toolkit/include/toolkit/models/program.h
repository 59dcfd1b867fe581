// A model's program text: written out to a file and read back in.
//
// Every part and assembly has a program, the lines of its content "program"
// (docs/model-files.md); a model without one has the empty program "INPUT", "END INPUT",
// "RELATIONS", "END RELATIONS".
#pragma once

#include "toolkit/types.h"

extern "C" {

typedef enum {
  PRO_PROGRAM_FILE = 4,  // the model's program text, for writing and for reading back
} ProProgramFileType;

// Writes the program of `model` (a part or assembly) to `file`, a full path, as UTF-8
// without byte-order mark, one line each, LF line ends. Only type 4 is known:
// PRO_TK_BAD_INPUTS for another type or model; PRO_TK_CANT_WRITE when the file cannot be
// written (nothing is left behind).
ProError ProOutputFileMdlnameWrite(ProMdl model, const ProCharW* file, int type, void* a,
                                   void* b, void* c, void* d);

}  // extern "C"
