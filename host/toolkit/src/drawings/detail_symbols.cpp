// Detail symbols of a drawing over its content: "symbolDefinitions" (each with "id",
// "name", "path", "groups", "entities", "texts") and "symbols", the instances (each with
// "id", "definition", "sheet", "displayed", "attachType", "attachment" as notes have it,
// "groupOption", "groups" by name and "values" of the variable texts). Symbol files are
// the host's own JSON form (docs/model-files.md, "Symbol files").
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <vector>

#include "internal/arrays.h"
#include "internal/detail_attach.h"
#include "internal/drawings.h"
#include "internal/symbol_definitions.h"
#include "internal/toolkit.h"
#include "session/model.h"
#include "system/files.h"
#include "toolkit/session/core.h"
#include "toolkit/drawings/detail_symbols.h"

using host::drawingOf;
using host::session;
using host::sheetCountOf;
using nlohmann::json;

// A definition handle: interned per drawing and id, so that handles compare equal and
// live as long as the process (a definition deleted since is found no more).
struct HostSymbolDefinition {
  // Owner and id together are the identity of a definition; the content is looked up again by them
  // on each use, so a handle never holds a pointer into the JSON.
  ProMdl owner;
  int id;
};

struct HostSymdefData {
  // Filled when the record is read from a definition. Create takes the name from the last part of
  // the path instead, and Modify writes the path alone.
  std::u16string name;
  std::u16string path;
  ProMdl owner = nullptr;  // set for a record of a definition yet to be created
};

struct HostSyminstData {
  ProMdl owner = nullptr;
  ProDtlsymdef definition = nullptr;
  int groupOption = PRO_DTLSYMINST_GROUPS_ALL;
  // Names, not ids, and stored in the instance only under PRO_DTLSYMINST_GROUPS_CUSTOM; writeData
  // stores an empty list for the other option.
  std::vector<std::string> groups;
  int attachType = PRO_DTLSYMINST_ATTACH_FREE;
  // Tells a record whose attachment was set from a fresh one; writeData refuses the record while
  // this is false.
  bool attached = false;
  HostAttach attach;
  // Texts by variable name. Names that the definition lacks are dropped when the record is
  // written.
  json values = json::object();
};

struct HostSymgroupData {
  std::u16string name;
};

