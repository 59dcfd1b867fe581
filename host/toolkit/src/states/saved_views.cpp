// Saved views of a solid over its content "savedViews" (each "name", optional
// "alternativeName" and "matrix"), "currentView", the name of the view last restored,
// and "viewMatrix", the model's current orientation.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "internal/arrays.h"
#include "internal/content.h"
#include "internal/toolkit.h"
#include "session/view_matrices.h"
#include "toolkit/session/core.h"
#include "toolkit/states/saved_views.h"

using host::modelOf;
using nlohmann::json;

namespace {

// A missing list and one that is not an array both give null. The result points into the model's
// content, so it must not be used after that content is replaced.
json* savedViews(host::Model& m) {
  auto it = m.content.find("savedViews");
  return it != m.content.end() && it->is_array() ? &*it : nullptr;
}

// A saved view's handle is its position in the list plus one.
json* viewAt(host::Model& m, ProView view) {
  json* list = savedViews(m);
  const intptr_t v = reinterpret_cast<intptr_t>(view);
  // The range is checked before 1 is subtracted, so the index cannot go below 0. With three views
  // the handles 1 to 3 pass and 3 reads index 2; a null view is 0 and fails.
  if (!list || v < 1 || v > static_cast<intptr_t>(list->size())) return nullptr;
  json& entry = (*list)[static_cast<size_t>(v - 1)];
  return entry.is_object() ? &entry : nullptr;
}

// The model a view call means and its current orientation; the status when there is
// none or the orientation cannot be read.
struct Oriented {
  // Set as soon as the model is known, before its matrix is read, so it is usable even when
  // orientedModel returns PRO_TK_GENERAL_ERROR.
  host::Model* model = nullptr;
  host::Matrix4 matrix{};
};

// Finds the model and reads its current orientation. A saved view's handle is refused, since these
// calls work on the current orientation only. PRO_TK_BAD_INPUTS means there is no model in out;
// PRO_TK_GENERAL_ERROR means there is one but its "viewMatrix" cannot be read.
ProError orientedModel(ProMdl model, ProView view, Oriented* out) {
  if (view) return PRO_TK_BAD_INPUTS;
  host::Model* m = host::viewedModel(model);
  if (!m || !m->content.is_object()) return PRO_TK_BAD_INPUTS;
  out->model = m;
  // The identity stands for a model that has no "viewMatrix" yet, and also remains in place when
  // the stored one cannot be read.
  out->matrix = host::identityMatrix();
  if (!m->content.contains("viewMatrix")) return PRO_TK_NO_ERROR;
  const auto read = host::matrixFromJson(m->content["viewMatrix"]);
  if (!read) return PRO_TK_GENERAL_ERROR;
  out->matrix = *read;
  return PRO_TK_NO_ERROR;
}

// Points are row vectors here, so in the product a acts first and b second. The sums rely on out
// starting at zero.
host::Matrix4 multiply(const host::Matrix4& a, const host::Matrix4& b) {
  host::Matrix4 out{};
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = 0; j < 4; ++j)
      for (size_t k = 0; k < 4; ++k) out[i][j] += a[i][k] * b[k][j];
  return out;
}

// Sine and cosine that are exact at multiples of 90 degrees, so that the standard views
// keep clean zeros and ones in the model file.
void turn(double degrees, double* sine, double* cosine) {
  const double quarters = degrees / 90.0;
  // A whole number of quarter turns takes its values from the table: 450 degrees is 5 quarters, q
  // is 1, the sine 1 and the cosine the next entry, 0. std::sin and std::cos would leave tiny
  // remainders instead of zeros.
  if (quarters == std::round(quarters)) {
    static constexpr double kSines[4] = {0, 1, 0, -1};
    // std::fmod comes first so that a very large angle still fits a long. It keeps the sign, hence
    // the added 4: -90 degrees gives -1, then 3, with sine -1 and cosine 0.
    const long q = ((static_cast<long>(std::fmod(quarters, 4.0)) % 4) + 4) % 4;
    *sine = kSines[q];
    *cosine = kSines[(q + 1) % 4];
    return;
  }
  const double radians = degrees * std::numbers::pi / 180.0;
  *sine = std::sin(radians);
  *cosine = std::cos(radians);
}

