// The outline of a model: the box that holds all of its geometry. Exports and
// pictures of the host show this box, as the host keeps no real geometry.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "session/model.h"

namespace host {

struct Outline {
  double min[3] = {0, 0, 0};
  double max[3] = {0, 0, 0};
};

// The box of a model without an outline in its content: 100 mm each way.
Outline defaultOutline();
// Reads content.outline ({"min":[x,y,z],"max":[x,y,z]}); nullopt with `why` set when
// it is malformed or not a box of positive size in every direction.
std::optional<Outline> outlineFromJson(const nlohmann::json& outline, std::string* why);
// The model's outline: the box of its active features' solids (session/solid_geometry.h)
// when it has any, else its content's, the default when it has none; nullopt when it has a
// malformed one (only a test builder can put one there; model files are checked).
std::optional<Outline> outlineOf(const Model& model);

}  // namespace host
