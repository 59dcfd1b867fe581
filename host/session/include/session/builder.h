// Builds session content for tests and the demo in a few readable lines.
#pragma once

#include <array>
#include <string>

#include "session/session.h"

namespace host {

class ModelBuilder {
 public:
  ModelBuilder(std::u16string name, int type);
  ModelBuilder& feature(int id, int type, std::u16string name, int status = 0);
  // An assembly component: a feature of type 1000 named after the model it refers to,
  // and its entry in the content "components" with an unrotated placement at `origin`.
  ModelBuilder& component(int id, std::u16string model, int type,
                          std::array<double, 3> origin = {0, 0, 0});
  ModelBuilder& modifiable(bool value);
  ModelBuilder& content(const std::string& key, nlohmann::json value);
  // Adds the model to the session and returns it.
  Model& add();
  // Writes it as version `version` into folder without adding it to the session.
  std::string writeFile(const std::string& folder, int version = 1);
  const Model& model() const { return model_; }

 private:
  Model model_;
};

}  // namespace host
