// Saved views over the model's content "savedViews": each {"name", "altName"}. A drawing's
// "views" are its drawing views, another kind.
#include <vector>

#include "content.h"
#include "internal/toolkit.h"
#include "toolkit/core.h"
#include "toolkit/saved_views.h"

using host::modelOf;

namespace {

ProError linesArray(const std::vector<std::u16string>& texts, ProLine** out) {
  void* array = nullptr;
  if (ProArrayAlloc(static_cast<int>(texts.size()), sizeof(ProLine), 1, &array) != PRO_TK_NO_ERROR)
    return PRO_TK_OUT_OF_MEMORY;
  auto* lines = static_cast<ProLine*>(array);
  for (size_t i = 0; i < texts.size(); ++i) host::copyWide(lines[i], texts[i], 81);
  *out = lines;
  return PRO_TK_NO_ERROR;
}

}  // namespace

extern "C" {

ProError ProViewNamesGet(ProMdl model, ProLine** names, ProLine** altNames) {
  HOST_CALL("ProViewNamesGet");
  host::Model* m = modelOf(model);
  if (!m || !names || !altNames) return PRO_TK_BAD_INPUTS;
  std::vector<std::u16string> nameTexts;
  std::vector<std::u16string> altTexts;
  if (const nlohmann::json* list = host::contentList(*m, "savedViews"))
    for (const auto& view : *list)
      if (view.is_object()) {
        nameTexts.push_back(host::entryName(view));
        altTexts.push_back(host::contentText(view, "altName"));
      }
  if (const ProError status = linesArray(nameTexts, names); status != PRO_TK_NO_ERROR) return status;
  if (const ProError status = linesArray(altTexts, altNames); status != PRO_TK_NO_ERROR) {
    ProArrayFree(reinterpret_cast<void**>(names));
    return status;
  }
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
