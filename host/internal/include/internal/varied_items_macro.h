// The one macro whose effect the host carries out for flexible components: the varied-
// items dialog typing an associative parameter name into a dimension's rows.
#pragma once

#include <string>

namespace host {

// When `macro` selects a component by identifier C through the model-tree search and
// types P into the "AssocParam" cells of dimension D's rows, the flexible component
// feature C of the current model (else of the first assembly in session that has it)
// gets "assocParam" P on its varied dimension D, and a feature parameter P holding the
// dimension's value unless it has one of that name. Any other macro changes nothing.
void applyVariedItemsMacro(const std::u16string& macro);

}  // namespace host
