/*
 * Finds lists, entries and texts in a model's JSON content and turns list entries into model
 * items. Lookups by name or id take the list that `contentList` returns and accept its null, so
 * the calls can be chained without a test between them. Malformed content reads as absent. The
 * returned pointers lead into the content itself and hold only until that list is changed.
 */
#include "internal/content.h"

#include "internal/toolkit.h"
#include "system/codepage.h"

namespace host {

const nlohmann::json* contentList(const Model& model, const char* key) {
  if (!model.content.is_object()) return nullptr;
  const auto it = model.content.find(key);
  return it != model.content.end() && it->is_array() ? &*it : nullptr;
}

nlohmann::json* contentList(Model& model, const char* key) {
  if (!model.content.is_object()) return nullptr;
  const auto it = model.content.find(key);
  return it != model.content.end() && it->is_array() ? &*it : nullptr;
}

// An entry without an integer "id" is numbered by its place: index 2 gives id 3. Callers must
// therefore pass the index in the full list, counting skipped entries too, or `contentItems` and
// `entryById` would disagree.
int entryId(const nlohmann::json& entry, size_t index) {
  if (entry.is_object()) {
    const auto it = entry.find("id");
    if (it != entry.end() && it->is_number_integer()) return it->get<int>();
  }
  return static_cast<int>(index) + 1;
}

std::vector<ProModelitem> contentItems(ProMdl model, const Model& m, const char* key, int type) {
  std::vector<ProModelitem> items;
  if (const nlohmann::json* list = contentList(m, key))
    for (size_t i = 0; i < list->size(); ++i)
      if ((*list)[i].is_object()) items.push_back(ProModelitem{type, entryId((*list)[i], i), model});
  return items;
}

std::u16string contentText(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? sys::utf8ToUtf16(it->get<std::string>())
                                               : std::u16string();
}

std::u16string entryName(const nlohmann::json& entry) { return contentText(entry, "name"); }

// A given handle decides alone, even when it resolves to nothing. Without one, the current
// window's model comes before the session's current model.
Model* viewedModel(ProMdl model) {
  if (model) return modelOf(model);
  for (const auto& w : session().windows)
    if (w.id == session().currentWindow && w.model) return w.model;
  return session().currentModel;
}

const nlohmann::json* entryByName(const nlohmann::json* list, std::u16string_view name,
                                  size_t* index) {
  if (!list) return nullptr;
  for (size_t i = 0; i < list->size(); ++i) {
    const auto& e = (*list)[i];
    if (e.is_object() && sys::equalsCaseless(entryName(e), name)) {
      if (index) *index = i;
      return &e;
    }
  }
  return nullptr;
}

const nlohmann::json* entryById(const nlohmann::json* list, int id, size_t* index) {
  if (!list) return nullptr;
  for (size_t i = 0; i < list->size(); ++i) {
    const auto& e = (*list)[i];
    // When ids repeat, the first entry in list order wins.
    if (e.is_object() && entryId(e, i) == id) {
      if (index) *index = i;
      return &e;
    }
  }
  return nullptr;
}

}  // namespace host
