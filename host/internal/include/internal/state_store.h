// The editable state lists of a model's content (simplified representations, explode
// states, cross sections) and the data of a representation while the toolkit holds it.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/model.h"
#include "toolkit/states/simplified_reps.h"

struct HostSimprepdata {
  std::u16string name;
  bool temporary = false;
  int defaultRule = 1;
  std::vector<ProSimprepitem> items;
};

namespace host {

// The list under `key`, made when the content has none. Before the list changes every
// entry gets its id written out: an id that came from the entry's position would move
// to the next entry once one before it goes.
nlohmann::json& editableList(Model& model, const char* key);
// One more than the largest id of the list (1 for an empty list).
int nextEntryId(const nlohmann::json& list);
// The representation data of an entry, and the entry's fields from data.
HostSimprepdata simprepdataOf(const nlohmann::json& entry);
void writeSimprepdata(nlohmann::json& entry, const HostSimprepdata& data);
// PRO_SIMP_REP items are renamed through ProModelitemNameSet (feature_edit.cpp).
ProError renameSimprep(ProModelitem* item, std::u16string_view name);
// PRO_LAYER items likewise (layer_edits.cpp).
ProError renameLayer(ProModelitem* item, std::u16string_view name);

}  // namespace host
