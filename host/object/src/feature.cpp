// Object-toolkit model items over the session: features, components with their varied
// items, feature parameters, the selection buffer and the session's options.
#include "object/feature.h"

#include "object/annotation.h"
#include "object/dimension.h"
#include "object/geometry.h"

#include "internal/toolkit.h"
#include "session/identity.h"

namespace {

// Wrappers keep a handle and not the model, so each call resolves it anew through here. The
// exception leaves by value; a method without a handler of its own passes it on in that form.
host::Model& liveModel(ProMdl handle, const char* call) {
  host::Model* m = host::modelOf(handle);
  if (!m) throw xthrowable(std::string(call) + ": the model is no longer in session");
  return *m;
}

// The model is resolved first, so a closed model is reported as such and not as a missing feature.
host::Feature& liveFeature(ProMdl owner, int id, const char* call) {
  host::Feature* f = host::findFeature(liveModel(owner, call), id);
  if (!f) throw xthrowable(std::string(call) + ": the feature is gone");
  return *f;
}

// The assembly's "components" entry of a component feature; nullptr when it has none.
nlohmann::json* componentEntry(host::Model& assembly, int featureId) {
  // The result points into the assembly's own array. Adding or erasing entries there can
  // invalidate it, so use it before the content changes.
  auto list = assembly.content.find("components");
  if (list == assembly.content.end() || !list->is_array()) return nullptr;
  for (auto& entry : *list)
    if (entry.is_object() && entry.value("feature", -1) == featureId) return &entry;
  return nullptr;
}

}  // namespace

// Just the model is checked: the id is the one stored in the wrapper, and it is returned even if
// the item itself has since been removed.
int pfcModelItem::GetId() const {
  HOST_OBJECT_CALL("pfcModelItem::GetId");
  liveModel(owner_, "pfcModelItem::GetId");
  return id_;
}

pfcModelItemType pfcModelItem::GetType() const {
  HOST_OBJECT_CALL("pfcModelItem::GetType");
  liveModel(owner_, "pfcModelItem::GetType");
  return static_cast<pfcModelItemType>(type_);
}

