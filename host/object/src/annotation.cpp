// The object toolkit's annotations over the model content: "notes" (a solid's notes, a
// drawing's detail notes), "symbols" and "symbolDefinitions" (drawings), and the
// dimensions a drawing shows of its models.
#include "object/annotation.h"

#include <cmath>

#include "internal/content.h"
#include "internal/toolkit.h"
#include "object/dimension.h"
#include "object/solid.h"

namespace {

using nlohmann::json;

// Resolves the handle again on each call, so a model that has left the session since the item was
// made is reported under the name in `call`. It throws by value; the public methods that promise a
// pointer convert it in their own catch.
host::Model& liveModel(ProMdl handle, const char* call) {
  host::Model* m = host::modelOf(handle);
  if (!m) throw xthrowable(std::string(call) + ": the model is no longer in session");
  return *m;
}

bool isSolid(const host::Model& m) { return m.type == host::kPart || m.type == host::kAssembly; }

// The key that holds the items of `type` in a model of that kind; null for a pairing
// that lists nothing.
const char* keyOf(const host::Model& m, int type) {
  // A drawing keeps its detail notes under "notes" too, so the model's kind has to decide:
  // pfcITEM_NOTE on a drawing gives null, not the detail notes.
  if (type == pfcITEM_NOTE) return isSolid(m) ? "notes" : nullptr;
  if (m.type != host::kDrawing) return nullptr;
  if (type == pfcITEM_DTL_NOTE) return "notes";
  if (type == pfcITEM_DTL_SYM_INSTANCE) return "symbols";
  if (type == pfcITEM_DTL_SYM_DEFINITION) return "symbolDefinitions";
  return nullptr;
}

// An item carries its owner, type and id, and the entry is looked up by them on every call. The
// result refers to the entry in the content, not to a copy.
const json& entryOf(const pfcModelItem& item, const char* call) {
  const host::Model& m = liveModel(item.owner(), call);
  const char* key = keyOf(m, item.itemType());
  const json* entry = key ? host::entryById(host::contentList(m, key), item.itemId()) : nullptr;
  if (!entry) throw xthrowable(std::string(call) + ": the item is gone");
  return *entry;
}

// A missing key gives `fallback`, but a key that is present must hold a finite number: no "height"
// gives 0.0 in detailText, while "height": "3" throws.
double styleNumber(const json& run, const char* key, double fallback, const char* call) {
  const auto it = run.find(key);
  if (it == run.end()) return fallback;
  // The type test comes before the read because get<double>() on a string throws the JSON
  // library's own exception, which the callers' catch of xthrowable would let through.
  if (!it->is_number() || !std::isfinite(it->get<double>()))
    throw xthrowable(std::string(call) + ": the text's " + key + " is malformed");
  return it->get<double>();
}

// A bare string is a run without styling and gets the same values as an object with only "text":
// height 0, font "font", no underline, slant and thickness 0, width 1. Keep the two sets of
// defaults in step.
pfcDetailText_ptr detailText(const json& run, const char* call) {
  if (run.is_string())
    return std::make_shared<pfcDetailText>(sys::utf8ToUtf16(run.get<std::string>()), 0.0, u"font", false, 0.0,
                                           0.0, 1.0);
  if (!run.is_object()) throw xthrowable(std::string(call) + ": a text is malformed");
  const std::string font = host::jsonString(run, "font");
  return std::make_shared<pfcDetailText>(host::contentText(run, "text"), styleNumber(run, "height", 0.0, call),
                                         font.empty() ? u"font" : sys::utf8ToUtf16(font),
                                         host::jsonBool(run, "underline", false),
                                         styleNumber(run, "slant", 0.0, call),
                                         styleNumber(run, "thickness", 0.0, call),
                                         styleNumber(run, "width", 1.0, call));
}

// Whether the drawing lists the solid's dimension `id` as erased from it.
bool isErased(const host::Model& drawing, const host::Model& solid, int id) {
  const json* list = host::contentList(drawing, "erasedDimensions");
  if (!list) return false;
  // The whole object is compared, so an entry matches only with exactly these three keys, in
  // whatever order; one extra key makes it a different entry. The type keeps a part and an
  // assembly of the same name apart.
  const json erased = {{"model", sys::utf16ToUtf8(solid.name)}, {"type", host::wordOfType(solid.type)}, {"id", id}};
  for (const auto& e : *list)
    if (e == erased) return true;
  return false;
}

// The dimensions come from the solid's content; the drawing contributes only its dependencies and
// its erased list. A dimension therefore counts as shown until the drawing lists it as erased.
pfcModelItems_ptr shownDimensions(ProMdl drawingHandle, const pfcSolid_ptr& solid, bool reference,
                                  const char* call) {
  const host::Model& drawing = liveModel(drawingHandle, call);
  if (!solid) throw xthrowable(std::string(call) + ": no model");
  const host::Model& m = liveModel(solid->handle(), call);
  bool shown = false;
  // Compares addresses, so the dependency must resolve to this very model in session; one that
  // findModel does not find is null and never matches.
  for (const auto& [name, type] : host::modelDependencies(drawing))
    shown = shown || host::session().findModel(name, type) == &m;
  if (!shown) throw xthrowable(std::string(call) + ": the drawing does not show the model");
  auto list = std::make_shared<std::vector<pfcModelItem_ptr>>();
  if (const json* dimensions = host::contentList(m, "dimensions"))
    for (const auto& d : *dimensions) {
      // A dimension without a "reference" flag is an ordinary one. One without an "id" is skipped,
      // since neither the erased list nor the returned item could name it.
      if (!d.is_object() || !d.contains("id") || host::jsonBool(d, "reference", false) != reference) continue;
      const int id = host::jsonInt(d, "id", 0);
      if (!isErased(drawing, m, id))
        list->push_back(std::make_shared<wfcWDimension>(solid->handle(), pfcITEM_DIMENSION, id));
    }
  return list;
}

}  // namespace

