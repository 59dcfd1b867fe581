// Making, renaming, filling and deleting layers, their display status, and the layer
// states over the content lists "layers" and "layerStates" (layers.h).
#include <string>
#include <utility>
#include <vector>

#include "internal/content.h"
#include "internal/state_store.h"
#include "internal/toolkit.h"
#include "toolkit/session/core.h"
#include "toolkit/states/layers.h"

using host::modelOf;

namespace {

// Creates, renames, fills and deletes layers, sets their display status, and keeps layer states,
// which are stored sets of layer statuses that activation copies back onto the layers. Handles are
// resolved to entries of the model's JSON content by editableEntry, and successful edits mark the
// model modified. Each layer can carry a second status, "savedStatus", that holds the last saved
// value while "status" changes. Layers contain one another and belong to states by id, so deleting
// a layer also clears those references.
bool validName(std::u16string_view name) { return !name.empty() && name.size() <= 31; }

// Guards what callers may set. Stored content is not held to this list, since statusOf passes
// integers through as they are.
bool knownStatus(int status) {
  return status == PRO_LAYER_TYPE_NORMAL || status == PRO_LAYER_TYPE_DISPLAY || status == PRO_LAYER_TYPE_BLANK ||
         status == PRO_LAYER_TYPE_HIDDEN || status == PRO_LAYER_TYPE_SKIP;
}

// The editable entry of `item` in the list under `key`, with its position.
nlohmann::json* editableEntry(const ProModelitem* item, int type, const char* key, host::Model** owner,
                              size_t* index) {
  if (!item || item->type != type) return nullptr;
  host::Model* m = modelOf(item->owner);
  // The entry is looked up without editing access first, so editableList is called only for an
  // entry that exists.
  if (!m || !host::entryById(host::contentList(*m, key), item->id)) return nullptr;
  nlohmann::json& list = host::editableList(*m, key);
  size_t at = 0;
  // The lookup is repeated because position and pointer must belong to the editable list. The
  // pointer holds until that list grows or shrinks. `owner` and `index` are set only on success.
  host::entryById(&list, item->id, &at);
  *owner = m;
  if (index) *index = at;
  return &list[at];
}

// Another entry than `self` named `name` (ignoring case).
bool nameTaken(const nlohmann::json* list, std::u16string_view name, int self) {
  // Excluding `self` lets a layer change just the case of its own name: renaming "Axes" to "AXES"
  // finds the layer itself, which is no conflict.
  size_t index = 0;
  const nlohmann::json* found = host::entryByName(list, name, &index);
  return found && host::entryId(*found, index) != self;
}

// A layer's display status as the content holds it: integer or word; 1 when absent.
int statusOf(const nlohmann::json& entry, const char* key) {
  const auto it = entry.find(key);
  if (it == entry.end()) return PRO_LAYER_TYPE_NORMAL;
  // Integers are returned without a range check. Further down, an unknown word or any other JSON
  // type gives PRO_LAYER_TYPE_NONE, so unreadable content differs from an absent status.
  if (it->is_number_integer()) return it->get<int>();
  static const std::pair<const char*, int> kWords[] = {{"normal", PRO_LAYER_TYPE_NORMAL},
                                                       {"display", PRO_LAYER_TYPE_DISPLAY},
                                                       {"blank", PRO_LAYER_TYPE_BLANK},
                                                       {"hidden", PRO_LAYER_TYPE_HIDDEN},
                                                       {"skip", PRO_LAYER_TYPE_SKIP}};
  if (it->is_string())
    for (const auto& [word, code] : kWords)
      if (it->get<std::string>() == word) return code;
  return PRO_LAYER_TYPE_NONE;
}

// With a `typeKey`, type and id must both match, since items of different types can share an id.
// Layer states hold nothing but layers, so they pass null and compare ids alone.
bool holdsLayer(const nlohmann::json& list, int layerId, const char* typeKey, int type) {
  for (const auto& e : list)
    if (e.is_object() && e.value("id", 0) == layerId && (!typeKey || e.value(typeKey, 0) == type)) return true;
  return false;
}

// A new layer takes the rules of the layer of its name in the default layer model that
// "default_layer_model" names in force now: the file part of the value up to its first
// "." names a model of the new layer's model type in session. The value is recorded
// either way, so that what a layer was made under can be read back.
void withDefaultLayerModel(nlohmann::json& entry, const host::Model& owner, std::u16string_view layer) {
  const auto option = host::session().configOptions.find(u"default_layer_model");
  // Without the option, or with an empty value, the entry stays as it is and records nothing.
  if (option == host::session().configOptions.end() || option->second.value.empty()) return;
  const std::u16string& value = option->second.value;
  entry["defaultLayerModel"] = sys::utf16ToUtf8(value);
  // Cuts off the folders: "lib/base.prt.3" becomes "base.prt.3". With no separator find_last_of
  // gives npos, and npos + 1 wraps to 0, so the whole value is kept.
  std::u16string name = value.substr(value.find_last_of(u"\\/") + 1);
  // Cuts at the first dot, so "base.prt.3" becomes "base"; a name without a dot stays whole.
  name = name.substr(0, name.find(u'.'));
  const host::Model* model = name.empty() ? nullptr : host::session().findModel(sys::caseUpper(name), owner.type);
  // A model that serves as the default layer model takes no rules from itself.
  if (!model || model == &owner) return;
  const nlohmann::json* found = host::entryByName(host::contentList(*model, "layers"), layer);
  // A layer without rules in the default model leaves the new entry without the key.
  if (found && found->contains("rules")) entry["rules"] = (*found)["rules"];
}

}  // namespace

