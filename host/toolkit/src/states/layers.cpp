// Layers and layer states over the model's content: "layers", each {"id", "name",
// "items": [{"type", "id"}]}, and "layerStates", each {"id", "name", "active"}. An entry
// without an id has its position from 1.
#include <string>
#include <utility>
#include <vector>

#include "internal/arrays.h"
#include "internal/content.h"
#include "internal/toolkit.h"
#include "toolkit/session/core.h"
#include "toolkit/features/dimensions.h"
#include "toolkit/states/layers.h"

using host::modelOf;

namespace {

// Whether the item a layer names is still in the model. Only features and dimensions are
// checked; the host keeps no other item kinds that could go missing.
bool itemExists(host::Model& m, ProMdl model, int type, int id) {
  if (type == PRO_FEATURE) return host::findFeature(m, id) != nullptr;
  if (type == PRO_DIMENSION) {
    // dimensionOf takes a whole model item rather than an id, so one is built here from the type,
    // the id and the owning model. It lives just for this check.
    const ProModelitem item{PRO_DIMENSION, id, model};
    return host::dimensionOf(&item) != nullptr;
  }
  // An item of another type counts as present, so ProLayerItemsGet passes it on unchecked.
  return true;
}

}  // namespace

extern "C" {

// The layers are gathered into a local list before the first callback runs, so visitItems walks
// handles and not the content itself. The filter is handed on without a check; only the model and
// the action are required here.
ProError ProMdlLayerVisit(ProMdl model, ProLayerVisitAction action, ProLayerFilterAction filter,
                          ProAppData data) {
  HOST_CALL("ProMdlLayerVisit");
  host::Model* m = modelOf(model);
  if (!m || !action) return PRO_TK_BAD_INPUTS;
  std::vector<ProLayer> items = host::contentItems(model, *m, "layers", PRO_LAYER);
  return host::visitItems(items, action, filter, data);
}

// Reads the layer's "items" and keeps those itemExists still finds. The count is written after the
// array has been made, so a failed call leaves it as it was.
ProError ProLayerItemsGet(ProLayer* layer, ProLayerItem** items, int* count) {
  HOST_CALL("ProLayerItemsGet");
  if (!layer || !items || !count || layer->type != PRO_LAYER) return PRO_TK_BAD_INPUTS;
  host::Model* m = modelOf(layer->owner);
  if (!m) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = host::entryById(host::contentList(*m, "layers"), layer->id);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  std::vector<ProLayerItem> found;
  // A layer without "items" is an empty layer and no error: found stays empty and goes through
  // toolkitArray like a filled one.
  if (const auto it = entry->find("items"); it != entry->end()) {
    // A list the host cannot read item by item is no list: nothing is counted from it.
    if (!it->is_array()) return PRO_TK_GENERAL_ERROR;
    for (const auto& item : *it) {
      // One malformed item fails the whole call instead of being skipped. An item whose "id" is
      // the text "7" and not the number 7 already ends in PRO_TK_GENERAL_ERROR.
      if (!item.is_object() || !item.contains("id") || !item["id"].is_number_integer() ||
          !item.contains("type") || !item["type"].is_number_integer())
        return PRO_TK_GENERAL_ERROR;
      const int type = item["type"].get<int>();
      const int id = item["id"].get<int>();
      // Items gone from the model are dropped without a word, so the count can be lower than the
      // content list: three features of which one is missing give 2.
      if (itemExists(*m, layer->owner, type, id)) found.push_back(ProLayerItem{type, id, layer->owner});
    }
  }
  if (const ProError status = host::toolkitArray(found, items); status != PRO_TK_NO_ERROR) return status;
  *count = static_cast<int>(found.size());
  return PRO_TK_NO_ERROR;
}

// The status may be stored as a number, which is taken as the enum value itself, or as one of the
// words in kWords. A layer without one is normal.
ProError ProLayerDisplaystatusGet(ProLayer* layer, ProLayerDisplay* status) {
  HOST_CALL("ProLayerDisplaystatusGet");
  if (!layer || !status || layer->type != PRO_LAYER) return PRO_TK_BAD_INPUTS;
  host::Model* m = modelOf(layer->owner);
  if (!m) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = host::entryById(host::contentList(*m, "layers"), layer->id);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  const auto it = entry->find("status");
  if (it == entry->end()) {
    *status = PRO_LAYER_TYPE_NORMAL;
    return PRO_TK_NO_ERROR;
  }
  if (it->is_number_integer()) {
    *status = static_cast<ProLayerDisplay>(it->get<int>());
    return PRO_TK_NO_ERROR;
  }
  // The words are compared exactly, case included, so "blank" is found and "Blank" is not.
  static const std::pair<const char*, ProLayerDisplay> kWords[] = {
      {"none", PRO_LAYER_TYPE_NONE},     {"normal", PRO_LAYER_TYPE_NORMAL},
      {"display", PRO_LAYER_TYPE_DISPLAY}, {"blank", PRO_LAYER_TYPE_BLANK},
      {"hidden", PRO_LAYER_TYPE_HIDDEN}, {"skip", PRO_LAYER_TYPE_SKIP}};
  if (it->is_string())
    for (const auto& [word, code] : kWords)
      if (it->get<std::string>() == word) {
        *status = code;
        return PRO_TK_NO_ERROR;
      }
  // Reached for an unknown word and for a value that is neither integer nor string, such as null
  // or true. The caller's status has not been written then.
  return PRO_TK_GENERAL_ERROR;
}

ProError ProLayerItemsPopulate(ProLayer* layer, ProLayerItem** items, int* count) {
  HOST_CALL("ProLayerItemsPopulate");
  return ProLayerItemsGet(layer, items, count);
}

// ProArrayFree wants the address of the array pointer and gets that of a local copy. The caller's
// own pointer keeps its old value and must not be used afterwards.
ProError ProLayeritemarrayFree(ProLayerItem* items) {
  HOST_CALL("ProLayeritemarrayFree");
  if (!items) return PRO_TK_BAD_INPUTS;
  void* array = items;
  return ProArrayFree(&array);
}

ProError ProLayerstatesGet(ProSolid solid, ProLayerstate** states) {
  HOST_CALL("ProLayerstatesGet");
  host::Model* m = modelOf(solid);
  if (!m || !states) return PRO_TK_BAD_INPUTS;
  const std::vector<ProLayerstate> items = host::contentItems(solid, *m, "layerStates", PRO_LAYER_STATE);
  // No states is reported as not found, and the caller's pointer is left as it was.
  if (items.empty()) return PRO_TK_E_NOT_FOUND;
  return host::toolkitArray(items, states);
}

ProError ProLayerstateNameGet(ProLayerstate* state, ProName name) {
  HOST_CALL("ProLayerstateNameGet");
  if (!state || !name || state->type != PRO_LAYER_STATE) return PRO_TK_BAD_INPUTS;
  host::Model* m = modelOf(state->owner);
  if (!m) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = host::entryById(host::contentList(*m, "layerStates"), state->id);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  const std::u16string text = host::entryName(*entry);
  // The copy comes before the test for an empty name, so a state without a name still gives the
  // caller an empty string along with PRO_TK_E_NOT_FOUND. 32 is the size of a ProName with its
  // terminator.
  host::copyWide(name, text, 32);
  return text.empty() ? PRO_TK_E_NOT_FOUND : PRO_TK_NO_ERROR;
}

}  // extern "C"
