// Detail options over the model content "detailOptions": an object from option name to
// its text, the lines of a value separated by line feeds.
#include <cstdlib>

#include "internal/toolkit.h"
#include "toolkit/drawings/detail_options.h"

namespace {

// Finds one option in the model's "detailOptions" object and hands back a copy of its text; both
// exported getters below end here and differ only in the model they accept. Names match without
// regard to case, so the object is scanned rather than looked up by key, and the first match
// decides. A missing object or name gives PRO_TK_E_NOT_FOUND, a value of the wrong kind
// PRO_TK_GENERAL_ERROR.
ProError optionOf(const host::Model& m, const ProCharW* name, ProCharW** value) {
  if (!name || !*name || !value) return PRO_TK_BAD_INPUTS;
  const auto it = m.content.find("detailOptions");
  if (it == m.content.end()) return PRO_TK_E_NOT_FOUND;
  if (!it->is_object()) return PRO_TK_GENERAL_ERROR;
  const std::u16string_view wanted(name);
  for (const auto& [key, text] : it->items()) {
    if (!sys::equalsCaseless(sys::utf8ToUtf16(key), wanted)) continue;
    if (!text.is_string()) return PRO_TK_GENERAL_ERROR;
    const std::u16string wide = sys::utf8ToUtf16(text.get<std::string>());
    // calloc zeroes the one extra unit, which ends the string: "2.5" takes four units, an empty
    // text one. The caller receives the buffer itself.
    auto* copy = static_cast<ProCharW*>(std::calloc(wide.size() + 1, sizeof(ProCharW)));
    if (!copy) return PRO_TK_OUT_OF_MEMORY;
    std::copy(wide.begin(), wide.end(), copy);
    *value = copy;
    return PRO_TK_NO_ERROR;
  }
  return PRO_TK_E_NOT_FOUND;
}

}  // namespace

extern "C" {

ProError ProDrawingSetupOptionGet(ProDrawing drawing, const ProCharW* name, ProCharW** value) {
  HOST_CALL("ProDrawingSetupOptionGet");
  const host::Model* m = host::modelOf(drawing);
  if (!m || m->type != host::kDrawing) return PRO_TK_BAD_INPUTS;
  return optionOf(*m, name, value);
}

ProError ProMdlDetailOptionGet(ProMdl model, const ProCharW* name, ProCharW** value) {
  HOST_CALL("ProMdlDetailOptionGet");
  const host::Model* m = host::solidOf(model);
  if (!m) return PRO_TK_BAD_INPUTS;
  return optionOf(*m, name, value);
}

}  // extern "C"
