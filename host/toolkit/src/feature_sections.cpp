// A feature's subtype, geometry checks and sketch sections over its "data": "subtype"
// (text), "geomChecks" (boolean) and "sections", each {"entities": [{"id", "type"}]}.
#include <memory>
#include <vector>

#include "internal/toolkit.h"
#include "toolkit/core.h"
#include "toolkit/feature_sections.h"

using host::featureOf;

// The object behind a ProSection handle. It holds its own copy of the entities, so it does not
// depend on the feature's data once made, and it lives until ProSectionFree.
struct HostSection {
  std::vector<Pro2dEntdef> entities;
};

namespace {

const nlohmann::json* sectionsOf(const host::Feature& f) {
  // The type is checked before the search because a feature's data need not be an object; callers
  // get null for a missing or misshapen list alike.
  if (!f.data.is_object()) return nullptr;
  const auto it = f.data.find("sections");
  return it != f.data.end() && it->is_array() ? &*it : nullptr;
}

}  // namespace

extern "C" {

ProError ProFeatureSubtypeGet(ProFeature* feature, ProName subtype) {
  HOST_CALL("ProFeatureSubtypeGet");
  const host::Feature* f = featureOf(feature);
  if (!f || !subtype) return PRO_TK_BAD_INPUTS;
  const std::string text = f->data.is_object() ? host::jsonString(f->data, "subtype") : std::string();
  // The buffer is written before the result is decided, so it receives the empty text when there
  // is no subtype and the call reports PRO_TK_E_NOT_FOUND.
  host::copyWide(subtype, sys::utf8ToUtf16(text), 32);
  return text.empty() ? PRO_TK_E_NOT_FOUND : PRO_TK_NO_ERROR;
}

ProError ProFeatureHasGeomchks(ProFeature* feature, ProBoolean* hasChecks) {
  HOST_CALL("ProFeatureHasGeomchks");
  const host::Feature* f = featureOf(feature);
  if (!f || !hasChecks) return PRO_TK_BAD_INPUTS;
  *hasChecks = f->data.is_object() && host::jsonBool(f->data, "geomChecks", false) ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

// A feature without sections is no error: it gives a count of 0 and success.
ProError ProFeatureNumSectionsGet(ProFeature* feature, int* count) {
  HOST_CALL("ProFeatureNumSectionsGet");
  const host::Feature* f = featureOf(feature);
  if (!f || !count) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* sections = sectionsOf(*f);
  *count = sections ? static_cast<int>(sections->size()) : 0;
  return PRO_TK_NO_ERROR;
}

ProError ProFeatureSectionCopy(ProFeature* feature, int index, ProSection* section) {
  HOST_CALL("ProFeatureSectionCopy");
  const host::Feature* f = featureOf(feature);
  const nlohmann::json* sections = f ? sectionsOf(*f) : nullptr;
  // Indices start at 0, so with two sections 0 and 1 are accepted and 2 is refused. The sign is
  // tested before the cast, which would turn -1 into a huge unsigned number.
  if (!sections || !section || index < 0 || static_cast<size_t>(index) >= sections->size())
    return PRO_TK_BAD_INPUTS;
  // The unique_ptr owns the copy until release() hands it to the caller, so an exception while the
  // entities are read does not leak it. From then on the caller must free it with ProSectionFree.
  auto copy = std::make_unique<HostSection>();
  const nlohmann::json& entry = (*sections)[static_cast<size_t>(index)];
  // A section without entities, or an entity without an id, is read as far as it goes:
  // what a hand-written file leaves out is simply not in the sketch.
  if (entry.is_object() && entry.contains("entities") && entry["entities"].is_array())
    for (const auto& e : entry["entities"])
      if (e.is_object() && e.contains("id") && e["id"].is_number_integer())
        copy->entities.push_back(Pro2dEntdef{e["id"].get<int>(), host::jsonInt(e, "type", 0)});
  *section = copy.release();
  return PRO_TK_NO_ERROR;
}

ProError ProSectionEntityIdsGet(ProSection section, int** ids, int* count) {
  HOST_CALL("ProSectionEntityIdsGet");
  if (!section || !ids || !count) return PRO_TK_BAD_INPUTS;
  void* array = nullptr;
  // The ids go into a newly allocated ProArray that the caller has to free, in the order in which
  // the section holds its entities. Both outputs are set only after the allocation has succeeded.
  if (ProArrayAlloc(static_cast<int>(section->entities.size()), sizeof(int), 1, &array) != PRO_TK_NO_ERROR)
    return PRO_TK_OUT_OF_MEMORY;
  int* out = static_cast<int*>(array);
  for (size_t i = 0; i < section->entities.size(); ++i) out[i] = section->entities[i].id;
  *ids = out;
  *count = static_cast<int>(section->entities.size());
  return PRO_TK_NO_ERROR;
}

ProError ProSectionEntityGet(ProSection section, int id, Pro2dEntdef** entity) {
  HOST_CALL("ProSectionEntityGet");
  if (!section || !entity) return PRO_TK_BAD_INPUTS;
  // The result points into the section's own vector: it is not to be freed by itself, and it ends
  // with the section. If an id occurs twice, the first entity is returned.
  for (auto& e : section->entities)
    if (e.id == id) {
      *entity = &e;
      return PRO_TK_NO_ERROR;
    }
  return PRO_TK_E_NOT_FOUND;
}

// Takes the address of the handle so that it can be cleared, which makes a second call on the same
// variable return PRO_TK_BAD_INPUTS. Other copies of the handle, and entity pointers from
// ProSectionEntityGet, are invalid afterwards.
ProError ProSectionFree(ProSection* section) {
  HOST_CALL("ProSectionFree");
  if (!section || !*section) return PRO_TK_BAD_INPUTS;
  delete *section;
  *section = nullptr;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
