// Dimensions of a solid as the object toolkit reads them, over the model's content
// "dimensions".
#include "object/dimension.h"

#include "internal/toolkit.h"

namespace {

// The dimension's entry. Throws by value; the callers turn it into their form.
const nlohmann::json& entryOf(const pfcModelItem& item, const char* call) {
  // The model is checked before the dimension so that the message tells a closed model from a
  // deleted dimension.
  if (!host::modelOf(item.owner())) throw xthrowable(std::string(call) + ": the model is no longer in session");
  const ProModelitem handle{item.itemType(), item.itemId(), item.owner()};
  const nlohmann::json* d = host::dimensionOf(&handle);
  if (!d) throw xthrowable(std::string(call) + ": the dimension is gone");
  return *d;
}

// Integers pass and are converted to double, but a number stored as a JSON string is refused like
// a missing one. The key is not named in the message, so "nominal" and "value" fail alike.
double number(const nlohmann::json& d, const char* key, const char* call) {
  const auto it = d.find(key);
  if (it == d.end() || !it->is_number()) throw xthrowable(std::string(call) + ": the dimension has no value");
  return it->get<double>();
}

}  // namespace

// Helpers throw by value, and the function-level handler rethrows the failure as a pointer. The
// other getters here follow the same pattern, so callers of these catch xthrowable*.
double pfcBaseDimension::GetDimValue() const try {
  HOST_OBJECT_CALL("pfcBaseDimension::GetDimValue");
  return number(entryOf(*this, "pfcBaseDimension::GetDimValue"), "value", "pfcBaseDimension::GetDimValue");
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

bool pfcBaseDimension::GetIsRelationDriven() const try {
  HOST_OBJECT_CALL("pfcBaseDimension::GetIsRelationDriven");
  // The word is compared exactly; a dimension with another driver, or with none, counts as not
  // driven by a relation.
  return host::jsonString(entryOf(*this, "pfcBaseDimension::GetIsRelationDriven"), "driver") == "relation";
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

// The stored text may be one string with line breaks or an array of lines; both come back as one
// element per line. A dimension without text gives an empty sequence.
xstringsequence pfcBaseDimension::GetTexts() const try {
  HOST_OBJECT_CALL("pfcBaseDimension::GetTexts");
  const nlohmann::json& d = entryOf(*this, "pfcBaseDimension::GetTexts");
  xstringsequence lines;
  const auto it = d.find("text");
  if (it == d.end()) return lines;
  if (it->is_string()) {
    const std::u16string text = sys::utf8ToUtf16(it->get<std::string>());
    size_t start = 0;
    // Cuts at each line feed and leaves the rest for the line after the loop: "a\nb\n" gives "a"
    // and "b" here, then "" as the last line. An empty string therefore yields one empty line, not
    // an empty sequence.
    for (size_t end; (end = text.find(u'\n', start)) != std::u16string::npos; start = end + 1)
      lines.emplace_back(text.substr(start, end - start));
    lines.emplace_back(text.substr(start));
    return lines;
  }
  if (!it->is_array()) throw xthrowable("pfcBaseDimension::GetTexts: the text is malformed");
  for (const auto& line : *it) {
    // One element that is no string fails the whole call, so a caller never gets a partial text
    // whose line positions have shifted.
    if (!line.is_string()) throw xthrowable("pfcBaseDimension::GetTexts: the text is malformed");
    lines.emplace_back(sys::utf8ToUtf16(line.get<std::string>()));
  }
  return lines;
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

pfcDimTolerance_ptr pfcDimension::GetTolerance() const try {
  HOST_OBJECT_CALL("pfcDimension::GetTolerance");
  const nlohmann::json& d = entryOf(*this, "pfcDimension::GetTolerance");
  const auto it = d.find("tolerance");
  // Null means the dimension carries no tolerance at all, which differs from a tolerance that is
  // present but malformed.
  if (it == d.end()) return nullptr;
  if (!it->is_object()) throw xthrowable("pfcDimension::GetTolerance: the tolerance is malformed");
  const std::string kind = host::jsonString(*it, "type");
  static const std::pair<const char*, pfcDimToleranceType> kKinds[] = {
      {"limits", pfcDIMTOL_LIMITS},
      {"plusminus", pfcDIMTOL_PLUS_MINUS},
      {"symmetric", pfcDIMTOL_SYMMETRIC},
      {"superscript", pfcDIMTOL_SYMMETRIC_SUPERSCRIPT},
      {"isodin", pfcDIMTOL_ISODIN}};
  // Without a type word the kind is inferred from the bounds: upper 0.1 with lower 0.1 is
  // symmetric, upper 0.2 with lower 0.1 is plus-minus, and so is a missing bound. The contains
  // checks must come first, because indexing a const JSON object by an absent key is undefined.
  if (kind.empty()) {
    const bool equal = it->contains("upper") && it->contains("lower") && (*it)["upper"] == (*it)["lower"];
    return std::make_shared<pfcDimTolerance>(equal ? pfcDIMTOL_SYMMETRIC : pfcDIMTOL_PLUS_MINUS);
  }
  // The returned object is built from the kind alone; the bounds are not passed on to it.
  for (const auto& [word, type] : kKinds)
    if (kind == word) return std::make_shared<pfcDimTolerance>(type);
  throw xthrowable("pfcDimension::GetTolerance: unknown tolerance type");
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

bool pfcDimension::IsReference() const try {
  HOST_OBJECT_CALL("pfcDimension::IsReference");
  return host::jsonBool(entryOf(*this, "pfcDimension::IsReference"), "reference", false);
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

double wfcWDimension::GetNominalValue() const try {
  HOST_OBJECT_CALL("wfcWDimension::GetNominalValue");
  const nlohmann::json& d = entryOf(*this, "wfcWDimension::GetNominalValue");
  // The fallback to "value" applies when "nominal" is absent. A "nominal" that is present but not
  // numeric throws instead.
  if (d.contains("nominal")) return number(d, "nominal", "wfcWDimension::GetNominalValue");
  return number(d, "value", "wfcWDimension::GetNominalValue");
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

// A null item fails just like one of another kind, since the cast of null gives null. The failure
// leaves by value here, unlike that of the getters above.
pfcDimension_ptr pfcDimension::cast(const pfcModelItem_ptr& item) {
  HOST_OBJECT_CALL("pfcDimension::cast");
  auto dimension = std::dynamic_pointer_cast<pfcDimension>(item);
  if (!dimension) throw xthrowable("pfcDimension::cast: the item is no dimension");
  return dimension;
}

// Items from listDimensionItems pass, as they are created as wfcWDimension objects; a failed cast
// throws by value.
wfcWDimension_ptr wfcWDimension::cast(const pfcModelItem_ptr& item) {
  HOST_OBJECT_CALL("wfcWDimension::cast");
  auto dimension = std::dynamic_pointer_cast<wfcWDimension>(item);
  if (!dimension) throw xthrowable("wfcWDimension::cast: the item is no dimension");
  return dimension;
}

// A model that is gone gives an empty list, not an exception, so a caller that must tell the two
// apart checks the model first, as pfcModel::ListItems does.
pfcModelItems_ptr listDimensionItems(ProMdl solid) {
  auto list = std::make_shared<std::vector<pfcModelItem_ptr>>();
  const host::Model* m = host::modelOf(solid);
  if (!m) return list;
  const auto it = m->content.find("dimensions");
  if (it == m->content.end() || !it->is_array()) return list;
  // Reference dimensions and entries without an id are left out; the list keeps the order of the
  // content.
  for (const auto& d : *it)
    if (d.is_object() && d.contains("id") && !host::jsonBool(d, "reference", false))
      list->push_back(std::make_shared<wfcWDimension>(solid, pfcITEM_DIMENSION, host::jsonInt(d, "id", 0)));
  return list;
}
