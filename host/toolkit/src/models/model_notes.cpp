// Notes of any model over its content "notes" (see toolkit/models/model_notes.h).
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "internal/content.h"
#include "internal/toolkit.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/drawing_tables.h"
#include "toolkit/models/model_notes.h"

using host::modelOf;

namespace {

// Lists a model's notes and returns their text, both read from the "notes" list in its content. A
// visit hands out items made of type, id and owner, and the text call finds the entry again from
// such an item, so no pointer into the content leaves these functions. Both sides take the id from
// host::entryId with the entry's list position, which is what makes them agree.
constexpr int kNote = 30;

// The result points into the model's content and holds only until that list changes. Entries that
// are not objects are skipped but still count in the position.
const nlohmann::json* noteOf(const ProModelitem* note) {
  if (!note || note->type != kNote) return nullptr;
  const host::Model* m = modelOf(note->owner);
  const nlohmann::json* list = m ? host::contentList(*m, "notes") : nullptr;
  if (!list) return nullptr;
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].is_object() && host::entryId((*list)[i], i) == note->id) return &(*list)[i];
  return nullptr;
}

// A line is one string or a list of pieces, plain or with a "text": ["Bolt ", {"text": "M8"}]
// gives "Bolt M8". Any other kind gives an empty line, so the number of lines is kept.
std::u16string lineText(const nlohmann::json& line) {
  if (line.is_string()) return sys::utf8ToUtf16(line.get<std::string>());
  std::u16string text;
  if (line.is_array())
    for (const auto& t : line) {
      if (t.is_string()) text += sys::utf8ToUtf16(t.get<std::string>());
      if (t.is_object()) text += sys::utf8ToUtf16(host::jsonString(t, "text"));
    }
  return text;
}

}  // namespace

extern "C" {

ProError ProMdlNoteVisit(ProMdl model, ProNoteVisitAction action, ProNoteFilterAction filter,
                         ProAppData data) {
  HOST_CALL("ProMdlNoteVisit");
  host::Model* m = modelOf(model);
  if (!m || !action) return PRO_TK_BAD_INPUTS;
  // The items are collected before the first callback, so an action that changes the notes does
  // not disturb the loop.
  std::vector<ProModelitem> notes;
  if (const nlohmann::json* list = host::contentList(*m, "notes"))
    for (size_t i = 0; i < list->size(); ++i)
      if ((*list)[i].is_object()) notes.push_back(ProModelitem{kNote, host::entryId((*list)[i], i), model});
  return host::visitItems(notes, action, filter, data);
}

// The array and its strings pass to the caller. A note without "lines" succeeds with an empty
// array.
ProError ProNoteTextGet(ProModelitem* note, int /*mode*/, ProCharW*** lines) {
  HOST_CALL("ProNoteTextGet");
  if (!note || !lines) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = noteOf(note);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  void* array = nullptr;
  if (const ProError e = ProArrayAlloc(0, sizeof(ProCharW*), 4, &array)) return e;
  if (const auto it = entry->find("lines"); it != entry->end() && it->is_array())
    for (const auto& line : *it) {
      const std::u16string text = lineText(line);
      // calloc leaves the block zeroed, so the text copied in below is already terminated.
      auto* copy = static_cast<ProCharW*>(std::calloc(text.size() + 1, sizeof(ProCharW)));
      if (!copy || ProArrayObjectAdd(&array, -1, 1, &copy) != PRO_TK_NO_ERROR) {
        // This string is not in the array yet and needs its own free; the strings added before it
        // go with the array.
        std::free(copy);
        ProWstringproarrayFree(static_cast<ProCharW**>(array));
        return PRO_TK_OUT_OF_MEMORY;
      }
      std::copy(text.begin(), text.end(), copy);
    }
  *lines = static_cast<ProCharW**>(array);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
