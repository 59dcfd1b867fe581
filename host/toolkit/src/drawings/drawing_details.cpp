// A drawing view's name line and outline ("outline": two corners [x, y] or [x, y, z]),
// whether a dimension is shown in a drawing, and note fonts: a note's "font" (absent:
// the default font) against the fonts the host has.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "internal/content.h"
#include "internal/drawings.h"
#include "internal/note_fonts.h"
#include "internal/text_style.h"
#include "internal/toolkit.h"
#include "toolkit/drawings/drawing_details.h"

using host::drawingOf;
using host::modelOf;
using nlohmann::json;

namespace {

// The host's fonts by id; the first is the default.
constexpr const char16_t* kFonts[] = {u"font", u"isofont", u"filled", u"cal_grek", u"leroy",
                                      u"blueprint_mc", u"Arial", u"Times New Roman"};

const json* listOf(const host::Model& m, const char* key) {
  const auto it = m.content.find(key);
  return it != m.content.end() && it->is_array() ? &*it : nullptr;
}

// The first entry with the id wins, and a null list gives null, so a missing list and a missing id
// look the same to callers.
const json* entryWithId(const json* list, int id) {
  if (!list) return nullptr;
  for (const auto& e : *list)
    if (e.is_object() && host::jsonInt(e, "id", -1) == id) return &e;
  return nullptr;
}

// A drawing view of id k has the handle k + 1 (drawing_views.cpp).
const json* viewEntry(const host::Model& m, ProView view) {
  // Handle 1 stands for view id 0; null and negative handles find nothing.
  const intptr_t v = reinterpret_cast<intptr_t>(view);
  return v > 0 ? entryWithId(listOf(m, "views"), static_cast<int>(v - 1)) : nullptr;
}

// Reads two or three finite numbers, filling a missing third with 0: [3, 4] becomes (3, 4, 0). On
// failure out may already hold some of the values, so callers should pass scratch storage.
bool readCorner(const json& corner, ProPoint3d out) {
  if (!corner.is_array() || corner.size() < 2 || corner.size() > 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    if (i == corner.size()) {
      out[i] = 0;
      continue;
    }
    if (!corner[i].is_number() || !std::isfinite(corner[i].get<double>())) return false;
    out[i] = corner[i].get<double>();
  }
  return true;
}

}  // namespace

