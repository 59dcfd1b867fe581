// A parameter as a model's content holds it, for building models in tests.
#pragma once

#include <utility>

#include <nlohmann/json.hpp>

namespace zamtest {

inline nlohmann::json param(const char* name, const char* type, nlohmann::json value) {
  return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}

}  // namespace zamtest
