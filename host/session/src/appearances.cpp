// Checking the appearances of a model file before the model enters the session, so that a
// bad record is refused at retrieve and never read half-way by a toolkit call.
#include "session/appearances.h"

namespace host {

namespace {

// The type test comes first because get<double>() throws on a value that is no number. Both ends
// count, so 0 and 1 pass, written as integers or not.
bool isFraction(const nlohmann::json& v) {
  return v.is_number() && v.get<double>() >= 0.0 && v.get<double>() <= 1.0;
}

// Passes an absent or null "appearance" and a list of none, one or two sides. A null side is
// skipped, so [null, {...}] describes the second side alone.
bool checkSides(const nlohmann::json& owner, const std::string& where, std::string* why) {
  const auto it = owner.find("appearance");
  if (it == owner.end() || it->is_null()) return true;
  if (!it->is_array() || it->size() > 2) {
    *why = where + ": \"appearance\" is not a list of two sides";
    return false;
  }
  for (const auto& side : *it) {
    if (side.is_null()) continue;
    // Kept apart from `why` so that the place can go in front, as in "surfaces" entry 2: an
    // appearance is not an object.
    std::string reason;
    if (!isAppearanceRecord(side, &reason)) {
      *why = where + ": " + reason;
      return false;
    }
  }
  return true;
}

bool checkList(const nlohmann::json& content, const char* key, std::string* why) {
  const auto it = content.find(key);
  if (it == content.end()) return true;
  if (!it->is_array()) {
    *why = std::string("\"") + key + "\" is not an array";
    return false;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    const auto& entry = (*it)[i];
    const std::string where = std::string("\"") + key + "\" entry " + std::to_string(i + 1);
    // The order matters: operator[] on a const object needs the key to be there. An id written 3.0
    // is refused, being no integer.
    if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_number_integer()) {
      *why = where + " has no integer \"id\"";
      return false;
    }
    if (!checkSides(entry, where, why)) return false;
  }
  return true;
}

}  // namespace

// Every key is optional and unknown ones are ignored, but a key present with null is refused.
// `why` is written only on failure and must not be null.
bool isAppearanceRecord(const nlohmann::json& record, std::string* why) {
  if (!record.is_object()) {
    *why = "an appearance is not an object";
    return false;
  }
  for (const char* key : {"ambient", "diffuse", "highlight", "shininess", "transparency",
                          "reflection"}) {
    const auto it = record.find(key);
    if (it != record.end() && !isFraction(*it)) {
      *why = std::string("appearance \"") + key + "\" is not a number from 0 to 1";
      return false;
    }
  }
  for (const char* key : {"color", "highlightColor"}) {
    const auto it = record.find(key);
    if (it == record.end()) continue;
    // The size is tested before the elements are indexed, since a const array must not be read
    // past its end.
    if (!it->is_array() || it->size() != 3 || !isFraction((*it)[0]) || !isFraction((*it)[1]) ||
        !isFraction((*it)[2])) {
      *why = std::string("appearance \"") + key + "\" is not three numbers from 0 to 1";
      return false;
    }
  }
  return true;
}

// Stops at the first fault, so `why` names a single place. Content that is no object has nothing
// to check and passes.
bool checkAppearances(const nlohmann::json& content, std::string* why) {
  if (!content.is_object()) return true;
  if (!checkList(content, "surfaces", why) || !checkList(content, "bodies", why)) return false;
  return checkSides(content, "the model", why);
}

}  // namespace host
