// The two macros that give a varied dimension of a flexible component an associative
// parameter through the host's varied-items dialog.
#pragma once

#include <string>
#include <string_view>

namespace zam {

// Opens the varied-items dialog of the selected component and adds the "AssocParam"
// column.
std::u16string firstVariedItemsMacro();
// Selects component feature `component` by its identifier, reopens the dialog and types
// `parameter` into both rows of dimension `dimension`. The caller makes sure that
// `parameter` holds no backquote, ";" or line break: it stands inside the macro.
std::u16string secondVariedItemsMacro(int component, int dimension, std::u16string_view parameter);

}  // namespace zam
