// Several models, one host window at a time: the ticked parts, then the assemblies,
// then the drawings. Each model's window is activated and its body section runs when
// the host reports the activation.
#pragma once

#include <string>

namespace zam {

void startWindowChain(const std::string& typeText);
// Handles the row at the chain's position: opens its window and waits, or passes over it.
void openNextModelWindow();
// Callback of PRO_NOTIFY_WINDOW_ACTIVATED; also called directly when
// the row's model is already the current model.
int continueRunInWindow();

}  // namespace zam
