// Environment variables. Lookups ignore case, as on the home platform, where
// `username` and `USERNAME` name one variable.
#pragma once

#include <optional>
#include <string>

namespace sys {

std::optional<std::string> getEnvironment(const std::string& name);
// Sets the variable under an existing spelling of its name when there is one.
void setEnvironment(const std::string& name, const std::string& value);
void unsetEnvironment(const std::string& name);

}  // namespace sys
