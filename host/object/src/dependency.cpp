// The models a model needs, as the object toolkit lists them.
#include "object/dependency.h"

#include "internal/content.h"
#include "internal/toolkit.h"
#include "session/identity.h"

namespace {

// The generic an assembly's component entries give for the instance `name`; "" for a
// model that is no instance.
std::u16string genericOf(const host::Model& assembly, const std::u16string& name, int type) {
  // An assembly without a component list, or with one that is no array, gives the same "" as a
  // model that is no instance.
  const auto list = assembly.content.find("components");
  if (list == assembly.content.end() || !list->is_array()) return {};
  for (const auto& entry : *list) {
    if (!entry.is_object() || !entry.contains("feature")) continue;
    // An entry that lacks a readable component is passed over; the first one that matches in type
    // and name, letter case aside, decides the answer even if its generic is empty.
    const auto ref = host::componentOf(assembly, entry.value("feature", -1));
    if (ref && ref->type == type && sys::equalsCaseless(ref->model, name))
      return sys::utf8ToUtf16(host::jsonString(entry, "generic"));
  }
  return {};
}

}  // namespace

// The function-level handler turns a failure thrown by value into a thrown pointer, so callers
// catch xthrowable* here.
pfcDependencies_ptr pfcModel::ListDependencies() const try {
  HOST_OBJECT_CALL("pfcModel::ListDependencies");
  const host::Model* m = host::modelOf(handle_);
  if (!m) throw xthrowable("pfcModel::ListDependencies: the model is no longer in session");
  auto list = std::make_shared<std::vector<pfcDependency_ptr>>();
  for (const auto& [name, type] : host::modelDependencies(*m)) {
    auto descriptor = std::make_shared<pfcModelDescriptor>(name, type, genericOf(*m, name, type));
    descriptor->SetExtension(sys::utf8ToUtf16(host::extensionOfType(type)));
    // The path is set just for a dependency already in session; for others the descriptor goes out
    // without one.
    if (const host::Model* loaded = host::session().findModel(name, type)) {
      std::string folder = loaded->originFolder;
      // "/work/parts" becomes "/work/parts/", while an empty folder stays empty and does not turn
      // into the root "/".
      if (!folder.empty() && folder.back() != '/') folder += '/';
      descriptor->SetPath(sys::utf8ToUtf16(folder));
    }
    list->push_back(std::make_shared<pfcDependency>(descriptor));
  }
  return list;
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}
