// The time a script of a runJavascript action may run.
#pragma once

#include <chrono>

namespace zam {

// A script still running after this is stopped with an error line; the run goes on.
constexpr std::chrono::milliseconds kDefaultScriptTimeLimit{60000};

void setScriptTimeLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds scriptTimeLimit();

}  // namespace zam
