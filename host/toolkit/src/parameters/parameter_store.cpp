/*
 * Finds where a model, feature, material or surface keeps its parameters in the model's content
 * and converts between those JSON entries and toolkit value records. An item leads to a holder
 * object, the holder to its "parameters" array, and a name to the entry in it. The read-only path
 * leaves the content as it is, whereas the mutable path creates a missing array on the way, so
 * callers test existence first. The pointers returned lead into the live content and last only
 * until the list changes. Units are kept as text in entries and as numbers in handles, joined by
 * one shared table of names.
 */
#include "internal/parameter_store.h"

#include "internal/content.h"
#include "internal/toolkit.h"
#include "toolkit/features/feature_edit.h"

#include <vector>

namespace host {

namespace {

// The pointer leads into m.features and is valid only until that vector changes.
Feature* featureById(Model& m, int id) {
  for (auto& f : m.features)
    if (f.id == id) return &f;
  return nullptr;
}

}  // namespace

// Returns the JSON object that carries the owner's "parameters": the model's whole content, a
// material or surface entry, or a feature's data. *model is set even if the item is then not
// found, so it alone does not prove success.
nlohmann::json* parameterHolder(ProModelitem& owner, Model** model) {
  Model* m = modelOf(owner.owner);
  if (model) *model = m;
  if (!m) return nullptr;
  if (owner.id == -1 && owner.type == m->type) return &m->content;
  if (owner.type == PRO_MATERIAL) {
    const nlohmann::json* entry = entryById(contentList(*m, "materials"), owner.id);
    // The lookup helper returns a const pointer, but the entry belongs to a model held here as
    // non-const, so it may be written.
    return const_cast<nlohmann::json*>(entry);
  }
  if (owner.type == PRO_SURFACE)
    return const_cast<nlohmann::json*>(entryById(contentList(*m, "surfaces"), owner.id));
  if (owner.type == PRO_FEATURE) {
    Feature* f = featureById(*m, owner.id);
    if (!f) return nullptr;
    // Feature data that is not an object could not take a "parameters" key, so an empty object
    // replaces it.
    if (!f->data.is_object()) f->data = nlohmann::json::object();
    return &f->data;
  }
  return nullptr;
}

// Read-only twin of the function above. It returns feature data unrepaired, possibly not an
// object, which parameterList allows for.
const nlohmann::json* parameterHolder(const ProModelitem& owner) {
  const Model* m = modelOf(owner.owner);
  if (!m) return nullptr;
  if (owner.id == -1 && owner.type == m->type) return &m->content;
  if (owner.type == PRO_MATERIAL) return entryById(contentList(*m, "materials"), owner.id);
  if (owner.type == PRO_SURFACE) return entryById(contentList(*m, "surfaces"), owner.id);
  if (owner.type == PRO_FEATURE) {
    for (const auto& f : m->features)
      if (f.id == owner.id) return &f.data;
  }
  return nullptr;
}

// Separates an unknown owner, which gives nullptr with *exists false, from an owner without
// parameters, which gives a shared empty array with *exists true. A caller that has checked
// *exists can therefore loop over the result without a null test.
const nlohmann::json* parameterList(const ProModelitem& owner, bool* exists) {
  static const nlohmann::json kNone = nlohmann::json::array();
  *exists = false;
  const nlohmann::json* holder = parameterHolder(owner);
  if (!holder) return nullptr;
  *exists = true;
  if (!holder->is_object()) return &kNone;
  const auto it = holder->find("parameters");
  return it != holder->end() && it->is_array() ? &*it : &kNone;
}

// Prepares the list for writing: a null holder becomes an object, and a missing or non-array
// "parameters" becomes an empty array. A holder of another JSON type is left alone and gives
// nullptr.
nlohmann::json* mutableParameterList(ProModelitem& owner, Model** model) {
  nlohmann::json* holder = parameterHolder(owner, model);
  if (!holder) return nullptr;
  if (holder->is_null()) *holder = nlohmann::json::object();
  if (!holder->is_object()) return nullptr;
  nlohmann::json& list = (*holder)["parameters"];
  if (!list.is_array()) list = nlohmann::json::array();
  return &list;
}

// Looks the parameter up anew by owner and name on each call, so a ProParameter stays usable after
// other entries have been added or removed.
const nlohmann::json* parameterEntry(const ProParameter* parameter) {
  bool exists = false;
  const nlohmann::json* list = parameterList(parameter->owner, &exists);
  return entryByName(list, wideView(parameter->id));
}

nlohmann::json* mutableParameterEntry(ProParameter* parameter, Model** model) {
  bool exists = false;
  // An unknown owner ends here with *model unset, which is why callers start with a null model and
  // test both results.
  if (!parameterList(parameter->owner, &exists) || !exists) return nullptr;
  nlohmann::json* list = mutableParameterList(parameter->owner, model);
  return const_cast<nlohmann::json*>(entryByName(list, wideView(parameter->id)));
}

// Gives the kind of an entry. A "type" text decides; only if it is absent or empty is the kind
// inferred from the stored value. A text not known here gives PRO_PARAM_VOID, without falling back
// to the value.
ProParamvalueType declaredKind(const nlohmann::json& entry) {
  std::string type = entry.is_object() ? entry.value("type", std::string()) : std::string();
  if (type.empty() && entry.is_object()) {
    const auto it = entry.find("value");
    if (it != entry.end()) {
      // The integer test has to precede the general number test, which is true for integers as
      // well: 5 is taken as "integer", 5.0 as "real".
      type = it->is_boolean()          ? "boolean"
             : it->is_number_integer() ? "integer"
             : it->is_number()         ? "real"
             : it->is_string()         ? "string"
                                       : "";
    }
  }
  if (type == "real") return PRO_PARAM_DOUBLE;
  if (type == "integer") return PRO_PARAM_INTEGER;
  if (type == "boolean") return PRO_PARAM_BOOLEAN;
  if (type == "string") return PRO_PARAM_STRING;
  if (type == "note") return PRO_PARAM_NOTE_ID;
  return PRO_PARAM_VOID;
}

// Converts a JSON value to a record of the wanted kind, or returns false with *out zeroed. A real
// accepts any number, so 5 reads as 5.0, but an integer refuses 5.0 as well as 5.5.
bool jsonToValue(const nlohmann::json& v, ProParamvalueType kind, ProParamvalue* out) {
  *out = ProParamvalue{};
  if (kind == PRO_PARAM_DOUBLE && v.is_number()) {
    out->type = PRO_PARAM_DOUBLE;
    out->value.d_val = v.get<double>();
  } else if (kind == PRO_PARAM_INTEGER && v.is_number_integer()) {
    out->type = PRO_PARAM_INTEGER;
    out->value.i_val = v.get<int>();
  } else if (kind == PRO_PARAM_BOOLEAN && v.is_boolean()) {
    out->type = PRO_PARAM_BOOLEAN;
    out->value.l_val = v.get<bool>() ? 1 : 0;
  } else if (kind == PRO_PARAM_STRING && v.is_string()) {
    out->type = PRO_PARAM_STRING;
    copyWide(out->value.s_val, sys::utf8ToUtf16(v.get<std::string>()), 81);
  } else if (kind == PRO_PARAM_NOTE_ID && v.is_number_integer()) {
    out->type = PRO_PARAM_NOTE_ID;
    out->value.note_id = v.get<int>();
  } else {
    return false;
  }
  return true;
}

// An entry without "value", or with one that does not fit its kind, gives false, which the value
// getters report as PRO_TK_GENERAL_ERROR.
bool readParameterValue(const nlohmann::json& entry, ProParamvalue* out) {
  if (!entry.is_object()) return false;
  const auto it = entry.find("value");
  if (it == entry.end()) return false;
  return jsonToValue(*it, declaredKind(entry), out);
}

// Reverse of jsonToValue. Kinds without a JSON form, such as PRO_PARAM_VOID, give false and leave
// *out untouched.
bool valueToJson(const ProParamvalue& value, nlohmann::json* out) {
  switch (value.type) {
    case PRO_PARAM_DOUBLE: *out = value.value.d_val; return true;
    case PRO_PARAM_INTEGER: *out = value.value.i_val; return true;
    case PRO_PARAM_BOOLEAN: *out = value.value.l_val != 0; return true;
    case PRO_PARAM_NOTE_ID: *out = value.value.note_id; return true;
    case PRO_PARAM_STRING: {
      const ProCharW* s = value.value.s_val;
      size_t n = 0;
      while (n < 81 && s[n]) ++n;
      // The bound is tested before each read, so the scan stays inside the 81 units; text that
      // fills them all is refused.
      if (n == 81) return false;  // no terminator within the line
      *out = sys::utf16ToUtf8(std::u16string_view(s, n));
      return true;
    }
    default: return false;
  }
}

// These words must match the ones declaredKind compares with, or entries written here would read
// back as PRO_PARAM_VOID.
const char* kindText(ProParamvalueType kind) {
  switch (kind) {
    case PRO_PARAM_DOUBLE: return "real";
    case PRO_PARAM_INTEGER: return "integer";
    case PRO_PARAM_BOOLEAN: return "boolean";
    case PRO_PARAM_STRING: return "string";
    case PRO_PARAM_NOTE_ID: return "note";
    default: return "";
  }
}

namespace {
// The table is built on first use and shared by unitId and unitName.
std::vector<std::u16string>& unitNames() {
  static std::vector<std::u16string> names;
  return names;
}
}  // namespace

// Returns the position of the name plus one, adding the name if it is new: the first name gets 1,
// a second one 2, and the first asked for again still 1. Nothing is removed from the table, so an
// id keeps its meaning while the program runs.
int unitId(std::u16string_view name) {
  auto& names = unitNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i) + 1;
  names.emplace_back(name);
  return static_cast<int>(names.size());
}

