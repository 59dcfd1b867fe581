/*
 * Lets callers rename and describe models, and read, mark or delete parameters through objects
 * that outlive the call that listed them. The listing calls and GetParam build one shared snapshot
 * of the owner's parameter names and give each parameter its position in it. Later calls on a
 * parameter compare that snapshot with the present list before they touch an entry, and throw if
 * the two disagree. Deleting through a parameter updates the snapshot, so its siblings stay
 * usable. After parameters are added, renamed or removed by other means, list them again.
 */
#include "object/model.h"

#include "object/feature.h"
#include "object/listener.h"
#include "param_values.h"

#include "internal/content.h"
#include "internal/family_store.h"
#include "internal/parameter_store.h"
#include "internal/toolkit.h"
#include "session/identity.h"

void pfcModel::Rename(const std::u16string& newName, bool renameFilesToo) {
  HOST_OBJECT_CALL("pfcModel::Rename");
  host::Model* m = host::modelOf(handle_);
  if (!m) throw xthrowable("pfcModel::Rename: the model is no longer in session");
  // A refused name throws by value, with separate messages for a name that is not accepted and one
  // already in use.
  switch (host::renameModel(*m, newName, renameFilesToo)) {
    case host::NameCheck::kAccepted: return;
    case host::NameCheck::kInvalid:
      throw xthrowable("pfcModel::Rename: the name is not accepted");
    case host::NameCheck::kTaken:
      throw xthrowable("pfcModel::Rename: a model of that name exists");
  }
}

// A handle that names no model in session gives null, so test the result before using it.
pfcModel_ptr wfcGetObjectFromHandle(ProMdl handle) {
  HOST_OBJECT_CALL("wfcGetObjectFromHandle");
  if (!host::modelOf(handle)) return nullptr;
  return std::make_shared<pfcModel>(handle);
}

// The snapshot shared by the parameters of one listing. Both vectors are indexed by a parameter's
// position; a deleted entry is flagged and not removed, because removal would shift the positions
// that the sibling parameters hold.
struct pfcParameterListing {
  ProModelitem owner;
  std::vector<std::u16string> names;  // every listed entry, in list order
  std::vector<bool> deleted;
};

namespace {

// The owner item of a listing: type 0 stands for the model itself.
ProModelitem resolvedOwner(ProModelitem owner) {
  // If the model is gone the type stays 0, and it is left to the caller's own look-up to report
  // the missing owner.
  if (owner.type == 0) {
    host::Model* m = host::modelOf(owner.owner);
    if (m) owner.type = m->type;
  }
  return owner;
}

// The entries a listing sees: the objects of the owner's list, in order.
std::vector<size_t> listedEntries(const nlohmann::json& list) {
  // The results are indexes into the raw list, not a running count: for an object, a number and an
  // object they are 0 and 2.
  std::vector<size_t> at;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].is_object()) at.push_back(i);
  return at;
}

// Throws by value; the callers decide how their failures leave them.
pfcParameters_ptr listParameters(ProModelitem owner, const char* call) {
  owner = resolvedOwner(owner);
  bool exists = false;
  const nlohmann::json* list = host::parameterList(owner, &exists);
  if (!exists || !list) throw xthrowable(std::string(call) + ": the owner is no longer in session");
  auto listing = std::make_shared<pfcParameterListing>();
  // The resolved owner is stored, so Delete can later compare its type with the model's.
  listing->owner = owner;
  for (size_t i : listedEntries(*list))
    listing->names.push_back(sys::utf8ToUtf16(host::jsonString((*list)[i], "name")));
  listing->deleted.assign(listing->names.size(), false);
  auto result = std::make_shared<std::vector<pfcParameter_ptr>>();
  for (size_t i = 0; i < listing->names.size(); ++i)
    result->push_back(std::make_shared<pfcParameter>(listing->names[i], listing, i));
  return result;
}

// Points straight into the model's content, so it is good just until the list changes; fetch it
// anew in each call and do not keep it.
struct ListedEntry {
  host::Model* model;
  nlohmann::json* list;
  size_t index;  // in `list`
};

// The owner's entry that `position` of the listing stands for. The list must be the one
// listed, less what this listing deleted: otherwise the position could name another
// entry. Throws by value.
ListedEntry findListedEntry(pfcParameterListing& l, size_t position, const std::string& call) {
  // Must come first: a deleted position is skipped in the loop below, and the index would stay 0
  // and name the first entry.
  if (l.deleted[position]) throw xthrowable(call + ": the parameter is deleted already");
  ProModelitem owner = l.owner;
  host::Model* m = nullptr;
  nlohmann::json* list = host::mutableParameterList(owner, &m);
  if (!list || !m) throw xthrowable(call + ": the owner is no longer in session");
  const std::vector<size_t> entries = listedEntries(*list);
  std::vector<std::u16string> expected;
  size_t index = 0;
  // Rebuilds the names that should remain and where the wanted one falls among them. With A, B, C
  // listed and B deleted, position 2 gives the expected names A, C and index 1.
  for (size_t i = 0; i < l.names.size(); ++i) {
    if (l.deleted[i]) continue;
    if (i == position) index = expected.size();
    expected.push_back(l.names[i]);
  }
  // Count, order and exact names must agree. Changed values do not matter, but an added, removed
  // or renamed parameter makes the positions unreliable.
  bool same = entries.size() == expected.size();
  for (size_t i = 0; same && i < entries.size(); ++i)
    same = sys::utf8ToUtf16(host::jsonString((*list)[entries[i]], "name")) == expected[i];
  if (!same) throw xthrowable(call + ": the parameters changed since they were listed");
  // The index counts listed objects, so it is translated back to a place in the raw list, which
  // may hold other elements as well.
  return {m, list, entries[index]};
}

}  // namespace

