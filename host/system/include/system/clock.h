// The clock. Tests replace it so that names and dates built from the time are testable.
#pragma once

#include <cstdint>
#include <functional>

namespace sys {

// Seconds since 1970.
int64_t currentSeconds();
// Replaces the clock; an empty function restores the real one.
void setClock(std::function<int64_t()> clock);

}  // namespace sys
