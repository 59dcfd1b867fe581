// Helpers shared by the host's toolkit, dialog and object-toolkit functions over the
// session. Host-internal: the plug-in never sees this folder.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "internal/host_call.h"
#include "session/session.h"
#include "system/codepage.h"
#include "toolkit/types.h"

namespace host {

inline Model* modelOf(ProMdl handle) {
  Model* m = reinterpret_cast<Model*>(handle);
  return session().isLive(m) ? m : nullptr;
}
inline ProMdl handleOf(Model* model) { return reinterpret_cast<ProMdl>(model); }

inline std::u16string_view wideView(const ProCharW* text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

// Copies into a fixed toolkit buffer of `capacity` characters including the
// terminator; longer texts are cut.
inline void copyWide(ProCharW* out, std::u16string_view text, size_t capacity) {
  if (!out || capacity == 0) return;
  const size_t n = std::min(text.size(), capacity - 1);
  // An empty view may have no storage at all; memcpy from null is undefined even for 0.
  if (n > 0) std::memcpy(out, text.data(), n * sizeof(ProCharW));
  out[n] = 0;
}

// The feature of `id` in the model; nullptr when there is none. Visits ask for features in
// list order, so the place after the last one found in this model is tried first, then
// the last one found (an action asks several things of one feature): a visit whose action
// looks its feature up costs per feature what one lookup costs, not the list's length.
// The places of the last few models asked keep that true for a walk that visits a
// sub-assembly's features between two of its own; a place is only a guess, checked
// against the feature's id, so one left from a model since erased does no harm.
inline Feature* findFeature(Model& m, int id) {
  struct Place {
    const Model* model = nullptr;
    size_t next = 0;
  };
  constexpr size_t kPlaces = 8;
  static thread_local Place places[kPlaces];
  static thread_local size_t oldest = 0;
  Place* place = nullptr;
  for (Place& p : places)
    if (p.model == &m) place = &p;
  if (!place) {
    place = &places[oldest];
    oldest = (oldest + 1) % kPlaces;
    *place = Place{&m, 0};
  }
  size_t& next = place->next;
  if (next < m.features.size() && m.features[next].id == id) return &m.features[next++];
  if (next > 0 && next <= m.features.size() && m.features[next - 1].id == id) return &m.features[next - 1];
  for (size_t i = 0; i < m.features.size(); ++i) {
    if (m.features[i].id != id) continue;
    next = i + 1;
    return &m.features[i];
  }
  return nullptr;
}

// The part or assembly behind a handle; nullptr for any other model or a stale handle.
inline Model* solidOf(ProMdl handle) {
  Model* m = modelOf(handle);
  if (!m || (m->type != kPart && m->type != kAssembly)) return nullptr;
  return m;
}

// The feature a toolkit item names in its part or assembly; nullptr when there is none.
inline Feature* featureOf(const ProModelitem* item) {
  if (!item || item->type != PRO_FEATURE) return nullptr;
  Model* m = solidOf(item->owner);
  return m ? findFeature(*m, item->id) : nullptr;
}

// Queues the report of a window activation for the next pump (PRO_NOTIFY_WINDOW_ACTIVATED).
void queueWindowActivated();
// Carries out what a macro does on the model-properties dialog's accuracy page
// (solid_properties.cpp); ProMacroExecute calls it for every macro it runs.
void runAccuracyMacro(std::u16string_view macro);
// When `macro` exports a feature's sketch relations from the relations dialog (the
// feature id after "InputIDPanel", the file after "Inputname"), writes the relations of
// the section of that feature copied last (all its sections when none was) into the
// file as UTF-8 with a byte-order mark and CR LF line ends (feature_sections.cpp).
void runRelationExportMacro(std::u16string_view macro);
// The content entry of a dimension item (dimensions.cpp); nullptr when there is none.
const nlohmann::json* dimensionOf(const ProModelitem* item);

inline std::string narrow(const ProCharW* text) { return sys::utf16ToUtf8(wideView(text)); }

// Visits a snapshot of items, as every visit of the toolkit does: the filter answers
// PRO_TK_CONTINUE to skip an item, a non-zero answer of the action ends the visit and is
// its result, and an empty set answers PRO_TK_E_NOT_FOUND.
template <typename Item, typename Action, typename Filter>
ProError visitItems(std::vector<Item>& items, Action action, Filter filter, ProAppData data) {
  if (items.empty()) return PRO_TK_E_NOT_FOUND;
  for (auto& item : items) {
    ProError filterStatus = PRO_TK_NO_ERROR;
    if (filter) {
      filterStatus = filter(&item, data);
      if (filterStatus == PRO_TK_CONTINUE) continue;
    }
    if (const ProError answer = action(&item, filterStatus, data); answer != PRO_TK_NO_ERROR)
      return answer;
  }
  return PRO_TK_NO_ERROR;
}

// The folder relative model names are read from and written to: the host's working
// directory, "." before one is set.
inline std::string workingFolder() {
  const std::string& wd = session().workingDirectory;
  return wd.empty() ? std::string(".") : wd;
}

}  // namespace host