// The base class is initialised before the members, so the owner is read from the listing before
// the pointer is moved away.
pfcParameter::pfcParameter(std::u16string name, std::shared_ptr<pfcParameterListing> listing,
                           size_t position)
    : pfcModelItem(listing->owner.owner, pfcITEM_PARAMETER, -1, std::move(name)),
      listing_(std::move(listing)),
      position_(position) {}

// Failures leave by value here, while the other calls of pfcParameter below throw a pointer.
void pfcParameter::SetIsDesignated(bool designated) {
  HOST_OBJECT_CALL("pfcParameter::SetIsDesignated");
  const ListedEntry entry = findListedEntry(*listing_, position_, "pfcParameter::SetIsDesignated");
  (*entry.list)[entry.index]["designated"] = designated;
  // The model is marked as modified even when the flag already had this value.
  entry.model->modified = true;
}

// Lists the parameters of the feature itself, not those of its model; failures leave by value.
pfcParameters_ptr pfcFeature::ListParams() const {
  HOST_OBJECT_CALL("pfcFeature::ListParams");
  return listParameters(ProModelitem{PRO_FEATURE, itemId(), owner()}, "pfcFeature::ListParams");
}

pfcParameters_ptr pfcModel::ListParams() const {
  HOST_OBJECT_CALL("pfcModel::ListParams");
  // Checked up front so that a closed model is named in the message, instead of the more general
  // missing owner.
  if (!host::modelOf(handle_))
    throw xthrowable("pfcModel::ListParams: the model is no longer in session");
  return listParameters(owner_, "pfcModel::ListParams");
}

