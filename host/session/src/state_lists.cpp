/*
 * Validates the shape of three optional lists in a model's JSON content and reports the first
 * fault as text through why. stateListsFit passes each key to listFits, which checks the array,
 * names and ids and hands the entries of simplifiedReps on to itemsFit. A missing list fits. why
 * is written without a null check, so callers must pass a valid string.
 */
#include "session/state_lists.h"

#include <set>

namespace host {

namespace {

bool hasFeature(const Model& model, const nlohmann::json& id) {
  if (!id.is_number_integer()) return false;
  for (const Feature& f : model.features)
    if (f.id == id.get<int>()) return true;
  return false;
}

bool itemsFit(const Model& model, const nlohmann::json& entry, std::string* why) {
  const auto items = entry.find("items");
  if (items == entry.end()) return true;
  if (!items->is_array()) {
    *why = "\"items\" of a simplified representation is not an array";
    return false;
  }
  for (const auto& item : *items) {
    const bool pathFits = !item.is_object() || !item.contains("path") ||
                          (item["path"].is_array() &&
                           (item["path"].empty() || hasFeature(model, item["path"][0])));
    // A missing featureId becomes a null value, which hasFeature refuses because it is not an
    // integer.
    if (!item.is_object() || !hasFeature(model, item.value("featureId", nlohmann::json())) || !pathFits) {
      *why = "an item of the simplified representation \"" + entry.value("name", std::string()) +
             "\" names a feature or component the model does not have";
      return false;
    }
  }
  return true;
}

bool listFits(const Model& model, const char* key, std::string* why) {
  const auto it = model.content.find(key);
  if (it == model.content.end()) return true;
  if (!it->is_array()) {
    *why = std::string("\"") + key + "\" is not an array";
    return false;
  }
  std::set<int> ids;
  for (size_t i = 0; i < it->size(); ++i) {
    const nlohmann::json& entry = (*it)[i];
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
        entry["name"].get<std::string>().empty()) {
      *why = std::string("an entry of \"") + key + "\" has no name";
      return false;
    }
    const auto id = entry.find("id");
    if (id != entry.end() && !id->is_number_integer()) {
      *why = std::string("an id of \"") + key + "\" is not a whole number";
      return false;
    }
    // An entry without an id takes its position plus one, and that number competes with the
    // written ids: if the first entry has id 2, a second entry without an id also gets 2 and the
    // list is refused.
    if (!ids.insert(id != entry.end() ? id->get<int>() : static_cast<int>(i) + 1).second) {
      *why = std::string("two entries of \"") + key + "\" have the same id";
      return false;
    }
    // The name check above must come first: itemsFit reads the name as a string for its message,
    // and a name of another type would make that read throw.
    if (std::string(key) == "simplifiedReps" && !itemsFit(model, entry, why)) return false;
  }
  return true;
}

}  // namespace

bool stateListsFit(const Model& model, std::string* why) {
  if (!model.content.is_object()) return true;
  for (const char* key : {"simplifiedReps", "explodeStates", "crossSections"})
    if (!listFits(model, key, why)) return false;
  return true;
}

}  // namespace host
