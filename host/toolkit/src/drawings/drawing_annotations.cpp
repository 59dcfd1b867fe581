// Annotations of a drawing over its content: "entities" (each "id", "sheet",
// "displayed"), its own "dimensions" (as a solid's, with "displayed"),
// "erasedDimensions" (dimensions of its models erased from it: "model", "type", "id"), a
// sheet's "formatHidden", and per view of "views" its "model" and "modelType" and the
// "shownAnnotations" of features ("feature", "type").
#include <cstdint>

#include "internal/content.h"
#include "internal/drawings.h"
#include "internal/element_tree.h"
#include "internal/toolkit.h"
#include "toolkit/drawings/detail_notes.h"
#include "toolkit/drawings/drawing_annotations.h"

using host::drawingOf;
using host::modelOf;
using host::session;
using host::sheetCountOf;
using nlohmann::json;

namespace {

// A missing key and a value that is no array both give null, so malformed content is treated as
// absent. The pointer leads into the model's content and must not be kept across changes to it.
json* listOf(host::Model& m, const char* key) {
  auto it = m.content.find(key);
  return it != m.content.end() && it->is_array() ? &*it : nullptr;
}

// Accepts a null list so that the result of listOf can be passed straight in. When ids repeat, the
// first entry wins.
json* entryWithId(json* list, int id) {
  if (!list) return nullptr;
  for (auto& e : *list)
    if (e.is_object() && host::jsonInt(e, "id", -1) == id) return &e;
  return nullptr;
}

// A drawing view of id k has the handle k + 1 (drawing_views.cpp).
json* viewEntry(host::Model& m, ProView view) {
  // The shift by one keeps id 0 apart from a null handle: handle 1 is id 0, handle 5 is id 4, and
  // a null or negative handle finds no view.
  const intptr_t v = reinterpret_cast<intptr_t>(view);
  return v > 0 ? entryWithId(listOf(m, "views"), static_cast<int>(v - 1)) : nullptr;
}

int typeOfWord(const std::string& word) {
  return word == "assembly" ? host::kAssembly : word == "part" ? host::kPart : host::typeOfExtension(word);
}

// Whether the drawing shows the model (one of its "models").
bool showsModel(const host::Model& drawing, const host::Model& model) {
  for (const auto& [name, type] : host::modelDependencies(drawing))
    if (type == model.type && sys::equalsCaseless(name, model.name)) return true;
  return false;
}

// Null means either that the view names no model or that the session lookup failed. A view without
// "modelType" is taken to show a part.
host::Model* solidOfView(const json& view) {
  const std::u16string name = host::contentText(view, "model");
  if (name.empty()) return nullptr;
  const int type = typeOfWord(view.value("modelType", std::string("part")));
  return session().findModel(sys::caseUpper(name), type);
}

}  // namespace