// Ids start at 1, so id 1 reads names[0]. Zero, negative and unassigned ids give an empty string,
// which callers take as "no such unit".
std::u16string unitName(int id) {
  const auto& names = unitNames();
  return id >= 1 && static_cast<size_t>(id) <= names.size() ? names[id - 1] : std::u16string();
}

// A missing or unknown driver text gives 0, and only such parameters may be set or deleted.
int parameterDriver(const nlohmann::json& entry) {
  const std::u16string driver = contentText(entry, "driver");
  if (driver == u"relation") return 3;
  if (driver == u"function") return 2;
  if (driver == u"parameter") return 1;
  return 0;
}

// The limit of 31 leaves room for the terminator in the 32 units of a parameter id. "A_1" passes,
// while "1A" and "_A" fail because the first character must be a letter.
bool isValidParameterName(std::u16string_view name) {
  if (name.empty() || name.size() > 31) return false;
  auto letter = [](char16_t c) {
    // Every UTF-16 unit from 0x80 up counts as a letter, so a character stored as a surrogate pair
    // uses two of the 31 places.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 0x80;
  };
  if (!letter(name.front())) return false;
  for (char16_t c : name)
    if (!letter(c) && !(c >= u'0' && c <= u'9') && c != u'_') return false;
  return true;
}

}  // namespace host
