// 4 x 4 matrices that model files keep: a model's current orientation (content
// "viewMatrix"), the orientation of each saved view ("savedViews"[].matrix), and the
// placement of an assembly component (12 numbers: the three rotation rows, then the
// origin).
#pragma once

#include <array>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "session/model.h"

namespace host {

using Matrix4 = std::array<std::array<double, 4>, 4>;

Matrix4 identityMatrix();
// nullopt unless `value` is four rows of four finite numbers.
std::optional<Matrix4> matrixFromJson(const nlohmann::json& value);
nlohmann::json matrixToJson(const Matrix4& matrix);

// A placement of 12 finite numbers as a matrix (rotation rows 0 to 2, the origin in
// row 3, column 3 as (0, 0, 0, 1)); nullopt for anything else.
std::optional<Matrix4> placementFromJson(const nlohmann::json& value);
nlohmann::json placementToJson(const Matrix4& matrix);

// false with `why` set when a saved view's `matrix`, the `viewMatrix` or a component's
// `placement` is present but not of its form, so that no call meets half a matrix.
bool viewMatricesFit(const Model& model, std::string* why);

}  // namespace host
