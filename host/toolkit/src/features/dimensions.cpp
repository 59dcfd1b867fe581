// Dimensions over the model content "dimensions": an array of objects with "id",
// "name", "value", "reference" (true for a reference dimension), "bound" (code) and
// "tolerance" ({"upper", "lower"}) and "text" (its shown lines: one text with line
// feeds, or a list of texts). A drawing's own dimensions have the same form.
#include <cstdlib>

#include "internal/toolkit.h"
#include "toolkit/session/core.h"
#include "toolkit/features/dimensions.h"
#include "toolkit/drawings/drawing_tables.h"

using host::modelOf;

namespace {

// Finds a dimension's JSON entry by its id and lets the API functions below read or change it in
// place. The lookup accepts both dimension types and compares the id alone, so the type in the
// handle does not select the entry. It returns null for a wrong type, an unknown model or a
// missing entry, which the callers report as bad input. The pointer leads into the content array,
// so it must not be kept across a change to that array. The two visit functions bypass the lookup
// and filter the whole array themselves.
nlohmann::json* dimensionEntry(const ProDimension* item) {
  if (!item || (item->type != PRO_DIMENSION && item->type != PRO_REF_DIMENSION)) return nullptr;
  host::Model* m = modelOf(item->owner);
  if (!m) return nullptr;
  auto it = m->content.find("dimensions");
  if (it == m->content.end() || !it->is_array()) return nullptr;
  for (auto& d : *it)
    if (d.is_object() && host::jsonInt(d, "id", -1) == item->id) return &d;
  return nullptr;
}

}  // namespace

namespace host {

// Gives other files read access to the same lookup; ProPatternCreate uses it to check driving
// dimensions.
const nlohmann::json* dimensionOf(const ProModelitem* item) { return dimensionEntry(item); }

}  // namespace host

