#include "shell/entry_points/hooks.h"

#include <utility>
#include <vector>

#include "engine/frame/toolkit_failure.h"

namespace zam {

namespace {

struct HookRegistry {
  int counter = 0;
  std::vector<std::pair<int, Hook>> entries;
};

HookRegistry& registry() {
  static HookRegistry r;
  return r;
}

}  // namespace

int registerHook(Hook hook) {
  HookRegistry& r = registry();
  r.entries.emplace_back(++r.counter, std::move(hook));
  return r.counter;
}

bool unregisterHook(int id) {
  auto& entries = registry().entries;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->first != id) continue;
    entries.erase(it);
    return true;
  }
  return false;
}

int runHookRegistry() {
  // A hook may register or unregister hooks; it runs over the entries as they stood.
  const auto entries = registry().entries;
  for (const auto& entry : entries)
    if (entry.second) entry.second();
  return 0;
}

void clearHooks() { registry() = HookRegistry{}; }

uiCmdAccessState hookCommandAccess(uiCmdAccessMode /*mode*/) {
  // The host evaluates availability in its own loop: nothing may leave this function.
  toolkitScope(runHookRegistry);
  return ACCESS_DISALLOW;
}

}  // namespace zam