// Unlike the item methods this does not throw for a model that is gone or a type that does not fit
// it: the list is then empty, never null.
pfcModelItems_ptr listAnnotationItems(ProMdl model, int type) {
  auto list = std::make_shared<std::vector<pfcModelItem_ptr>>();
  const host::Model* m = host::modelOf(model);
  const char* key = m ? keyOf(*m, type) : nullptr;
  const json* entries = key ? host::contentList(*m, key) : nullptr;
  if (!entries) return list;
  for (size_t i = 0; i < entries->size(); ++i) {
    const json& e = (*entries)[i];
    if (!e.is_object()) continue;
    // `i` counts the skipped elements as well, so the position handed to entryId is the one in the
    // stored array.
    const int id = host::entryId(e, i);
    switch (type) {
      case pfcITEM_NOTE: list->push_back(std::make_shared<pfcNote>(model, type, id)); break;
      case pfcITEM_DTL_NOTE:
        list->push_back(std::make_shared<pfcDetailNoteItem>(model, type, id, host::contentText(e, "name")));
        break;
      case pfcITEM_DTL_SYM_INSTANCE: list->push_back(std::make_shared<pfcDetailSymbolInstItem>(model, type, id)); break;
      // Only symbol definitions reach the default, because keyOf has already turned away every
      // other type. A type added to keyOf needs its own case here.
      default: list->push_back(std::make_shared<pfcDetailSymbolDefItem>(model, type, id)); break;
    }
  }
  return list;
}

xstringsequence pfcNote::GetLines() const try {
  HOST_OBJECT_CALL("pfcNote::GetLines");
  const json& entry = entryOf(*this, "pfcNote::GetLines");
  xstringsequence lines;
  const auto it = entry.find("lines");
  // Missing or malformed "lines" read as no lines here, whereas pfcDetailNoteItem::GetTextLines
  // throws when they are not an array.
  if (it == entry.end() || !it->is_array()) return lines;
  for (const auto& line : *it) {
    if (line.is_string()) {
      lines.emplace_back(sys::utf8ToUtf16(line.get<std::string>()));
      continue;
    }
    // The runs of a line are joined without a separator: ["M", {"text": "8"}] becomes "M8". A line
    // of another kind stays as an empty string, so the line count matches the array.
    std::u16string text;
    if (line.is_array())
      for (const auto& run : line) {
        if (run.is_string()) text += sys::utf8ToUtf16(run.get<std::string>());
        if (run.is_object()) text += host::contentText(run, "text");
      }
    lines.emplace_back(std::move(text));
  }
  return lines;
} catch (const xthrowable& failure) {
  // The helpers throw by value, but this method's callers expect a pointer they delete. The
  // failure is copied to the heap because the caught object ends with the handler.
  throw new xthrowable(failure);
}

// A null item fails the same way as one of another class. There is no conversion to a pointer
// here: casts throw by value.
pfcNote_ptr pfcNote::cast(const pfcModelItem_ptr& item) {
  HOST_OBJECT_CALL("pfcNote::cast");
  auto note = std::dynamic_pointer_cast<pfcNote>(item);
  if (!note) throw xthrowable("pfcNote::cast: the item is no note");
  return note;
}