extern "C" {

ProError ProSolidDimensionVisit(ProSolid solid, ProBoolean reference,
                                ProDimensionVisitAction action, ProDimensionFilterAction filter,
                                ProAppData data) {
  HOST_CALL("ProSolidDimensionVisit");
  host::Model* m = modelOf(solid);
  if (!m || !action || (m->type != host::kPart && m->type != host::kAssembly))
    return PRO_TK_BAD_INPUTS;
  // Matches are gathered in a local list before the first callback runs, so an action that edits
  // dimensions cannot disturb the loop over the content array.
  std::vector<ProDimension> items;
  // A model without a "dimensions" array is not an error here: the list stays empty and goes to
  // visitItems as it is.
  if (auto it = m->content.find("dimensions"); it != m->content.end() && it->is_array()) {
    for (const auto& d : *it)
      if (d.is_object() && host::jsonBool(d, "reference", false) == (reference != PRO_B_FALSE))
        items.push_back(ProDimension{PRO_DIMENSION, host::jsonInt(d, "id", 0), solid});
  }
  return host::visitItems(items, action, filter, data);
}

ProError ProDrawingDimensionVisit(ProDrawing drawing, int type, ProDimensionVisitAction action,
                                  ProDimensionFilterAction filter, ProAppData data) {
  HOST_CALL("ProDrawingDimensionVisit");
  host::Model* m = modelOf(drawing);
  // Both types are valid for a drawing and choose which entries are listed: PRO_REF_DIMENSION
  // takes those with "reference" true, PRO_DIMENSION the rest, including entries that lack the
  // key.
  if (!m || !action || m->type != host::kDrawing || (type != PRO_DIMENSION && type != PRO_REF_DIMENSION))
    return PRO_TK_BAD_INPUTS;
  std::vector<ProDimension> items;
  if (auto it = m->content.find("dimensions"); it != m->content.end() && it->is_array()) {
    for (const auto& d : *it)
      if (d.is_object() && host::jsonBool(d, "reference", false) == (type == PRO_REF_DIMENSION))
        items.push_back(ProDimension{type, host::jsonInt(d, "id", 0), drawing});
  }
  return host::visitItems(items, action, filter, data);
}

ProError ProDimensionToleranceGet(ProDimension* dimension, double* upper, double* lower) {
  HOST_CALL("ProDimensionToleranceGet");
  const nlohmann::json* d = dimensionEntry(dimension);
  if (!d || !upper || !lower) return PRO_TK_BAD_INPUTS;
  const auto it = d->find("tolerance");
  // A dimension with no tolerance is told apart from one whose tolerance is malformed, which gives
  // PRO_TK_GENERAL_ERROR below. The outputs are written after both limits have proved to be
  // numbers, so a failure leaves them as they were.
  if (it == d->end()) return PRO_TK_E_NOT_FOUND;
  if (!it->is_object() || !it->contains("upper") || !it->contains("lower") || !(*it)["upper"].is_number() ||
      !(*it)["lower"].is_number())
    return PRO_TK_GENERAL_ERROR;
  *upper = (*it)["upper"].get<double>();
  *lower = (*it)["lower"].get<double>();
  return PRO_TK_NO_ERROR;
}

ProError ProDimensionSymbolGet(ProDimension* dimension, ProName symbol) {
  HOST_CALL("ProDimensionSymbolGet");
  const nlohmann::json* d = dimensionEntry(dimension);
  if (!d || !symbol) return PRO_TK_BAD_INPUTS;
  std::u16string text = sys::utf8ToUtf16(host::jsonString(*d, "name"));
  // A dimension with no stored name is shown under its id, so id 12 gives "d12", the same form
  // describeDatumPoint stores for new dimensions.
  if (text.empty()) text = u"d" + sys::utf8ToUtf16(std::to_string(dimension->id));
  host::copyWide(symbol, text, 32);
  return PRO_TK_NO_ERROR;
}

ProError ProDimensionBoundSet(ProDimension* dimension, ProDimensionBound bound) {
  HOST_CALL("ProDimensionBoundSet");
  nlohmann::json* d = dimensionEntry(dimension);
  // Codes 0 to 3 are accepted. ProDimensionBoundGet reads a dimension that never had one set as 0.
  if (!d || bound < 0 || bound > 3) return PRO_TK_BAD_INPUTS;
  (*d)["bound"] = bound;
  modelOf(dimension->owner)->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProDimensionBoundGet(ProDimension* dimension, ProDimensionBound* bound) {
  HOST_CALL("ProDimensionBoundGet");
  nlohmann::json* d = dimensionEntry(dimension);
  if (!d || !bound) return PRO_TK_BAD_INPUTS;
  *bound = host::jsonInt(*d, "bound", 0);
  return PRO_TK_NO_ERROR;
}

// Collects the lines first and allocates after that, so a malformed "text" returns with nothing to
// release. On success the array and its strings belong to the caller.
ProError ProDimensionTextGet(ProDimension* dimension, ProCharW*** lines) {
  HOST_CALL("ProDimensionTextGet");
  const nlohmann::json* d = dimensionEntry(dimension);
  if (!d || !lines) return PRO_TK_BAD_INPUTS;
  const auto it = d->find("text");
  if (it == d->end()) return PRO_TK_E_NOT_FOUND;
  std::vector<std::u16string> texts;
  if (it->is_string()) {
    const std::u16string text = sys::utf8ToUtf16(it->get<std::string>());
    // Each line feed ends a line and the remainder is added after the loop, so "a\n\nb" gives "a",
    // "" and "b". A text that is empty or ends in a line feed therefore gives an empty last line.
    size_t start = 0;
    for (size_t end; (end = text.find(u'\n', start)) != std::u16string::npos; start = end + 1)
      texts.push_back(text.substr(start, end - start));
    texts.push_back(text.substr(start));
  } else if (it->is_array()) {
    for (const auto& line : *it) {
      // One entry that is not a text fails the whole call; lines are not skipped, since that would
      // shift the ones after it.
      if (!line.is_string()) return PRO_TK_GENERAL_ERROR;
      texts.push_back(sys::utf8ToUtf16(line.get<std::string>()));
    }
  } else {
    return PRO_TK_GENERAL_ERROR;
  }
  void* array = nullptr;
  if (const ProError e = ProArrayAlloc(static_cast<int>(texts.size()), sizeof(ProCharW*), 4, &array)) return e;
  auto** out = static_cast<ProCharW**>(array);
  // All slots are set to null before the first string is allocated. If an allocation fails midway,
  // the cleanup then meets finished strings and nulls, not leftover bytes.
  for (size_t i = 0; i < texts.size(); ++i) out[i] = nullptr;
  for (size_t i = 0; i < texts.size(); ++i) {
    // The extra character stays zero from calloc and ends the string, as the copy below writes the
    // text alone.
    out[i] = static_cast<ProCharW*>(std::calloc(texts[i].size() + 1, sizeof(ProCharW)));
    if (!out[i]) {
      ProWstringproarrayFree(out);
      return PRO_TK_OUT_OF_MEMORY;
    }
    std::copy(texts[i].begin(), texts[i].end(), out[i]);
  }
  *lines = out;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
