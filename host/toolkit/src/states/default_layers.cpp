// Default layers (layers.h): kept by the session, applied to each model a feature is
// created in.
#include <string>

#include "internal/content.h"
#include "internal/created_features.h"
#include "internal/state_store.h"
#include "internal/toolkit.h"
#include "toolkit/states/layers.h"

using host::session;

namespace {

// Keeps a session-wide table from default layer type to layer name and puts features on the layer
// named there. The two exported calls read and write the table; placeOnDefaultLayer looks up the
// feature's type, creates the layer in the model if it is missing and appends the feature. The
// table holds names and no model data, so changing it affects later placements and does not move
// features already placed.
constexpr int kMostTypes = 100;
constexpr int kDatumPlaneType = 923;
constexpr int kDatumPointType = 931;
constexpr int kDatumPlaneLayer = 7;
constexpr int kDatumPointLayer = 10;

int layerTypeOf(int featureType) {
  switch (featureType) {
    case kDatumPlaneType: return kDatumPlaneLayer;
    case kDatumPointType: return kDatumPointLayer;
    // ProLayerDefLayerSet refuses negative types, so -1 matches no entry set through it and the
    // feature is left off any layer.
    default: return -1;
  }
}

}  // namespace

namespace host {

void placeOnDefaultLayer(Model& model, int featureId, int featureType) {
  const auto named = session().defaultLayers.find(layerTypeOf(featureType));
  if (named == session().defaultLayers.end()) return;
  nlohmann::json& list = editableList(model, "layers");
  size_t index = 0;
  if (!entryByName(&list, named->second, &index)) {
    list.push_back({{"id", nextEntryId(list)},
                    {"name", sys::utf16ToUtf8(named->second)},
                    {"items", nlohmann::json::array()}});
    index = list.size() - 1;
  }
  // Taken only after the possible push_back, which can move the array's elements and would leave
  // an earlier reference dangling.
  nlohmann::json& items = list[index]["items"];
  if (!items.is_array()) items = nlohmann::json::array();
  items.push_back({{"type", PRO_FEATURE}, {"id", featureId}});
  model.modified = true;
}

}  // namespace host

extern "C" {

ProError ProLayerDefLayerGet(ProDefLayerType type, ProName name) {
  HOST_CALL("ProLayerDefLayerGet");
  if (!name || type < 0 || type >= kMostTypes) return PRO_TK_BAD_INPUTS;
  const auto found = session().defaultLayers.find(type);
  // The name is written even when nothing is set, as an empty string beside PRO_TK_E_NOT_FOUND.
  host::copyWide(name, found == session().defaultLayers.end() ? u"" : found->second, 32);
  return found == session().defaultLayers.end() ? PRO_TK_E_NOT_FOUND : PRO_TK_NO_ERROR;
}

ProError ProLayerDefLayerSet(ProDefLayerType type, const ProCharW* name) {
  HOST_CALL("ProLayerDefLayerSet");
  if (!name || type < 0 || type >= kMostTypes) return PRO_TK_BAD_INPUTS;
  const std::u16string_view wanted = host::wideView(name);
  if (wanted.size() > 31) return PRO_TK_BAD_INPUTS;
  // An empty name removes the type's entry, which turns default placement off for it.
  if (wanted.empty())
    session().defaultLayers.erase(type);
  else
    session().defaultLayers[type] = std::u16string(wanted);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