namespace {

// One less than the 32 units that the name getters pass to copyWide, which leaves room for the
// terminator.
constexpr size_t kNameChars = 31;

// View handles as detail_notes.cpp hands them out: the overlay view of sheet S is -S, a
// drawing view of id k is k + 1.
int sheetOfView(const host::Model& m, ProView view) {
  // The sign of the handle tells the two kinds apart, so it is read as a signed integer. In a
  // drawing of three sheets -2 gives sheet 2 and -4 gives 0, the answer for "no such view"; handle
  // 5 is looked up as the view with id 4.
  const intptr_t v = reinterpret_cast<intptr_t>(view);
  if (v < 0) return -v <= sheetCountOf(m) ? static_cast<int>(-v) : 0;
  if (v == 0) return 0;
  if (const auto views = m.content.find("views"); views != m.content.end() && views->is_array())
    for (const auto& w : *views)
      if (w.is_object() && host::jsonInt(w, "id", -1) == v - 1) return host::jsonInt(w, "sheet", 1);
  return 0;
}

// The reverse of sheetOfView: a stored view id k becomes k + 1, so that id 0 does not turn into a
// null handle. An attachment without an integer "view" belongs to the sheet's overlay view.
ProView viewOf(const json& attachment, int sheet) {
  const json& view = attachment.is_object() ? attachment.value("view", json()) : json();
  if (view.is_number_integer()) return reinterpret_cast<ProView>(static_cast<intptr_t>(view.get<int>()) + 1);
  return reinterpret_cast<ProView>(static_cast<intptr_t>(-sheet));
}

// A value that is not an array counts as absent, and with `create` it is replaced by an empty
// array. Pointers to entries of the list hold only until the list grows or shrinks, so callers
// fetch them anew after such a change.
json* listOf(host::Model& m, const char* key, bool create = false) {
  auto it = m.content.find(key);
  if (it != m.content.end() && it->is_array()) return &*it;
  if (!create) return nullptr;
  m.content[key] = json::array();
  return &m.content[key];
}

json* entryById(json* list, int id) {
  if (!list) return nullptr;
  for (auto& e : *list)
    if (e.is_object() && host::jsonInt(e, "id", -1) == id) return &e;
  return nullptr;
}

// One above the highest id in use, and 1 for a null or empty list; gaps are not filled, so ids 1
// and 3 give 4.
int nextId(const json* list) {
  int id = 1;
  if (list)
    for (const auto& e : *list) id = std::max(id, host::jsonInt(e, "id", 0) + 1);
  return id;
}

ProDtlsymdef internDefinition(ProMdl owner, int id) {
  // A deque keeps its elements in place when it grows at the end, which the handed-out pointers
  // rely on; a vector would move them. Nothing is ever removed from it.
  static std::deque<HostSymbolDefinition> handles;
  for (auto& h : handles)
    if (h.owner == owner && h.id == id) return &h;
  handles.push_back({owner, id});
  return &handles.back();
}

json* definitionEntry(const HostSymbolDefinition* symdef, host::Model** drawing = nullptr) {
  return host::symbolDefinitionEntry(symdef, drawing);
}

json* instanceEntry(const ProDtlsyminst* instance, host::Model** drawing = nullptr) {
  // The caller fills this struct itself, so its type is checked before the id is looked up among
  // the symbols: an id alone would also match an item of another kind.
  if (!instance || instance->type != PRO_SYMBOL_INSTANCE) return nullptr;
  host::Model* m = drawingOf(instance->owner);
  if (!m) return nullptr;
  json* e = entryById(listOf(*m, "symbols"), instance->id);
  // The drawing is reported only together with an entry, so callers may use it once the returned
  // pointer is not null.
  if (e && drawing) *drawing = m;
  return e;
}

// Refuses ".." anywhere in the name, not just as a whole path part, so "a..b" is turned down as
// well.
bool hasPathParts(const std::string& name) {
  return name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
         name.find("..") != std::string::npos;
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Turns backslashes into slashes first, so that the test for a leading slash and the joining see
// one form. A folder without a leading slash is taken below the working folder.
std::string fromWorkingDirectory(std::string folder) {
  for (char& c : folder)
    if (c == '\\') c = '/';
  if (!folder.empty() && folder.front() == '/') return folder;
  return joinPath(host::workingFolder(), folder);
}

// "name.sym.N" of the highest N, else "name.sym"; names compared without case.
std::optional<std::string> symbolFileIn(const std::string& folder, const std::string& name) {
  const std::string file = name + ".sym";
  long best = 0;
  std::string bestEntry;
  for (const auto& entry : sys::listDirectory(folder)) {
    // For "arrow" the prefix is "arrow.sym", nine characters. "arrow.sym.12" passes, with a dot at
    // index 9 and the digits from index 10; "arrow.sym" and "arrow.sym." are too short to carry a
    // number.
    if (entry.size() <= file.size() + 1 || !sys::equalsCaseless(entry.substr(0, file.size()), file) ||
        entry[file.size()] != '.')
      continue;
    const std::string digits = entry.substr(file.size() + 1);
    // Nine digits at most keep the number within a 32-bit long, so strtol cannot overflow.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    // Compares as numbers, so 10 beats 9 where a comparison of text would not. As `best` starts at
    // 0, a file numbered 0 is never chosen.
    if (const long n = std::strtol(digits.c_str(), nullptr, 10); n > best) {
      best = n;
      bestEntry = entry;
    }
  }
  if (best > 0) return joinPath(folder, bestEntry);
  // Reached only when no numbered file was found; a plain "name.sym" beside numbered ones is
  // passed over.
  for (const auto& entry : sys::listDirectory(folder))
    if (sys::equalsCaseless(entry, file)) return joinPath(folder, entry);
  return std::nullopt;
}

// Infinite and NaN coordinates are refused along with non-numbers, so accepted lines have finite
// ends.
bool isPoint2(const json& p) {
  if (!p.is_array() || p.size() != 2) return false;
  for (const auto& v : p)
    if (!v.is_number() || !std::isfinite(v.get<double>())) return false;
  return true;
}

// The length is counted in UTF-16 units, as in the caller's name buffers, and not in the bytes of
// the stored UTF-8.
bool isShortName(const json& v) {
  return v.is_string() && !v.get<std::string>().empty() &&
         sys::utf8ToUtf16(v.get<std::string>()).size() <= kNameChars;
}

// A symbol file of definition `name`: its groups name only earlier groups as parents, so
// a group's ancestors always end.
bool isSymbolFile(const json& body, const std::string& name) {
  // The format mark and the name are checked before the lists. The name inside the file must match
  // the requested one apart from case, so a renamed file is refused.
  if (!body.is_object() || body.value("format", std::string()) != "zam-symbol") return false;
  const json& n = body.value("name", json());
  if (!isShortName(n) || !sys::equalsCaseless(n.get<std::string>(), name)) return false;
  std::vector<std::string> seen;
  if (const auto groups = body.find("groups"); groups != body.end()) {
    if (!groups->is_array()) return false;
    for (const auto& g : *groups) {
      if (!g.is_object() || !isShortName(g.value("name", json()))) return false;
      // A parent must repeat the name of an earlier group exactly, case included. The list "A",
      // then "B" with parent "A" passes; the reverse order fails, and so does a group naming
      // itself, because its own name joins `seen` only after this test. A missing or null parent
      // marks a top group.
      const json& parent = g.value("parent", json());
      if (!parent.is_null() &&
          (!parent.is_string() || std::find(seen.begin(), seen.end(), parent.get<std::string>()) == seen.end()))
        return false;
      seen.push_back(g["name"].get<std::string>());
    }
  }
  // "groups", "entities" and "texts" may each be left out, and Retrieve then stores an empty
  // array. One that is present must be an array in which every element passes, or the whole file
  // is refused.
  if (const auto entities = body.find("entities"); entities != body.end()) {
    if (!entities->is_array()) return false;
    for (const auto& e : *entities)
      if (!e.is_object() || e.value("type", std::string()) != "line" || !isPoint2(e.value("from", json())) ||
          !isPoint2(e.value("to", json())))
        return false;
  }
  if (const auto texts = body.find("texts"); texts != body.end()) {
    if (!texts->is_array()) return false;
    for (const auto& t : *texts)
      if (!t.is_object() || !isShortName(t.value("name", json())) || !t.value("prompt", json("")).is_string())
        return false;
  }
  return true;
}

const json& groupsOf(const json& definition) {
  // Static because a reference to it is returned; callers can take the size or loop without
  // testing whether the definition has groups.
  static const json none = json::array();
  const auto it = definition.find("groups");
  return it != definition.end() && it->is_array() ? *it : none;
}

// The starting values of an instance, one for each variable text of the definition. writeData lays
// the record's own values over them.
json valuesFor(const json& definition) {
  json values = json::object();
  if (const auto texts = definition.find("texts"); texts != definition.end() && texts->is_array())
    for (const auto& t : *texts) values[host::jsonString(t, "name")] = host::jsonString(t, "value");
  return values;
}

// Builds a record that is independent of the drawing: later changes to it reach the instance only
// through ProDtlsyminstModify. The caller owns it and releases it with ProDtlsyminstdataFree.
HostSyminstData* dataOf(const json& entry, host::Model& m, ProMdl owner) {
  auto* d = new HostSyminstData;
  d->owner = owner;
  // The handle stays null when the definition is not in the drawing. DefGet then answers
  // PRO_TK_E_NOT_FOUND, and writeData refuses the record until a definition is set.
  if (entryById(listOf(m, "symbolDefinitions"), host::jsonInt(entry, "definition", -1)))
    d->definition = internDefinition(owner, host::jsonInt(entry, "definition", -1));
  d->groupOption = host::jsonInt(entry, "groupOption", PRO_DTLSYMINST_GROUPS_ALL);
  if (const auto groups = entry.find("groups"); groups != entry.end() && groups->is_array())
    for (const auto& g : *groups)
      if (g.is_string()) d->groups.push_back(g.get<std::string>());
  d->attachType = host::jsonInt(entry, "attachType", PRO_DTLSYMINST_ATTACH_FREE);
  const json& a = entry.value("attachment", json());
  d->attached = true;
  d->attach.type = a.is_object() ? host::jsonInt(a, "type", PRO_DTLATTACHTYPE_FREE) : PRO_DTLATTACHTYPE_FREE;
  d->attach.view = viewOf(a, host::jsonInt(entry, "sheet", 1));
  const json& location = a.is_object() ? a.value("location", json()) : json();
  // Reads up to three coordinates and skips those that are not finite numbers, which leaves the
  // default of the attachment in their place.
  if (location.is_array())
    for (size_t i = 0; i < 3 && i < location.size(); ++i)
      if (location[i].is_number() && std::isfinite(location[i].get<double>()))
        d->attach.location[i] = location[i].get<double>();
  if (const auto values = entry.find("values"); values != entry.end() && values->is_object()) d->values = *values;
  return d;
}

// False when the record names no definition of this drawing or no view of it.
bool writeData(json& entry, host::Model& m, ProMdl owner, const HostSyminstData& d) {
  // All checks come before the first assignment, so a refused record leaves `entry` as it was. The
  // definition must still be in this drawing: a handle outlives the deletion of what it names.
  if (!d.definition || d.definition->owner != owner || !definitionEntry(d.definition) || !d.attached) return false;
  const int sheet = sheetOfView(m, d.attach.view);
  if (sheet == 0) return false;
  entry["definition"] = d.definition->id;
  entry["sheet"] = sheet;
  entry["attachType"] = d.attachType;
  json a = {{"type", d.attach.type},
            {"location", {d.attach.location[0], d.attach.location[1], d.attach.location[2]}}};
  // Only drawing views are stored by id, handle 5 as view 4. For an overlay view "sheet" already
  // says everything, and viewOf rebuilds the handle from it.
  if (const intptr_t v = reinterpret_cast<intptr_t>(d.attach.view); v > 0) a["view"] = static_cast<int>(v - 1);
  entry["attachment"] = a;
  entry["groupOption"] = d.groupOption;
  entry["groups"] = d.groupOption == PRO_DTLSYMINST_GROUPS_CUSTOM ? json(d.groups) : json::array();
  // The definition decides which values exist. With defaults A="1", B="2" and a record holding
  // B="5", C="9", the instance gets A="1", B="5", and C is dropped.
  json values = valuesFor(*definitionEntry(d.definition));
  for (auto& [key, value] : values.items())
    if (d.values.contains(key)) value = d.values[key];
  entry["values"] = values;
  return true;
}

}  // namespace

namespace host {

// The one lookup from handle to content. A null result covers a null handle, an owner that is no
// drawing and a deleted definition alike. The pointer leads into the drawing's JSON, so it must
// not be kept across a change to the definition list.
json* symbolDefinitionEntry(const HostSymbolDefinition* symdef, Model** drawing) {
  if (!symdef) return nullptr;
  Model* m = drawingOf(symdef->owner);
  if (!m) return nullptr;
  json* e = entryById(listOf(*m, "symbolDefinitions"), symdef->id);
  if (e && drawing) *drawing = m;
  return e;
}

// Returns a pointer into the record, without a copy; it is good only until the record is freed.
const json* symbolInstanceValues(const HostSyminstData* data) { return data ? &data->values : nullptr; }

}  // namespace host

extern "C" {

ProError ProDrawingDtlsymdefRetrieve(ProDrawing drawing, const ProCharW* path, const ProCharW* name,
                                     int version, ProBoolean update, ProDtlsymdef* symdef) {
  HOST_CALL("ProDrawingDtlsymdefRetrieve");
  host::Model* m = drawingOf(drawing);
  if (!m || !name || !*name || !symdef || version < -1) return PRO_TK_BAD_INPUTS;
  const std::string wanted = host::narrow(name);
  // A definition name is a file name, never a path into another folder.
  if (host::wideView(name).size() > kNameChars || hasPathParts(wanted)) return PRO_TK_BAD_INPUTS;
  std::vector<std::string> folders;
  // An explicit path is the only folder searched. Without one, the folder of the "pro_symbol_dir"
  // option comes before the working folder.
  if (path && *path) {
    folders.push_back(fromWorkingDirectory(host::narrow(path)));
  } else {
    const auto option = session().configOptions.find(u"pro_symbol_dir");
    if (option != session().configOptions.end() && !option->second.value.empty())
      folders.push_back(fromWorkingDirectory(sys::utf16ToUtf8(option->second.value)));
    folders.push_back(host::workingFolder());
  }
  std::optional<std::string> found;
  std::string folder;
  // The first folder that has the file wins, even if a later folder holds a higher number; numbers
  // compete only within one folder.
  for (const auto& f : folders)
    if ((found = symbolFileIn(f, wanted))) {
      folder = f;
      break;
    }
  if (!found) return PRO_TK_E_NOT_FOUND;
  const std::optional<std::string> text = sys::readWholeFile(*found);
  if (!text) return PRO_TK_CANT_OPEN;
  // With exceptions turned off, text that is not JSON yields a discarded value, tested on the next
  // line.
  const json body = json::parse(*text, nullptr, false);
  if (body.is_discarded() || !isSymbolFile(body, wanted)) return PRO_TK_INVALID_FILE;

  // Fetched only after the file has been read and checked, so a missing or bad file leaves the
  // drawing untouched.
  json* list = listOf(*m, "symbolDefinitions", true);
  json* entry = nullptr;
  for (auto& d : *list)
    if (d.is_object() && sys::equalsCaseless(host::jsonString(d, "name"), wanted)) entry = &d;
  // A definition already in the drawing is replaced only on request. The update keeps its id, so
  // existing handles and instances go on referring to it.
  if (entry && !update) return PRO_TK_E_FOUND;
  if (!entry) {
    list->push_back({{"id", nextId(list)}});
    // Taken after the push, since growing the array may move its elements.
    entry = &list->back();
  }
  (*entry)["name"] = body["name"];
  (*entry)["path"] = joinPath(folder, body["name"].get<std::string>());
  (*entry)["groups"] = body.value("groups", json::array());
  (*entry)["entities"] = body.value("entities", json::array());
  (*entry)["texts"] = body.value("texts", json::array());
  m->modified = true;
  *symdef = internDefinition(drawing, host::jsonInt(*entry, "id", 0));
  return PRO_TK_NO_ERROR;
}

ProError ProDrawingDtlsymdefsCollect(ProDrawing drawing, ProDtlsymdef** symdefs) {
  HOST_CALL("ProDrawingDtlsymdefsCollect");
  host::Model* m = drawingOf(drawing);
  if (!m || !symdefs) return PRO_TK_BAD_INPUTS;
  std::vector<ProDtlsymdef> items;
  if (const json* list = listOf(*m, "symbolDefinitions"))
    for (const auto& d : *list)
      if (d.is_object() && d.contains("id")) items.push_back(internDefinition(drawing, host::jsonInt(d, "id", 0)));
  // An empty result is reported as PRO_TK_E_NOT_FOUND, and the caller's pointer is left unset.
  if (items.empty()) return PRO_TK_E_NOT_FOUND;
  return host::toolkitArray(items, symdefs);
}

// Hands out a copy that the caller frees with ProDtlsymdefdataFree. Its owner stays null, so the
// record serves for reading and for Modify but is refused by ProDtlsymdefCreate.
ProError ProDtlsymdefDataGet(ProDtlsymdef* symdef, ProDtlsymdefdata* data) {
  HOST_CALL("ProDtlsymdefDataGet");
  const json* e = symdef ? definitionEntry(*symdef) : nullptr;
  if (!e || !data) return PRO_TK_BAD_INPUTS;
  *data = new HostSymdefData{sys::utf8ToUtf16(host::jsonString(*e, "name")),
                             sys::utf8ToUtf16(host::jsonString(*e, "path"))};
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsymdefdataFree(ProDtlsymdefdata data) {
  HOST_CALL("ProDtlsymdefdataFree");
  if (!data) return PRO_TK_BAD_INPUTS;
  delete data;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsymdefdataNameGet(ProDtlsymdefdata data, ProName name) {
  HOST_CALL("ProDtlsymdefdataNameGet");
  if (!data || !name) return PRO_TK_BAD_INPUTS;
  host::copyWide(name, data->name, 32);
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsymdefdataPathGet(ProDtlsymdefdata data, ProPath path) {
  HOST_CALL("ProDtlsymdefdataPathGet");
  if (!data || !path) return PRO_TK_BAD_INPUTS;
  host::copyWide(path, data->path, 260);
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsymdefdataPathSet(ProDtlsymdefdata data, const ProCharW* path) {
  HOST_CALL("ProDtlsymdefdataPathSet");
  // The path must leave one of the 260 units free for the terminator that ProDtlsymdefdataPathGet
  // needs, so 259 is the longest accepted.
  if (!data || !path || host::wideView(path).size() >= 260) return PRO_TK_BAD_INPUTS;
  data->path = path;
  return PRO_TK_NO_ERROR;
}

// Writes the path and nothing else: the definition keeps its name even when the last part of the
// new path differs.
ProError ProDtlsymdefModify(ProDtlsymdef* symdef, ProDtlsymdefdata data) {
  HOST_CALL("ProDtlsymdefModify");
  host::Model* m = nullptr;
  json* e = symdef ? definitionEntry(*symdef, &m) : nullptr;
  if (!e || !data) return PRO_TK_BAD_INPUTS;
  (*e)["path"] = sys::utf16ToUtf8(data->path);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsymdefdataAlloc(ProMdl owner, ProDtlsymdefdata* data) {
  HOST_CALL("ProDtlsymdefdataAlloc");
  if (!drawingOf(owner) || !data) return PRO_TK_BAD_INPUTS;
  *data = new HostSymdefData;
  (*data)->owner = owner;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsymdefCreate(ProDrawing drawing, ProDtlsymdefdata data, ProDtlsymdef* symdef) {
  HOST_CALL("ProDtlsymdefCreate");
  host::Model* m = drawingOf(drawing);
  if (!m || !data || !symdef || data->owner != drawing) return PRO_TK_BAD_INPUTS;
  // The name is what follows the last slash or backslash: "symbols/arrow" gives "arrow", and a
  // path without either is the name as a whole. A path ending in a separator gives an empty name
  // and is refused.
  const size_t cut = data->path.find_last_of(u"/\\");
  const std::u16string name = cut == std::u16string::npos ? data->path : data->path.substr(cut + 1);
  if (name.empty() || name.size() > kNameChars) return PRO_TK_BAD_INPUTS;
  const std::string narrowName = sys::utf16ToUtf8(name);
  json* list = listOf(*m, "symbolDefinitions", true);
  // Names are unique within a drawing regardless of case, the same rule by which Retrieve finds
  // the definition to update.
  for (const auto& d : *list)
    if (d.is_object() && sys::equalsCaseless(host::jsonString(d, "name"), narrowName)) return PRO_TK_E_FOUND;
  const int id = nextId(list);
  list->push_back({{"id", id},
                   {"name", narrowName},
                   {"path", sys::utf16ToUtf8(data->path)},
                   {"groups", json::array()},
                   {"entities", json::array()},
                   {"texts", json::array()}});
  m->modified = true;
  *symdef = internDefinition(drawing, id);
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsymdefDelete(ProDtlsymdef* symdef) {
  HOST_CALL("ProDtlsymdefDelete");
  host::Model* m = nullptr;
  const json* e = symdef ? definitionEntry(*symdef, &m) : nullptr;
  if (!e) return PRO_TK_BAD_INPUTS;
  const int id = (*symdef)->id;
  json& definitions = *listOf(*m, "symbolDefinitions");
  // `e` points into this array, so comparing addresses gives the index to erase. Once erased, `e`
  // is no longer valid.
  for (size_t i = 0; i < definitions.size(); ++i)
    if (&definitions[i] == e) {
      definitions.erase(i);
      break;
    }
  // Instances of the definition go with it, as their group names and values mean nothing without
  // it. The others are moved to a new list in their old order, which avoids erasing during the
  // loop.
  if (json* instances = listOf(*m, "symbols")) {
    json kept = json::array();
    for (auto& s : *instances)
      if (!s.is_object() || host::jsonInt(s, "definition", -1) != id) kept.push_back(std::move(s));
    *instances = std::move(kept);
  }
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsyminstdataAlloc(ProMdl owner, ProDtlsyminstdata* data) {
  HOST_CALL("ProDtlsyminstdataAlloc");
  if (!drawingOf(owner) || !data) return PRO_TK_BAD_INPUTS;
  *data = new HostSyminstData;
  (*data)->owner = owner;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsyminstdataFree(ProDtlsyminstdata data) {
  HOST_CALL("ProDtlsyminstdataFree");
  if (!data) return PRO_TK_BAD_INPUTS;
  delete data;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsyminstdataDefSet(ProDtlsyminstdata data, ProDtlsymdef* symdef) {
  HOST_CALL("ProDtlsyminstdataDefSet");
  // The definition must exist in the same drawing as the record; writeData checks this again,
  // since it may be deleted in between.
  if (!data || !symdef || !definitionEntry(*symdef) || (*symdef)->owner != data->owner) return PRO_TK_BAD_INPUTS;
  data->definition = *symdef;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsyminstdataDefGet(ProDtlsyminstdata data, ProDtlsymdef* symdef) {
  HOST_CALL("ProDtlsyminstdataDefGet");
  if (!data || !symdef) return PRO_TK_BAD_INPUTS;
  if (!data->definition) return PRO_TK_E_NOT_FOUND;
  *symdef = data->definition;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsyminstdataGroupoptionsSet(ProDtlsyminstdata data, int option, ProDtlsymgroup* groups) {
  HOST_CALL("ProDtlsyminstdataGroupoptionsSet");
  if (!data || (option != PRO_DTLSYMINST_GROUPS_ALL && option != PRO_DTLSYMINST_GROUPS_CUSTOM))
    return PRO_TK_BAD_INPUTS;
  // Names are gathered apart and stored only when every group has proved valid, so a failed call
  // leaves the record's former choice in place.
  std::vector<std::string> names;
  if (option == PRO_DTLSYMINST_GROUPS_CUSTOM) {
    int count = 0;
    // A null array under the custom option counts as no groups and clears the choice.
    if (groups && ProArraySizeGet(groups, &count) != PRO_TK_NO_ERROR) return PRO_TK_BAD_INPUTS;
    for (int i = 0; i < count; ++i) {
      host::Model* m = drawingOf(groups[i].owner);
      const json* def = m ? entryById(listOf(*m, "symbolDefinitions"), groups[i].symdef) : nullptr;
      // Group ids count from 1, so id 1 is element 0 and an id equal to the number of groups is
      // the last one allowed.
      if (!def || groups[i].id < 1 || groups[i].id > static_cast<int>(groupsOf(*def).size()))
        return PRO_TK_BAD_INPUTS;
      names.push_back(host::jsonString(groupsOf(*def)[groups[i].id - 1], "name"));
    }
  }
  data->groupOption = option;
  data->groups = std::move(names);
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsyminstdataAttachtypeSet(ProDtlsyminstdata data, int type) {
  HOST_CALL("ProDtlsyminstdataAttachtypeSet");
  if (!data || type != PRO_DTLSYMINST_ATTACH_FREE) return PRO_TK_BAD_INPUTS;
  data->attachType = type;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsyminstdataAttachmentSet(ProDtlsyminstdata data, ProDtlattach attach) {
  HOST_CALL("ProDtlsyminstdataAttachmentSet");
  if (!data || !attach) return PRO_TK_BAD_INPUTS;
  // Copies the attachment, so later changes to the caller's own object do not reach the record.
  data->attach = *attach;
  data->attached = true;
  return PRO_TK_NO_ERROR;
}

// Returns a new object with each call, which belongs to the caller; changing it has no effect on
// the record until it is passed to ProDtlsyminstdataAttachmentSet.
ProError ProDtlsyminstdataAttachmentGet(ProDtlsyminstdata data, ProDtlattach* attach) {
  HOST_CALL("ProDtlsyminstdataAttachmentGet");
  if (!data || !attach) return PRO_TK_BAD_INPUTS;
  if (!data->attached) return PRO_TK_E_NOT_FOUND;
  *attach = new HostAttach(data->attach);
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsyminstCreate(ProDrawing drawing, ProDtlsyminstdata data, ProDtlsyminst* instance) {
  HOST_CALL("ProDtlsyminstCreate");
  host::Model* m = drawingOf(drawing);
  if (!m || !data || !instance || data->owner != drawing) return PRO_TK_BAD_INPUTS;
  const int id = nextId(listOf(*m, "symbols"));
  // A new instance starts hidden, and ProDtlsyminstShow turns it on. The entry is completed before
  // it joins the list, so a refused record adds nothing to the drawing.
  json entry = {{"id", id}, {"displayed", false}};
  if (!writeData(entry, *m, drawing, *data)) return PRO_TK_BAD_INPUTS;
  listOf(*m, "symbols", true)->push_back(std::move(entry));
  m->modified = true;
  *instance = ProDtlsyminst{PRO_SYMBOL_INSTANCE, id, drawing};
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsyminstShow(ProDtlsyminst* instance) {
  HOST_CALL("ProDtlsyminstShow");
  host::Model* m = nullptr;
  json* e = instanceEntry(instance, &m);
  if (!e) return PRO_TK_BAD_INPUTS;
  (*e)["displayed"] = true;
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsyminstDataGet(ProDtlsyminst* instance, int /*mode*/, ProDtlsyminstdata* data) {
  HOST_CALL("ProDtlsyminstDataGet");
  host::Model* m = nullptr;
  const json* e = instanceEntry(instance, &m);
  if (!e || !data) return PRO_TK_BAD_INPUTS;
  *data = dataOf(*e, *m, instance->owner);
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsyminstModify(ProDtlsyminst* instance, ProDtlsyminstdata data) {
  HOST_CALL("ProDtlsyminstModify");
  host::Model* m = nullptr;
  json* e = instanceEntry(instance, &m);
  if (!e || !data) return PRO_TK_BAD_INPUTS;
  // Works on a copy that replaces the entry only on success. writeData does not touch "id" or
  // "displayed", so both carry over: a shown instance stays shown.
  json updated = *e;
  if (!writeData(updated, *m, instance->owner, *data)) return PRO_TK_BAD_INPUTS;
  *e = std::move(updated);
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsyminstDelete(ProDtlsyminst* instance) {
  HOST_CALL("ProDtlsyminstDelete");
  host::Model* m = nullptr;
  json* e = instanceEntry(instance, &m);
  if (!e) return PRO_TK_BAD_INPUTS;
  json& list = *listOf(*m, "symbols");
  // As with definitions, the entry is found again by its address, because erasing needs its index.
  for (size_t i = 0; i < list.size(); ++i)
    if (&list[i] == e) {
      list.erase(i);
      break;
    }
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsyminstSymgroupsCollect(ProDtlsyminst* instance, int filter, ProDtlsymgroup** groups) {
  HOST_CALL("ProDtlsyminstSymgroupsCollect");
  host::Model* m = nullptr;
  const json* e = instanceEntry(instance, &m);
  if (!e || !groups || filter != 0) return PRO_TK_BAD_INPUTS;
  const int defId = host::jsonInt(*e, "definition", -1);
  const json* def = entryById(listOf(*m, "symbolDefinitions"), defId);
  if (!def) return PRO_TK_BAD_INPUTS;
  const int count = static_cast<int>(groupsOf(*def).size());
  // Tested before the allocation, so no empty array is ever handed out.
  if (count == 0) return PRO_TK_E_NOT_FOUND;
  void* array = nullptr;
  if (ProArrayAlloc(count, sizeof(ProDtlsymgroup), 8, &array) != PRO_TK_NO_ERROR) return PRO_TK_OUT_OF_MEMORY;
  auto* out = static_cast<ProDtlsymgroup*>(array);
  // A group's id is its place in the definition's list plus one. It therefore holds only while
  // that list stays the same; a Retrieve with update replaces the list, and an old id may then
  // mean another group.
  for (int i = 0; i < count; ++i) out[i] = ProDtlsymgroup{defId, i + 1, instance->owner};
  *groups = out;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsymgroupDataGet(ProDtlsymgroup* group, ProDtlsymgroupdata* data) {
  HOST_CALL("ProDtlsymgroupDataGet");
  host::Model* m = group ? drawingOf(group->owner) : nullptr;
  const json* def = m ? entryById(listOf(*m, "symbolDefinitions"), group->symdef) : nullptr;
  if (!def || !data || group->id < 1 || group->id > static_cast<int>(groupsOf(*def).size()))
    return PRO_TK_BAD_INPUTS;
  *data = new HostSymgroupData{sys::utf8ToUtf16(host::jsonString(groupsOf(*def)[group->id - 1], "name"))};
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsymgroupdataFree(ProDtlsymgroupdata data) {
  HOST_CALL("ProDtlsymgroupdataFree");
  if (!data) return PRO_TK_BAD_INPUTS;
  delete data;
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsymgroupdataNameGet(ProDtlsymgroupdata data, ProName name) {
  HOST_CALL("ProDtlsymgroupdataNameGet");
  if (!data || !name) return PRO_TK_BAD_INPUTS;
  host::copyWide(name, data->name, 32);
  return PRO_TK_NO_ERROR;
}

ProError ProDtlsymgroupParentGet(ProDtlsymgroup* group, ProDtlsymgroup* parent) {
  HOST_CALL("ProDtlsymgroupParentGet");
  host::Model* m = group ? drawingOf(group->owner) : nullptr;
  const json* def = m ? entryById(listOf(*m, "symbolDefinitions"), group->symdef) : nullptr;
  if (!def || !parent || group->id < 1 || group->id > static_cast<int>(groupsOf(*def).size()))
    return PRO_TK_BAD_INPUTS;
  const json& list = groupsOf(*def);
  const std::string parentName = host::jsonString(list[group->id - 1], "parent");
  // A top group has no parent, which is reported as PRO_TK_E_NOT_FOUND and not as bad input;
  // callers walking upwards can stop there.
  if (parentName.empty()) return PRO_TK_E_NOT_FOUND;
  // Files name only earlier groups as parents, so the walk up always ends.
  for (int i = 0; i < group->id - 1; ++i)
    if (host::jsonString(list[i], "name") == parentName) {
      *parent = ProDtlsymgroup{group->symdef, i + 1, group->owner};
      return PRO_TK_NO_ERROR;
    }
  return PRO_TK_E_NOT_FOUND;
}

ProError ProDrawingDtlsyminstVisit(ProDrawing drawing, int sheet, ProDtlsyminstVisitAction action,
                                   ProDtlsyminstFilterAction filter, ProAppData data) {
  HOST_CALL("ProDrawingDtlsyminstVisit");
  host::Model* m = drawingOf(drawing);
  if (!m || !action || sheet < 1 || sheet > sheetCountOf(*m)) return PRO_TK_BAD_INPUTS;
  // The matching instances are copied out before the first callback, so an action may delete or
  // create instances without upsetting the loop over the JSON. One created during the visit is not
  // visited. An entry without a "sheet" counts as being on sheet 1.
  std::vector<ProDtlsyminst> items;
  if (const json* list = listOf(*m, "symbols"))
    for (const auto& s : *list)
      if (s.is_object() && host::jsonInt(s, "sheet", 1) == sheet && s.contains("id"))
        items.push_back(ProDtlsyminst{PRO_SYMBOL_INSTANCE, host::jsonInt(s, "id", 0), drawing});
  return host::visitItems(items, action, filter, data);
}

}  // extern "C"
