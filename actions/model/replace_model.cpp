/*
 * Exchanges components of the processed assembly for other models, chosen by numbered name pairs
 * of the action. replaceModel first saves and changes a configuration option and the working
 * directory, then runs one or two feature visits, and finally puts both settings back. The visits
 * get the action through a static state that is filled before them and cleared afterwards. A
 * component that can't be handled does not stop the visit.
 */
#include <algorithm>

#include "actions/model/save_backup.h"
#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr char16_t kRememberOption[] = u"remember_replaced_components";

// What the component visits of replaceModel read: the action and the processed model.
struct ReplaceModelState {
  XmlElement* action = nullptr;
  ProMdl model = nullptr;
};
// The visits are started with a null data pointer, so this state is how they reach the action. Its
// pointers are borrowed for one run.
ReplaceModelState& replaceModelState() {
  static ReplaceModelState state;
  return state;
}

// `name` and `type` count only when the answer is true. A feature that is no component is passed
// over silently, while an unreadable component model leaves a log line.
bool componentModel(ProFeature* feature, std::u16string& name, ProMdlType& type) {
  int featureType = 0;
  if (ProFeatureTypeGet(feature, &featureType) != PRO_TK_NO_ERROR ||
      featureType != PRO_FEAT_COMPONENT)
    return false;
  ProName buffer{};
  if (ProAsmcompMdlMdlnameGet(feature, &type, buffer) != PRO_TK_NO_ERROR) {
    writeLogIndented(u"ERR_TK_1", LOG_INFO, 0);
    return false;
  }
  name = buffer;
  return true;
}

ProError replaceVisit(ProFeature* feature, ProError, ProAppData) {
  XmlElement* action = replaceModelState().action;
  std::u16string name;
  ProMdlType type{};
  if (!componentModel(feature, name, type)) return PRO_TK_NO_ERROR;
  // An instance's model name carries its generic in angle brackets; a slot may name
  // either form, so every slot is compared with both.
  const size_t bracket = name.find(u'<');
  // `BOLT_M8<BOLT>` gives `BOLT_M8`. Without a bracket the position is npos and this is the whole
  // name.
  const std::u16string shortName = name.substr(0, bracket);
  for (int i = 0; i < 100; ++i) {
    const XmlAttribute* selecting = getAttribute(action, format("name_%d", i));
    if (!selecting) continue;
    const std::u16string* matched = nullptr;
    if (sys::equalsIgnoreCase(name, selecting->value))
      matched = &name;
    else if (bracket != std::u16string::npos && sys::equalsIgnoreCase(shortName, selecting->value))
      matched = &shortName;
    if (!matched) continue;
    writeLogIndented(*matched + u" Replace me", LOG_INFO, 1);
    const std::u16string& newName = getAttributeValue(action, format("newname_%d", i));
    ProMdl replacement = nullptr;
    // The new name is looked up with the component's own type, so a part is exchanged for a part
    // and an assembly for an assembly.
    if (ProMdlnameRetrieve(newName.c_str(), type, &replacement) != PRO_TK_NO_ERROR) {
      writeLogLine(u"Failure occured while retrieving model", LOG_ERROR);
      continue;
    }
    writeLogIndented(u"New Model Retrieved", LOG_INFO, 1);
    int* path = nullptr;
    if (ProArrayAlloc(0, sizeof(int), 1, reinterpret_cast<void**>(&path)) != PRO_TK_NO_ERROR)
      continue;
    // The interchange call takes its components as a toolkit array, here with this one id. The
    // array is freed whatever the call answers.
    ProArrayObjectAdd(reinterpret_cast<void**>(&path), -1, 1, &feature->id);
    const ProError status = ProAssemblyAutointerchange(feature->owner, path, replacement);
    writeLogIndented(format("return: %d", static_cast<int>(status)), LOG_INFO, 2);
    ProArrayFree(reinterpret_cast<void**>(&path));
    markChanged(1);
  }
  return PRO_TK_NO_ERROR;
}

// Brings component models into the session by name. The handle is not used further, since the
// retrieval itself is the purpose, and an instance is asked for without its generic.
ProError retrieveVisit(ProFeature* feature, ProError, ProAppData) {
  std::u16string name;
  ProMdlType type{};
  if (!componentModel(feature, name, type)) return PRO_TK_NO_ERROR;
  if (const size_t bracket = name.find(u'<'); bracket != std::u16string::npos) name.resize(bracket);
  ProMdl retrieved = nullptr;
  if (ProMdlnameRetrieve(name.c_str(), type, &retrieved) != PRO_TK_NO_ERROR) {
    writeLogIndented(u"can't retrieve", LOG_INFO, 1);
    writeLogIndented(name, LOG_INFO, 1);
  } else {
    markChanged(1);
  }
  return PRO_TK_NO_ERROR;
}

}  // namespace

int replaceModel(ActionContext& c) {
  replaceModelState() = ReplaceModelState{c.action, c.model};
  ProPath remembered{};
  // The old value has to be read before the next call overwrites it.
  const bool optionRead = ProConfigoptionGet(kRememberOption, remembered) == PRO_TK_NO_ERROR;
  ProConfigoptSet(kRememberOption, u"no");

  ProPath previousDirectory{};
  ProDirectoryCurrentGet(previousDirectory);
  const std::u16string folder = originFolderOf(c.model);
  bool directoryChanged = false;
  if (!folder.empty()) {
    writeLogIndented(folder, LOG_INFO, 1);
    ProPath target{};
    // At most kPathCapacity - 1 characters are copied into a zeroed buffer, so a terminating null
    // remains even when the folder is cut.
    std::copy_n(folder.begin(), std::min(folder.size(), kPathCapacity - 1), target);
    if (ProDirectoryChange(target) != PRO_TK_NO_ERROR)
      writeLogIndented(u"Can't set the new directory", LOG_INFO, 1);
    else
      directoryChanged = true;
    writeLogIndented(previousDirectory, LOG_INFO, 1);
  }

  // Runs before the optional retrieval, so that one visits the components as they stand after the
  // exchange.
  ProSolidFeatVisit(c.model, replaceVisit, nullptr, nullptr);
  if (getAttributeValue(c.action, u"rsnsmtfni") == u"true")
    ProSolidFeatVisit(c.model, retrieveVisit, nullptr, nullptr);

  // Goes back only if the change succeeded; otherwise the directory never moved.
  if (directoryChanged) ProDirectoryChange(previousDirectory);
  // An option that had no value gets the empty value back, the nearest to none.
  ProConfigoptSet(kRememberOption, optionRead ? remembered : u"");
  replaceModelState() = ReplaceModelState{};
  return kActionDone;
}

}  // namespace zam
