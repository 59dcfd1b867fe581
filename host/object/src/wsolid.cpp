// Tolerance tables read into solids, over the session's options and the file system.
#include "object/wsolid.h"

#include <string>

#include "internal/toolkit.h"
#include "session/model_files.h"
#include "system/files.h"

namespace {

// The file of the class in `folder`, empty when there is none.
std::string tableFile(const std::string& folder, const std::u16string& className) {
  // The class "Fine" gives the ending "_fine.ttl". File names are lower-cased as well before the
  // comparison, so case does not matter on either side.
  const std::string ending = "_" + sys::caseLower(sys::utf16ToUtf8(className)) + ".ttl";
  for (const std::string& name : sys::listDirectory(folder)) {
    const std::string lower = sys::caseLower(name);
    // The name must be longer than the ending: "holes_fine.ttl" matches but a bare "_fine.ttl"
    // does not. The first match in listing order wins.
    if (lower.size() > ending.size() && lower.compare(lower.size() - ending.size(), ending.size(), ending) == 0)
      return host::joinPath(folder, name);
  }
  return {};
}

}  // namespace

wfcWSolid_ptr wfcWSolid::cast(const pfcModel_ptr& model) {
  HOST_OBJECT_CALL("wfcWSolid::cast");
  if (!model || !host::solidOf(model->handle()))
    throw xthrowable("wfcWSolid::cast: the model is no part or assembly in session");
  return std::make_shared<wfcWSolid>(model->handle());
}

// All checks and the file read come before the first write to the model's content, so a missing
// option, folder or table leaves the model unchanged.
void wfcWSolid::LoadToleranceClass(const xstring& className) {
  HOST_OBJECT_CALL("wfcWSolid::LoadToleranceClass");
  host::Model* m = host::solidOf(handle());
  if (!m) throw xthrowable("wfcWSolid::LoadToleranceClass: the model is no longer in session");
  if (className.IsEmpty()) throw xthrowable("pfcXBadArgument: no tolerance class");
  const auto option = host::session().configOptions.find(u"tolerance_table_dir");
  if (option == host::session().configOptions.end() || option->second.value.empty())
    throw xthrowable("pfcXToolkitNotFound: tolerance_table_dir has no value");
  // Works on a copy, so turning backslashes into slashes does not alter the session's option.
  std::string folder = sys::utf16ToUtf8(option->second.value);
  for (char& c : folder)
    if (c == '\\') c = '/';
  if (!sys::isDirectory(folder)) throw xthrowable("pfcXToolkitNotFound: no folder " + folder);
  const std::string file = tableFile(folder, className.text());
  if (file.empty())
    throw xthrowable("pfcXToolkitNotFound: no table of class " + sys::utf16ToUtf8(className.text()) + " in " + folder);
  const std::optional<std::string> text = sys::readWholeFile(file);
  if (!text) throw xthrowable("pfcXToolkitGeneralError: cannot read " + file);
  // Indexing creates the member as JSON null when it is absent; the next line makes that, or
  // anything else that is no array, an empty array.
  nlohmann::json& tables = m->content["toleranceTables"];
  if (!tables.is_array()) tables = nlohmann::json::array();
  const std::string cls = sys::utf16ToUtf8(className.text());
  nlohmann::json entry = {{"class", cls}, {"file", file}, {"text", *text}};
  bool replaced = false;
  // Loading a class again overwrites its entry, so the new text takes the place of the old instead
  // of standing beside it.
  for (auto& e : tables)
    if (e.is_object() && e.value("class", std::string()) == cls) {
      e = entry;
      replaced = true;
    }
  // The loop copies the entry because it may be needed again; moving is possible only here, when
  // nothing was replaced.
  if (!replaced) tables.push_back(std::move(entry));
  m->modified = true;
}
