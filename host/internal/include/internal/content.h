// Reading the named lists of a model's content (materials, simplified representations,
// combined states, sheets, ...). Every list is an array of objects with a "name" and an
// optional "id"; an entry without an id has its position from 1 as id.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/model.h"
#include "toolkit/types.h"

namespace host {

// The array under `key`, or nullptr when the content has none.
const nlohmann::json* contentList(const Model& model, const char* key);
nlohmann::json* contentList(Model& model, const char* key);
int entryId(const nlohmann::json& entry, size_t index);
// One model item of `type` owned by `model` for every object of the list under `key`, in
// its order, with the entry's id.
std::vector<ProModelitem> contentItems(ProMdl model, const Model& m, const char* key, int type);
// The entry whose name equals `name` ignoring case; nullptr when none. `index` receives
// its position.
const nlohmann::json* entryByName(const nlohmann::json* list, std::u16string_view name,
                                  size_t* index = nullptr);
const nlohmann::json* entryById(const nlohmann::json* list, int id, size_t* index = nullptr);
std::u16string entryName(const nlohmann::json& entry);
// The model whose orientation a view call means: `model`, or without one the model of
// the current window, else the current model. nullptr for an erased model or none.
Model* viewedModel(ProMdl model);
// A text value of the content ("" when absent or not a text).
std::u16string contentText(const nlohmann::json& object, const char* key);

// (upper-case name, type) of the models `model` needs, each once: an assembly's
// components in the order of their features, a drawing's models (structure.cpp).
std::vector<std::pair<std::u16string, int>> modelDependencies(const Model& model);

}  // namespace host
