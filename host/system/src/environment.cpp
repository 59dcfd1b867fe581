#include "system/environment.h"

#include <cstdlib>
#include <cstring>

#include "system/codepage.h"

extern char** environ;

namespace sys {

namespace {

// The spelling under which `name` is set, ignoring case; empty when it is not set.
std::string existingSpelling(const std::string& name) {
  for (char** entry = environ; entry && *entry; ++entry) {
    const char* eq = std::strchr(*entry, '=');
    if (!eq) continue;
    const std::string_view key(*entry, static_cast<size_t>(eq - *entry));
    if (equalsIgnoreCase(key, name)) return std::string(key);
  }
  return {};
}

}  // namespace

std::optional<std::string> getEnvironment(const std::string& name) {
  // The first entry whose name matches, as the spelling look-up and getenv would find it.
  for (char** entry = environ; entry && *entry; ++entry) {
    const char* eq = std::strchr(*entry, '=');
    if (!eq) continue;
    const std::string_view key(*entry, static_cast<size_t>(eq - *entry));
    if (!key.empty() && equalsIgnoreCase(key, name)) return std::string(eq + 1);
  }
  return std::nullopt;
}

void setEnvironment(const std::string& name, const std::string& value) {
  const std::string spelling = existingSpelling(name);
  ::setenv(spelling.empty() ? name.c_str() : spelling.c_str(), value.c_str(), 1);
}

void unsetEnvironment(const std::string& name) {
  for (std::string spelling = existingSpelling(name); !spelling.empty();
       spelling = existingSpelling(name))
    ::unsetenv(spelling.c_str());
}

}  // namespace sys
