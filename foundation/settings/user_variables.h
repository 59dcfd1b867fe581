// The user variables: named values that live as long as the host keeps the plug-in
// loaded, so they survive from one run to the next. Names are stored upper-cased.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zam {

// Upper-cases a to z in the name; replaces the value of an equal stored name, else
// appends the variable.
void storeUserVariable(std::u16string_view name, std::u16string_view value);
// The first stored variable, in the order first stored, whose name matches `name` as
// a NamePattern: 1 and the value copied out, or 0 and the output left as it was.
int lookUpUserVariable(std::u16string_view name, std::u16string& value);
int getUserVariableCount();
std::vector<std::u16string> getUserVariableNames();
// Empties the store, as a fresh load of the plug-in would (tests only).
void clearUserVariables();

}  // namespace zam