// The right-handed turn about a screen axis for row vectors (a point times the matrix).
host::Matrix4 rotation(int axis, double degrees) {
  double s = 0, c = 1;
  turn(degrees, &s, &c);
  host::Matrix4 r = host::identityMatrix();
  // a and b are the two coordinates the turn mixes: 1 and 2 for X, 0 and 2 for Y, 0 and 1 for Z.
  // The turned axis keeps its row and column from the identity.
  const size_t a = axis == PRO_VIEW_AXIS_X ? 1 : 0;
  const size_t b = axis == PRO_VIEW_AXIS_Z ? 1 : 2;
  // For Y the pair 0 and 2 runs against the cyclic order z to x, so the sine changes sign. At 90
  // degrees about Y, z then goes to x and x to -z, which keeps the turn right-handed.
  const double sign = axis == PRO_VIEW_AXIS_Y ? -1.0 : 1.0;
  r[a][a] = c;
  r[a][b] = sign * s;
  r[b][a] = -sign * s;
  r[b][b] = c;
  return r;
}

// Replaces the stored orientation and leaves the model's modified flag alone; the callers that
// only turn the view do not set it either.
void setOrientation(host::Model& m, const host::Matrix4& matrix) {
  m.content["viewMatrix"] = host::matrixToJson(matrix);
}

}  // namespace

extern "C" {

// Fills two arrays that run in parallel: place i in both belongs to the view with handle i + 1.
ProError ProViewNamesGet(ProSolid solid, ProLine** names, ProLine** alternativeNames, int* count) {
  HOST_CALL("ProViewNamesGet");
  host::Model* m = modelOf(solid);
  if (!m || !names || !alternativeNames || !count) return PRO_TK_BAD_INPUTS;
  std::vector<std::u16string> n, a;
  if (const json* list = savedViews(*m))
    for (const auto& v : *list) {
      // An entry that is not an object is listed with empty texts instead of being left out,
      // because dropping it would shift later names away from their handles.
      n.push_back(v.is_object() ? host::entryName(v) : std::u16string());
      a.push_back(v.is_object() ? sys::utf8ToUtf16(host::jsonString(v, "alternativeName")) : std::u16string());
    }
  ProLine* first = nullptr;
  if (const ProError e = host::textArray(n, &first)) return e;
  ProLine* second = nullptr;
  // If the second array fails, the first is freed here because the caller never sees it. The
  // outputs are written only once both exist.
  if (const ProError e = host::textArray(a, &second)) {
    void* array = first;
    ProArrayFree(&array);
    return e;
  }
  *names = first;
  *alternativeNames = second;
  *count = static_cast<int>(n.size());
  return PRO_TK_NO_ERROR;
}

ProError ProViewRetrieve(ProSolid solid, const ProCharW* name, ProView* view) {
  HOST_CALL("ProViewRetrieve");
  // The views ProViewNamesGet lists, of whatever model, are the ones there are to retrieve.
  host::Model* m = host::modelOf(solid);
  if (!m || !name || !view) return PRO_TK_BAD_INPUTS;
  json* list = savedViews(*m);
  if (!list) return PRO_TK_E_NOT_FOUND;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& v = (*list)[i];
    // Names match without regard to case, and the first match in the list wins.
    if (!v.is_object() || !sys::equalsCaseless(host::entryName(v), host::wideView(name))) continue;
    // A view without a matrix still becomes the current one, but the orientation stays as it is.
    // An unreadable matrix returns before anything in the model has changed.
    if (v.contains("matrix")) {
      const auto matrix = host::matrixFromJson(v["matrix"]);
      if (!matrix) return PRO_TK_GENERAL_ERROR;
      setOrientation(*m, *matrix);
    }
    // The stored spelling is kept and not the caller's: retrieving "FRONT" where the list has
    // "Front" records "Front".
    m->content["currentView"] = host::jsonString(v, "name");
    *view = reinterpret_cast<ProView>(static_cast<intptr_t>(i) + 1);
    return PRO_TK_NO_ERROR;
  }
  return PRO_TK_E_NOT_FOUND;
}

