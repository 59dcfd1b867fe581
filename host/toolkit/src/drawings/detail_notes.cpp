// Detail notes of a drawing over its content "notes": each with "id", "sheet",
// "displayed", "attachment" ("type", "location", "view" for a drawing view; none for the
// sheet's overlay view) and "lines", each a list of texts ("text", "height").
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "internal/arrays.h"
#include "internal/detail_attach.h"
#include "internal/detail_note_records.h"
#include "internal/drawings.h"
#include "internal/toolkit.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/detail_notes.h"

using host::drawingOf;
using host::sheetCountOf;
using nlohmann::json;

namespace {

// View handles: a drawing view of id k is k + 1 (drawing_views.cpp), the overlay view of
// sheet S is -S, so that neither is a null handle.
ProView overlayView(int sheet) { return reinterpret_cast<ProView>(static_cast<intptr_t>(-sheet)); }
// Gives 0 for drawing views and for null, so the result can be tested as a condition.
int overlaySheet(ProView view) {
  const intptr_t v = reinterpret_cast<intptr_t>(view);
  return v < 0 ? static_cast<int>(-v) : 0;
}
// Adding 1 keeps view 0 apart from null: id 0 becomes handle 1, id 4 becomes 5.
ProView drawingView(int id) { return reinterpret_cast<ProView>(static_cast<intptr_t>(id) + 1); }
// Undoes drawingView: handle 5 is id 4. Overlay views and null give -1.
int drawingViewId(ProView view) {
  const intptr_t v = reinterpret_cast<intptr_t>(view);
  return v > 0 ? static_cast<int>(v - 1) : -1;
}

// The sheet a view lies on; 0 when the drawing has no such view.
int sheetOfView(const host::Model& m, ProView view) {
  // An overlay view is valid when its sheet exists, so the list of views is not consulted.
  if (const int s = overlaySheet(view)) return s <= sheetCountOf(m) ? s : 0;
  const int id = drawingViewId(view);
  // Null reaches this search with id -1. The id >= 0 test keeps it from matching an entry without
  // an "id", whose default is also -1. A view that names no sheet counts as lying on sheet 1.
  if (const auto views = m.content.find("views"); views != m.content.end() && views->is_array())
    for (const auto& v : *views)
      if (v.is_object() && id >= 0 && host::jsonInt(v, "id", -1) == id) return host::jsonInt(v, "sheet", 1);
  return 0;
}

bool isNumber(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// Returns null rather than creating the list, so that reading never alters the drawing.
// ProDtlnoteCreate adds the list when it is needed.
json* noteList(host::Model& m) {
  auto it = m.content.find("notes");
  return it != m.content.end() && it->is_array() ? &*it : nullptr;
}

}  // namespace

namespace host {

// Finds the JSON entry behind a note handle. The result points into the drawing's list and must
// not be used after notes are added or removed.
json* noteEntryOf(const ProDtlnote* note, host::Model** drawing) {
  if (!note || note->type != PRO_NOTE) return nullptr;
  host::Model* m = drawingOf(note->owner);
  if (!m) return nullptr;
  json* list = noteList(*m);
  if (!list) return nullptr;
  // Callers go through a drawing's notes in order, several calls per note: the search
  // starts where the last one ended, so that a walk over all notes stays linear.
  static size_t hint = 0;
  const size_t count = list->size();
  for (size_t k = 0; k < count; ++k) {
    // The start wraps around, so each index is tried once wherever the search begins. With a hint
    // of 7 left by another drawing and 5 notes here, the order is 2, 3, 4, 0, 1. The hint only
    // affects speed as long as the ids are unique.
    const size_t i = (hint + k) % count;
    json& n = (*list)[i];
    if (n.is_object() && host::jsonInt(n, "id", -1) == note->id) {
      hint = i;
      if (drawing) *drawing = m;
      return &n;
    }
  }
  // An empty list arrives here without entering the loop, so the remainder is not taken by zero.
  return nullptr;
}

}  // namespace host

namespace {

json* noteEntry(const ProDtlnote* note, host::Model** drawing = nullptr) {
  return host::noteEntryOf(note, drawing);
}

json textToJson(const HostNoteText& t) {
  json out = {{"text", sys::utf16ToUtf8(t.text)}};
  // Height 0 stands for "no height of its own" and is left out, which dataOf reads back as 0.
  if (t.height > 0) out["height"] = t.height;
  return out;
}

// A note's entry as a record. A hand-written line may be a plain text.
HostNoteData* dataOf(const json& entry, ProMdl owner) {
  // The caller receives a new record and frees it. It shares nothing with the entry, so changes
  // reach the drawing only through ProDtlnoteModify.
  auto* d = new HostNoteData;
  d->owner = owner;
  d->font = sys::utf8ToUtf16(host::jsonString(entry, "font"));
  if (const auto lines = entry.find("lines"); lines != entry.end() && lines->is_array()) {
    for (const auto& l : *lines) {
      HostNoteLine line;
      // A line given as "A" becomes a single text "A" with height 0.
      if (l.is_string()) line.texts.push_back({sys::utf8ToUtf16(l.get<std::string>()), 0});
      if (l.is_array()) {
        for (const auto& t : l) {
          if (t.is_string()) line.texts.push_back({sys::utf8ToUtf16(t.get<std::string>()), 0});
          if (!t.is_object()) continue;
          // value() returns a temporary; binding it to a const reference keeps it alive to the end
          // of the block.
          const json& h = t.value("height", json());
          // A height that is missing, not a number, or not above 0 is read as "none".
          line.texts.push_back({sys::utf8ToUtf16(host::jsonString(t, "text")),
                                isNumber(h) && h.get<double>() > 0 ? h.get<double>() : 0});
        }
      }
      // Lines of an unexpected kind are added empty, so the number and order of lines stay as in
      // the entry.
      d->lines.push_back(std::move(line));
    }
  }
  // An entry without an attachment is read as a free one on the overlay view of its sheet, so data
  // read from the drawing always counts as attached.
  const json& a = entry.value("attachment", json());
  d->attached = true;
  d->attach.type = a.is_object() ? host::jsonInt(a, "type", PRO_DTLATTACHTYPE_FREE) : PRO_DTLATTACHTYPE_FREE;
  const json& view = a.is_object() ? a.value("view", json()) : json();
  // A drawing view takes precedence over the sheet: "view" 4 gives handle 5, while no "view" on
  // sheet 2 gives -2.
  d->attach.view = view.is_number_integer() ? drawingView(view.get<int>())
                                            : overlayView(host::jsonInt(entry, "sheet", 1));
  const json& location = a.is_object() ? a.value("location", json()) : json();
  // Short lists are allowed; a coordinate that is missing or not a finite number keeps the
  // record's initial value.
  if (location.is_array())
    for (size_t i = 0; i < 3 && i < location.size(); ++i)
      if (isNumber(location[i])) d->attach.location[i] = location[i].get<double>();
  return d;
}

// Writes the record's lines and attachment into the entry; the sheet follows the view.
void writeData(json& entry, const host::Model& m, const HostNoteData& d) {
  // The lines are rebuilt from the record and replace the old list whole. Keys not written here,
  // such as "id", "displayed" and "font", keep what the entry holds.
  json lines = json::array();
  for (const auto& l : d.lines) {
    json texts = json::array();
    for (const auto& t : l.texts) texts.push_back(textToJson(t));
    lines.push_back(texts);
  }
  entry["lines"] = lines;
  // A fresh object is used so that a former "view" disappears when the note moves to an overlay
  // view.
  json a = {{"type", d.attach.type},
            {"location", {d.attach.location[0], d.attach.location[1], d.attach.location[2]}}};
  // For an overlay view the id is -1 and the key is omitted; the sheet number alone then
  // identifies the view.
  if (const int id = drawingViewId(d.attach.view); id >= 0) a["view"] = id;
  entry["attachment"] = a;
  // Callers have checked the view before, so the sheet is found. Were it not, the entry would keep
  // its old one.
  if (const int s = sheetOfView(m, d.attach.view)) entry["sheet"] = s;
}

}  // namespace

extern "C" {

ProError ProDrawingOverlayviewGet(ProDrawing drawing, int sheet, ProView* view) {
  HOST_CALL("ProDrawingOverlayviewGet");
  host::Model* m = drawingOf(drawing);
  // Sheet numbers start at 1, so the handle made from one is always negative and not null.
  if (!m || !view || sheet < 1 || sheet > sheetCountOf(*m)) return PRO_TK_BAD_INPUTS;
  *view = overlayView(sheet);
  return PRO_TK_NO_ERROR;
}

// The record can be filled in any order, but ProDtlnoteCreate and ProDtlnoteModify refuse it
// unless it is marked as attached, which ProDtlnotedataAttachmentSet does.
ProError ProDtlnotedataAlloc(ProMdl owner, ProDtlnotedata* data) {
  HOST_CALL("ProDtlnotedataAlloc");
  if (!drawingOf(owner) || !data) return PRO_TK_BAD_INPUTS;
  *data = new HostNoteData;
  (*data)->owner = owner;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnotedataFree(ProDtlnotedata data) {
  HOST_CALL("ProDtlnotedataFree");
  if (!data) return PRO_TK_BAD_INPUTS;
  delete data;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlattachAlloc(ProDtlattachType type, ProView view, const ProVector location,
                           ProSelection /*selection*/, ProDtlattach* attach) {
  HOST_CALL("ProDtlattachAlloc");
  // The view is only checked for null, as no drawing is given here. Its sheet is looked up when a
  // note is created or modified.
  if (!attach || !view || !location) return PRO_TK_BAD_INPUTS;
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(location[i])) return PRO_TK_BAD_INPUTS;
  *attach = new HostAttach{type, view, {location[0], location[1], location[2]}};
  return PRO_TK_NO_ERROR;
}

ProError ProDtlattachGet(ProDtlattach attach, ProDtlattachType* type, ProView* view,
                         ProVector location, ProSelection* selection) {
  HOST_CALL("ProDtlattachGet");
  // Each output is optional. The selection comes back null, since ProDtlattachAlloc does not keep
  // the one it is given.
  if (!attach) return PRO_TK_BAD_INPUTS;
  if (type) *type = attach->type;
  if (view) *view = attach->view;
  if (location)
    for (int i = 0; i < 3; ++i) location[i] = attach->location[i];
  if (selection) *selection = nullptr;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlattachFree(ProDtlattach attach) {
  HOST_CALL("ProDtlattachFree");
  if (!attach) return PRO_TK_BAD_INPUTS;
  delete attach;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnotedataAttachmentSet(ProDtlnotedata data, ProDtlattach attach) {
  HOST_CALL("ProDtlnotedataAttachmentSet");
  if (!data || !attach) return PRO_TK_BAD_INPUTS;
  // The attachment is copied, so the caller still owns its own and may free it at once.
  data->attach = *attach;
  data->attached = true;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnotedataAttachmentGet(ProDtlnotedata data, ProDtlattach* attach) {
  HOST_CALL("ProDtlnotedataAttachmentGet");
  if (!data || !attach) return PRO_TK_BAD_INPUTS;
  // Tells data that has no attachment yet from a bad call. Otherwise the caller gets a copy to
  // free, and changing it has no effect until it is set again.
  if (!data->attached) return PRO_TK_E_NOT_FOUND;
  *attach = new HostAttach(data->attach);
  return PRO_TK_NO_ERROR;
}

// Notes are built from the inside out: texts are added to a line, lines to the data, and the data
// goes to the note. Each step copies, so a part must be complete before it is added.
ProError ProDtlnotelineAlloc(ProDtlnoteline* line) {
  HOST_CALL("ProDtlnotelineAlloc");
  if (!line) return PRO_TK_BAD_INPUTS;
  *line = new HostNoteLine;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnotelineFree(ProDtlnoteline line) {
  HOST_CALL("ProDtlnotelineFree");
  if (!line) return PRO_TK_BAD_INPUTS;
  delete line;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnotetextAlloc(ProDtlnotetext* text) {
  HOST_CALL("ProDtlnotetextAlloc");
  if (!text) return PRO_TK_BAD_INPUTS;
  *text = new HostNoteText;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnotetextFree(ProDtlnotetext text) {
  HOST_CALL("ProDtlnotetextFree");
  if (!text) return PRO_TK_BAD_INPUTS;
  delete text;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnotetextStringSet(ProDtlnotetext text, const ProCharW* string) {
  HOST_CALL("ProDtlnotetextStringSet");
  if (!text || !string) return PRO_TK_BAD_INPUTS;
  // Copies up to the terminator, so the caller's buffer is free for reuse.
  text->text = string;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnotetextStringGet(ProDtlnotetext text, ProCharW** string) {
  HOST_CALL("ProDtlnotetextStringGet");
  if (!text || !string) return PRO_TK_BAD_INPUTS;
  // The caller gets a malloc block of its own that later changes of the text do not touch. The
  // extra character is the terminator: "AB" takes (2 + 1) * 2 = 6 bytes.
  auto* copy = static_cast<ProCharW*>(std::malloc((text->text.size() + 1) * sizeof(ProCharW)));
  if (!copy) return PRO_TK_OUT_OF_MEMORY;
  if (!text->text.empty()) std::memcpy(copy, text->text.data(), text->text.size() * sizeof(ProCharW));
  copy[text->text.size()] = 0;
  *string = copy;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnotetextHeightSet(ProDtlnotetext text, double height) {
  HOST_CALL("ProDtlnotetextHeightSet");
  // 0 is refused because it is the stored mark for "no height"; negative and non-finite values
  // fail as well.
  if (!text || !std::isfinite(height) || !(height > 0)) return PRO_TK_BAD_INPUTS;
  text->height = height;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnotetextHeightGet(ProDtlnotetext text, double* height) {
  HOST_CALL("ProDtlnotetextHeightGet");
  if (!text || !height) return PRO_TK_BAD_INPUTS;
  // Without a height of its own the text reports PRO_TK_E_NOT_FOUND and the caller's variable is
  // not changed.
  if (!(text->height > 0)) return PRO_TK_E_NOT_FOUND;
  *height = text->height;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnotelineTextAdd(ProDtlnoteline line, ProDtlnotetext text) {
  HOST_CALL("ProDtlnotelineTextAdd");
  if (!line || !text) return PRO_TK_BAD_INPUTS;
  // The line takes a copy: a later ProDtlnotetextStringSet on the original does not change the
  // line, and the original still has to be freed.
  line->texts.push_back(*text);
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnotedataLineAdd(ProDtlnotedata data, ProDtlnoteline line) {
  HOST_CALL("ProDtlnotedataLineAdd");
  if (!data || !line) return PRO_TK_BAD_INPUTS;
  // Copies the line with the texts it has now; texts added to the original afterwards are not seen
  // by the data.
  data->lines.push_back(*line);
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnotedataLinesCollect(ProDtlnotedata data, ProDtlnoteline** lines) {
  HOST_CALL("ProDtlnotedataLinesCollect");
  if (!data || !lines) return PRO_TK_BAD_INPUTS;
  std::vector<HostNoteLine*> copies;
  // The array holds copies that pass to the caller, so editing them leaves the data alone. If the
  // array cannot be made, nobody else knows the copies and they are deleted here.
  for (const auto& l : data->lines) copies.push_back(new HostNoteLine(l));
  const ProError e = host::toolkitArray(copies, lines);
  if (e != PRO_TK_NO_ERROR)
    for (auto* c : copies) delete c;
  return e;
}

ProError ProDtlnotelineTextsCollect(ProDtlnoteline line, ProDtlnotetext** texts) {
  HOST_CALL("ProDtlnotelineTextsCollect");
  if (!line || !texts) return PRO_TK_BAD_INPUTS;
  std::vector<HostNoteText*> copies;
  // Same ownership as in ProDtlnotedataLinesCollect: each text is a separate copy for the caller,
  // deleted here only when the array fails.
  for (const auto& t : line->texts) copies.push_back(new HostNoteText(t));
  const ProError e = host::toolkitArray(copies, texts);
  if (e != PRO_TK_NO_ERROR)
    for (auto* c : copies) delete c;
  return e;
}

ProError ProDtlnoteCreate(ProDrawing drawing, ProDtlsymdef symbol, ProDtlnotedata data,
                          ProDtlnote* note) {
  HOST_CALL("ProDtlnoteCreate");
  host::Model* m = drawingOf(drawing);
  // Only notes of the drawing itself can be made, so a symbol definition is refused.
  if (!m || symbol || !data || !data->attached || !note) return PRO_TK_BAD_INPUTS;
  // A view the drawing does not have places the note nowhere.
  const int sheet = sheetOfView(*m, data->attach.view);
  if (sheet == 0) return PRO_TK_BAD_INPUTS;
  // A "notes" value that is missing or not a list is replaced, which makes the unchecked uses of
  // noteList below valid.
  if (!noteList(*m)) m->content["notes"] = json::array();
  int id = 1;
  // One above the highest id in use: 3 and 7 give 8, an empty list gives 1. Gaps are not filled,
  // but the id of a deleted last note can come back.
  for (const auto& n : *noteList(*m)) id = std::max(id, host::jsonInt(n, "id", 0) + 1);
  // A new note starts hidden and needs ProDtlnoteShow to count as displayed.
  json entry = {{"id", id}, {"sheet", sheet}, {"displayed", false}};
  writeData(entry, *m, *data);
  noteList(*m)->push_back(entry);
  m->modified = true;
  *note = ProDtlnote{PRO_NOTE, id, drawing};
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnoteShow(ProDtlnote* note) {
  HOST_CALL("ProDtlnoteShow");
  host::Model* m = nullptr;
  json* entry = noteEntry(note, &m);
  if (!entry) return PRO_TK_BAD_INPUTS;
  (*entry)["displayed"] = true;
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnoteDataGet(ProDtlnote* note, ProDtlsymdef symbol, int /*mode*/, ProDtlnotedata* data) {
  HOST_CALL("ProDtlnoteDataGet");
  const json* entry = noteEntry(note);
  // A handle whose note has been deleted finds no entry and is reported as bad input.
  if (!entry || symbol || !data) return PRO_TK_BAD_INPUTS;
  *data = dataOf(*entry, note->owner);
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnoteModify(ProDtlnote* note, ProDtlsymdef symbol, ProDtlnotedata data) {
  HOST_CALL("ProDtlnoteModify");
  host::Model* m = nullptr;
  json* entry = noteEntry(note, &m);
  if (!entry || symbol || !data || !data->attached) return PRO_TK_BAD_INPUTS;
  // The view is checked before anything is written, so a refused change leaves the entry whole.
  // Moving a note to a view on another sheet changes its sheet too.
  if (!sheetOfView(*m, data->attach.view)) return PRO_TK_BAD_INPUTS;
  writeData(*entry, *m, *data);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnoteDelete(ProDtlnote* note, ProDtlsymdef symbol) {
  HOST_CALL("ProDtlnoteDelete");
  host::Model* m = nullptr;
  json* entry = noteEntry(note, &m);
  if (!entry || symbol) return PRO_TK_BAD_INPUTS;
  json& list = *noteList(*m);
  for (size_t i = 0; i < list.size(); ++i) {
    // The entry is recognised by its address to get the index that erase needs. The loop must end
    // after the removal, because entry then no longer points to this note.
    if (&list[i] != entry) continue;
    list.erase(i);
    break;
  }
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingDtlnoteVisit(ProDrawing drawing, int sheet, ProDtlsymdef symbol,
                                ProDtlnoteVisitAction action, ProDtlnoteFilterAction filter,
                                ProAppData data) {
  HOST_CALL("ProDrawingDtlnoteVisit");
  host::Model* m = drawingOf(drawing);
  if (!m || symbol || !action || sheet < 1 || sheet > sheetCountOf(*m)) return PRO_TK_BAD_INPUTS;
  // The handles are collected before the first action runs, so an action may delete or add notes
  // without upsetting the walk. Notes without an id are left out, and one without a sheet belongs
  // to sheet 1.
  std::vector<ProDtlnote> items;
  if (const json* list = noteList(*m))
    for (const auto& n : *list)
      if (n.is_object() && host::jsonInt(n, "sheet", 1) == sheet && n.contains("id"))
        items.push_back(ProDtlnote{PRO_NOTE, host::jsonInt(n, "id", 0), drawing});
  return host::visitItems(items, action, filter, data);
}

}  // extern "C"

namespace host {

// Returns a copy that outlives the data; null data gives an empty name.
std::u16string noteDataFont(ProDtlnotedata data) { return data ? data->font : std::u16string(); }

}  // namespace host
