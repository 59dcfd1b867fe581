// Relation sets over the model content "relations" and "postRelations" and a feature's
// data "relations": lists of lines (docs/model-files.md).
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "internal/toolkit.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/drawing_tables.h"
#include "toolkit/parameters/relations.h"

using host::modelOf;

namespace {

// The object that holds the item's lines, and the key under which they are; nullptr
// when the item does not exist.
nlohmann::json* holderOf(const ProModelitem* item, const char** key) {
  if (!item) return nullptr;
  host::Model* m = modelOf(item->owner);
  if (!m) return nullptr;
  // An assembly's item has the type code of a feature item; its ids -1 and -2 name no
  // feature, so the model's own sets are looked at first.
  const bool ownSet = item->type == m->type && (item->id == -1 || item->id == -2);
  if (item->type == PRO_FEATURE && !ownSet) {
    for (auto& f : m->features) {
      if (f.id != item->id) continue;
      if (!f.data.is_object()) f.data = nlohmann::json::object();
      *key = "relations";
      return &f.data;
    }
    return nullptr;
  }
  if (item->type != m->type || (item->id != -1 && item->id != -2)) return nullptr;
  *key = item->id == -2 ? "postRelations" : "relations";
  return &m->content;
}

// The lines of an existing set, or nullptr (with `status` saying why).
nlohmann::json* linesOf(const ProRelset* relset, ProError* status) {
  *status = PRO_TK_BAD_INPUTS;
  if (!relset) return nullptr;
  const ProModelitem item{relset->type, relset->id, relset->owner};
  const char* key = nullptr;
  nlohmann::json* holder = holderOf(&item, &key);
  if (!holder) return nullptr;
  const auto it = holder->find(key);
  *status = PRO_TK_E_NOT_FOUND;
  if (it == holder->end() || !it->is_array()) return nullptr;
  *status = PRO_TK_NO_ERROR;
  return &*it;
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string trimmed(std::u16string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return std::u16string(text.substr(begin, end - begin));
}

std::u16string upper(std::u16string text) {
  for (auto& c : text)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return text;
}

bool isNameCharacter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
         c == u'_' || c == u':';
}

// "name = expression": a parameter or dimension name (letters, digits, "_", ":" for a
// session id), one "=" that is no comparison, and something after it.
bool isAssignment(std::u16string_view line) {
  size_t i = 0;
  if (line.empty() || (line[0] >= u'0' && line[0] <= u'9')) return false;
  while (i < line.size() && isNameCharacter(line[i])) ++i;
  if (i == 0) return false;
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i >= line.size() || line[i] != u'=') return false;
  ++i;
  if (i < line.size() && line[i] == u'=') return false;
  return !trimmed(line.substr(i)).empty();
}

// The first word of a statement, up to a blank or "(", in upper case, and the rest.
std::u16string keyword(const std::u16string& statement, std::u16string* rest) {
  size_t i = 0;
  while (i < statement.size() && !isBlank(statement[i]) && statement[i] != u'(') ++i;
  *rest = trimmed(std::u16string_view(statement).substr(i));
  return upper(statement.substr(0, i));
}

// Why the lines do not regenerate, or the empty text when they do.
std::string relationFault(const nlohmann::json& lines) {
  std::vector<std::u16string> statements;
  std::u16string pending;
  bool continues = false;
  for (const auto& entry : lines) {
    std::u16string line = entry.is_string() ? sys::utf8ToUtf16(entry.get<std::string>()) : u"";
    // A comment runs to the end of its line.
    if (const size_t comment = line.find(u"/*"); comment != std::u16string::npos) line.resize(comment);
    line = trimmed(line);
    const bool next = !line.empty() && line.back() == u'\\';
    if (next) line.pop_back();
    pending += (continues ? u" " : u"") + line;
    continues = next;
    if (!continues) {
      statements.push_back(trimmed(pending));
      pending.clear();
    }
  }
  if (continues) return "the last line continues on a line that is not there";
  int depth = 0;
  for (const auto& statement : statements) {
    if (statement.empty()) continue;
    std::u16string rest;
    const std::u16string word = keyword(statement, &rest);
    const std::string shown = sys::utf16ToUtf8(statement);
    if (word == u"IF") {
      if (rest.empty()) return "IF without a condition: " + shown;
      ++depth;
    } else if (word == u"ELSE" && rest.empty()) {
      if (depth == 0) return "ELSE without IF: " + shown;
    } else if (word == u"ENDIF" && rest.empty()) {
      if (depth == 0) return "ENDIF without IF: " + shown;
      --depth;
    } else if (!isAssignment(statement)) {
      return "not a relation: " + shown;
    }
  }
  if (depth != 0) return "IF without ENDIF";
  return {};
}

}  // namespace

