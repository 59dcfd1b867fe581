// Materials of a part: material files read into it, its list of materials, the current
// material and deletions; the listing of a folder that finds material files.
#include <algorithm>

#include "internal/arrays.h"
#include "internal/content.h"
#include "internal/toolkit.h"
#include "system/files.h"
#include "toolkit/session/core.h"
#include "toolkit/materials/materials.h"

using host::modelOf;
using host::session;

namespace {

// Gives nullptr for a bad handle and for any model that isn't a part, so the entry points need
// only one check for both.
host::Model* partOf(ProMdl handle) {
  host::Model* m = modelOf(handle);
  return m && m->type == host::kPart ? m : nullptr;
}

// "*" any text, "?" one character, letters ignoring case.
bool wildcardMatch(std::u16string_view pattern, std::u16string_view text) {
  // Star is the position of the last "*" met and resume is where in the text its match currently
  // ends. On a mismatch, the star takes one more character and matching starts again after it.
  // With "*.mtl" and "a.b.mtl", the first dot fails at "b", and the star grows until it covers
  // "a.b".
  size_t p = 0, t = 0, star = std::u16string_view::npos, resume = 0;
  auto same = [](char16_t a, char16_t b) { return sys::caseLower(a) == sys::caseLower(b); };
  while (t < text.size()) {
    // A "*" in the pattern is kept out of the literal comparison, so a "*" in the text cannot use
    // it up as an ordinary character.
    if (p < pattern.size() && (pattern[p] == u'?' || (pattern[p] != u'*' && same(pattern[p], text[t])))) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = t;
    } else if (star != std::u16string_view::npos) {
      // Going back to the latest star is enough: an earlier star taking more text could not match
      // anything that this one can't.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // Stars left at the end match the empty text; any other rest of the pattern means that the text
  // was too short.
  return p == pattern.size();
}

// The folder named by the pro_material_dir option, or the working directory when the option is
// missing or empty.
std::string materialFolder() {
  const auto& options = session().configOptions;
  const auto it = options.find(u"pro_material_dir");
  if (it == options.end() || it->second.value.empty()) return session().workingDirectory;
  std::string folder = sys::utf16ToUtf8(it->second.value);
  // Backslashes become slashes and trailing ones are dropped, since materialFile adds its own
  // separator. A lone "/" is kept, so the root doesn't turn into an empty path.
  std::replace(folder.begin(), folder.end(), '\\', '/');
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The file of the material in `folder`: "name.mtl" before "name.mat", ignoring case as
// the home platform's file system does. Empty when there is none.
std::string materialFile(const std::string& folder, std::u16string_view name) {
  const std::vector<std::string> files = sys::listDirectory(folder);
  // The extension is the outer loop, so a .mtl file anywhere in the listing comes before a .mat
  // file, whatever order the folder is listed in.
  for (const char* ext : {".mtl", ".mat"}) {
    const std::u16string wanted = std::u16string(name) + sys::utf8ToUtf16(ext);
    for (const std::string& file : files)
      if (sys::equalsCaseless(sys::utf8ToUtf16(file), wanted)) return folder + "/" + file;
  }
  return {};
}

// The material a host material file describes, or a null value when the text is not of
// the host's form or names another material than its file.
nlohmann::json parseMaterialFile(const std::string& text, std::u16string_view name) {
  // With exceptions turned off, text that isn't JSON gives a discarded value, which fails the
  // object test below like any other wrong form.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return nullptr;
  const auto n = doc.find("name");
  if (n == doc.end() || !n->is_string()) return nullptr;
  const std::u16string own = sys::utf8ToUtf16(n->get<std::string>());
  // A name of 31 characters still fits a ProName of 32 with its terminator.
  if (own.empty() || own.size() > 31 || !sys::equalsCaseless(own, name)) return nullptr;
  nlohmann::json material = {{"name", n->get<std::string>()}};
  const auto parameters = doc.find("parameters");
  if (parameters != doc.end()) {
    // Missing parameters are accepted, but a value that isn't an array rejects the whole file.
    // Keys other than "name" and "parameters" are not carried over into the part.
    if (!parameters->is_array()) return nullptr;
    material["parameters"] = *parameters;
  }
  return material;
}

// The part's "materials"; created when asked to.
nlohmann::json* materialList(host::Model& part, bool create) {
  nlohmann::json* list = host::contentList(part, "materials");
  if (!list && create) {
    part.content["materials"] = nlohmann::json::array();
    list = host::contentList(part, "materials");
  }
  return list;
}

}  // namespace

extern "C" {

ProError ProMaterialfileRead(ProSolid part, const ProCharW* name) {
  HOST_CALL("ProMaterialfileRead");
  host::Model* m = partOf(part);
  const std::u16string_view wanted = host::wideView(name);
  if (!m || wanted.empty() || wanted.size() > 31) return PRO_TK_BAD_INPUTS;
  const std::string path = materialFile(materialFolder(), wanted);
  if (path.empty()) return PRO_TK_E_NOT_FOUND;
  const std::optional<std::string> text = sys::readWholeFile(path);
  if (!text) return PRO_TK_GENERAL_ERROR;
  nlohmann::json material = parseMaterialFile(*text, wanted);
  if (material.is_null()) return PRO_TK_GENERAL_ERROR;
  // The list is created only after the file has been found, read and parsed, so a failed read
  // leaves the part unchanged.
  nlohmann::json* list = materialList(*m, true);
  size_t index = 0;
  if (const nlohmann::json* old = host::entryByName(list, wanted, &index)) {
    // Reading a material again replaces it in place, keeping its position and its id. The id has
    // to be copied first because old points at the very entry that the next line overwrites.
    if (old->contains("id")) material["id"] = (*old)["id"];
    (*list)[index] = std::move(material);
  } else {
    list->push_back(std::move(material));
  }
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProMaterialCurrentSet(ProMaterial* material) {
  HOST_CALL("ProMaterialCurrentSet");
  host::Model* m = material ? partOf(material->part) : nullptr;
  if (!m) return PRO_TK_BAD_INPUTS;
  const nlohmann::json* entry = host::entryByName(materialList(*m, false), host::wideView(material->matl_name));
  if (!entry) return PRO_TK_E_NOT_FOUND;
  // Stores the name as the list spells it, not as the caller typed it.
  m->content["currentMaterial"] = sys::utf16ToUtf8(host::entryName(*entry));
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProMaterialDelete(ProMaterial* material) {
  HOST_CALL("ProMaterialDelete");
  host::Model* m = material ? partOf(material->part) : nullptr;
  if (!m) return PRO_TK_BAD_INPUTS;
  nlohmann::json* list = materialList(*m, false);
  size_t index = 0;
  const nlohmann::json* entry = host::entryByName(list, host::wideView(material->matl_name), &index);
  if (!entry) return PRO_TK_E_NOT_FOUND;
  const std::u16string name = host::entryName(*entry);
  // The reserved material cannot be deleted even though it is found in the list.
  if (name == PRO_RESERVED_MATERIAL) return PRO_TK_CANT_MODIFY;
  // Deleting the current material also clears the setting, so the part isn't left naming a
  // material that it no longer has. Erasing this key doesn't disturb the list pointer, because the
  // content object is a map whose other values stay where they are.
  if (sys::equalsCaseless(host::contentText(m->content, "currentMaterial"), name))
    m->content.erase("currentMaterial");
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(index));
  m->modified = true;
  return PRO_TK_NO_ERROR;
}

ProError ProPartMaterialsGet(ProSolid part, ProName** names) {
  HOST_CALL("ProPartMaterialsGet");
  host::Model* m = partOf(part);
  if (!m || !names) return PRO_TK_BAD_INPUTS;
  std::vector<std::u16string> found;
  // Entries without a name are left out, so the result can be shorter than the list. A part
  // without materials passes an empty vector on to textArray.
  if (const nlohmann::json* list = materialList(*m, false))
    for (const auto& entry : *list)
      if (!host::entryName(entry).empty()) found.push_back(host::entryName(entry));
  return host::textArray(found, names);
}

ProError ProFilesList(const ProCharW* folder, const ProCharW* filter, ProPath** files,
                      ProPath** folders, ProFileListOpt) {
  HOST_CALL("ProFilesList");
  if (!folder || !files) return PRO_TK_BAD_INPUTS;
  std::string dir = host::narrow(folder);
  std::replace(dir.begin(), dir.end(), '\\', '/');
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (!sys::isDirectory(dir)) return PRO_TK_GENERAL_ERROR;
  std::vector<std::u16string> patterns;
  const std::u16string_view f = host::wideView(filter);
  // Splits the filter at commas and trims blanks. "*.mtl, *.mat" breaks at position 5 and gives
  // two patterns; the start then moves to 13, past the length of 12, and the loop ends. An empty
  // filter runs once and adds no pattern.
  for (size_t start = 0; start <= f.size();) {
    size_t comma = f.find(u',', start);
    if (comma == std::u16string_view::npos) comma = f.size();
    std::u16string_view p = f.substr(start, comma - start);
    while (!p.empty() && p.front() == u' ') p.remove_prefix(1);
    while (!p.empty() && p.back() == u' ') p.remove_suffix(1);
    if (!p.empty()) patterns.emplace_back(p);
    start = comma + 1;
  }
  std::vector<std::string> entries = sys::listDirectory(dir);
  // Sorted so that the result doesn't depend on the order in which the file system lists the
  // folder.
  std::sort(entries.begin(), entries.end());
  std::vector<std::u16string> fileList, folderList;
  for (const std::string& entry : entries) {
    const std::string full = dir + "/" + entry;
    // Folders are collected whatever the filter says; the patterns apply to files only.
    if (sys::isDirectory(full)) {
      folderList.push_back(sys::utf8ToUtf16(full));
      continue;
    }
    const std::u16string wide = sys::utf8ToUtf16(entry);
    // Patterns are matched against the bare file name, while the result holds the full path.
    // Without patterns every file is taken.
    const bool wanted = patterns.empty() || std::any_of(patterns.begin(), patterns.end(),
                                                        [&](const std::u16string& p) { return wildcardMatch(p, wide); });
    if (wanted) fileList.push_back(sys::utf8ToUtf16(full));
  }
  if (const ProError status = host::textArray(fileList, files)) return status;
  // The folder list is optional; a null pointer means that the caller wants the files only.
  if (folders) {
    if (const ProError status = host::textArray(folderList, folders)) {
      // The file array has already been handed out by now, so it is released before the failure is
      // reported; otherwise it would leak in a caller that takes an error to mean no output.
      ProArrayFree(reinterpret_cast<void**>(files));
      return status;
    }
  }
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
