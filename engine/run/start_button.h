// The main dialog's Start button.
#pragma once

#include "toolkit/types.h"

namespace zam {

// Checks that a list is chosen and that the host still shows the model the model
// table was built for, then loads and runs the list. 0 the run started, 1 it was
// refused (a trigger run then ends early).
int startRunFromDialog();

// The button's action; the arguments play no part in the run.
void UsrOKAction(char* dialog, char* component, ProAppData data);

}  // namespace zam
