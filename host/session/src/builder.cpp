/*
 * Builds up one model through chained calls, then puts it into the session or writes it as a model
 * file. Each chained step changes the same held model, while add() hands the session a copy, so a
 * builder can go on being used afterwards.
 */
#include "session/builder.h"

#include "session/identity.h"
#include "session/model_files.h"
#include "system/codepage.h"
#include "system/files.h"

namespace host {

ModelBuilder::ModelBuilder(std::u16string name, int type) {
  model_.name = sys::caseUpper(name);
  model_.type = type;
}

ModelBuilder& ModelBuilder::feature(int id, int type, std::u16string name, int status) {
  model_.features.push_back(Feature{id, type, std::move(name), status, {}});
  return *this;
}

ModelBuilder& ModelBuilder::component(int id, std::u16string model, int type,
                                      std::array<double, 3> origin) {
  // Upper-cased before both uses, so the feature's name and the "components" entry agree.
  model = sys::caseUpper(model);
  model_.features.push_back(Feature{id, kComponentFeatureType, model, 0, {}});
  if (!model_.content.contains("components")) model_.content["components"] = nlohmann::json::array();
  // The placement is an identity rotation followed by the origin: {10, 0, 0} gives 1,0,0, 0,1,0,
  // 0,0,1, 10,0,0.
  model_.content["components"].push_back(
      {{"feature", id},
       {"model", sys::utf16ToUtf8(model)},
       {"type", wordOfType(type)},
       {"placement", {1, 0, 0, 0, 1, 0, 0, 0, 1, origin[0], origin[1], origin[2]}}});
  return *this;
}

ModelBuilder& ModelBuilder::modifiable(bool value) {
  model_.modifiable = value;
  return *this;
}

ModelBuilder& ModelBuilder::content(const std::string& key, nlohmann::json value) {
  model_.content[key] = std::move(value);
  return *this;
}

Model& ModelBuilder::add() {
  auto m = std::make_unique<Model>(model_);
  // Set on the copy only, so a later add() takes the working directory of that moment.
  if (m->originFolder.empty()) m->originFolder = session().workingDirectory;
  return session().addModel(std::move(m));
}

std::string ModelBuilder::writeFile(const std::string& folder, int version) {
  // Stem "bolt.prt" with version 3 gives "bolt.prt.3".
  const std::string path = joinPath(folder, model_.fileStem() + "." + std::to_string(version));
  sys::writeWholeFileAtomically(path, modelToJson(model_).dump(2) + "\n");
  return path;
}

}  // namespace host
