#include "session/outline.h"

#include <cmath>

#include "session/solid_geometry.h"

namespace host {

Outline defaultOutline() {
  Outline o;
  for (int i = 0; i < 3; ++i) o.max[i] = 100.0;
  return o;
}

std::optional<Outline> outlineFromJson(const nlohmann::json& j, std::string* why) {
  auto fail = [&](const std::string& message) -> std::optional<Outline> {
    if (why) *why = message;
    return std::nullopt;
  };
  if (!j.is_object()) return fail("\"outline\" is not an object");
  Outline o;
  for (const char* key : {"min", "max"}) {
    if (!j.contains(key) || !j[key].is_array() || j[key].size() != 3)
      return fail(std::string("\"outline.") + key + "\" is not an array of three numbers");
    for (int i = 0; i < 3; ++i) {
      const auto& v = j[key][i];
      if (!v.is_number() || !std::isfinite(v.get<double>()))
        return fail(std::string("\"outline.") + key + "\" is not an array of three numbers");
      // The host's model space ends a thousand kilometres (1e9 mm) from the origin;
      // beyond, numbers no longer fit the fixed columns of the exchange formats.
      if (std::fabs(v.get<double>()) > 1e9)
        return fail(std::string("\"outline.") + key + "\" lies outside the model space");
      (key[1] == 'i' ? o.min : o.max)[i] = v.get<double>();
    }
  }
  // Every export describes a solid box; a flat or inverted one has no solid to describe.
  for (int i = 0; i < 3; ++i)
    if (!(o.min[i] < o.max[i])) return fail("\"outline.min\" is not below \"outline.max\"");
  return o;
}

std::optional<Outline> outlineOf(const Model& model) {
  // The solids of the active features hold all of the model's geometry; a model whose
  // solids are all suppressed falls back to the box its content gives.
  static constexpr double kIdentity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  if (auto solids = solidsOutline(model, kIdentity)) return solids;
  if (!model.content.is_object() || !model.content.contains("outline")) return defaultOutline();
  return outlineFromJson(model.content["outline"], nullptr);
}

}  // namespace host
