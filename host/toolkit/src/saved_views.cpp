// Saved views of a solid over its content "savedViews" (each "name", optional
// "alternativeName") and "currentView", the name of the view last restored.
#include <cstdint>

#include "content.h"
#include "internal/toolkit.h"
#include "toolkit/core.h"
#include "toolkit/saved_views.h"

using host::modelOf;
using nlohmann::json;

namespace {

// Gives nullptr when the list is missing or is not an array; callers treat both as having no saved
// views.
json* savedViews(host::Model& m) {
  auto it = m.content.find("savedViews");
  return it != m.content.end() && it->is_array() ? &*it : nullptr;
}

// Builds a toolkit array with one fixed-size line per text. An empty list still gives a valid
// array of zero lines, which the caller has to free.
ProError lineArray(const std::vector<std::u16string>& texts, ProLine** out) {
  void* array = nullptr;
  if (ProArrayAlloc(static_cast<int>(texts.size()), sizeof(ProLine), 8, &array) != PRO_TK_NO_ERROR)
    return PRO_TK_OUT_OF_MEMORY;
  auto* lines = static_cast<ProLine*>(array);
  for (size_t i = 0; i < texts.size(); ++i) host::copyWide(lines[i], texts[i], 81);
  *out = lines;
  return PRO_TK_NO_ERROR;
}

// A saved view's handle is its position in the list plus one.
json* viewAt(host::Model& m, ProView view) {
  json* list = savedViews(m);
  const intptr_t v = reinterpret_cast<intptr_t>(view);
  // With three views the handles 1 to 3 are valid and 3 leads to index 2; 0 (a null handle) and 4
  // are refused. A handle means the same view only while the order of the list stays the same.
  if (!list || v < 1 || v > static_cast<intptr_t>(list->size())) return nullptr;
  json& entry = (*list)[static_cast<size_t>(v - 1)];
  return entry.is_object() ? &entry : nullptr;
}

}  // namespace

extern "C" {

// Fills two parallel arrays: the same index in both is the same view. A model without saved views
// succeeds with two empty arrays and a count of 0. The outputs are written only after both arrays
// exist.
ProError ProViewNamesGet(ProSolid solid, ProLine** names, ProLine** alternativeNames, int* count) {
  HOST_CALL("ProViewNamesGet");
  host::Model* m = modelOf(solid);
  if (!m || !names || !alternativeNames || !count) return PRO_TK_BAD_INPUTS;
  std::vector<std::u16string> n, a;
  if (const json* list = savedViews(*m))
    for (const auto& v : *list) {
      // An entry that is no object still takes a slot, with empty texts, so index i keeps matching
      // handle i + 1.
      n.push_back(v.is_object() ? host::entryName(v) : std::u16string());
      a.push_back(v.is_object() ? sys::utf8ToUtf16(host::jsonString(v, "alternativeName")) : std::u16string());
    }
  ProLine* first = nullptr;
  if (const ProError e = lineArray(n, &first)) return e;
  ProLine* second = nullptr;
  if (const ProError e = lineArray(a, &second)) {
    // The first array has not reached the caller yet, so it must be released here.
    void* array = first;
    ProArrayFree(&array);
    return e;
  }
  *names = first;
  *alternativeNames = second;
  *count = static_cast<int>(n.size());
  return PRO_TK_NO_ERROR;
}

// Finds a view by name without regard to case and makes it the current one; the first match in the
// list wins.
ProError ProViewRetrieve(ProSolid solid, const ProCharW* name, ProView* view) {
  HOST_CALL("ProViewRetrieve");
  host::Model* m = host::solidOf(solid);
  if (!m || !name || !view) return PRO_TK_BAD_INPUTS;
  json* list = savedViews(*m);
  if (!list) return PRO_TK_E_NOT_FOUND;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& v = (*list)[i];
    if (!v.is_object() || !sys::equalsIgnoreCase(host::entryName(v), host::wideView(name))) continue;
    // The spelling stored in the list is recorded, not the one the caller passed.
    m->content["currentView"] = host::jsonString(v, "name");
    *view = reinterpret_cast<ProView>(static_cast<intptr_t>(i) + 1);
    return PRO_TK_NO_ERROR;
  }
  return PRO_TK_E_NOT_FOUND;
}

ProError ProViewNameSet(ProSolid solid, ProView view, const ProCharW* name) {
  HOST_CALL("ProViewNameSet");
  host::Model* m = host::solidOf(solid);
  json* entry = m ? viewAt(*m, view) : nullptr;
  const std::u16string_view text = host::wideView(name);
  // The new name must have 1 to 31 UTF-16 units; a longer one is refused, not cut.
  if (!entry || text.empty() || text.size() > 31) return PRO_TK_BAD_INPUTS;
  (*entry)["name"] = sys::utf16ToUtf8(text);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
