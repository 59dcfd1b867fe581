// A model of the host session and everything in it. Models refer to other models
// by (name, type), never by ownership.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace host {

// The host's model type codes.
enum ModelTypeCode : int {
  kAssembly = 1,
  kPart = 2,
  kDrawing = 4,
  kFormat = 10,      // drawing format
  kLayout = 19,
  kManufacturing = 37,
};

// File extension of a model type ("prt"), empty for an unknown type.
std::string extensionOfType(int type);
// Model type of an extension, ignoring case; 0 when unknown.
int typeOfExtension(std::string_view extension);
// The word model files use for a type ("part"), and back; 0 for an unknown word.
std::string wordOfType(int type);
int typeOfWord(std::string_view word);

struct Feature {
  int id = 0;
  int type = 0;            // the host's feature type code
  std::u16string name;
  int status = 0;          // 0 active, 1 suppressed, ...
  nlohmann::json data;     // further content that later capabilities read
};

struct Model {
  std::u16string name;     // upper case, at most 31 characters
  int type = kPart;
  std::string originFolder;  // folder of the file it came from or was last saved to
  int version = 0;           // version of that file, 0 when never saved
  // Set by a rename that takes the files along: the stem ("bolt.prt") whose files in
  // the origin folder are renamed to the new name when the model is next saved.
  std::string renamedFromStem;
  bool modified = false;
  bool modifiable = true;
  std::vector<Feature> features;
  // Content that is kept in the model file and that capabilities add as they grow
  // (parameters, layers, sheets, ...), keyed by kind.
  nlohmann::json content = nlohmann::json::object();
  // Top-level keys of the model file that the host does not read (a hand-added
  // "comment"), written back as they came.
  nlohmann::json otherKeys = nlohmann::json::object();

  std::string fileStem() const;  // "bolt.prt"
};

// Values of a hand-written JSON object read without throwing: a missing key, or a value
// of another kind, gives the fallback.
int jsonInt(const nlohmann::json& object, const char* key, int fallback);
bool jsonBool(const nlohmann::json& object, const char* key, bool fallback);
std::string jsonString(const nlohmann::json& object, const char* key);

nlohmann::json modelToJson(const Model& model);
// Throws std::runtime_error with a message that says what is wrong.
Model modelFromJson(const nlohmann::json& json);

}  // namespace host
