// The model's program text, shared by the output write and ProInputFileRead type 4.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "session/model.h"
#include "toolkit/types.h"

namespace host {

// The model's program lines; the empty program when it has none.
std::vector<std::u16string> programLines(const Model& model);
// Reads a program file (UTF-8, byte-order mark and CR LF accepted) into the model.
// PRO_TK_CANT_OPEN when it cannot be read; PRO_TK_GENERAL_ERROR when its IF and ENDIF
// lines do not pair up, or an INPUT block is not closed by END INPUT (or END INPUT
// comes without INPUT); the model's program is then unchanged.
ProError readProgramFile(Model& model, const std::string& path);

}  // namespace host