ProError ProViewNameSet(ProSolid solid, ProView view, const ProCharW* name) {
  HOST_CALL("ProViewNameSet");
  host::Model* m = host::modelOf(solid);
  json* entry = m ? viewAt(*m, view) : nullptr;
  const std::u16string_view text = host::wideView(name);
  // Names hold at most 31 characters, which with the terminator fill a ProName. Renaming leaves
  // the entry in its place, so handles to it stay valid.
  if (!entry || text.empty() || text.size() > 31) return PRO_TK_BAD_INPUTS;
  (*entry)["name"] = sys::utf16ToUtf8(text);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProViewReset(ProMdl model, ProView view) {
  HOST_CALL("ProViewReset");
  Oriented o;
  // PRO_TK_GENERAL_ERROR is let through because orientedModel has set the model by then and the
  // old matrix is not needed.
  if (const ProError e = orientedModel(model, view, &o); e != PRO_TK_NO_ERROR && e != PRO_TK_GENERAL_ERROR)
    return e;
  // Whatever the orientation was, even an unreadable one, the default replaces it.
  const double tilt = std::asin(1.0 / std::sqrt(3.0)) * 180.0 / std::numbers::pi;
  setOrientation(*o.model, multiply(rotation(PRO_VIEW_AXIS_Y, -45.0), rotation(PRO_VIEW_AXIS_X, tilt)));
  return PRO_TK_NO_ERROR;
}

ProError ProViewRotate(ProMdl model, ProView view, int axis, double angle) {
  HOST_CALL("ProViewRotate");
  // An infinite or undefined angle would put undefined numbers into the stored matrix, so it is
  // refused before the model is looked up.
  if ((axis != PRO_VIEW_AXIS_X && axis != PRO_VIEW_AXIS_Y && axis != PRO_VIEW_AXIS_Z) || !std::isfinite(angle))
    return PRO_TK_BAD_INPUTS;
  Oriented o;
  // An unreadable orientation is an error here, unlike in ProViewReset, since the new one is built
  // from it.
  if (const ProError e = orientedModel(model, view, &o)) return e;
  // The turn stands on the right and so acts after the current orientation: it goes about the axes
  // of the screen, not those of the model.
  setOrientation(*o.model, multiply(o.matrix, rotation(axis, angle)));
  return PRO_TK_NO_ERROR;
}

ProError ProViewMatrixSet(ProMdl model, ProView view, ProMatrix matrix) {
  HOST_CALL("ProViewMatrixSet");
  if (!matrix) return PRO_TK_BAD_INPUTS;
  // The sixteen values are checked while they are copied into a local matrix, so one bad number
  // returns before the model is touched.
  host::Matrix4 m{};
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = 0; j < 4; ++j) {
      if (!std::isfinite(matrix[i][j])) return PRO_TK_BAD_INPUTS;
      m[i][j] = matrix[i][j];
    }
  Oriented o;
  // As in ProViewReset, an unreadable old orientation does not matter, because the given one
  // replaces it.
  if (const ProError e = orientedModel(model, view, &o); e != PRO_TK_NO_ERROR && e != PRO_TK_GENERAL_ERROR)
    return e;
  setOrientation(*o.model, m);
  return PRO_TK_NO_ERROR;
}

// Computes no fit: it adds the model's name and the view's name to the session's viewRefits. An
// empty view name there stands for the current view.
ProError ProViewRefit(ProMdl model, ProView view) {
  HOST_CALL("ProViewRefit");
  host::Model* m = host::viewedModel(model);
  if (!m) return PRO_TK_BAD_INPUTS;
  std::u16string name;
  if (view) {
    const json* entry = viewAt(*m, view);
    if (!entry) return PRO_TK_BAD_INPUTS;
    name = host::entryName(*entry);
  }
  host::session().viewRefits.emplace_back(m->name, name);
  return PRO_TK_NO_ERROR;
}

ProError ProViewStore(ProSolid solid, const ProCharW* name, ProView* view) {
  HOST_CALL("ProViewStore");
  host::Model* m = host::solidOf(solid);
  const std::u16string_view text = host::wideView(name);
  if (!m || !name || text.empty() || text.size() > 31) return PRO_TK_BAD_INPUTS;
  Oriented o;
  // Null asks for the current orientation, which is what gets stored. It is read before the list
  // is created or changed, so a failure leaves the content as it was.
  if (const ProError e = orientedModel(solid, nullptr, &o)) return e;
  // Something under "savedViews" that is not an array is replaced by an empty list, since the code
  // below indexes and appends.
  if (!savedViews(*m)) m->content["savedViews"] = json::array();
  json& list = m->content["savedViews"];
  // The list's size serves as "not found". A view of the same name, in whatever case, is
  // overwritten in place, so its handle, its stored spelling and its alternative name are kept.
  size_t index = list.size();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].is_object() && sys::equalsCaseless(host::entryName(list[i]), text)) {
      index = i;
      break;
    }
  if (index == list.size()) list.push_back(json{{"name", sys::utf16ToUtf8(text)}});
  // For a new view index is the size before the append, so it now points at the entry just added.
  list[index]["matrix"] = host::matrixToJson(o.matrix);
  m->modified = true;
  if (view) *view = reinterpret_cast<ProView>(static_cast<intptr_t>(index) + 1);
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
