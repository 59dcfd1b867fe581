#include "system/environment.h"

#include <cstdlib>
#include <cstring>

#include "system/codepage.h"

extern char** environ;

namespace sys {

namespace {

// The first entry whose name is `name`, ignoring case, and where its "=" stands; null
// when it is not set. getenv would find the same entry under the spelling it has.
const char* entryNamed(const std::string& name, const char** eq) {
  for (char** entry = environ; entry && *entry; ++entry) {
    const char* sign = std::strchr(*entry, '=');
    if (!sign || sign == *entry) continue;
    if (equalsIgnoreCase(std::string_view(*entry, static_cast<size_t>(sign - *entry)), name)) {
      *eq = sign;
      return *entry;
    }
  }
  return nullptr;
}

// The spelling under which `name` is set, ignoring case; empty when it is not set.
std::string existingSpelling(const std::string& name) {
  const char* eq = nullptr;
  const char* entry = entryNamed(name, &eq);
  return entry ? std::string(entry, static_cast<size_t>(eq - entry)) : std::string();
}

}  // namespace

std::optional<std::string> getEnvironment(const std::string& name) {
  const char* eq = nullptr;
  if (!entryNamed(name, &eq)) return std::nullopt;
  return std::string(eq + 1);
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