extern "C" {

ProError ProDrawingDtlentityVisit(ProDrawing drawing, int sheet, void* symbol,
                                  ProDtlentityVisitAction action, ProDtlentityFilterAction filter,
                                  ProAppData data) {
  HOST_CALL("ProDrawingDtlentityVisit");
  host::Model* m = drawingOf(drawing);
  // Entities inside a symbol are not supported, so a non-null symbol is refused along with a sheet
  // outside 1 to the sheet count.
  if (!m || symbol || !action || sheet < 1 || sheet > sheetCountOf(*m)) return PRO_TK_BAD_INPUTS;
  // The handles are gathered before the first callback runs, so an action that changes the entity
  // list does not disturb the walk. An entity without "sheet" counts as being on sheet 1.
  std::vector<ProDtlentity> items;
  if (const json* list = listOf(*m, "entities"))
    for (const auto& e : *list)
      if (e.is_object() && e.contains("id") && host::jsonInt(e, "sheet", 1) == sheet)
        items.push_back(ProDtlentity{PRO_DRAW_ENTITY, host::jsonInt(e, "id", 0), drawing});
  return host::visitItems(items, action, filter, data);
}

ProError ProDrawingSolidDelete(ProDrawing drawing, ProSolid solid) {
  HOST_CALL("ProDrawingSolidDelete");
  host::Model* m = drawingOf(drawing);
  host::Model* s = modelOf(solid);
  if (!m || !s) return PRO_TK_BAD_INPUTS;
  json* models = listOf(*m, "models");
  if (!models || !showsModel(*m, *s)) return PRO_TK_E_NOT_FOUND;
  // A solid that a view still shows cannot be removed. This check comes before the first erase, so
  // a refused call leaves the model list as it was.
  if (const json* views = listOf(*m, "views"))
    for (const auto& v : *views)
      if (v.is_object() && solidOfView(v) == s) return PRO_TK_E_IN_USE;
  // Walks from the end because an erase shifts the entries behind it: if entries 1 and 2 both
  // match, 2 goes first and 1 keeps its place. Duplicate entries of the solid are thus removed
  // together.
  for (size_t i = models->size(); i-- > 0;) {
    const json& e = (*models)[i];
    if (!e.is_object()) continue;
    const int type = typeOfWord(e.value("type", std::string("part")));
    if (type == s->type && sys::equalsCaseless(host::entryName(e), s->name))
      models->erase(models->begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Without this the drawing would go on naming a model it no longer lists. With the key gone, the
  // current model is again the first one in "models".
  if (sys::equalsCaseless(host::contentText(m->content, "currentModel"), s->name)) m->content.erase("currentModel");
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingSolidsVisit(ProDrawing drawing, ProSolidVisitAction action,
                               ProSolidFilterAction filter, ProAppData data) {
  HOST_CALL("ProDrawingSolidsVisit");
  host::Model* m = drawingOf(drawing);
  if (!m || !action) return PRO_TK_BAD_INPUTS;
  std::vector<ProSolid> items;
  // Models the drawing lists but the session lookup does not find are left out, so a drawing with
  // models can still answer not found.
  for (const auto& [name, type] : host::modelDependencies(*m))
    if (host::Model* shown = session().findModel(name, type)) items.push_back(host::handleOf(shown));
  if (items.empty()) return PRO_TK_E_NOT_FOUND;
  for (ProSolid s : items) {
    ProError filterStatus = PRO_TK_NO_ERROR;
    // PRO_TK_CONTINUE from the filter skips the item; another filter status is handed on to the
    // action. The first action answer other than PRO_TK_NO_ERROR ends the visit and becomes the
    // result.
    if (filter && (filterStatus = filter(s, data)) == PRO_TK_CONTINUE) continue;
    if (const ProError answer = action(s, filterStatus, data); answer != PRO_TK_NO_ERROR) return answer;
  }
  return PRO_TK_NO_ERROR;
}

// Works in two ways. An annotation the drawing owns is flagged on its own entry, while a dimension
// of a shown model is recorded in the drawing's "erasedDimensions", so the model itself is not
// changed.
ProError ProDrawingAnnotationErase(ProDrawing drawing, ProModelitem* item) {
  HOST_CALL("ProDrawingAnnotationErase");
  host::Model* m = drawingOf(drawing);
  if (!m || !item) return PRO_TK_BAD_INPUTS;
  host::Model* owner = modelOf(item->owner);
  if (!owner) return PRO_TK_BAD_INPUTS;
  if (owner == m) {
    const char* key = item->type == PRO_NOTE          ? "notes"
                      : item->type == PRO_DRAW_ENTITY ? "entities"
                      : item->type == PRO_DIMENSION || item->type == PRO_REF_DIMENSION ? "dimensions"
                                                                                       : nullptr;
    json* entry = key ? entryWithId(listOf(*m, key), item->id) : nullptr;
    if (!entry) return PRO_TK_BAD_INPUTS;
    (*entry)["displayed"] = false;
    m->modified = true;
    return PRO_TK_NO_ERROR;
  }
  // A dimension of another model is accepted only if the drawing shows that model and the
  // dimension exists there, which keeps stray records out of the list.
  if ((item->type != PRO_DIMENSION && item->type != PRO_REF_DIMENSION) || !showsModel(*m, *owner) ||
      !entryWithId(listOf(*owner, "dimensions"), item->id))
    return PRO_TK_BAD_INPUTS;
  // Puts an array in place when there is none, so that the dereference of listOf below cannot meet
  // null.
  if (!listOf(*m, "erasedDimensions")) m->content["erasedDimensions"] = json::array();
  // ProAnnotationIsShown and ProDrawingDimensionIsDisplayed build the same object and compare it
  // whole. A key added or renamed here must change there too, or erased dimensions would read as
  // shown.
  const json erased = {{"model", sys::utf16ToUtf8(owner->name)},
                       {"type", host::wordOfType(owner->type)},
                       {"id", item->id}};
  json& list = *listOf(*m, "erasedDimensions");
  // Erasing the same dimension twice keeps one record, and the second call does not mark the
  // drawing as modified.
  for (const auto& e : list)
    if (e == erased) return PRO_TK_NO_ERROR;
  list.push_back(erased);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingSheetFormatHide(ProDrawing drawing, int sheet) {
  HOST_CALL("ProDrawingSheetFormatHide");
  host::Model* m = drawingOf(drawing);
  if (!m || sheet < 1 || sheet > sheetCountOf(*m)) return PRO_TK_BAD_INPUTS;
  // The range check above guarantees that the list exists and is long enough; sheet 1 is index 0.
  // An entry that is no object cannot take the flag and gives a general error.
  json& s = (*listOf(*m, "sheets"))[static_cast<size_t>(sheet - 1)];
  if (!s.is_object()) return PRO_TK_GENERAL_ERROR;
  s["formatHidden"] = true;
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewVisit(ProDrawing drawing, ProDrawingViewVisitAction action,
                             ProDrawingViewFilterAction filter, ProAppData data) {
  HOST_CALL("ProDrawingViewVisit");
  host::Model* m = drawingOf(drawing);
  if (!m || !action) return PRO_TK_BAD_INPUTS;
  std::vector<ProView> views;
  // Views with a negative id are skipped, since id plus one would then give a null or negative
  // handle, which viewEntry refuses.
  if (const json* list = listOf(*m, "views"))
    for (const auto& v : *list)
      if (v.is_object() && host::jsonInt(v, "id", -1) >= 0)
        views.push_back(reinterpret_cast<ProView>(static_cast<intptr_t>(host::jsonInt(v, "id", -1)) + 1));
  if (views.empty()) return PRO_TK_E_NOT_FOUND;
  for (ProView v : views) {
    ProError filterStatus = PRO_TK_NO_ERROR;
    if (filter && (filterStatus = filter(drawing, v, data)) == PRO_TK_CONTINUE) continue;
    if (const ProError answer = action(drawing, v, filterStatus, data); answer != PRO_TK_NO_ERROR)
      return answer;
  }
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewSolidGet(ProDrawing drawing, ProView view, ProSolid* solid) {
  HOST_CALL("ProDrawingViewSolidGet");
  host::Model* m = drawingOf(drawing);
  const json* v = m ? viewEntry(*m, view) : nullptr;
  if (!v || !solid) return PRO_TK_BAD_INPUTS;
  host::Model* shown = solidOfView(*v);
  if (!shown) return PRO_TK_E_NOT_FOUND;
  *solid = host::handleOf(shown);
  return PRO_TK_NO_ERROR;
}

// Stores the view handle as an integer without checking that it belongs to a drawing.
// ProAnnotationByFeatureShow does that check when it looks the view up.
ProError ProSelectionViewSet(ProView view, ProSelection* selection) {
  HOST_CALL("ProSelectionViewSet");
  if (!view || !selection || !*selection || !host::isLiveTreeObject(*selection)) return PRO_TK_BAD_INPUTS;
  (*selection)->view = reinterpret_cast<intptr_t>(view);
  return PRO_TK_NO_ERROR;
}

ProError ProAnnotationByFeatureShow(ProDrawing drawing, ProSelection feature, ProSelection second,
                                    int type) {
  HOST_CALL("ProAnnotationByFeatureShow");
  host::Model* m = drawingOf(drawing);
  // Axes are the one annotation type handled, and a second selection is refused. Liveness is
  // tested before the selection is read.
  if (!m || !feature || second || !host::isLiveTreeObject(feature) || type != PRO_AXIS)
    return PRO_TK_BAD_INPUTS;
  const host::Selection& e = feature->entry;
  json* view = viewEntry(*m, reinterpret_cast<ProView>(feature->view));
  // The order matters: the owner is confirmed live before findFeature dereferences it. The view
  // must show that very model, so a feature of another model cannot be recorded under it.
  if (!view || e.itemType != PRO_FEATURE || !session().isLive(e.itemOwner) ||
      solidOfView(*view) != e.itemOwner || !host::findFeature(*e.itemOwner, e.itemId))
    return PRO_TK_BAD_INPUTS;
  if (!view->contains("shownAnnotations") || !(*view)["shownAnnotations"].is_array())
    (*view)["shownAnnotations"] = json::array();
  const json shown = {{"feature", e.itemId}, {"type", type}};
  json& list = (*view)["shownAnnotations"];
  // The record is kept per view, so the same feature may be listed under several views but just
  // once in each; a repeat succeeds without marking the drawing.
  for (const auto& s : list)
    if (s == shown) return PRO_TK_NO_ERROR;
  list.push_back(shown);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

// The reading side of ProDrawingAnnotationErase: the drawing's own annotations answer from
// "displayed", and dimensions of its models answer from the erased list.
ProError ProAnnotationIsShown(ProModelitem* annotation, ProDrawing drawing, ProBoolean* shown) {
  HOST_CALL("ProAnnotationIsShown");
  host::Model* m = drawingOf(drawing);
  if (!m || !annotation || !shown) return PRO_TK_BAD_INPUTS;
  host::Model* owner = modelOf(annotation->owner);
  if (!owner) return PRO_TK_BAD_INPUTS;
  const bool dimension = annotation->type == PRO_DIMENSION || annotation->type == PRO_REF_DIMENSION;
  if (owner == m) {
    const char* key = annotation->type == PRO_NOTE          ? "notes"
                      : annotation->type == PRO_DRAW_ENTITY ? "entities"
                      : dimension                           ? "dimensions"
                                                            : nullptr;
    // An entry without "displayed" counts as shown, so content that never mentions the flag needs
    // no change. An unknown id is bad input, not hidden.
    const json* entry = key ? entryWithId(listOf(*m, key), annotation->id) : nullptr;
    if (!entry) return PRO_TK_BAD_INPUTS;
    *shown = host::jsonBool(*entry, "displayed", true) ? PRO_B_TRUE : PRO_B_FALSE;
    return PRO_TK_NO_ERROR;
  }
  if (!dimension || !showsModel(*m, *owner) || !entryWithId(listOf(*owner, "dimensions"), annotation->id))
    return PRO_TK_BAD_INPUTS;
  const json erased = {{"model", sys::utf16ToUtf8(owner->name)},
                       {"type", host::wordOfType(owner->type)},
                       {"id", annotation->id}};
  // With no erased list, or no equal record in it, the dimension is shown: it stays visible until
  // it has been erased from this drawing.
  bool isErased = false;
  if (const json* list = listOf(*m, "erasedDimensions"))
    for (const auto& e : *list) isErased = isErased || e == erased;
  *shown = isErased ? PRO_B_FALSE : PRO_B_TRUE;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
