/*
 * Converts between JSON and 4x4 matrices in two forms, four rows of four numbers for views and a
 * flat list of 12 for component placements, and checks a model's matrices with the same readers.
 * viewMatricesFit goes through the view matrix, the saved views, the components and the data of
 * the features, and stops at the first matrix that cannot be read, with the reason in why. Absent
 * matrices pass.
 */
#include "session/view_matrices.h"

#include <cmath>

namespace host {

namespace {

bool finiteNumber(const nlohmann::json& value) {
  // The type test comes first because reading a value that is not a number as a double throws.
  return value.is_number() && std::isfinite(value.get<double>());
}

bool placementsFit(const nlohmann::json& records, std::string* why) {
  for (const auto& entry : records) {
    if (!entry.is_object() || !entry.contains("placement") || placementFromJson(entry["placement"])) continue;
    *why = "the placement of the component \"" + jsonString(entry, "model") + "\" is not 12 numbers";
    return false;
  }
  return true;
}

}  // namespace

Matrix4 identityMatrix() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

std::optional<Matrix4> matrixFromJson(const nlohmann::json& value) {
  if (!value.is_array() || value.size() != 4) return std::nullopt;
  Matrix4 m{};
  for (size_t i = 0; i < 4; ++i) {
    if (!value[i].is_array() || value[i].size() != 4) return std::nullopt;
    for (size_t j = 0; j < 4; ++j) {
      if (!finiteNumber(value[i][j])) return std::nullopt;
      m[i][j] = value[i][j].get<double>();
    }
  }
  return m;
}

nlohmann::json matrixToJson(const Matrix4& matrix) {
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& row : matrix) rows.push_back({row[0], row[1], row[2], row[3]});
  return rows;
}

std::optional<Matrix4> placementFromJson(const nlohmann::json& value) {
  if (!value.is_array() || value.size() != 12) return std::nullopt;
  Matrix4 m = identityMatrix();
  for (size_t k = 0; k < 12; ++k) {
    if (!finiteNumber(value[k])) return std::nullopt;
    // Three numbers go to each of the four rows, and the fourth column keeps 0, 0, 0, 1 from the
    // identity. Number 10, counted from 0, lands in m[3][1].
    m[k / 3][k % 3] = value[k].get<double>();
  }
  return m;
}

nlohmann::json placementToJson(const Matrix4& matrix) {
  nlohmann::json numbers = nlohmann::json::array();
  // The fourth column is not written, so only a matrix whose fourth column is 0, 0, 0, 1 comes
  // back unchanged through placementFromJson.
  for (size_t k = 0; k < 12; ++k) numbers.push_back(matrix[k / 3][k % 3]);
  return numbers;
}

bool viewMatricesFit(const Model& model, std::string* why) {
  const nlohmann::json& c = model.content;
  if (c.contains("viewMatrix") && !matrixFromJson(c["viewMatrix"])) {
    *why = "\"viewMatrix\" is not four rows of four numbers";
    return false;
  }
  if (const auto views = c.find("savedViews"); views != c.end() && views->is_array())
    for (const auto& view : *views)
      if (view.is_object() && view.contains("matrix") && !matrixFromJson(view["matrix"])) {
        *why = "the matrix of the saved view \"" + jsonString(view, "name") + "\" is not four rows of four numbers";
        return false;
      }
  if (const auto components = c.find("components"); components != c.end() && components->is_array())
    if (!placementsFit(*components, why)) return false;
  for (const Feature& f : model.features)
    if (f.data.is_object() && f.data.contains("placement") && !placementFromJson(f.data["placement"])) {
      *why = "the placement of the component \"" + jsonString(f.data, "model") + "\" is not 12 numbers";
      return false;
    }
  return true;
}

}  // namespace host
