/*
 * Asks the replacement function on every call, so a replaced clock may advance; without one
 * std::time answers.
 */
#include "system/clock.h"

#include <ctime>

namespace sys {

namespace {
std::function<int64_t()>& clockOverride() {
  static std::function<int64_t()> clock;
  return clock;
}
}  // namespace

int64_t currentSeconds() {
  if (clockOverride()) return clockOverride()();
  return static_cast<int64_t>(std::time(nullptr));
}

void setClock(std::function<int64_t()> clock) { clockOverride() = std::move(clock); }

}  // namespace sys