// Letter case is ignored and the first match wins. Null means no such parameter, whereas a missing
// owner throws a pointer. The parameter returned shares a full listing, so the rules for changed
// lists apply to it too.
pfcParameter_ptr pfcParameterOwner::GetParam(const std::u16string& name) const try {
  HOST_OBJECT_CALL("pfcParameterOwner::GetParam");
  // Names are compared here, not through GetName, so that the look-up is one call.
  const pfcParameters_ptr all = listParameters(owner_, "pfcParameterOwner::GetParam");
  // The raw list is read a second time for its names. Both passes take entries through
  // listedEntries, so an index here names the same parameter in the listing.
  bool exists = false;
  const nlohmann::json* list = host::parameterList(resolvedOwner(owner_), &exists);
  const std::vector<size_t> entries = list ? listedEntries(*list) : std::vector<size_t>{};
  for (size_t i = 0; i < entries.size() && i < all->size(); ++i)
    if (sys::equalsCaseless(sys::utf8ToUtf16(host::jsonString((*list)[entries[i]], "name")), name))
      return (*all)[i];
  return nullptr;
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

pfcParamValue_ptr pfcParameter::GetScaledValue() const try {
  HOST_OBJECT_CALL("pfcParameter::GetScaledValue");
  const ListedEntry entry = findListedEntry(*listing_, position_, "pfcParameter::GetScaledValue");
  ProParamvalue value{};
  pfcParamValue_ptr result;
  // A value can fail in two ways, when the entry cannot be read or when no object form comes of
  // it; both leave the result null.
  if (host::readParameterValue((*entry.list)[entry.index], &value)) result = host::objectValueOf(value);
  if (!result) throw xthrowable("pfcParameter::GetScaledValue: the parameter has no readable value");
  return result;
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

pfcModelDescriptor_ptr pfcModel::GetDescr() const try {
  HOST_OBJECT_CALL("pfcModel::GetDescr");
  host::Model* m = host::modelOf(handle_);
  if (!m) throw xthrowable("pfcModel::GetDescr: the model is no longer in session");
  auto descriptor = std::make_shared<pfcModelDescriptor>(m->name, m->type);
  std::string folder = m->originFolder;
  // The slash is added to a non-empty folder alone, so a model without an origin folder gets an
  // empty path.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  descriptor->SetPath(sys::utf8ToUtf16(folder));
  descriptor->SetExtension(sys::utf8ToUtf16(host::extensionOfType(m->type)));
  return descriptor;
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

// Read from the model on each call; a closed model throws by value.
int pfcModel::GetType() const {
  HOST_OBJECT_CALL("pfcModel::GetType");
  host::Model* m = host::modelOf(handle_);
  if (!m) throw xthrowable("pfcModel::GetType: the model is no longer in session");
  return m->type;
}

// Gives the same listing as the calls for features and models above, but failures leave as a
// pointer.
pfcParameters_ptr pfcParameterOwner::ListParams() const try {
  HOST_OBJECT_CALL("pfcParameterOwner::ListParams");
  return listParameters(owner_, "pfcParameterOwner::ListParams");
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

// Removes the entry, records that in the shared listing and, for a parameter of the model itself,
// drops its family table column.
void pfcParameter::Delete() try {
  HOST_OBJECT_CALL("pfcParameter::Delete");
  const ListedEntry entry = findListedEntry(*listing_, position_, "pfcParameter::Delete");
  // A driven parameter is refused before anything changes, so a failed call leaves both list and
  // snapshot intact.
  if (host::parameterDriver((*entry.list)[entry.index]) != 0)
    throw xthrowable("pfcParameter::Delete: the parameter is driven");
  host::Model& m = *entry.model;
  // From here on the entry's index names whatever followed the erased element, so it must not be
  // used again.
  entry.list->erase(entry.index);
  // Without this mark the siblings would expect one entry more than the list has, and each later
  // call on them would throw.
  listing_->deleted[position_] = true;
  m.modified = true;
  const ProModelitem owner = listing_->owner;
  const std::u16string name = listing_->names[position_];
  // Columns go by name, so the column stays if another entry of the name remains in the list. The
  // test on id and type keeps the deletion of a feature's parameter from touching a model column
  // of the same name.
  if (owner.id == -1 && owner.type == m.type && !host::entryByName(entry.list, name)) {
    if (nlohmann::json* table = host::familyTableOf(m)) {
      host::removeColumnEverywhere(*table, name);
      host::syncTableUp(m);
    }
  }
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

// Reads the value from the model at the time of the call, so a change made since the listing is
// seen, as long as the names are unchanged.
pfcParamValue_ptr pfcParameter::GetValue() const try {
  HOST_OBJECT_CALL("pfcParameter::GetValue");
  const ListedEntry entry = findListedEntry(*listing_, position_, "pfcParameter::GetValue");
  ProParamvalue value{};
  pfcParamValue_ptr result;
  if (host::readParameterValue((*entry.list)[entry.index], &value)) result = host::objectValueOf(value);
  if (!result) throw xthrowable("pfcParameter::GetValue: the parameter has no readable value");
  return result;
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

std::optional<xstring> pfcParameter::GetDescription() const try {
  HOST_OBJECT_CALL("pfcParameter::GetDescription");
  const ListedEntry entry = findListedEntry(*listing_, position_, "pfcParameter::GetDescription");
  const std::u16string text = host::contentText((*entry.list)[entry.index], "description");
  // A missing description and an empty one look the same to the caller: both give no value.
  if (text.empty()) return std::nullopt;
  return xstring(text);
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

bool pfcParameter::GetIsDesignated() const try {
  HOST_OBJECT_CALL("pfcParameter::GetIsDesignated");
  const ListedEntry entry = findListedEntry(*listing_, position_, "pfcParameter::GetIsDesignated");
  const nlohmann::json& e = (*entry.list)[entry.index];
  // A flag that is missing or no boolean counts as false. Without the type test the JSON library
  // would throw an exception of its own, which the handler below does not catch.
  return e.contains("designated") && e["designated"].is_boolean() && e["designated"].get<bool>();
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

bool pfcParameter::GetIsRelationDriven() const try {
  HOST_OBJECT_CALL("pfcParameter::GetIsRelationDriven");
  const ListedEntry entry = findListedEntry(*listing_, position_, "pfcParameter::GetIsRelationDriven");
  // Relations have the driver code 3; other codes answer false here, although Delete refuses a
  // parameter with any code but 0.
  return host::parameterDriver((*entry.list)[entry.index]) == 3;
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}

// Tells the kind of restriction and does not carry its values or bounds. If an entry has both keys
// the enumeration wins, and null means unrestricted.
pfcParameterRestriction_ptr pfcParameter::GetRestriction() const try {
  HOST_OBJECT_CALL("pfcParameter::GetRestriction");
  const ListedEntry entry = findListedEntry(*listing_, position_, "pfcParameter::GetRestriction");
  const nlohmann::json& e = (*entry.list)[entry.index];
  // The same keys the procedural enumeration and range calls read.
  if (e.contains("enumeration") && e["enumeration"].is_array())
    return std::make_shared<pfcParameterRestriction>(pfcPARAMSELECT_ENUMERATION);
  if (e.contains("range") && e["range"].is_object())
    return std::make_shared<pfcParameterRestriction>(pfcPARAMSELECT_RANGE);
  return nullptr;
} catch (const xthrowable& failure) {
  throw new xthrowable(failure);
}
