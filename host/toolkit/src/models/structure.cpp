// The models an assembly or drawing needs, a drawing's models in session and the state
// of workspace objects, over the models' content ("components", "models") and the
// session's servers.
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "internal/content.h"
#include "internal/toolkit.h"
#include "session/identity.h"
#include "toolkit/session/core.h"
#include "toolkit/models/structure.h"

using host::modelOf;
using host::session;

namespace {

// Three types have fixed texts; any other takes its file extension in upper case.
std::u16string typeText(int type) {
  switch (type) {
    case host::kAssembly: return u"ASM";
    case host::kDrawing: return u"DRW";
    case host::kPart: return u"PRT";
    default: return sys::caseUpper(sys::utf8ToUtf16(host::extensionOfType(type)));
  }
}

// (name, type) of the models a drawing shows, as its content names them.
std::vector<std::pair<std::u16string, int>> drawingModels(const host::Model& drawing) {
  std::vector<std::pair<std::u16string, int>> out;
  const nlohmann::json* models = host::contentList(drawing, "models");
  if (!models) return out;
  // Entries are passed over, not reported, when they are no object, have no name or carry a type
  // word that resolves to 0. An entry without a type counts as a part. Repeated models stay
  // repeated here.
  for (const auto& entry : *models) {
    if (!entry.is_object()) continue;
    const std::string word = entry.value("type", std::string("part"));
    const int type = word == "assembly" ? host::kAssembly
                     : word == "part"   ? host::kPart
                                        : host::typeOfExtension(word);
    const std::u16string name = sys::caseUpper(host::entryName(entry));
    if (!name.empty() && type != 0) out.emplace_back(name, type);
  }
  return out;
}

// The type is mixed in so that a part and an assembly of the same name usually land in different
// buckets; equality of the pair still decides. The key holds a view, so a lookup copies no text.
struct NameTypeHash {
  size_t operator()(const std::pair<std::u16string_view, int>& key) const {
    return std::hash<std::u16string_view>{}(key.first) * 31 + static_cast<size_t>(key.second);
  }
};

}  // namespace

// For a drawing this is the list of models it shows, repeats included. For other models it is the
// components in feature order, then the layouts, each (name, type) pair once at its first place.
std::vector<std::pair<std::u16string, int>> host::modelDependencies(const host::Model& m) {
  if (m.type == host::kDrawing) return drawingModels(m);
  std::vector<std::pair<std::u16string, int>> out;
  // The layouts are looked up ahead of their use because their number is part of the reserved
  // size. Each feature and each layout adds at most one key, so 3 features and 2 layouts never
  // need more than 5 places.
  const nlohmann::json* layouts = host::contentList(m, "layouts");
  // `seen` looks at the names in `out`, which must therefore never move.
  out.reserve(m.features.size() + (layouts ? layouts->size() : 0));
  // Its views can point at characters held inside the string objects themselves, as short strings
  // commonly are. A reallocation of `out` would leave them dangling.
  std::unordered_set<std::pair<std::u16string_view, int>, NameTypeHash> seen;
  // The view that is remembered is taken from the stored element, not from `key`, whose text has
  // been moved away by then.
  auto firstTime = [&](std::pair<std::u16string, int>&& key) {
    if (seen.count({key.first, key.second})) return;
    out.push_back(std::move(key));
    seen.emplace(out.back().first, out.back().second);
  };
  // The content's entries by feature id, read once: an assembly of many components
  // is listed in one pass.
  std::unordered_map<int, const nlohmann::json*> entries;
  if (const nlohmann::json* list = host::contentList(m, "components")) {
    entries.reserve(list->size());
    for (const auto& entry : *list) {
      if (!entry.is_object()) continue;
      // One search of the entry's keys: an assembly of many components has as many entries.
      const auto feature = entry.find("feature");
      // When two entries name the same feature, emplace keeps the first. Entries without an
      // integer "feature" are never found by the loop below.
      if (feature != entry.end() && feature->is_number_integer())
        entries.emplace(feature->get<int>(), &entry);
    }
  }
  for (const auto& f : m.features) {
    if (f.type != host::kComponentFeatureType) continue;
    std::pair<std::u16string, int> key;
    // An entry in the content takes precedence over componentOf. If that entry lacks a usable
    // model or type, the component is skipped below; componentOf is not asked as a second choice.
    if (auto it = entries.find(f.id); it != entries.end()) {
      key = {sys::caseUpper(sys::utf8ToUtf16(it->second->value("model", std::string()))),
             host::typeOfWord(it->second->value("type", std::string()))};
    } else if (const auto ref = host::componentOf(m, f.id)) {
      key = {sys::caseUpper(ref->model), ref->type};
    }
    if (key.first.empty() || key.second == 0) continue;
    firstTime(std::move(key));
  }
  // The layouts the model is declared to come after its components.
  if (layouts)
    for (const auto& entry : *layouts) {
      if (!entry.is_string() || entry.get<std::string>().empty()) continue;
      firstTime({sys::caseUpper(sys::utf8ToUtf16(entry.get<std::string>())), host::kLayout});
    }
  return out;
}

namespace {

// Allocates a toolkit array of `count` elements of T. On failure the error is returned and `out`
// is left alone. The array must be released with ProArrayFree, as retrieveFrom does, not with
// delete or free.
template <typename T>
ProError newArray(size_t count, T** out) {
  void* array = nullptr;
  if (const ProError e = ProArrayAlloc(static_cast<int>(count), sizeof(T), 16, &array)) return e;
  *out = static_cast<T*>(array);
  return PRO_TK_NO_ERROR;
}

}  // namespace

