#include "session/identity.h"

#include <unordered_map>

#include "session/model_files.h"
#include "session/session.h"
#include "system/codepage.h"

namespace host {

namespace {

nlohmann::json* componentList(Model& assembly) {
  auto it = assembly.content.find("components");
  if (it == assembly.content.end() || !it->is_array()) return nullptr;
  return &*it;
}

// Where each component feature's entry lies in an assembly's "components", so that a walk
// over the components does not scan the list once per component.
struct ComponentSlots {
  const void* storage = nullptr;  // the list's elements when the index was built
  size_t length = 0;
  bool unique = false;            // no feature id twice: a slot is the first entry
  std::unordered_map<int, size_t> slot;
};

// Keyed by the model's address: an index left from an erased model is checked like any
// other before it is trusted. Dropped whole when it holds far more than the session's
// models.
std::unordered_map<const Model*, ComponentSlots>& componentIndexes() {
  static std::unordered_map<const Model*, ComponentSlots> indexes;
  return indexes;
}

ComponentSlots& componentSlotsOf(const Model& assembly) {
  auto& indexes = componentIndexes();
  if (indexes.size() > 2 * session().models.size() + 64 && !indexes.count(&assembly)) indexes.clear();
  return indexes[&assembly];
}

// The first entry of the component feature. Its place comes from the model's index of the
// list, built again when the list has other storage or another length than when it was
// built, or when an entry is not where the index says; a list with a feature id twice is
// scanned. What the index cannot see is an entry given, in place, the id of a later entry
// (the host never changes a component's feature id).
nlohmann::json* componentEntry(Model& assembly, int featureId) {
  nlohmann::json* list = componentList(assembly);
  if (!list) return nullptr;
  auto& elements = *list->get_ptr<nlohmann::json::array_t*>();
  auto holds = [featureId](const nlohmann::json& entry) {
    return entry.is_object() && host::jsonInt(entry, "feature", -1) == featureId;
  };
  auto scan = [&]() -> nlohmann::json* {
    for (auto& entry : elements)
      if (holds(entry)) return &entry;
    return nullptr;
  };
  ComponentSlots& slots = componentSlotsOf(assembly);
  if (slots.storage != elements.data() || slots.length != elements.size()) {
    slots.storage = elements.data();
    slots.length = elements.size();
    slots.slot.clear();
    slots.slot.reserve(elements.size());
    slots.unique = true;
    for (size_t i = 0; i < elements.size(); ++i)
      if (elements[i].is_object() &&
          !slots.slot.emplace(host::jsonInt(elements[i], "feature", -1), i).second)
        slots.unique = false;
  }
  if (!slots.unique) return scan();
  const auto found = slots.slot.find(featureId);
  if (found != slots.slot.end() && holds(elements[found->second])) return &elements[found->second];
  // Not where the index says, or not in it: only an edit in place since it was built can
  // have done that, so the list is scanned and the index built again on the next look-up.
  nlohmann::json* entry = scan();
  if (entry || found != slots.slot.end()) slots.storage = nullptr;
  return entry;
}

// A drawing names the models it shows, and its current one, by name: a saved drawing
// that kept the old name would show a model that no longer exists on disk.
void renameInDrawing(Model& drawing, std::u16string_view oldName, const Model& renamed) {
  const std::string newName = sys::utf16ToUtf8(renamed.name);
  bool changed = false;
  auto models = drawing.content.find("models");
  if (models != drawing.content.end() && models->is_array()) {
    for (auto& entry : *models) {
      if (!entry.is_object() || !sys::equalsCaseless(sys::utf8ToUtf16(jsonString(entry, "name")), oldName))
        continue;
      const std::string word = entry.value("type", std::string("part"));
      const int type = word == "assembly" ? kAssembly : word == "part" ? kPart : typeOfExtension(word);
      if (type != renamed.type) continue;
      entry["name"] = newName;
      changed = true;
    }
  }
  // The current model is named without its type: it follows when the drawing shows
  // the renamed model under that name.
  auto current = drawing.content.find("currentModel");
  if (changed && current != drawing.content.end() && current->is_string() &&
      sys::equalsCaseless(sys::utf8ToUtf16(current->get<std::string>()), oldName))
    *current = newName;
  if (changed) drawing.modified = true;
}

}  // namespace

// The component feature's own form: data "model" and "modelType".
static Feature* componentFeature(Model& assembly, int featureId) {
  for (auto& f : assembly.features)
    if (f.id == featureId && f.data.is_object() && f.data.contains("model")) return &f;
  return nullptr;
}

static int typeOfComponentWord(const std::string& word) {
  if (word.empty()) return kPart;
  const int type = typeOfWord(word);
  return type != 0 ? type : typeOfExtension(word);
}

std::optional<ComponentRef> componentOf(const Model& assembly, int featureId) {
  Model& m = const_cast<Model&>(assembly);
  ComponentRef ref;
  ref.featureId = featureId;
  if (const nlohmann::json* entry = componentEntry(m, featureId)) {
    ref.model = sys::utf8ToUtf16(jsonString(*entry, "model"));
    ref.type = typeOfWord(jsonString(*entry, "type"));
  } else if (const Feature* f = componentFeature(m, featureId)) {
    ref.model = sys::utf8ToUtf16(jsonString(f->data, "model"));
    ref.type = typeOfComponentWord(jsonString(f->data, "modelType"));
  }
  if (ref.model.empty() || ref.type == 0) return std::nullopt;
  return ref;
}

nlohmann::json* componentRecord(Model& assembly, int featureId) {
  if (nlohmann::json* entry = componentEntry(assembly, featureId)) return entry;
  if (Feature* f = componentFeature(assembly, featureId)) return &f->data;
  return nullptr;
}

bool setComponentModel(Model& assembly, int featureId, std::u16string_view model, int type) {
  const std::string name = sys::utf16ToUtf8(sys::caseUpper(model));
  if (nlohmann::json* entry = componentEntry(assembly, featureId)) {
    (*entry)["model"] = name;
    (*entry)["type"] = wordOfType(type);
  } else if (Feature* f = componentFeature(assembly, featureId)) {
    f->data["model"] = name;
    f->data["modelType"] = wordOfType(type);
  } else {
    return false;
  }
  assembly.modified = true;
  return true;
}

void removeComponent(Model& assembly, int featureId) {
  nlohmann::json* list = componentList(assembly);
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    if ((*list)[i].is_object() && host::jsonInt((*list)[i], "feature", -1) == featureId) {
      list->erase(i);
      return;
    }
  }
}

