/*
 * Turns a model file's JSON into a Model and back, and maps model types to their file extension
 * and word through one table. Reading is strict: modelFromJson throws at the first fault, and
 * loadModelFile catches that and reports it with the path. The checks that take the whole model
 * run after features and content are filled in, because they look across both. The small JSON
 * readers are lenient instead and give a fallback or an empty text for a value of the wrong kind.
 */
#include "session/model.h"

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "session/appearances.h"
#include "session/outline.h"
#include "session/solid_geometry.h"
#include "session/state_lists.h"
#include "session/units.h"
#include "session/view_matrices.h"
#include "system/codepage.h"

namespace host {

namespace {

struct TypeName {
  int type;
  const char* extension;
  const char* word;  // the word used in model files
};

// One row per type serves the look-ups in both directions. Extensions are compared without regard
// to case, words exactly: "PRT" finds the part row, "Part" does not.
constexpr TypeName kTypes[] = {
    {kAssembly, "asm", "assembly"},     {kPart, "prt", "part"},
    {kDrawing, "drw", "drawing"},       {kLayout, "lay", "layout"},
    {kManufacturing, "mfg", "manufacturing"}, {kFormat, "frm", "format"},
};

std::string u8(const std::u16string& s) { return sys::utf16ToUtf8(s); }
std::u16string u16(const std::string& s) { return sys::utf8ToUtf16(s); }

}  // namespace

std::string extensionOfType(int type) {
  for (const auto& t : kTypes)
    if (t.type == type) return t.extension;
  return {};
}

int typeOfExtension(std::string_view extension) {
  for (const auto& t : kTypes)
    if (sys::equalsCaseless(extension, t.extension)) return t.type;
  return 0;
}

std::string wordOfType(int type) {
  for (const auto& t : kTypes)
    if (t.type == type) return t.word;
  return {};
}

// 0 stands for an unknown word; callers such as componentOf treat it as no type at all.
int typeOfWord(std::string_view word) {
  for (const auto& t : kTypes)
    if (word == t.word) return t.type;
  return 0;
}

// A number stored as a fraction falls back even when it is whole, such as 2.0, and 3000000000
// falls back instead of being cut to int.
int jsonInt(const nlohmann::json& object, const char* key, int fallback) {
  if (!object.is_object()) return fallback;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return fallback;
  const auto value = it->get<long long>();
  return value < INT32_MIN || value > INT32_MAX ? fallback : static_cast<int>(value);
}

namespace {

// A feature's whole number: a fraction, a text or a number beyond int would otherwise be
// cast out of range, so the file is refused instead.
int featureNumber(const nlohmann::json& feature, const char* key, std::optional<int> fallback) {
  const auto it = feature.find(key);
  if (it == feature.end()) {
    // Passing no fallback makes the key required: "id" is read that way, while "type" and "status"
    // become 0 when absent.
    if (fallback) return *fallback;
    throw std::runtime_error(std::string("a feature has no \"") + key + "\"");
  }
  // Unsigned values are tested first as unsigned: one above the range of long long would turn
  // negative when read as signed and could then pass the range test.
  const bool fits = it->is_number_unsigned() ? it->get<unsigned long long>() <= INT32_MAX
                    : it->is_number_integer() ? it->get<long long>() >= INT32_MIN && it->get<long long>() <= INT32_MAX
                                              : false;
  if (!fits) throw std::runtime_error(std::string("a feature's \"") + key + "\" is not a whole number of int range");
  return static_cast<int>(it->get<long long>());
}

}  // namespace

bool jsonBool(const nlohmann::json& object, const char* key, bool fallback) {
  if (!object.is_object()) return fallback;
  const auto it = object.find(key);
  return it != object.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string jsonString(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A part named GEAR gives "gear.prt"; the version number is put behind it when a file is saved or
// looked for.
std::string Model::fileStem() const {
  return sys::caseLower(u8(name)) + "." + extensionOfType(type);
}

namespace {

// The top-level keys the host reads and writes itself.
constexpr const char* kModelFileKeys[] = {"format", "formatVersion", "name", "type",
                                          "modifiable", "features", "content"};

bool isModelFileKey(const std::string& key) {
  for (const char* known : kModelFileKeys)
    if (key == known) return true;
  return false;
}

}  // namespace

nlohmann::json modelToJson(const Model& model) {
  // The keys kept from the file go in first, so the host's own keys, set afterwards, win over any
  // of the same name.
  nlohmann::json j = model.otherKeys.is_object() ? model.otherKeys : nlohmann::json::object();
  j["format"] = "zam-model";
  j["formatVersion"] = 1;
  j["name"] = u8(model.name);
  for (const auto& t : kTypes)
    if (t.type == model.type) j["type"] = t.word;
  j["modifiable"] = model.modifiable;
  nlohmann::json features = nlohmann::json::array();
  for (const auto& f : model.features) {
    nlohmann::json jf{{"id", f.id}, {"type", f.type}, {"name", u8(f.name)}, {"status", f.status}};
    // A feature without data gets no "data" key instead of a null one.
    if (!f.data.is_null()) jf["data"] = f.data;
    features.push_back(std::move(jf));
  }
  j["features"] = std::move(features);
  j["content"] = model.content;
  return j;
}

Model modelFromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("the document is not a JSON object");
  // A "format" that is present but not a text makes value() throw an exception of the JSON
  // library, which also derives from std::exception and so reaches the same handler in
  // loadModelFile.
  if (j.value("format", std::string()) != "zam-model")
    throw std::runtime_error("\"format\" is not \"zam-model\"");
  Model m;
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    throw std::runtime_error("\"name\" is missing or empty");
  // Names are held in upper case, the form setComponentModel writes into assemblies too.
  m.name = sys::caseUpper(u16(j["name"].get<std::string>()));
  const std::string word = j.value("type", std::string());
  m.type = 0;
  for (const auto& t : kTypes)
    if (word == t.word) m.type = t.type;
  if (m.type == 0) throw std::runtime_error("\"type\" is not a known model type: \"" + word + "\"");
  m.modifiable = j.value("modifiable", true);
  if (j.contains("features")) {
    if (!j["features"].is_array()) throw std::runtime_error("\"features\" is not an array");
    for (const auto& jf : j["features"]) {
      if (!jf.is_object()) throw std::runtime_error("a feature is not an object");
      Feature f;
      f.id = featureNumber(jf, "id", std::nullopt);
      f.type = featureNumber(jf, "type", 0);
      f.name = u16(jf.value("name", std::string()));
      f.status = featureNumber(jf, "status", 0);
      if (jf.contains("data")) f.data = jf["data"];
      m.features.push_back(std::move(f));
    }
  }
  if (j.contains("content")) {
    if (!j["content"].is_object()) throw std::runtime_error("\"content\" is not an object");
    m.content = j["content"];
    // The parsed outline and unit systems are dropped here: the calls only test that they read,
    // and content keeps the JSON itself, from which outlineOf reads the outline again.
    std::string why;
    if (m.content.contains("outline") && !outlineFromJson(m.content["outline"], &why))
      throw std::runtime_error(why);
    if (m.content.contains("unitSystems") && !unitSystemsFromJson(m.content["unitSystems"], &why))
      throw std::runtime_error(why);
    if (!stateListsFit(m, &why)) throw std::runtime_error(why);
    if (!checkAppearances(m.content, &why)) throw std::runtime_error(why);
  }
  // These two run even without "content", since solids lie in the features' data.
  if (std::string why; !viewMatricesFit(m, &why)) throw std::runtime_error(why);
  if (std::string why; !checkSolidGeometry(m, &why)) throw std::runtime_error(why);
  // Keys the host does not know are kept, so that the next save writes them back unchanged.
  for (const auto& [key, value] : j.items())
    if (!isModelFileKey(key)) m.otherKeys[key] = value;
  return m;
}

}  // namespace host
