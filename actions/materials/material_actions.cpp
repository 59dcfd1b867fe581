// Replacing, deleting and adding the materials of a part.
#include <algorithm>
#include <optional>
#include <vector>

#include "actions/materials/materials.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/applicability.h"
#include "engine/frame/attribute_text.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "system/codepage.h"

namespace zam {

namespace {

// deleteMaterial keeps this entry whatever the name patterns say, even when deleteOnlyUnused is
// off. The comparison is exact, including case.
constexpr std::u16string_view kReservedMaterial = u"PTC_SYSTEM_MTRL_PROPS";

// The skeleton rule of the actions that take `forSkel`: 0 go on, 2 refused.
int skeletonRefusal(ActionContext& c) {
  if (const int refused = partOnly(c.model)) return refused;
  if (isSkeleton(c.model) != 1) return kActionDone;
  writeLogMessage(msg::kModelIsSkeletonActionCanceled, LOG_WARNING);
  // A skeleton is refused only when forSkel is present with a value other than true; without the
  // attribute the action goes on.
  if (c.find(u"forSkel") && c.attribute(u"forSkel") != u"true") {
    writeLogMessage(msg::kActionCanceledFilterFalse, LOG_WARNING);
    return kActionNotApplicable;
  }
  return kActionDone;
}

// Empty when the toolkit reports no current material. replaceMaterial then skips the replacement,
// and updateCurrentFromFolder stops its loop.
std::optional<std::u16string> currentMaterialName(ProMdl part) {
  ProMaterial current{};
  if (ProMaterialCurrentGet(part, &current) != PRO_TK_NO_ERROR) return std::nullopt;
  return std::u16string(current.matl_name);
}

// Copies the names out and frees the toolkit's array, so callers can delete materials while they
// loop over the result. A failed read looks the same as a part without materials.
std::vector<std::u16string> partMaterials(ProMdl part) {
  std::vector<std::u16string> out;
  ProName* names = nullptr;
  if (ProPartMaterialsGet(part, &names) != PRO_TK_NO_ERROR) return out;
  int count = 0;
  ProArraySizeGet(names, &count);
  for (int i = 0; i < count; ++i) out.emplace_back(names[i]);
  ProArrayFree(reinterpret_cast<void**>(&names));
  return out;
}

// Re-reads the current material from the files of `folder` that carry its name.
void updateCurrentFromFolder(ProMdl part, std::u16string folder) {
  std::replace(folder.begin(), folder.end(), u'\\', u'/');
  ProPath* files = nullptr;
  if (ProFilesList(folder.c_str(), u"*.mat,*.mtl", &files, nullptr, PRO_FILE_LIST_ALL) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't list folder", LOG_ERROR);
    return;
  }
  int count = 0;
  ProArraySizeGet(files, &count);
  for (int i = 0; i < count; ++i) {
    // The replacement of an earlier file may have changed the current material.
    const std::optional<std::u16string> current = currentMaterialName(part);
    if (!current) break;
    std::u16string base(files[i]);
    // Reduces the path to the bare material name: C:/mats/steel.mtl becomes steel.mtl and then
    // steel.
    if (const size_t sep = base.find_last_of(u"\\/"); sep != std::u16string::npos) base.erase(0, sep + 1);
    if (const size_t dot = base.find_last_of(u'.'); dot != std::u16string::npos) base.resize(dot);
    // The old and the new name are the same here apart from case, so the material is replaced by
    // the one of its own name. The last argument is the one replaceMaterial fills from
    // `delreplaced`.
    if (sys::equalsIgnoreCase(base, *current)) replaceMaterialInPart(part, current, base, true);
  }
  ProArrayFree(reinterpret_cast<void**>(&files));
}

}  // namespace

// The material directory option is changed for the length of the action: it is remembered first,
// set to `path`, used by the replacement, the folder update and the instances, and restored last.
// A return added between the setting and the restoring would leave the user's option changed.
int replaceMaterial(ActionContext& c) {
  if (const int refused = partOnly(c.model)) return refused;
  if (isSkeleton(c.model) == 1) {
    writeLogMessage(msg::kModelIsSkeletonActionCanceled, LOG_WARNING);
    return kActionNotApplicable;
  }
  countExecutedAction();
  const std::u16string remembered = materialDirOption();
  const XmlText path = c.attribute(u"path");
  std::u16string folder;
  if (!path.empty()) {
    folder = substitutePathText(path, c.model, kPathCapacity, u"materials/");
    ProConfigoptSet(kMaterialDirOption, folder.c_str());
  }
  int status = PRO_TK_NO_ERROR;
  if (const std::optional<std::u16string> current = currentMaterialName(c.model)) {
    std::u16string newName;
    // When the mapping gives no new name, status stays 0, so the instances are still processed
    // with their own values.
    if (mapMaterialName(newName, *current, c.action) == PRO_TK_NO_ERROR)
      status = replaceMaterialInPart(c.model, current, newName, c.attribute(u"delreplaced") == u"true");
  } else {
    // A part without a current material has nothing to replace, and this status also keeps the
    // instances from being updated.
    status = PRO_TK_E_NOT_FOUND;
  }
  // Runs whatever the replacement's status was. Without `path` it searches the folder the option
  // already named.
  if (c.attribute(u"autoUpdate") == u"true") updateCurrentFromFolder(c.model, path.empty() ? remembered : folder);
  // Instances are included unless the attribute is present with a value other than true.
  if (status == PRO_TK_NO_ERROR && (!c.find(u"instances") || c.attribute(u"instances") == u"true")) {
    XmlElement* action = c.action;
    updateInstanceMaterials(c.model, [action](ProFaminstance&, const std::u16string& value, std::u16string& newName) {
      // Each instance's own value is mapped through the same action element; false reports that
      // the mapping gave no name for it.
      return mapMaterialName(newName, value, action) == PRO_TK_NO_ERROR;
    });
  }
  if (!path.empty()) restoreMaterialDirOption(remembered);
  return kActionDone;
}

int deleteMaterial(ActionContext& c) {
  if (const int refused = skeletonRefusal(c)) return refused;
  countExecutedAction();
  const bool onlyUnused = c.attribute(u"deleteOnlyUnused") == u"true";
  std::optional<std::u16string> current;
  // Stays empty without deleteOnlyUnused, and then only the reserved entry is held back below.
  std::vector<std::u16string> used;
  if (onlyUnused) {
    writeLogIndentedMessage(msg::kDeleteOnlyUnusedMaterials, LOG_INFO, 1);
    current = currentMaterialName(c.model);
    collectUsedMaterials(c.model, used);
  }
  // The patterns are name_0 to name_99. A missing number is skipped rather than ending the loop,
  // so gaps are allowed.
  for (int i = 0; i < 100; ++i) {
    if (!c.find(format("name_%d", i))) continue;
    const std::u16string pattern(c.attribute(format("name_%d", i)));
    // The list is read again for each pattern, so a material deleted by an earlier pattern is not
    // tried a second time.
    for (const std::u16string& name : partMaterials(c.model)) {
      if (matchName(pattern, name) != 1) continue;
      if (name == kReservedMaterial || std::find(used.begin(), used.end(), name) != used.end()) {
        writeLogLine(format("Don't delete %s because it's used by the model or an instance.", name), LOG_WARNING);
        continue;
      }
      ProMaterial material{};
      // The struct is zeroed and the copy is cut at kMaterialNameChars, so the name keeps its
      // terminator.
      std::copy_n(name.data(), std::min(name.size(), kMaterialNameChars), material.matl_name);
      material.part = c.model;
      if (ProMaterialDelete(&material) == PRO_TK_NO_ERROR) {
        writeLogIndented(formatMessage(msg::kDeleteMaterialDone, name), LOG_INFO, 1);
        markChanged(1);
      } else {
        writeLogLine(formatMessage(msg::kMaterialDeletionUnsure) + u": " + name, LOG_WARNING);
      }
    }
  }
  // Sets the material that was current before the deletions as current again, in case deleting
  // others changed it.
  if (onlyUnused && current) {
    ProMaterial material{};
    std::copy_n(current->data(), std::min(current->size(), kMaterialNameChars), material.matl_name);
    material.part = c.model;
    ProMaterialCurrentSet(&material);
  }
  return kActionDone;
}

// Works in two steps: the material is read from its file unless the part already holds it, then
// made current if `currmat` asks for it. The name that both steps use comes from the file name
// without its extension.
int addMaterial(ActionContext& c) {
  if (const int refused = skeletonRefusal(c)) return refused;
  countExecutedAction();
  writeLogLine(c.attribute(u"material"), LOG_DEBUG);
  const std::u16string path = substitutePathText(c.attribute(u"material"), c.model, kPathCapacity, u"materials");
  writeLogIndented(path, LOG_INFO, 1);
  std::u16string folder, file = path;
  size_t sep = path.find_last_of(u"\\/");
  while (sep != std::u16string::npos && sep + 1 == path.size() && sep > 0) sep = path.find_last_of(u"\\/", sep - 1);
  // Splits materials/steel.mtl into the folder materials and the file steel.mtl. Without a
  // separator the folder stays empty, and the material directory option is then left as it is.
  if (sep != std::u16string::npos && sep + 1 < path.size()) {
    folder = path.substr(0, sep);
    file = path.substr(sep + 1);
  }
  writeLogLine(folder, LOG_DEBUG);
  writeLogLine(file, LOG_DEBUG);
  // Measured with the extension, so a name of 28 characters plus .mtl is refused at 32. Since name
  // is only ever shortened from file, this check also bounds the copy into matl_name further down.
  if (file.size() > kMaterialNameChars) {
    writeLogLine(format("The material file name '%s' is longer than 31 characters", file), LOG_ERROR);
    return kActionDone;
  }
  std::u16string name = file;
  const std::u16string lower = sys::asciiLower(file);
  auto endsWith = [&lower](std::u16string_view end) {
    return lower.size() >= end.size() && lower.compare(lower.size() - end.size(), end.size(), end) == 0;
  };
  // Longer endings are tested first and shortened ones are accepted too. The test uses the
  // lower-case copy while the cut is made on the original, so Steel.MTL with 9 characters becomes
  // Steel with 5.
  if (endsWith(u".mtl") || endsWith(u".mat")) name.resize(name.size() - 4);
  else if (endsWith(u".mt") || endsWith(u".ma")) name.resize(name.size() - 3);
  else if (endsWith(u".m")) name.resize(name.size() - 2);
  else if (endsWith(u".")) name.resize(name.size() - 1);
  writeLogLine(name, LOG_DEBUG);
  // Reached when the file is nothing but an extension, such as .mtl.
  if (name.empty()) {
    writeLogLine(format("No material name in '%s'", path), LOG_ERROR);
    return kActionDone;
  }
  const std::vector<std::u16string> held = partMaterials(c.model);
  const bool present = std::any_of(held.begin(), held.end(),
                                   [&name](const std::u16string& h) { return sys::equalsIgnoreCase(h, name); });
  if (present) {
    writeLogMessage(msg::kMaterialAlreadyInModel, LOG_WARNING);
  } else {
    ProPath option{};
    const bool hadOption = ProConfigoptionGet(kMaterialDirOption, option) == PRO_TK_NO_ERROR;
    if (!folder.empty()) ProConfigoptSet(kMaterialDirOption, folder.c_str());
    // The name goes in without folder or extension; the folder is supplied through the option set
    // just before.
    const ProError read = ProMaterialfileRead(c.model, name.c_str());
    // The option is the user's: it points at the action's folder only for this one read.
    if (!folder.empty()) ProConfigoptSet(kMaterialDirOption, hadOption ? option : u"");
    // A failed read ends the action here, so a material that was not added is never made current.
    if (read != PRO_TK_NO_ERROR) {
      if (read == PRO_TK_E_NOT_FOUND) writeLogLine(u"The defined material has not be found.", LOG_ERROR);
      else writeLogMessage(msg::kFailureInMaterialFile, LOG_ERROR);
      return kActionDone;
    }
    writeLogIndentedMessage(msg::kMaterialAddedToModel, LOG_INFO, 1);
    markChanged(1);
  }
  // Also reached when the part already held the material, so the action can be used just to switch
  // the current one.
  if (c.attribute(u"currmat") != u"true") return kActionDone;
  const std::optional<std::u16string> current = currentMaterialName(c.model);
  if (current && sys::equalsIgnoreCase(*current, name)) {
    writeLogIndentedMessage(msg::kMaterialAlreadyCurrent, LOG_INFO, 1);
    return kActionDone;
  }
  ProMaterial material{};
  // Needs no limit of its own, because the file name was checked against kMaterialNameChars above.
  std::copy_n(name.data(), name.size(), material.matl_name);
  material.part = c.model;
  if (ProMaterialCurrentSet(&material) != PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kCantSetMaterialCurrent, LOG_ERROR);
  } else {
    writeLogIndentedMessage(msg::kMaterialSetAsCurrent, LOG_INFO, 1);
    markChanged(1);
  }
  return kActionDone;
}

}  // namespace zam
