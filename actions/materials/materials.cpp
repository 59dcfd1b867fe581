// Materials shared by the material actions and the material table: mapping names,
// replacing a part's current material, and the instances' material column.
#include "actions/materials/materials.h"

#include <algorithm>

#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/codepage.h"

namespace zam {

namespace {

// Renames and replaces materials on a part or down its family-table tree, and gathers the names in
// use. Table walks recurse: each instance's material cell is offered to the caller's lookup, then
// the instance's model is retrieved and its own table walked the same way. Replacement in a part
// runs in a fixed order: drop the same-named material, read the file, make it current, and only
// then delete the former one. Visit callbacks report success even when one instance fails, so a
// failure is logged and the walk goes on.
constexpr int kMaxNamePairs = 1000;

// Removes the four spellings wherever they occur, not just at the end, and compares case exactly:
// "steel.mtl" becomes "steel", but "steel.Mtl" stays as it is. After an erase the search resumes
// at the same index, so "a.mtl.mtl" becomes "a".
std::u16string withoutMaterialExtensions(std::u16string text) {
  for (std::u16string_view ext : {u".mtl", u".MTL", u".mat", u".MAT"})
    for (size_t at = text.find(ext); at != std::u16string::npos; at = text.find(ext, at))
      text.erase(at, ext.size());
  return text;
}

// Builds the handle that the delete and set-current calls take. The zeroed struct ends the copied
// name, and a name over 31 characters is cut rather than written past the limit.
ProMaterial materialOf(ProMdl part, std::u16string_view name) {
  ProMaterial material{};
  const size_t n = std::min(name.size(), kMaterialNameChars);
  std::copy_n(name.data(), n, material.matl_name);
  material.part = part;
  return material;
}

std::u16string instanceName(const ProFaminstance& instance) { return std::u16string(instance.name); }

// What the instance walk carries from one instance to the next.
struct InstanceWalk {
  // Both pointers are borrowed: the walk lives on instanceAction's stack and is valid just for the
  // duration of one item visit.
  const InstanceMaterialLookup* lookup;
  ProFaminstance* instance;
  bool found;
};

// Called for each column of the table; columns other than the material one are passed over. The
// status of the replacement is dropped on purpose of the walk: replaceMaterialInInstance logs its
// own failures, and success here keeps the visit going.
ProError materialColumnAction(ProFamtableItem* item, ProError, ProAppData data) {
  auto* walk = static_cast<InstanceWalk*>(data);
  if (!sys::equalsIgnoreCase(std::u16string_view(item->string), kMaterialColumn)) return PRO_TK_NO_ERROR;
  walk->found = true;
  ProParamvalue value{};
  if (ProFaminstanceValueGet(walk->instance, item, &value) != PRO_TK_NO_ERROR) {
    writeLogLine(formatMessage(msg::kInstanceMaterialParameterUnreadable, instanceName(*walk->instance)),
                 LOG_ERROR);
    return PRO_TK_NO_ERROR;
  }
  // A cell that holds no string reaches the lookup as an empty old name, so the lookup still
  // decides whether that instance gets a material.
  const std::u16string old = value.type == PRO_PARAM_STRING ? std::u16string(value.value.s_val) : u"";
  std::u16string newName;
  if ((*walk->lookup)(*walk->instance, old, newName))
    replaceMaterialInInstance(walk->instance, item, old, newName);
  return PRO_TK_NO_ERROR;
}

// Runs `work` on the instance's model, retrieved for it. The user's session looks as
// before: an instance that was not in session is let go again (an instance the user had
// open stays open).
template <typename Work>
void onRetrievedInstance(ProFaminstance* instance, Work work) {
  ProMdlType type{};
  ProMdlTypeGet(instance->owner, &type);
  ProMdl before = nullptr;
  // Must be asked before the retrieval, which itself brings the model into session; asked
  // afterwards, a model loaded just for this work would look like one the user had open.
  const bool inSession = ProMdlnameInit(instance->name, type, &before) == PRO_TK_NO_ERROR;
  ProMdl model = nullptr;
  if (ProFaminstanceRetrieve(instance, &model) != PRO_TK_NO_ERROR || !model) return;
  work(model);
  // Comes after the work, because the work still uses the model handle.
  if (!inSession) ProMdlErase(model);
}

// Declared ahead because walkTable and instanceAction call each other, one level of nested tables
// per round.
void walkTable(ProMdl owner, const InstanceMaterialLookup& lookup);

ProError instanceAction(ProFaminstance* instance, ProError, ProAppData data) {
  const auto* lookup = static_cast<const InstanceMaterialLookup*>(data);
  InstanceWalk walk{lookup, instance, false};
  ProFamtable table{};
  // The instance's cell sits in its owner's table, so that row is handled before going down into
  // the instance's own table.
  if (ProFamtableInit(instance->owner, &table) == PRO_TK_NO_ERROR)
    ProFamtableItemVisit(&table, materialColumnAction, nullptr, &walk);
  // What changed in the instance's table is in its generic's already.
  onRetrievedInstance(instance, [&](ProMdl model) { walkTable(model, *lookup); });
  return PRO_TK_NO_ERROR;
}

// The recursion ends at a model whose table can't be initialised or has no instances to visit. The
// const_cast only fits the callback's untyped pointer; instanceAction turns it back into a const
// lookup.
void walkTable(ProMdl owner, const InstanceMaterialLookup& lookup) {
  ProFamtable table{};
  if (ProFamtableInit(owner, &table) != PRO_TK_NO_ERROR) return;
  ProFamtableInstanceVisit(&table, instanceAction, nullptr,
                           const_cast<InstanceMaterialLookup*>(&lookup));
}

struct UsedWalk {
  std::vector<std::u16string>* used;
};

ProError collectInstanceAction(ProFaminstance* instance, ProError, ProAppData data) {
  auto* walk = static_cast<UsedWalk*>(data);
  // Calls back into collectUsedMaterials, which visits the instance's own table in turn, so nested
  // levels all add to the same list.
  onRetrievedInstance(instance, [&](ProMdl model) { collectUsedMaterials(model, *walk->used); });
  return PRO_TK_NO_ERROR;
}

}  // namespace

// Pairs are tried in number order and the first pattern that matches decides.
int mapMaterialName(std::u16string& newName, std::u16string_view name, XmlElement* action) {
  if (!action) return PRO_TK_E_NOT_FOUND;
  for (int i = 0; i < kMaxNamePairs; ++i) {
    const XmlAttribute* from = getAttribute(action, format("namef_%d", i));
    // Numbering must run from 0 without a gap: with namef_0, namef_1 and namef_3, the last is not
    // reached.
    if (!from) break;
    const std::u16string pattern = withoutMaterialExtensions(std::u16string(getAttributeValue(action, format("namef_%d", i))));
    if (matchName(pattern, name) != 1) continue;
    std::u16string to(getAttributeValue(action, format("namet_%d", i)));
    // Cuts at the first dot, whatever follows: "steel.v2.mtl" gives "steel".
    if (const size_t dot = to.find(u'.'); dot != std::u16string::npos) to.resize(dot);
    // The new name becomes a file name in the material folder: a name no material can
    // have would read some other file, or none.
    if (to.empty() || to.size() > kMaterialNameChars || to.find_first_of(u"/\\") != std::u16string::npos) {
      writeLogLine(format("namet_%d '%s' is no material name (1 to 31 characters, no folder)", i,
                          std::u16string(getAttributeValue(action, format("namet_%d", i)))),
                   LOG_ERROR);
      // A matching pair with an unusable target ends the search; later pairs are not tried.
      return PRO_TK_E_NOT_FOUND;
    }
    newName = to;
    return PRO_TK_NO_ERROR;
  }
  return PRO_TK_E_NOT_FOUND;
}

// `name` goes in as a pattern and comes out as the part's own spelling; without a match it is
// unchanged. An unreadable material list gives the same status as no match.
int findPartMaterial(ProMdl part, std::u16string& name) {
  ProName* names = nullptr;
  if (ProPartMaterialsGet(part, &names) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure in ProArrayAlloc()", LOG_ERROR);
    return PRO_TK_E_NOT_FOUND;
  }
  int count = 0;
  ProArraySizeGet(names, &count);
  int status = PRO_TK_E_NOT_FOUND;
  for (int i = 0; i < count; ++i) {
    if (matchName(name, names[i]) != 1) continue;
    name = names[i];
    status = PRO_TK_NO_ERROR;
    break;
  }
  // The loop leaves by break rather than return so that the array is freed on a match too; the
  // name has been copied out by then.
  ProArrayFree(reinterpret_cast<void**>(&names));
  return status;
}

int delMatFromListForReplaceMat(ProMdl part, std::u16string_view name) {
  writeLogIndented(u"delMatFromListForReplaceMat", LOG_INFO, 1);
  std::u16string held(name);
  if (findPartMaterial(part, held) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  writeLogLine(formatMessage(msg::kDeleteNamedMaterial, held), LOG_DEBUG);
  ProMaterial material = materialOf(part, held);
  if (ProMaterialDelete(&material) == PRO_TK_NO_ERROR) {
    writeLogLine(formatMessage(msg::kMaterialDeleted, held), LOG_DEBUG);
    return PRO_TK_NO_ERROR;
  }
  // A failed deletion is judged by the part's list: if the name is gone, that counts as success,
  // otherwise the deletion is tried once more and its status is returned.
  std::u16string still = held;
  if (findPartMaterial(part, still) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  const ProError second = ProMaterialDelete(&material);
  if (second == PRO_TK_NO_ERROR) {
    writeLogLine(formatMessage(msg::kMaterialDeleted, held), LOG_DEBUG);
    return PRO_TK_NO_ERROR;
  }
  writeLogLine(formatMessage(msg::kDeleteMaterialFailed, held), LOG_WARNING);
  return second;
}

int replaceMaterialInPart(ProMdl part, const std::optional<std::u16string>& currentName,
                          const std::u16string& newName, bool deleteOld) {
  writeLogIndented(formatMessage(msg::kReplaceMaterialFromTo, currentName.value_or(u""), newName), LOG_INFO, 1);
  // A material of that name already in the part is removed first, so that the one made current
  // comes from the file.
  const int removal = delMatFromListForReplaceMat(part, newName);
  if (removal != PRO_TK_NO_ERROR) return removal;
  const ProError read = ProMaterialfileRead(part, newName.c_str());
  if (read != PRO_TK_NO_ERROR) {
    writeLogLine(formatMessage(msg::kCantReadOrFindFileNamed, newName), LOG_ERROR);
    return read;
  }
  ProMaterial material = materialOf(part, newName);
  const ProError set = ProMaterialCurrentSet(&material);
  if (set != PRO_TK_NO_ERROR) {
    writeLogLine(formatMessage(msg::kCantSetNamedMaterialCurrent, newName), LOG_ERROR);
    return set;
  }
  writeLogLine(formatMessage(msg::kSetCurrentMaterial, newName), LOG_DEBUG);
  markChanged(1);
  // The old material goes only once the new one is current: a part is never left
  // without the material it had because a file was missing or broken.
  if (currentName && deleteOld && matchName(newName, *currentName) != 1) {
    writeLogLine(formatMessage(msg::kDeleteCurrentMaterial, *currentName), LOG_DEBUG);
    // Reached only when the new name doesn't match the old one; otherwise this would delete the
    // material just made current.
    ProMaterial old = materialOf(part, *currentName);
    if (ProMaterialDelete(&old) == PRO_TK_NO_ERROR)
      writeLogLine(formatMessage(msg::kMaterialDeleted, *currentName), LOG_DEBUG);
    else
      writeLogLine(formatMessage(msg::kDeleteMaterialFailed, *currentName), LOG_WARNING);
  }
  // Failing to delete the old material only warns, since the new one is already current.
  return PRO_TK_NO_ERROR;
}

int replaceMaterialInInstance(ProFaminstance* instance, ProFamtableItem* column,
                              std::u16string_view oldValue, const std::u16string& newName) {
  const std::u16string name = instanceName(*instance);
  writeLogIndented(formatMessage(msg::kReplaceMaterialInInstance, name, std::u16string(oldValue), newName),
                   LOG_INFO, 2);
  // A copy, because the search overwrites its argument with the part's spelling, while the cell is
  // to get `newName` as given. Unlike replacement in a part, a material already held is not read
  // again.
  std::u16string held = newName;
  if (findPartMaterial(instance->owner, held) != PRO_TK_NO_ERROR) {
    const ProError read = ProMaterialfileRead(instance->owner, newName.c_str());
    if (read != PRO_TK_NO_ERROR) {
      writeLogLine(formatMessage(read == PRO_TK_GENERAL_ERROR ? msg::kFailureInMaterialFileNamed
                                                              : msg::kCantReadOrFindFileNamed,
                                 newName),
                   LOG_ERROR);
      return read;
    }
  }
  ProParamvalue value{};
  value.type = PRO_PARAM_STRING;
  // At most 80 characters go into the cell value; anything beyond is cut.
  const size_t n = std::min<size_t>(newName.size(), 80);
  std::copy_n(newName.data(), n, value.value.s_val);
  const ProError set = ProFaminstanceValueSet(instance, column, &value);
  if (set != PRO_TK_NO_ERROR) {
    writeLogLine(formatMessage(msg::kSetInstanceMaterialParameterFailed, name, newName), LOG_ERROR);
    return set;
  }
  writeLogIndented(formatMessage(msg::kInstanceMaterialParameterSet, name, newName), LOG_INFO, 2);
  markChanged(1);
  return PRO_TK_NO_ERROR;
}

void updateInstanceMaterials(ProMdl generic, const InstanceMaterialLookup& lookup) { walkTable(generic, lookup); }

// Adds the model's own material before those of its instances. A model with no current material or
// no family table is no error. Names differing in case, such as "STEEL" and "steel", give two
// entries.
int collectUsedMaterials(ProMdl model, std::vector<std::u16string>& used) {
  ProMaterial current{};
  if (ProMaterialCurrentGet(model, &current) == PRO_TK_NO_ERROR) {
    const std::u16string name(current.matl_name);
    if (std::find(used.begin(), used.end(), name) == used.end()) used.push_back(name);
  }
  ProFamtable table{};
  if (ProFamtableInit(model, &table) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
  UsedWalk walk{&used};
  ProFamtableInstanceVisit(&table, collectInstanceAction, nullptr, &walk);
  return PRO_TK_NO_ERROR;
}

int partOnly(ProMdl model) {
  ProMdlType type{};
  // The null test comes first so the type is not asked of a missing model; a type that can't be
  // read counts as no part.
  if (model && ProMdlTypeGet(model, &type) == PRO_TK_NO_ERROR && type == PRO_MDL_PART) return 0;
  writeLogIndented(u"Materials belong to parts: nothing to do for this model", LOG_INFO, 1);
  return 2;
}

std::u16string materialDirOption() {
  ProPath* values = nullptr;
  std::u16string first;
  if (ProConfigoptArrayGet(kMaterialDirOption, &values) == PRO_TK_NO_ERROR) {
    int count = 0;
    ProArraySizeGet(values, &count);
    // Copied into the string before the array that holds it is freed.
    if (count > 0) first = values[0];
    ProArrayFree(reinterpret_cast<void**>(&values));
  }
  return first;
}

void restoreMaterialDirOption(const std::u16string& value) { ProConfigoptSet(kMaterialDirOption, value.c_str()); }

}  // namespace zam