// Features and dimensions take their name from the model at the time of the call, so a rename
// shows through an older wrapper. Other item types answer the name they were created with.
// Failures leave as a thrown pointer.
xstring pfcModelItem::GetName() const try {
  HOST_OBJECT_CALL("pfcModelItem::GetName");
  if (type_ == pfcITEM_FEATURE) {
    if (host::Feature* f = host::findFeature(liveModel(owner_, "pfcModelItem::GetName"), id_))
      return xstring(f->name);
    throw xthrowable("pfcModelItem::GetName: the feature is gone");
  }
  if (type_ == pfcITEM_DIMENSION) {
    // Called for its check alone; without it a closed model would fall through to the stored name
    // instead of throwing.
    liveModel(owner_, "pfcModelItem::GetName");
    const ProModelitem item{type_, id_, owner_};
    // A dimension the user did not name answers its symbol ("d12"), as the toolkit's
    // symbol call does.
    if (const nlohmann::json* d = host::dimensionOf(&item)) {
      const std::u16string name = sys::utf8ToUtf16(host::jsonString(*d, "name"));
      return xstring(name.empty() ? u"d" + sys::utf8ToUtf16(std::to_string(id_)) : name);
    }
  }
  // A dimension whose entry no longer exists also ends here and answers its stored name, whereas a
  // missing feature throws above.
  return xstring(name_);
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

// The stored type number is cast without a check, so a number outside the named enumerators is
// passed through to the caller.
pfcFeatureType pfcFeature::GetFeatType() const {
  HOST_OBJECT_CALL("pfcFeature::GetFeatType");
  return static_cast<pfcFeatureType>(liveFeature(owner(), itemId(), "pfcFeature::GetFeatType").type);
}

// Finds the component's entry in the assembly, then builds items that belong to the component's
// own model. A feature that is no component throws, while a component that is not flexible has an
// empty list.
pfcModelItems_ptr wfcWFeature::ListVariedItems() const {
  HOST_OBJECT_CALL("wfcWFeature::ListVariedItems");
  host::Model& assembly = liveModel(owner(), "wfcWFeature::ListVariedItems");
  const nlohmann::json* entry = componentEntry(assembly, itemId());
  if (!entry) throw xthrowable("wfcWFeature::ListVariedItems: the feature is no component");
  auto list = std::make_shared<std::vector<pfcModelItem_ptr>>();
  // This test stands before the model look-up so that a rigid component answers even when its
  // model is not in session.
  if (!entry->value("flexible", false)) return list;
  const auto ref = host::componentOf(assembly, itemId());
  host::Model* model = ref ? host::session().findModel(ref->model, ref->type) : nullptr;
  if (!model) throw xthrowable("wfcWFeature::ListVariedItems: the component's model is not in session");
  // The items are owned by the component's model, not by the assembly, because their ids count
  // within that model. A missing type or id becomes 0, and a missing or malformed list leaves the
  // result empty.
  if (entry->contains("variedItems") && (*entry)["variedItems"].is_array())
    for (const auto& v : (*entry)["variedItems"])
      if (v.is_object())
        list->push_back(std::make_shared<pfcModelItem>(host::handleOf(model), v.value("type", 0), v.value("id", 0),
                                                       sys::utf8ToUtf16(host::jsonString(v, "name"))));
  return list;
}

// Combines two sources: the reference gives name and type, and the assembly's entry gives the
// generic. Both must exist, otherwise the feature is treated as no component.
pfcModelDescriptor_ptr pfcComponentFeat::GetModelDescr() const {
  HOST_OBJECT_CALL("pfcComponentFeat::GetModelDescr");
  host::Model& assembly = liveModel(owner(), "pfcComponentFeat::GetModelDescr");
  const nlohmann::json* entry = componentEntry(assembly, itemId());
  const auto ref = host::componentOf(assembly, itemId());
  if (!entry || !ref) throw xthrowable("pfcComponentFeat::GetModelDescr: the feature is no component");
  return std::make_shared<pfcModelDescriptor>(ref->model, ref->type,
                                              sys::utf8ToUtf16(host::jsonString(*entry, "generic")));
}

bool wfcWComponentFeat::IsFlexible() const {
  HOST_OBJECT_CALL("wfcWComponentFeat::IsFlexible");
  const nlohmann::json* entry = componentEntry(liveModel(owner(), "wfcWComponentFeat::IsFlexible"), itemId());
  if (!entry) throw xthrowable("wfcWComponentFeat::IsFlexible: the feature is no component");
  // An entry without the key counts as rigid.
  return entry->value("flexible", false);
}

// Each supported type has its own source and wrapper class; a type not handled here gives an empty
// list and no exception.
pfcModelItems_ptr pfcModel::ListItems(int type) const {
  HOST_OBJECT_CALL("pfcModel::ListItems");
  // This check also guards the delegated lists: listDimensionItems would answer a closed model
  // with an empty list, and here the call throws instead.
  host::Model& m = liveModel(handle_, "pfcModel::ListItems");
  if (type == pfcITEM_DIMENSION) return listDimensionItems(handle_);
  if (type == pfcITEM_NOTE || type == pfcITEM_DTL_NOTE || type == pfcITEM_DTL_SYM_INSTANCE)
    return listAnnotationItems(handle_, type);
  auto list = std::make_shared<std::vector<pfcModelItem_ptr>>();
  if (type == pfcITEM_COORD_SYS) {
    // A coordinate system's id is its "id", else its place in the list from 1.
    const auto systems = m.content.find("coordinateSystems");
    if (systems == m.content.end() || !systems->is_array()) return list;
    for (size_t i = 0; i < systems->size(); ++i) {
      const auto& cs = (*systems)[i];
      // A skipped element still uses up its place: with a non-object at index 0, a system without
      // an id at index 1 gets id 2, not 1.
      if (!cs.is_object()) continue;
      const auto id = cs.find("id");
      list->push_back(std::make_shared<pfcCoordSystem>(
          handle_, pfcITEM_COORD_SYS, id != cs.end() && id->is_number_integer() ? id->get<int>() : static_cast<int>(i) + 1,
          sys::utf8ToUtf16(cs.value("name", std::string()))));
    }
    return list;
  }
  if (type != pfcITEM_FEATURE) return list;
  // Features are listed in model order whatever their status, suppressed ones included. Components
  // get the class that has the component calls, so a later downcast of the item can succeed.
  for (const auto& f : m.features) {
    if (f.type == host::kComponentFeatureType)
      list->push_back(std::make_shared<wfcWComponentFeat>(handle_, pfcITEM_FEATURE, f.id));
    else
      list->push_back(std::make_shared<wfcWFeature>(handle_, pfcITEM_FEATURE, f.id));
  }
  return list;
}

// Works for items of a top-level model; a path is refused outright so that a selection inside an
// assembly is not mistaken for one in the model itself.
pfcSelection_ptr pfcSelect::CreateModelItemSelection(const pfcModelItem_ptr& item,
                                                     const pfcComponentPath_ptr& path) {
  HOST_OBJECT_CALL("pfcSelect::CreateModelItemSelection");
  if (!item) throw xthrowable("pfcSelect::CreateModelItemSelection: no item");
  if (path) throw xthrowable("pfcSelect::CreateModelItemSelection: component paths are not supported");
  liveModel(item->owner(), "pfcSelect::CreateModelItemSelection");
  return std::make_shared<pfcSelection>(item);
}

// Empties the session's buffer, so each pfcSelectionBuffer object sees the change.
void pfcSelectionBuffer::Clear() {
  HOST_OBJECT_CALL("pfcSelectionBuffer::Clear");
  host::session().selectionBuffer.clear();
}

// Copies the selection into a session entry. The buffer acts as an ordered set: adding the same
// item twice leaves it as it was.
void pfcSelectionBuffer::AddSelection(const pfcSelection_ptr& selection) {
  HOST_OBJECT_CALL("pfcSelectionBuffer::AddSelection");
  if (!selection || !selection->item()) throw xthrowable("pfcSelectionBuffer::AddSelection: no selection");
  const pfcModelItem& item = *selection->item();
  host::Model& m = liveModel(item.owner(), "pfcSelectionBuffer::AddSelection");
  host::Selection entry;
  // Top model and item owner are the same because selections made here carry no component path.
  entry.top = &m;
  entry.itemType = item.GetType();
  entry.itemId = item.itemId();
  entry.itemOwner = &m;
  // An entry with a component path is never a duplicate of the new one, even for the same item,
  // since it stands for an occurrence deeper in an assembly.
  for (const auto& s : host::session().selectionBuffer)
    if (s.top == entry.top && s.componentPath.empty() && s.itemType == entry.itemType && s.itemId == entry.itemId &&
        s.itemOwner == entry.itemOwner)
      return;
  host::session().selectionBuffer.push_back(entry);
}

// The returned object is a mere front: its calls act on the buffer held by the session, so two of
// them share one content.
std::shared_ptr<pfcSelectionBuffer> pfcSession::GetCurrentSelectionBuffer() const {
  HOST_OBJECT_CALL("pfcSession::GetCurrentSelectionBuffer");
  return std::make_shared<pfcSelectionBuffer>();
}

// Looks first among the options with a list of values, then among the single ones. Names are
// lowered beforehand, so letter case in the request does not matter.
xstring pfcBaseSession::GetConfigOption(const xstring& name) const {
  HOST_OBJECT_CALL("pfcBaseSession::GetConfigOption");
  const std::u16string key = sys::caseLower(name.text());
  // The latest value wins: a list of "a" then "b" answers "b". An empty list is ignored and the
  // single value is tried.
  if (auto list = host::session().configOptionValues.find(key);
      list != host::session().configOptionValues.end() && !list->second.empty())
    return xstring(list->second.back());
  auto it = host::session().configOptions.find(key);
  // A value the host only defaults to is no value the caller could set back.
  if (it == host::session().configOptions.end() || !it->second.explicitValue)
    throw xthrowable("pfcXToolkitNotFound: the option " + sys::utf16ToUtf8(name.text()) + " has no value");
  return xstring(it->second.value);
}

void pfcBaseSession::SetConfigOption(const xstring& name, const xstring& value) {
  HOST_OBJECT_CALL("pfcBaseSession::SetConfigOption");
  const std::u16string key = sys::caseLower(name.text());
  const auto& known = host::session().knownOptions;
  // When the session has a list of known options, a name must be in it or already have a value.
  // With no such list, any name but the empty one is accepted.
  if (key.empty() || (!known.empty() && !known.count(key) && !host::session().configOptions.count(key)))
    throw xthrowable("pfcXToolkitNotFound: no option " + sys::utf16ToUtf8(name.text()));
  // Marking the value as explicit is what lets GetConfigOption return it; a value without the mark
  // is treated there as not set.
  host::session().configOptions[key] = host::ConfigOption{value.text(), true};
  // GetConfigOption prefers the list of values, so an old list left in place would hide the value
  // just set.
  host::session().configOptionValues.erase(key);
}
