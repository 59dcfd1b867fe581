// 3D notes of parts and assemblies over their content "notes" (see toolkit/models/solid_notes.h).
#include "internal/solid_notes.h"

#include <algorithm>
#include <optional>

#include "internal/content.h"
#include "internal/toolkit.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/detail_notes.h"
#include "toolkit/models/solid_notes.h"

using host::modelOf;
using nlohmann::json;

namespace {

host::Model* solidOf(ProMdl handle) {
  host::Model* m = modelOf(handle);
  return m && (m->type == host::kPart || m->type == host::kAssembly) ? m : nullptr;
}

// The result points into the model's "notes" array, so it must not be kept across a change to that
// list. `owner` is written only when a note is found; callers need it to mark the model modified.
json* noteEntry(const ProModelitem* note, host::Model** owner = nullptr) {
  if (!note || note->type != PRO_NOTE) return nullptr;
  host::Model* m = solidOf(note->owner);
  if (!m) return nullptr;
  auto it = m->content.find("notes");
  if (it == m->content.end() || !it->is_array()) return nullptr;
  // The position goes to entryId with the entry, the same way ProSolidNoteCreate computes ids, so
  // both agree on the id of every entry.
  for (size_t i = 0; i < it->size(); ++i)
    if ((*it)[i].is_object() && host::entryId((*it)[i], i) == note->id) {
      if (owner) *owner = m;
      return &(*it)[i];
    }
  return nullptr;
}

// The lines of a toolkit array of wide texts; nullopt for no array.
std::optional<json> linesOf(ProCharW** lines) {
  int count = 0;
  // An array of no lines is still an array and gives an empty list; only a null pointer or a
  // failed size query gives nullopt.
  if (!lines || ProArraySizeGet(lines, &count) != PRO_TK_NO_ERROR || count < 0) return std::nullopt;
  json out = json::array();
  // A null element becomes an empty line, which keeps the later lines in their places.
  for (int i = 0; i < count; ++i) out.push_back(lines[i] ? sys::utf16ToUtf8(host::wideView(lines[i])) : "");
  return out;
}

// The flag belongs to the note itself, so a request for one component path, drawing or view is
// refused before anything is changed.
ProError setDisplayed(ProModelitem* annotation, ProAsmcomppath* path, ProMdl drawing, void* view, bool shown) {
  host::Model* m = nullptr;
  json* entry = noteEntry(annotation, &m);
  if (!entry || path || drawing || view) return PRO_TK_BAD_INPUTS;
  (*entry)["displayed"] = shown;
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // namespace

namespace host {

// The limit of 31 leaves room for the terminator in a 32-character name. The new name must differ,
// ignoring case, from those of the model's other notes.
ProError renameSolidNote(ProModelitem* note, std::u16string_view name) {
  host::Model* m = nullptr;
  json* entry = noteEntry(note, &m);
  if (!entry || name.empty() || name.size() > 31) return PRO_TK_BAD_INPUTS;
  // noteEntry has already proved that the list exists, so this lookup adds nothing. The entry
  // itself is skipped by address, which lets "bolt" be renamed to "BOLT".
  for (const auto& other : m->content["notes"])
    if (&other != entry && other.is_object() && sys::equalsCaseless(host::entryName(other), name))
      return PRO_TK_E_FOUND;
  (*entry)["name"] = sys::utf16ToUtf8(name);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // namespace host

extern "C" {

// All arguments are checked before the content is touched, so a refused call creates no empty
// list. Only notes without an owner are accepted.
ProError ProSolidNoteCreate(ProMdl model, ProMdl owner, ProCharW** lines, ProModelitem* note) {
  HOST_CALL("ProSolidNoteCreate");
  host::Model* m = solidOf(model);
  const std::optional<json> text = linesOf(lines);
  if (!m || owner || !text || !note) return PRO_TK_BAD_INPUTS;
  if (!m->content.contains("notes") || !m->content["notes"].is_array()) m->content["notes"] = json::array();
  json& list = m->content["notes"];
  // The new id is one above the highest in use: ids 1 and 4 give 5, leaving the gap alone, and an
  // empty list gives 1.
  int id = 0;
  for (size_t i = 0; i < list.size(); ++i) id = std::max(id, host::entryId(list[i], i));
  ++id;
  list.push_back(json{{"id", id}, {"lines", *text}, {"displayed", true}});
  m->modified = true;
  *note = ProModelitem{PRO_NOTE, id, model};
  return PRO_TK_NO_ERROR;
}

// A null note or line array is bad input, while a note that cannot be resolved is reported as not
// found. The lines are replaced as a whole; the note's name and display flag stay.
ProError ProNoteTextSet(ProModelitem* note, ProCharW** lines) {
  HOST_CALL("ProNoteTextSet");
  const std::optional<json> text = linesOf(lines);
  if (!note || !text) return PRO_TK_BAD_INPUTS;
  host::Model* m = nullptr;
  json* entry = noteEntry(note, &m);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  (*entry)["lines"] = *text;
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProAnnotationDisplay(ProModelitem* annotation, ProAsmcomppath* path, ProMdl drawing, void* view) {
  HOST_CALL("ProAnnotationDisplay");
  return setDisplayed(annotation, path, drawing, view, true);
}

ProError ProAnnotationUndisplay(ProModelitem* annotation, ProAsmcomppath* path, ProMdl drawing, void* view) {
  HOST_CALL("ProAnnotationUndisplay");
  return setDisplayed(annotation, path, drawing, view, false);
}

}  // extern "C"