extern "C" {

// The two outputs are set only on success, after the array is filled. Having no dependencies is
// answered as not found rather than with an empty array, so a caller has nothing to free in that
// case.
ProError ProMdlDependenciesDataList(ProMdl model, ProMdlDependency** dependencies, int* count) {
  HOST_CALL("ProMdlDependenciesDataList");
  host::Model* m = modelOf(model);
  if (!m || !dependencies || !count) return PRO_TK_BAD_INPUTS;
  const auto found = host::modelDependencies(*m);
  if (found.empty()) return PRO_TK_E_NOT_FOUND;
  ProMdlDependency* array = nullptr;
  if (const ProError e = newArray(found.size(), &array)) return e;
  for (size_t i = 0; i < found.size(); ++i) {
    ProMdlDependency& d = array[i];
    // 32 and 10 are the capacities handed to copyWide for the two text fields. The numeric type
    // goes out beside its text, and retrieveFrom uses that number to bring in the dependency.
    host::copyWide(d.name, found[i].first, 32);
    host::copyWide(d.type, typeText(found[i].second), 10);
    d.fileType = found[i].second;
  }
  *dependencies = array;
  *count = static_cast<int>(found.size());
  return PRO_TK_NO_ERROR;
}

// Only models already in session are listed; nothing is retrieved. With two models shown and one
// of them in session the array has one element, and with neither the answer is not found.
ProError ProDrawingSolidsCollect(ProDrawing drawing, ProSolid** solids) {
  HOST_CALL("ProDrawingSolidsCollect");
  host::Model* m = modelOf(drawing);
  if (!m || m->type != host::kDrawing || !solids) return PRO_TK_BAD_INPUTS;
  std::vector<ProSolid> inSession;
  for (const auto& [name, type] : drawingModels(*m))
    if (host::Model* shown = session().findModel(name, type)) inSession.push_back(host::handleOf(shown));
  if (inSession.empty()) return PRO_TK_E_NOT_FOUND;
  ProSolid* array = nullptr;
  if (const ProError e = newArray(inSession.size(), &array)) return e;
  for (size_t i = 0; i < inSession.size(); ++i) array[i] = inSession[i];
  *solids = array;
  return PRO_TK_NO_ERROR;
}

// Answers for a named server, and only for its active workspace: another workspace gives not found
// even if the server exists.
ProError ProServerObjectStatusGet(const ProCharW* alias, const ProCharW* workspace,
                                  const ProCharW* fileName, int* status, int* modified) {
  HOST_CALL("ProServerObjectStatusGet");
  if (!alias || !workspace || !fileName || !status || !modified) return PRO_TK_BAD_INPUTS;
  host::Server* s = session().findServer(host::wideView(alias));
  if (!s || s->activeWorkspace != host::wideView(workspace)) return PRO_TK_E_NOT_FOUND;
  // File names are looked up in lower case, so "Bolt.PRT" finds the object "bolt.prt".
  const std::u16string file = sys::caseLower(host::wideView(fileName));
  // The object must be known to the server first; otherwise a file that does not exist would read
  // as neither checked out nor modified. The sets below are keyed by the server's own alias, not
  // the caller's spelling.
  if (!s->objects.count(file)) return PRO_TK_E_NOT_FOUND;
  *status = session().checkedOutObjects.count({s->alias, file}) ? 1 : 0;
  *modified = session().modifiedObjects.count({s->alias, file}) ? 1 : 0;
  return PRO_TK_NO_ERROR;
}

// The same lookup as ProServerObjectStatusGet, but on the active server and with ProBoolean
// answers.
ProError ProServerObjectIsModified(const ProCharW* workspace, const ProCharW* objectName,
                                   ProBoolean* checkedOut, ProBoolean* modified) {
  HOST_CALL("ProServerObjectIsModified");
  if (!workspace || !objectName || !checkedOut || !modified) return PRO_TK_BAD_INPUTS;
  host::Server* s = session().findServer(session().activeServer);
  // With no active server the result of the lookup above is disregarded, and the answer is not
  // found.
  if (session().activeServer.empty() || !s || s->activeWorkspace != host::wideView(workspace))
    return PRO_TK_E_NOT_FOUND;
  const std::u16string file = sys::caseLower(host::wideView(objectName));
  if (!s->objects.count(file)) return PRO_TK_E_NOT_FOUND;
  *checkedOut = session().checkedOutObjects.count({s->alias, file}) ? PRO_B_TRUE : PRO_B_FALSE;
  *modified = session().modifiedObjects.count({s->alias, file}) ? PRO_B_TRUE : PRO_B_FALSE;
  return PRO_TK_NO_ERROR;
}

ProError ProWindowMdlGet(int windowId, ProMdl* model) {
  HOST_CALL("ProWindowMdlGet");
  if (!model) return PRO_TK_BAD_INPUTS;
  for (const auto& w : session().windows)
    if (w.id == windowId && w.model && session().isLive(w.model)) {
      *model = host::handleOf(w.model);
      return PRO_TK_NO_ERROR;
    }
  return PRO_TK_E_NOT_FOUND;
}

// Lists the models of exactly the given type in session order. As with the other lists here, none
// at all means not found, with both outputs untouched.
ProError ProSessionMdlList(ProMdlType type, ProMdl** models, int* count) {
  HOST_CALL("ProSessionMdlList");
  if (!models || !count) return PRO_TK_BAD_INPUTS;
  std::vector<ProMdl> found;
  for (const auto& m : session().models)
    if (m && m->type == static_cast<int>(type)) found.push_back(host::handleOf(m.get()));
  if (found.empty()) return PRO_TK_E_NOT_FOUND;
  ProMdl* array = nullptr;
  if (const ProError e = newArray(found.size(), &array)) return e;
  for (size_t i = 0; i < found.size(); ++i) array[i] = found[i];
  *models = array;
  *count = static_cast<int>(found.size());
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
