// The symbol instances of a drawing across its sheets and their variable texts, over the
// drawing's content "symbols" (instances with "values" by text name) and the texts of
// their definitions ("texts", each with "name", "prompt" and a default "value").
#include <vector>

#include "internal/arrays.h"
#include "internal/drawings.h"
#include "internal/symbol_definitions.h"
#include "internal/toolkit.h"
#include "session/model.h"
#include "system/codepage.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/symbol_vartexts.h"

using host::drawingOf;
using host::sheetCountOf;
using nlohmann::json;

namespace {

// Reads symbol data from a drawing's JSON content and hands it to C callers as toolkit arrays,
// with a getter that splits one collected record into two caller buffers. The text collector
// merges two sources: the definition decides which texts exist, and the instance may override
// their values. An empty result is reported as PRO_TK_E_NOT_FOUND instead of an empty array.
constexpr size_t kLineCapacity = 81;

// Anything but a JSON string gives an empty text, since get<std::string>() would throw on a number
// or null.
std::u16string textOf(const json& value) {
  return value.is_string() ? sys::utf8ToUtf16(value.get<std::string>()) : std::u16string();
}

}  // namespace

extern "C" {

ProError ProDrawingDtlsyminstsCollect(ProDrawing drawing, int sheet, ProDtlsyminst** instances) {
  HOST_CALL("ProDrawingDtlsyminstsCollect");
  host::Model* m = drawingOf(drawing);
  if (!m || !instances) return PRO_TK_BAD_INPUTS;
  const int sheetCount = sheetCountOf(*m);
  // -1 means every sheet. Otherwise sheets count from 1, so 0 is refused, and so is 4 in a drawing
  // of 3.
  if (sheet != -1 && (sheet < 1 || sheet > sheetCount)) return PRO_TK_BAD_INPUTS;
  std::vector<ProDtlsyminst> found;
  // Entries that are not objects or lack an "id" are skipped, as no handle could be made for them.
  if (const auto list = m->content.find("symbols"); list != m->content.end() && list->is_array())
    for (const auto& s : *list)
      if (s.is_object() && s.contains("id") && (sheet == -1 || host::jsonInt(s, "sheet", 1) == sheet))
        found.push_back(ProDtlsyminst{PRO_SYMBOL_INSTANCE, host::jsonInt(s, "id", 0), drawing});
  if (found.empty()) return PRO_TK_E_NOT_FOUND;
  return host::toolkitArray(found, instances);
}

ProError ProDtlsyminstdataVartextsCollect(ProDtlsyminstdata data, ProDtlvartext** vartexts) {
  HOST_CALL("ProDtlsyminstdataVartextsCollect");
  ProDtlsymdef symdef = nullptr;
  if (!data || !vartexts || ProDtlsyminstdataDefGet(data, &symdef) != PRO_TK_NO_ERROR) return PRO_TK_BAD_INPUTS;
  const json* definition = host::symbolDefinitionEntry(symdef);
  if (!definition) return PRO_TK_BAD_INPUTS;
  const json* values = host::symbolInstanceValues(data);
  std::vector<ProDtlvartext> found;
  if (const auto texts = definition->find("texts"); texts != definition->end() && texts->is_array())
    for (const auto& t : *texts) {
      if (!t.is_object()) continue;
      const std::string name = host::jsonString(t, "name");
      ProDtlvartext v{};
      host::copyWide(v.prompt, textOf(t.value("prompt", json())), kLineCapacity);
      // An instance value wins even when it is not a string: with default "A" and an instance
      // value of 12, the text comes out empty, not "A".
      const bool own = values && values->is_object() && values->contains(name);
      host::copyWide(v.value, textOf(own ? (*values)[name] : t.value("value", json())), kLineCapacity);
      found.push_back(v);
    }
  if (found.empty()) return PRO_TK_E_NOT_FOUND;
  return host::toolkitArray(found, vartexts);
}

ProError ProDtlvartextDataGet(const ProDtlvartext* vartext, ProLine prompt, ProLine value) {
  HOST_CALL("ProDtlvartextDataGet");
  if (!vartext || !prompt || !value) return PRO_TK_BAD_INPUTS;
  host::copyWide(prompt, vartext->prompt, kLineCapacity);
  host::copyWide(value, vartext->value, kLineCapacity);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
