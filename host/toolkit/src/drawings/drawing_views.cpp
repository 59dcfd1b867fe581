// Views of a drawing (content.views) and the drawing tree's redraws.
#include "internal/toolkit.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/drawing_views.h"

using host::session;

namespace {

// The view entry `view` names in the drawing; nullptr when it has no such view.
const nlohmann::json* viewOf(ProDrawing drawing, ProView view) {
  // The type check comes before any lookup, so a part or format handle passed as a drawing finds
  // no view here. Callers turn the nullptr into PRO_TK_BAD_INPUTS.
  host::Model* m = host::modelOf(drawing);
  if (!m || m->type != host::kDrawing || !view) return nullptr;
  // Undoes the shift made in ProDrawingViewsCollect: handle 1 is view 0, handle 8 is view 7. The
  // null test above matters for this too, since a null handle would become -1 and match an entry
  // without an id, which also reads as -1.
  const auto id = static_cast<long long>(reinterpret_cast<intptr_t>(view)) - 1;
  const auto views = m->content.find("views");
  if (views == m->content.end() || !views->is_array()) return nullptr;
  for (const auto& v : *views)
    if (v.is_object() && host::jsonInt(v, "id", -1) == id) return &v;
  return nullptr;
}

// Writable form for setters, which also need the model to mark it as modified. `owner` is filled
// even when the view is not found, so test the returned entry and not the owner.
nlohmann::json* viewOf(ProDrawing drawing, ProView view, host::Model** owner) {
  *owner = host::modelOf(drawing);
  return const_cast<nlohmann::json*>(viewOf(drawing, view));
}

}  // namespace

extern "C" {

ProError ProDrawingViewsCollect(ProDrawing drawing, ProView** views) {
  HOST_CALL("ProDrawingViewsCollect");
  host::Model* m = host::modelOf(drawing);
  if (!m || m->type != host::kDrawing || !views) return PRO_TK_BAD_INPUTS;
  // The ids are gathered first because the array is allocated once at its final size. Entries
  // without an id, or with a negative one, are left out, as no handle could name them.
  std::vector<int> ids;
  if (const auto all = m->content.find("views"); all != m->content.end() && all->is_array())
    for (const auto& v : *all)
      if (v.is_object() && host::jsonInt(v, "id", -1) >= 0) ids.push_back(host::jsonInt(v, "id", -1));
  // A drawing without usable views is reported as not found, and `*views` stays as the caller had
  // it.
  if (ids.empty()) return PRO_TK_E_NOT_FOUND;
  void* array = nullptr;
  // The array is a ProArray that passes to the caller, who releases it with ProArrayFree. The
  // handles in it are plain numbers and own nothing.
  if (ProArrayAlloc(static_cast<int>(ids.size()), sizeof(ProView), 1, &array) != PRO_TK_NO_ERROR)
    return PRO_TK_OUT_OF_MEMORY;
  auto* out = static_cast<ProView*>(array);
  // The handle is the id plus one, so that view 0 is no null handle.
  for (size_t i = 0; i < ids.size(); ++i)
    out[i] = reinterpret_cast<ProView>(static_cast<intptr_t>(ids[i]) + 1);
  *views = out;
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewIdGet(ProDrawing drawing, ProView view, int* id) {
  HOST_CALL("ProDrawingViewIdGet");
  const nlohmann::json* v = viewOf(drawing, view);
  if (!v || !id) return PRO_TK_BAD_INPUTS;
  *id = host::jsonInt(*v, "id", -1);
  return PRO_TK_NO_ERROR;
}

// A view entry that names no sheet counts as being on sheet 1.
ProError ProDrawingViewSheetGet(ProDrawing drawing, ProView view, int* sheet) {
  HOST_CALL("ProDrawingViewSheetGet");
  const nlohmann::json* v = viewOf(drawing, view);
  if (!v || !sheet) return PRO_TK_BAD_INPUTS;
  *sheet = host::jsonInt(*v, "sheet", 1);
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingtreeRefresh(int windowId) {
  HOST_CALL("ProDrawingtreeRefresh");
  // -1 stands for the current window; any other value is taken as a window id.
  const int id = windowId == -1 ? session().currentWindow : windowId;
  for (const auto& w : session().windows) {
    // A window that is empty or shows another kind of model is passed over, so its id ends in
    // PRO_TK_E_NOT_FOUND just like an unknown one.
    if (w.id != id || !w.model || w.model->type != host::kDrawing) continue;
    int current = 1;
    const auto c = w.model->content.find("currentSheet");
    if (c != w.model->content.end() && c->is_number_integer()) current = c->get<int>();
    // The request is recorded in the session with the sheet that is current now. A drawing with
    // "currentSheet" 3 adds its name with 3, and a later sheet change does not alter that entry.
    session().drawingTreeRefreshes.emplace_back(w.model->name, current);
    return PRO_TK_NO_ERROR;
  }
  return PRO_TK_E_NOT_FOUND;
}

ProError ProDrawingViewNameGet(ProDrawing drawing, ProView view, ProName name) {
  HOST_CALL("ProDrawingViewNameGet");
  const nlohmann::json* v = viewOf(drawing, view);
  if (!v || !name) return PRO_TK_BAD_INPUTS;
  const auto it = v->find("name");
  // A missing name, one that is not text and an empty one all give the same answer, so a caller
  // never gets an empty name with success.
  if (it == v->end() || !it->is_string() || it->get<std::string>().empty()) return PRO_TK_E_NOT_FOUND;
  host::copyWide(name, sys::utf8ToUtf16(it->get<std::string>()), 32);
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewDisplayGet(ProDrawing drawing, ProView view, ProDrawingViewDisplay* display) {
  HOST_CALL("ProDrawingViewDisplayGet");
  const nlohmann::json* v = viewOf(drawing, view);
  if (!v || !display) return PRO_TK_BAD_INPUTS;
  const int style = host::jsonInt(*v, "display", 0);
  // A style the model file gives out of range is shown as the default, as a user sees it.
  // Shaded with edges (6) is read but never set.
  display->style = static_cast<ProDisplayStyle>(style >= 0 && style <= 6 ? style : 0);
  display->tangentEdges = host::jsonBool(*v, "tangentEdges", true) ? 1 : 0;
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewDisplaySet(ProDrawing drawing, ProView view, const ProDrawingViewDisplay* display) {
  HOST_CALL("ProDrawingViewDisplaySet");
  host::Model* m = nullptr;
  nlohmann::json* v = viewOf(drawing, view, &m);
  // Everything is tested before the first write, so a refused call leaves the entry unchanged. A
  // display read with style 6 cannot be written back as it is; the caller must first choose a
  // style from 0 to 5.
  if (!v || !display || display->style < 0 || display->style > 5) return PRO_TK_BAD_INPUTS;
  (*v)["display"] = static_cast<int>(display->style);
  (*v)["tangentEdges"] = display->tangentEdges != 0;
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