extern "C" {

ProError ProModelitemToRelset(ProModelitem* item, ProRelset* relset) {
  HOST_CALL("ProModelitemToRelset");
  const char* key = nullptr;
  nlohmann::json* holder = holderOf(item, &key);
  if (!holder || !relset) return PRO_TK_BAD_INPUTS;
  const auto it = holder->find(key);
  if (it == holder->end() || !it->is_array()) return PRO_TK_E_NOT_FOUND;
  *relset = ProRelset{item->owner, item->type, item->id};
  return PRO_TK_NO_ERROR;
}

ProError ProRelsetCreate(ProModelitem* item, ProRelset* relset) {
  HOST_CALL("ProRelsetCreate");
  const char* key = nullptr;
  nlohmann::json* holder = holderOf(item, &key);
  if (!holder || !relset) return PRO_TK_BAD_INPUTS;
  if (holder->contains(key)) return PRO_TK_E_FOUND;
  (*holder)[key] = nlohmann::json::array();
  *relset = ProRelset{item->owner, item->type, item->id};
  return PRO_TK_NO_ERROR;
}

ProError ProRelsetRelationsGet(ProRelset* relset, ProCharW*** lines) {
  HOST_CALL("ProRelsetRelationsGet");
  if (!relset || !lines) return PRO_TK_BAD_INPUTS;
  const ProModelitem item{relset->type, relset->id, relset->owner};
  const char* key = nullptr;
  nlohmann::json* holder = holderOf(&item, &key);
  if (!holder) return PRO_TK_BAD_INPUTS;
  const auto it = holder->find(key);
  if (it == holder->end() || !it->is_array()) return PRO_TK_E_NOT_FOUND;
  void* array = nullptr;
  if (const ProError e = ProArrayAlloc(0, sizeof(ProCharW*), 4, &array)) return e;
  for (const auto& line : *it) {
    const std::u16string text = line.is_string() ? sys::utf8ToUtf16(line.get<std::string>()) : u"";
    auto* copy = static_cast<ProCharW*>(std::calloc(text.size() + 1, sizeof(ProCharW)));
    if (!copy || ProArrayObjectAdd(&array, -1, 1, &copy) != PRO_TK_NO_ERROR) {
      std::free(copy);
      ProWstringproarrayFree(static_cast<ProCharW**>(array));
      return PRO_TK_OUT_OF_MEMORY;
    }
    std::copy(text.begin(), text.end(), copy);
  }
  // The caller's array, if it handed one, is replaced by the filled one.
  if (*lines) {
    void* old = *lines;
    ProArrayFree(&old);
  }
  *lines = static_cast<ProCharW**>(array);
  return PRO_TK_NO_ERROR;
}

ProError ProRelsetRelationsSet(ProRelset* relset, ProCharW** lines, int count) {
  HOST_CALL("ProRelsetRelationsSet");
  if (count < 0 || (count > 0 && !lines)) return PRO_TK_BAD_INPUTS;
  for (int i = 0; i < count; ++i)
    if (!lines[i]) return PRO_TK_BAD_INPUTS;
  ProError status = PRO_TK_NO_ERROR;
  nlohmann::json* set = linesOf(relset, &status);
  if (!set) return status;
  nlohmann::json replaced = nlohmann::json::array();
  for (int i = 0; i < count; ++i) replaced.push_back(host::narrow(lines[i]));
  *set = std::move(replaced);
  modelOf(relset->owner)->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProRelsetRegenerate(ProRelset* relset) {
  HOST_CALL("ProRelsetRegenerate");
  ProError status = PRO_TK_NO_ERROR;
  const nlohmann::json* set = linesOf(relset, &status);
  if (!set) return status;
  return relationFault(*set).empty() ? PRO_TK_NO_ERROR : PRO_TK_GENERAL_ERROR;
}

ProError ProRelsetUnitsSensitiveSet(ProRelset* relset, int sensitive) {
  HOST_CALL("ProRelsetUnitsSensitiveSet");
  ProError status = PRO_TK_NO_ERROR;
  if (!linesOf(relset, &status)) return status;
  const ProModelitem item{relset->type, relset->id, relset->owner};
  const char* key = nullptr;
  nlohmann::json* holder = holderOf(&item, &key);
  (*holder)[std::string(key) + "UnitSensitive"] = sensitive != 0;
  modelOf(relset->owner)->modified = true;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