extern "C" {

ProError ProViewNameLineGet(ProDrawing drawing, ProView view, ProLine line) {
  HOST_CALL("ProViewNameLineGet");
  const host::Model* m = drawingOf(drawing);
  const json* v = m ? viewEntry(*m, view) : nullptr;
  if (!v || !line) return PRO_TK_BAD_INPUTS;
  const std::u16string name = sys::utf8ToUtf16(host::jsonString(*v, "name"));
  if (name.empty()) return PRO_TK_E_NOT_FOUND;
  // The limit of 81 is the length of a ProLine, so a longer name cannot run past the caller's
  // buffer.
  host::copyWide(line, name, 81);
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewOutlineGet(ProDrawing drawing, ProView view, ProPoint3d outline[2]) {
  HOST_CALL("ProDrawingViewOutlineGet");
  const host::Model* m = drawingOf(drawing);
  const json* v = m ? viewEntry(*m, view) : nullptr;
  if (!v || !outline) return PRO_TK_BAD_INPUTS;
  const auto it = v->find("outline");
  // A view without an outline is reported as not found, while an outline of the wrong shape is a
  // general error.
  if (it == v->end()) return PRO_TK_E_NOT_FOUND;
  // Both corners are read into locals first, so a bad second corner leaves the caller's outline
  // untouched.
  ProPoint3d corners[2];
  if (!it->is_array() || it->size() != 2 || !readCorner((*it)[0], corners[0]) ||
      !readCorner((*it)[1], corners[1]))
    return PRO_TK_GENERAL_ERROR;
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 3; ++i) outline[c][i] = corners[c][i];
  return PRO_TK_NO_ERROR;
}

// Answers by the same rules as ProAnnotationIsShown, but for dimensions alone: "displayed" for the
// drawing's own, the erased list for those of its models.
ProError ProDrawingDimensionIsDisplayed(ProDrawing drawing, ProDimension* dimension, ProBoolean* shown) {
  HOST_CALL("ProDrawingDimensionIsDisplayed");
  const host::Model* m = drawingOf(drawing);
  if (!m || !dimension || !shown || (dimension->type != PRO_DIMENSION && dimension->type != PRO_REF_DIMENSION))
    return PRO_TK_BAD_INPUTS;
  const host::Model* owner = modelOf(dimension->owner);
  if (!owner) return PRO_TK_BAD_INPUTS;
  if (owner == m) {
    const json* entry = entryWithId(listOf(*m, "dimensions"), dimension->id);
    if (!entry) return PRO_TK_BAD_INPUTS;
    *shown = host::jsonBool(*entry, "displayed", true) ? PRO_B_TRUE : PRO_B_FALSE;
    return PRO_TK_NO_ERROR;
  }
  // The owner must match one of the drawing's models in both type and name, with the name compared
  // without case.
  bool ofDrawing = false;
  for (const auto& [name, type] : host::modelDependencies(*m))
    ofDrawing = ofDrawing || (type == owner->type && sys::equalsCaseless(name, owner->name));
  if (!ofDrawing || !entryWithId(listOf(*owner, "dimensions"), dimension->id)) return PRO_TK_BAD_INPUTS;
  // Must have the same keys and values as the record ProDrawingAnnotationErase writes, because the
  // comparison below is on the whole object.
  const json erased = {{"model", sys::utf16ToUtf8(owner->name)},
                       {"type", host::wordOfType(owner->type)},
                       {"id", dimension->id}};
  bool isErased = false;
  if (const json* list = listOf(*m, "erasedDimensions"))
    for (const auto& e : *list) isErased = isErased || e == erased;
  *shown = isErased ? PRO_B_FALSE : PRO_B_TRUE;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlnotedataTextStyleGet(ProDtlnotedata data, ProTextStyle* style) {
  HOST_CALL("ProDtlnotedataTextStyleGet");
  if (!data || !style) return PRO_TK_BAD_INPUTS;
  // An empty font means the note sets none, and the first entry of kFonts is used instead. Each
  // successful call allocates a new style object.
  std::u16string font = host::noteDataFont(data);
  *style = new HostTextStyle{0, font.empty() ? std::u16string(kFonts[0]) : std::move(font)};
  return PRO_TK_NO_ERROR;
}

ProError ProTextStyleFontGet(ProTextStyle style, ProCharW** font) {
  HOST_CALL("ProTextStyleFontGet");
  if (!style || !font) return PRO_TK_BAD_INPUTS;
  // Sized one over the text and zero-filled, so the copy is already terminated. The caller gets
  // memory of its own, separate from the style.
  auto* out = static_cast<ProCharW*>(std::calloc(style->font.size() + 1, sizeof(ProCharW)));
  if (!out) return PRO_TK_OUT_OF_MEMORY;
  std::copy(style->font.begin(), style->font.end(), out);
  *font = out;
  return PRO_TK_NO_ERROR;
}

// The 0 is an index into kFonts and has to agree with the fallback in ProDtlnotedataTextStyleGet.
ProError ProTextFontDefaultIdGet(int* id) {
  HOST_CALL("ProTextFontDefaultIdGet");
  if (!id) return PRO_TK_BAD_INPUTS;
  *id = 0;
  return PRO_TK_NO_ERROR;
}

ProError ProTextFontNameToId(const ProCharW* name, int* id) {
  HOST_CALL("ProTextFontNameToId");
  if (!name || !id) return PRO_TK_BAD_INPUTS;
  // A font's id is its position in kFonts, so "ISOFONT" gives 1 and "arial" gives 6. Reordering
  // the table would change the ids that callers see.
  for (size_t i = 0; i < std::size(kFonts); ++i) {
    if (!sys::equalsCaseless(host::wideView(name), kFonts[i])) continue;
    *id = static_cast<int>(i);
    return PRO_TK_NO_ERROR;
  }
  return PRO_TK_E_NOT_FOUND;
}

}  // extern "C"
