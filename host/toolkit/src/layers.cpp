// Layers and layer states over the model's content: "layers", each {"id", "name",
// "items": [{"type", "id"}]}, and "layerStates", each {"id", "name", "active"}. An entry
// without an id has its position from 1.
#include <vector>

#include "content.h"
#include "internal/toolkit.h"
#include "toolkit/core.h"
#include "toolkit/dimensions.h"
#include "toolkit/layers.h"

using host::modelOf;

namespace {

// Entries that aren't objects are skipped but still take up a position, because the raw list index
// goes to entryId. For example, [7, {"name": "A"}] gives one item with id 2, not 1. A missing list
// gives an empty vector.
std::vector<ProModelitem> itemsOf(ProMdl model, const host::Model& m, const char* key, int type) {
  std::vector<ProModelitem> items;
  if (const nlohmann::json* list = host::contentList(m, key))
    for (size_t i = 0; i < list->size(); ++i)
      if ((*list)[i].is_object()) items.push_back(ProModelitem{type, host::entryId((*list)[i], i), model});
  return items;
}

// Whether the item a layer names is still in the model. Only features and dimensions are
// checked; the host keeps no other item kinds that could go missing.
bool itemExists(host::Model& m, ProMdl model, int type, int id) {
  if (type == PRO_FEATURE) return host::findFeature(m, id) != nullptr;
  if (type == PRO_DIMENSION) {
    // dimensionOf takes a model item rather than a model and an id, so a temporary one is built on
    // the stack for the lookup.
    const ProModelitem item{PRO_DIMENSION, id, model};
    return host::dimensionOf(&item) != nullptr;
  }
  return true;
}

// Copies the items into a newly allocated toolkit array. The out pointer is written only after the
// allocation succeeds, so on failure the caller's variable keeps its old value.
template <typename Item>
ProError toolkitArray(const std::vector<Item>& items, Item** out) {
  void* array = nullptr;
  if (ProArrayAlloc(static_cast<int>(items.size()), sizeof(Item), 1, &array) != PRO_TK_NO_ERROR)
    return PRO_TK_OUT_OF_MEMORY;
  auto* objects = static_cast<Item*>(array);
  for (size_t i = 0; i < items.size(); ++i) objects[i] = items[i];
  *out = objects;
  return PRO_TK_NO_ERROR;
}

}  // namespace

extern "C" {

ProError ProMdlLayerVisit(ProMdl model, ProLayerVisitAction action, ProLayerFilterAction filter,
                          ProAppData data) {
  HOST_CALL("ProMdlLayerVisit");
  host::Model* m = modelOf(model);
  if (!m || !action) return PRO_TK_BAD_INPUTS;
  // The layers are copied out before the first callback runs, so the visit goes through this copy
  // and not through the content list itself.
  std::vector<ProLayer> items = itemsOf(model, *m, "layers", PRO_LAYER);
  return host::visitItems(items, action, filter, data);
}

ProError ProLayerItemsGet(ProLayer* layer, ProLayerItem** items, int* count) {
  HOST_CALL("ProLayerItemsGet");
  if (!layer || !items || !count || layer->type != PRO_LAYER) return PRO_TK_BAD_INPUTS;
  host::Model* m = modelOf(layer->owner);
  if (!m) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = host::entryById(host::contentList(*m, "layers"), layer->id);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  std::vector<ProLayerItem> found;
  // A layer without "items" is a valid empty layer and goes on with nothing found; it is not an
  // error.
  if (const auto it = entry->find("items"); it != entry->end()) {
    // A list the host cannot read item by item is no list: nothing is counted from it.
    if (!it->is_array()) return PRO_TK_GENERAL_ERROR;
    for (const auto& item : *it) {
      // One malformed item fails the whole call. This happens before either output is written, so
      // the caller never gets a partial list.
      if (!item.is_object() || !item.contains("id") || !item["id"].is_number_integer() ||
          !item.contains("type") || !item["type"].is_number_integer())
        return PRO_TK_GENERAL_ERROR;
      const int type = item["type"].get<int>();
      const int id = item["id"].get<int>();
      // Items that have gone from the model are dropped silently. A layer naming three features,
      // one of them deleted, gives a count of 2.
      if (itemExists(*m, layer->owner, type, id)) found.push_back(ProLayerItem{type, id, layer->owner});
    }
  }
  // The array comes first and the count after it, so a failed allocation leaves the count
  // unwritten as well.
  if (const ProError status = toolkitArray(found, items); status != PRO_TK_NO_ERROR) return status;
  *count = static_cast<int>(found.size());
  return PRO_TK_NO_ERROR;
}

ProError ProLayerstatesGet(ProSolid solid, ProLayerstate** states) {
  HOST_CALL("ProLayerstatesGet");
  host::Model* m = modelOf(solid);
  if (!m || !states) return PRO_TK_BAD_INPUTS;
  const std::vector<ProLayerstate> items = itemsOf(solid, *m, "layerStates", PRO_LAYER_STATE);
  // No layer states at all is answered as not found, whereas ProLayerItemsGet treats an empty
  // layer as an ordinary result.
  if (items.empty()) return PRO_TK_E_NOT_FOUND;
  return toolkitArray(items, states);
}

ProError ProLayerstateNameGet(ProLayerstate* state, ProName name) {
  HOST_CALL("ProLayerstateNameGet");
  if (!state || !name || state->type != PRO_LAYER_STATE) return PRO_TK_BAD_INPUTS;
  host::Model* m = modelOf(state->owner);
  if (!m) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = host::entryById(host::contentList(*m, "layerStates"), state->id);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  const std::u16string text = host::entryName(*entry);
  // The limit of 32 is the size of a ProName buffer. The copy runs before the check for an empty
  // name, so a nameless state is copied too and then answered as not found.
  host::copyWide(name, text, 32);
  return text.empty() ? PRO_TK_E_NOT_FOUND : PRO_TK_NO_ERROR;
}

ProError ProLayerDisplaystatusGet(ProLayer* layer, int* status) {
  HOST_CALL("ProLayerDisplaystatusGet");
  host::Model* m = layer ? modelOf(layer->owner) : nullptr;
  // A model without a "layers" list ends as bad input here, while a list that lacks this layer
  // ends as not found after the loop. The layer is read only when m is set, which implies that the
  // layer pointer isn't null.
  const nlohmann::json* list = m && layer->type == PRO_LAYER ? host::contentList(*m, "layers") : nullptr;
  if (!list || !status) return PRO_TK_BAD_INPUTS;
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& entry = (*list)[i];
    // Matches by the same id rule as itemsOf, so a layer without a stored id is found by its
    // position.
    if (!entry.is_object() || host::entryId(entry, i) != layer->id) continue;
    const auto it = entry.find("status");
    // The status may be absent, a number or a word. Absent counts as 1, the same as "normal", and
    // a number is passed on without a range check.
    if (it == entry.end()) {
      *status = 1;
    } else if (it->is_number_integer()) {
      *status = it->get<int>();
    } else {
      // A value that is neither a number nor a string becomes an empty text and so ends at -1,
      // like an unknown word. "blank" gives 3 and "hidden" gives 5. The call still succeeds with
      // -1, so callers must look at the value itself.
      const std::string text = it->is_string() ? it->get<std::string>() : std::string();
      *status = text == "normal" ? 1 : text == "display" ? 2 : text == "blank" ? 3 : text == "hidden" ? 5 : -1;
    }
    return PRO_TK_NO_ERROR;
  }
  return PRO_TK_E_NOT_FOUND;
}

}  // extern "C"
