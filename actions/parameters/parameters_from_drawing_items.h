// Texts a drawing shows, written into parameters in the parameter's own type: the
// line of a table cell, and (in the handlers) the value of a symbol's variable text.
#pragma once

#include <string>

#include "toolkit/drawings/drawing_tables.h"
#include "toolkit/types.h"

namespace zam {

// Writes line `line` (from 0) of the cell (column and row from 1) of `table`, as the
// drawing shows it, into the parameter `name` of `model`. The ParameterEditState's
// current action must be set; its current model becomes `model`.
void setParameterFromTableCell(ProMdl model, const ProDwgtable& table, int column, int row, int line,
                               const std::u16string& name);

}  // namespace zam
