// Cross sections over the model content "crossSections": objects with "name",
// "cutType" ("planar" or "offset") and "cutObjects" ("model", "quilts" or "model and
// quilts"); an entry's visit id is its position from 1, its model-item id the entry's
// "id" (the position when absent).
#include "internal/content.h"
#include "internal/toolkit.h"
#include "toolkit/states/cross_sections.h"

using host::modelOf;

namespace {

// Walks a solid's cross sections with a callback and answers questions about a single one, reading
// the model content without changing it. The visit hands out records whose xsec_id is the position
// plus 1, and the other calls turn that id back into an index, so a record fits only as long as
// the list keeps its order. A missing list means not found for the visit and bad input for the
// other two.
const nlohmann::json* sectionsOf(const host::Model& m) {
  const auto it = m.content.find("crossSections");
  return it != m.content.end() && it->is_array() ? &*it : nullptr;
}

}  // namespace

extern "C" {

ProError ProSolidXsecVisit(ProSolid solid, ProSolidXsecVisitAction action, ProAppData data) {
  HOST_CALL("ProSolidXsecVisit");
  host::Model* m = modelOf(solid);
  if (!m || !action || (m->type != host::kPart && m->type != host::kAssembly))
    return PRO_TK_BAD_INPUTS;
  std::vector<ProXsec> items;
  if (const nlohmann::json* list = sectionsOf(*m))
    for (size_t i = 0; i < list->size(); ++i) {
      ProXsec x{};
      host::copyWide(x.xsec_name, sys::utf8ToUtf16((*list)[i].value("name", std::string())), 32);
      x.xsec_id = static_cast<int>(i) + 1;
      x.solid_owner = solid;
      items.push_back(x);
    }
  if (items.empty()) return PRO_TK_E_NOT_FOUND;
  // The action gets a pointer to a local record that ends with this call. Its first answer other
  // than PRO_TK_NO_ERROR stops the visit and becomes the result.
  for (auto& x : items)
    if (const ProError answer = action(&x, data); answer != PRO_TK_NO_ERROR) return answer;
  return PRO_TK_NO_ERROR;
}

ProError ProXsecTypeGet(ProXsec* xsec, ProXsecType* type) {
  HOST_CALL("ProXsecTypeGet");
  host::Model* m = xsec ? modelOf(xsec->solid_owner) : nullptr;
  const nlohmann::json* list = m ? sectionsOf(*m) : nullptr;
  // A list exists only if `xsec` was not null, so the later tests may read through it. With three
  // sections, ids 1 to 3 pass.
  if (!list || !type || xsec->xsec_id < 1 || static_cast<size_t>(xsec->xsec_id) > list->size())
    return PRO_TK_BAD_INPUTS;
  const nlohmann::json& entry = (*list)[static_cast<size_t>(xsec->xsec_id - 1)];
  // Anything but "offset" counts as planar.
  type->cut_type = entry.value("cutType", std::string()) == "offset" ? 1 : 0;
  const std::string objects = entry.value("cutObjects", std::string("model"));
  // An absent value gives 0 through the default above; "model and quilts" and any unlisted text
  // give 2.
  type->cut_object = objects == "model" ? 0 : objects == "quilts" ? 1 : 2;
  return PRO_TK_NO_ERROR;
}

ProError ProXsecAsModelitemGet(ProXsec* xsec, ProModelitem* item) {
  HOST_CALL("ProXsecAsModelitemGet");
  host::Model* m = xsec ? modelOf(xsec->solid_owner) : nullptr;
  const nlohmann::json* list = m ? sectionsOf(*m) : nullptr;
  if (!list || !item || xsec->xsec_id < 1 || static_cast<size_t>(xsec->xsec_id) > list->size())
    return PRO_TK_BAD_INPUTS;
  // The item id can differ from the position: a third section stored with id 12 has xsec_id 3 but
  // model-item id 12.
  const size_t index = static_cast<size_t>(xsec->xsec_id - 1);
  *item = ProModelitem{PRO_XSEC, host::entryId((*list)[index], index), xsec->solid_owner};
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