pfcDetailTextLines_ptr pfcDetailNoteItem::GetTextLines(pfcDisplayMode /*mode*/) const try {
  HOST_OBJECT_CALL("pfcDetailNoteItem::GetTextLines");
  static constexpr const char* kCall = "pfcDetailNoteItem::GetTextLines";
  const json& entry = entryOf(*this, kCall);
  auto lines = std::make_shared<std::vector<pfcDetailTextLine_ptr>>();
  const auto it = entry.find("lines");
  if (it == entry.end()) return lines;
  if (!it->is_array()) throw xthrowable(std::string(kCall) + ": the lines are malformed");
  // A line is either an array of runs or a single run: ["A", ["B", "C"]] gives two lines, with one
  // and two texts. One malformed run fails the whole call.
  for (const auto& line : *it) {
    pfcDetailTexts texts;
    if (line.is_array()) {
      for (const auto& run : line) texts.push_back(detailText(run, kCall));
    } else {
      texts.push_back(detailText(line, kCall));
    }
    lines->push_back(std::make_shared<pfcDetailTextLine>(std::move(texts)));
  }
  return lines;
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

pfcDetailNoteItem_ptr pfcDetailNoteItem::cast(const pfcModelItem_ptr& item) {
  HOST_OBJECT_CALL("pfcDetailNoteItem::cast");
  auto note = std::dynamic_pointer_cast<pfcDetailNoteItem>(item);
  if (!note) throw xthrowable("pfcDetailNoteItem::cast: the item is no detail note");
  return note;
}

pfcDetailSymbolDefInstructions_ptr pfcDetailSymbolDefItem::GetInstructions() const try {
  HOST_OBJECT_CALL("pfcDetailSymbolDefItem::GetInstructions");
  const std::u16string name = host::contentText(entryOf(*this, "pfcDetailSymbolDefItem::GetInstructions"), "name");
  if (name.empty()) throw xthrowable("pfcDetailSymbolDefItem::GetInstructions: the definition has no name");
  return std::make_shared<pfcDetailSymbolDefInstructions>(name);
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

pfcDetailSymbolInstInstructions_ptr pfcDetailSymbolInstItem::GetInstructions(bool /*displayed*/) const try {
  HOST_OBJECT_CALL("pfcDetailSymbolInstItem::GetInstructions");
  static constexpr const char* kCall = "pfcDetailSymbolInstItem::GetInstructions";
  const json& entry = entryOf(*this, kCall);
  const int definition = host::jsonInt(entry, "definition", -1);
  const host::Model& m = liveModel(owner(), kCall);
  // A missing "definition" becomes -1 and goes through the same lookup. The check holds for this
  // moment only; the returned item looks its entry up again when it is used.
  if (!host::entryById(host::contentList(m, "symbolDefinitions"), definition))
    throw xthrowable(std::string(kCall) + ": the instance names no definition of the drawing");
  return std::make_shared<pfcDetailSymbolInstInstructions>(
      std::make_shared<pfcDetailSymbolDefItem>(owner(), pfcITEM_DTL_SYM_DEFINITION, definition));
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

pfcDetailSymbolInstItem_ptr pfcDetailSymbolInstItem::cast(const pfcModelItem_ptr& item) {
  HOST_OBJECT_CALL("pfcDetailSymbolInstItem::cast");
  auto instance = std::dynamic_pointer_cast<pfcDetailSymbolInstItem>(item);
  if (!instance) throw xthrowable("pfcDetailSymbolInstItem::cast: the item is no symbol instance");
  return instance;
}

bool wfcAnnotation::IsAssociative(const std::shared_ptr<pfcModel2D>& drawing) const try {
  HOST_OBJECT_CALL("wfcAnnotation::IsAssociative");
  if (!drawing) throw xthrowable("wfcAnnotation::IsAssociative: no drawing");
  // Both calls are made only for their throw, so a model that is gone is not reported as a missing
  // dimension. The drawing has no other influence on the answer.
  liveModel(drawing->handle(), "wfcAnnotation::IsAssociative");
  liveModel(item_->owner(), "wfcAnnotation::IsAssociative");
  const ProModelitem handle{item_->itemType(), item_->itemId(), item_->owner()};
  const json* d = host::dimensionOf(&handle);
  if (!d) throw xthrowable("wfcAnnotation::IsAssociative: the dimension is gone");
  // A dimension counts as associative unless its entry says otherwise.
  return host::jsonBool(*d, "associative", true);
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

// Dimensions alone pass. The result is a new wrapper around the item, not the item under another
// type, so casting twice gives two objects.
wfcAnnotation_ptr wfcAnnotation::cast(const pfcModelItem_ptr& item) {
  HOST_OBJECT_CALL("wfcAnnotation::cast");
  if (!std::dynamic_pointer_cast<pfcBaseDimension>(item))
    throw xthrowable("wfcAnnotation::cast: the item is no annotation");
  return std::make_shared<wfcAnnotation>(item);
}

// Together with CollectShownRefDimensions this splits the solid's shown dimensions by their
// "reference" flag, so none appears in both lists.
pfcModelItems_ptr pfcModel2D::CollectShownDimensions(const pfcSolid_ptr& solid) const try {
  HOST_OBJECT_CALL("pfcModel2D::CollectShownDimensions");
  return shownDimensions(handle(), solid, false, "pfcModel2D::CollectShownDimensions");
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

pfcModelItems_ptr pfcModel2D::CollectShownRefDimensions(const pfcSolid_ptr& solid) const try {
  HOST_OBJECT_CALL("pfcModel2D::CollectShownRefDimensions");
  return shownDimensions(handle(), solid, true, "pfcModel2D::CollectShownRefDimensions");
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}
