// Relation sets over the model content "relations" and "postRelations" and a feature's
// data "relations": lists of lines (docs/model-files.md).
#include <algorithm>
#include <cstdlib>

#include "internal/toolkit.h"
#include "toolkit/core.h"
#include "toolkit/drawing_tables.h"
#include "toolkit/relations.h"

using host::modelOf;

namespace {

// The object that holds the item's lines, and the key under which they are; nullptr
// when the item does not exist.
nlohmann::json* holderOf(const ProModelitem* item, const char** key) {
  // Resolves an item to the JSON object that has its lines, without asking whether the lines
  // exist; callers test the key themselves. For a feature that is its own data, otherwise the
  // content of the model. The key is written only when the result is not nullptr.
  if (!item) return nullptr;
  host::Model* m = modelOf(item->owner);
  if (!m) return nullptr;
  if (item->type == PRO_FEATURE) {
    for (auto& f : m->features) {
      if (f.id != item->id) continue;
      // Data of another kind is replaced by an empty object, so that a lookup or insert by key
      // works on what is returned. This happens on a mere query too.
      if (!f.data.is_object()) f.data = nlohmann::json::object();
      *key = "relations";
      return &f.data;
    }
    return nullptr;
  }
  // Of the model's own items only two ids carry relations: -1 gives "relations", -2 gives
  // "postRelations", and an id such as 5 gives nullptr.
  if (item->type != m->type || (item->id != -1 && item->id != -2)) return nullptr;
  *key = item->id == -2 ? "postRelations" : "relations";
  return &m->content;
}

}  // namespace

extern "C" {

// Only looks up, never creates. The relset filled in is a plain copy of owner, type and id, so
// later calls resolve the lines afresh.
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
  // Any value under the key counts as existing, even one that is not an array.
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
    // An entry that is not text becomes an empty line, so the other lines keep their positions.
    const std::u16string text = line.is_string() ? sys::utf8ToUtf16(line.get<std::string>()) : u"";
    // The zeroed extra unit ends the text.
    auto* copy = static_cast<ProCharW*>(std::calloc(text.size() + 1, sizeof(ProCharW)));
    // The array takes the pointer, not the characters, so the text can be filled in afterwards.
    // Adding may move the array, hence its address is passed.
    if (!copy || ProArrayObjectAdd(&array, -1, 1, &copy) != PRO_TK_NO_ERROR) {
      // The failed copy is not in the array yet and has to be freed on its own.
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

}  // extern "C"