namespace host {

ProError renameLayer(ProModelitem* item, std::u16string_view name) {
  host::Model* m = nullptr;
  nlohmann::json* entry = editableEntry(item, PRO_LAYER, "layers", &m, nullptr);
  // A missing layer is reported ahead of a bad name, so the order of these checks decides the
  // error a caller sees.
  if (!entry) return PRO_TK_E_NOT_FOUND;
  if (!validName(name)) return PRO_TK_BAD_INPUTS;
  // The check covers this model's layers only; other models may use the same name.
  if (nameTaken(host::contentList(*m, "layers"), name, item->id)) return PRO_TK_E_FOUND;
  (*entry)["name"] = sys::utf16ToUtf8(name);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // namespace host

extern "C" {

ProError ProLayerCreate(ProMdl model, ProName name, ProLayer* layer) {
  HOST_CALL("ProLayerCreate");
  host::Model* m = modelOf(model);
  if (!m || !name) return PRO_TK_BAD_INPUTS;
  const std::u16string_view wanted = host::wideView(name);
  if (!validName(wanted)) return PRO_TK_BAD_INPUTS;
  if (host::entryByName(host::contentList(*m, "layers"), wanted)) return PRO_TK_E_FOUND;
  nlohmann::json& list = host::editableList(*m, "layers");
  const int id = host::nextEntryId(list);
  nlohmann::json entry = {{"id", id}, {"name", sys::utf16ToUtf8(wanted)}, {"items", nlohmann::json::array()}};
  // Completes the entry while it is still local, before it is moved into the list. The model is
  // marked modified only afterwards.
  withDefaultLayerModel(entry, *m, wanted);
  list.push_back(std::move(entry));
  m->modified = true;
  if (layer) *layer = ProLayer{PRO_LAYER, id, model};
  return PRO_TK_NO_ERROR;
}

ProError ProLayerDelete(ProLayer* layer) {
  HOST_CALL("ProLayerDelete");
  host::Model* m = nullptr;
  size_t index = 0;
  // Checked apart from the lookup, because editableEntry returns null for a bad handle and for an
  // absent layer alike.
  if (!layer || !modelOf(layer->owner)) return PRO_TK_BAD_INPUTS;
  nlohmann::json* entry = editableEntry(layer, PRO_LAYER, "layers", &m, &index);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  // Layers can be deleted unless their entry says otherwise; a missing flag counts as true.
  if (!entry->value("deletable", true)) return PRO_TK_CANT_MODIFY;
  nlohmann::json& list = host::editableList(*m, "layers");
  // `entry` points into this list and must not be used after the erase.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  // A layer that is gone is no member of another layer nor part of a state.
  for (auto& other : list)
    if (other.is_object() && other.contains("items") && other["items"].is_array()) {
      // Items are matched by type and id together, so a feature with the same id as the deleted
      // layer stays.
      auto& items = other["items"];
      // Runs from the end so that an erase shifts only items already examined. With three items, i
      // takes 2, 1, 0; going forwards would skip the item after each erased one.
      for (size_t i = items.size(); i-- > 0;)
        if (items[i].is_object() && items[i].value("type", 0) == PRO_LAYER && items[i].value("id", 0) == layer->id)
          items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    }
  if (nlohmann::json* states = host::contentList(*m, "layerStates"))
    for (auto& state : *states)
      if (state.is_object() && state.contains("layers") && state["layers"].is_array()) {
        auto& layers = state["layers"];
        // Members of a state carry no type, so the id alone decides. The loop runs backwards for
        // the same reason as above.
        for (size_t i = layers.size(); i-- > 0;)
          if (layers[i].is_object() && layers[i].value("id", 0) == layer->id)
            layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(i));
      }
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProLayerItemInit(int type, int id, ProMdl owner, ProLayerItem* item) {
  HOST_CALL("ProLayerItemInit");
  // Only the output pointer and the owner are checked; type and id are taken over as given.
  if (!item || !modelOf(owner)) return PRO_TK_BAD_INPUTS;
  *item = ProLayerItem{type, id, owner};
  return PRO_TK_NO_ERROR;
}

ProError ProLayerItemAdd(ProLayer* layer, ProLayerItem* item) {
  HOST_CALL("ProLayerItemAdd");
  host::Model* m = nullptr;
  // The item must come from the layer's own owner handle, because the stored item keeps type and
  // id but no owner.
  if (!layer || !item || !modelOf(layer->owner) || item->owner != layer->owner) return PRO_TK_BAD_INPUTS;
  // A layer cannot be put directly into itself.
  if (item->type == PRO_LAYER && item->id == layer->id) return PRO_TK_BAD_INPUTS;
  nlohmann::json* entry = editableEntry(layer, PRO_LAYER, "layers", &m, nullptr);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  // An item that is a layer must exist in this model before it can be nested.
  if (item->type == PRO_LAYER && !host::entryById(host::contentList(*m, "layers"), item->id))
    return PRO_TK_E_NOT_FOUND;
  nlohmann::json& items = (*entry)["items"];
  // A missing key reads as null here and becomes an empty array. Any other value that is no array
  // is left alone and reported, so unexpected content is not overwritten.
  if (!items.is_array()) {
    if (!items.is_null()) return PRO_TK_GENERAL_ERROR;
    items = nlohmann::json::array();
  }
  // Unlike adding annotations to a combined state, adding an item twice is an error.
  if (holdsLayer(items, item->id, "type", item->type)) return PRO_TK_E_FOUND;
  items.push_back({{"type", item->type}, {"id", item->id}});
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProLayerDisplaystatusSet(ProLayer* layer, ProLayerDisplay status) {
  HOST_CALL("ProLayerDisplaystatusSet");
  host::Model* m = nullptr;
  // The status is tested before the lookup, so a bad status on an absent layer gives
  // PRO_TK_BAD_INPUTS.
  if (!layer || !knownStatus(status)) return PRO_TK_BAD_INPUTS;
  nlohmann::json* entry = editableEntry(layer, PRO_LAYER, "layers", &m, nullptr);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  // The first change keeps the status the last save knew.
  if (!entry->contains("savedStatus")) (*entry)["savedStatus"] = statusOf(*entry, "status");
  (*entry)["status"] = static_cast<int>(status);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProLayerDisplaystatusSave(ProMdl model) {
  HOST_CALL("ProLayerDisplaystatusSave");
  host::Model* m = modelOf(model);
  if (!m) return PRO_TK_BAD_INPUTS;
  nlohmann::json* list = host::contentList(*m, "layers");
  // Only layers with a "savedStatus" are compared; the others are passed over. Both sides go
  // through statusOf, so the word "blank" and its integer code count as equal and cause no change.
  bool changed = false;
  if (list)
    for (auto& entry : *list)
      if (entry.is_object() && entry.contains("savedStatus") &&
          statusOf(entry, "savedStatus") != statusOf(entry, "status")) {
        changed = true;
        entry["savedStatus"] = statusOf(entry, "status");
      }
  // With nothing to bring level, the model is not marked modified.
  if (!changed) return PRO_TK_NO_CHANGE;
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProLayerstateCreate(ProSolid solid, ProName name, ProLayer* layers, ProLayerDisplay* displays,
                             ProLayerItem* /*hiddenItems*/, ProLayerstate* state) {
  HOST_CALL("ProLayerstateCreate");
  host::Model* m = modelOf(solid);
  if (!m || !name || (m->type != host::kPart && m->type != host::kAssembly)) return PRO_TK_BAD_INPUTS;
  const std::u16string_view wanted = host::wideView(name);
  if (!validName(wanted)) return PRO_TK_BAD_INPUTS;
  int count = 0, displayCount = 0;
  // Both arrays null makes a state without layers; giving just one of them is an error.
  if ((layers == nullptr) != (displays == nullptr)) return PRO_TK_BAD_INPUTS;
  // The arrays are parallel, displays[i] being the status of layers[i], so their sizes must agree.
  if (layers && (ProArraySizeGet(layers, &count) != PRO_TK_NO_ERROR ||
                 ProArraySizeGet(displays, &displayCount) != PRO_TK_NO_ERROR || count != displayCount))
    return PRO_TK_BAD_INPUTS;
  if (host::entryByName(host::contentList(*m, "layerStates"), wanted)) return PRO_TK_E_FOUND;
  // Members are gathered aside, so an unknown or foreign layer returns before "layerStates" is
  // touched.
  nlohmann::json members = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    if (layers[i].owner != solid || !host::entryById(host::contentList(*m, "layers"), layers[i].id))
      return PRO_TK_E_NOT_FOUND;
    members.push_back({{"id", layers[i].id}, {"status", static_cast<int>(displays[i])}});
  }
  nlohmann::json& list = host::editableList(*m, "layerStates");
  const int id = host::nextEntryId(list);
  list.push_back({{"id", id}, {"name", sys::utf16ToUtf8(wanted)}, {"layers", std::move(members)}});
  m->modified = true;
  // The handle is optional, as in ProLayerCreate.
  if (state) *state = ProLayerstate{PRO_LAYER_STATE, id, solid};
  return PRO_TK_NO_ERROR;
}

ProError ProLayerstateLayerAdd(ProLayerstate* state, ProLayer* layers, ProLayerDisplay* displays) {
  HOST_CALL("ProLayerstateLayerAdd");
  host::Model* m = nullptr;
  int count = 0, displayCount = 0;
  if (!layers || !displays || ProArraySizeGet(layers, &count) != PRO_TK_NO_ERROR ||
      ProArraySizeGet(displays, &displayCount) != PRO_TK_NO_ERROR || count != displayCount)
    return PRO_TK_BAD_INPUTS;
  nlohmann::json* entry = editableEntry(state, PRO_LAYER_STATE, "layerStates", &m, nullptr);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  nlohmann::json& members = (*entry)["layers"];
  if (!members.is_array()) members = nlohmann::json::array();
  // This first pass only checks and the second appends. One bad layer therefore rejects the call
  // before any member is added.
  for (int i = 0; i < count; ++i) {
    if (layers[i].owner != state->owner || !host::entryById(host::contentList(*m, "layers"), layers[i].id))
      return PRO_TK_E_NOT_FOUND;
    if (!knownStatus(displays[i])) return PRO_TK_BAD_INPUTS;
    if (holdsLayer(members, layers[i].id, nullptr, 0)) return PRO_TK_E_FOUND;
  }
  for (int i = 0; i < count; ++i) members.push_back({{"id", layers[i].id}, {"status", static_cast<int>(displays[i])}});
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProLayerstateDelete(ProLayerstate* state) {
  HOST_CALL("ProLayerstateDelete");
  host::Model* m = nullptr;
  size_t index = 0;
  // The entry itself is not needed, only its position and its model.
  if (!editableEntry(state, PRO_LAYER_STATE, "layerStates", &m, &index)) return PRO_TK_E_NOT_FOUND;
  nlohmann::json& list = host::editableList(*m, "layerStates");
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProLayerstateActivate(ProLayerstate* state) {
  HOST_CALL("ProLayerstateActivate");
  host::Model* m = nullptr;
  nlohmann::json* entry = editableEntry(state, PRO_LAYER_STATE, "layerStates", &m, nullptr);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  // Takes a copy, so the members do not depend on the lists being edited below. A state without
  // the key has no members.
  const nlohmann::json members = entry->value("layers", nlohmann::json::array());
  // Writing the flag on every state also clears it on the one active before.
  for (auto& other : host::editableList(*m, "layerStates"))
    if (other.is_object()) other["active"] = host::entryId(other, 0) == state->id;
  // Layers the state does not name keep their status, and a member whose layer is gone has no
  // effect. A member without a status sets 1. If layer 4 is stored with status 2, activation gives
  // layer 4 the status 2 and leaves its "savedStatus" as it was.
  if (host::contentList(*m, "layers"))
    for (auto& layer : host::editableList(*m, "layers"))
      for (const auto& member : members)
        if (layer.is_object() && member.is_object() && layer.value("id", 0) == member.value("id", 0))
          layer["status"] = member.value("status", 1);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