bool isValidModelName(std::u16string_view name) {
  if (name.empty() || name.size() > 31) return false;
  for (char16_t c : name) {
    if (c <= u' ' || c == u'.' || c == u'/' || c == u'\\' || c == u':' || c == u'*' ||
        c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|')
      return false;
  }
  return true;
}

NameCheck checkNewName(const Model* self, std::u16string_view name, int type,
                       const std::string& folder) {
  if (!isValidModelName(name)) return NameCheck::kInvalid;
  const Model* other = session().findModel(name, type);
  if (other && other != self) return NameCheck::kTaken;
  const bool sameName = self && sys::equalsCaseless(self->name, name);
  if (!sameName && !folder.empty()) {
    const std::string stem =
        sys::caseLower(sys::utf16ToUtf8(name)) + "." + extensionOfType(type);
    if (newestVersion(folder, stem) > 0) return NameCheck::kTaken;
  }
  return NameCheck::kAccepted;
}

NameCheck renameModel(Model& model, std::u16string_view newName, bool renameFiles) {
  const std::string folder =
      model.originFolder.empty() ? session().workingDirectory : model.originFolder;
  // A file of the new name in the origin folder belongs to another model: the next save
  // would continue its versions, so the name is taken either way.
  const NameCheck check = checkNewName(&model, newName, model.type, folder);
  if (check != NameCheck::kAccepted) return check;
  const std::u16string oldName = model.name;
  const std::string oldStem = model.fileStem();
  model.name = sys::caseUpper(newName);
  session().modelRenamed(model);
  model.modified = true;
  if (renameFiles && model.version > 0 && model.renamedFromStem.empty() &&
      model.fileStem() != oldStem)
    model.renamedFromStem = oldStem;
  for (auto& other : session().models) {
    for (auto& f : other->features) {
      const auto ref = componentOf(*other, f.id);
      if (!ref || ref->type != model.type || !sys::equalsCaseless(ref->model, oldName)) continue;
      setComponentModel(*other, f.id, model.name, model.type);
      // A component feature carries the name of its model.
      if (sys::equalsCaseless(f.name, oldName)) f.name = model.name;
    }
    if (other->type == kDrawing) renameInDrawing(*other, oldName, model);
  }
  return NameCheck::kAccepted;
}

}  // namespace host
