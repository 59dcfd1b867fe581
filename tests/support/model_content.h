// Reading back what a model of the session, or a model file a run saved, holds.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/model.h"
#include "support/test_support.h"

namespace zamtest {

// The names of the model's features, in order.
inline std::vector<std::u16string> featureNames(const host::Model& m) {
  std::vector<std::u16string> out;
  for (const auto& f : m.features) out.push_back(f.name);
  return out;
}

// The names of the entries the model's content holds under `key` ("layers",
// "explodeStates", ...), in order.
inline std::vector<std::string> entryNames(const host::Model& m, const char* key) {
  std::vector<std::string> out;
  for (const auto& e : m.content.value(key, nlohmann::json::array())) out.push_back(e.value("name", ""));
  return out;
}

inline std::string currentMaterial(const host::Model& m) { return m.content.value("currentMaterial", ""); }

// The model's parameter `name` as its content holds it; null when it has none.
inline nlohmann::json parameter(const host::Model& model, const std::string& name) {
  for (const auto& p : model.content["parameters"])
    if (p["name"] == name) return p;
  return nullptr;
}

// The value of the model's parameter LABEL; null when it has none.
inline nlohmann::json labelOf(const host::Model& model) {
  for (const auto& p : model.content["parameters"])
    if (p["name"] == "LABEL") return p["value"];
  return nullptr;
}

// The parameters of a model's content as one object, name to value.
inline nlohmann::json parameterValues(const nlohmann::json& content) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& p : content["parameters"]) out[p["name"].get<std::string>()] = p["value"];
  return out;
}

// The content of a model file as the host saved it.
inline nlohmann::json savedContent(const std::string& path) {
  return nlohmann::json::parse(readFile(path))["content"];
}

}  // namespace zamtest
