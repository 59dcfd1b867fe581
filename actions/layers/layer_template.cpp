// Layers created by name, with the rules of the layers of the same names in a template
// model. The host gives a new layer the rules of its namesake in the model that
// "default_layer_model" names, so the template is copied into the plug-in's temporary
// folder under that name for the time of the creation, and the copy is deleted after.
// Only that copy is ever deleted: the template the list names and any model the user
// has in session stay as they are.
#include <optional>
#include <string>

#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/states/layers.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

constexpr char16_t kDefaultLayerModelOption[] = u"default_layer_model";
constexpr std::u16string_view kConfiguredModel = u"@default_layer_model@";
constexpr size_t kFilePartChars = 65;
constexpr int kMaxLayerCount = 10000;

constexpr std::u16string_view kSolidTreeSelection =
    u"~ Select `main_dlg_cur` `rad_list_layers_for` 1 `act_obj_and_lays`;~ Select `main_dlg_cur` "
    u"`PHTLeft.PHLayerUI.AssyTree`1";
constexpr std::u16string_view kDrawingTreeSelection = u"~ Select `main_dlg_cur` `LayersAssyTree` 1";
constexpr std::u16string_view kFloatingTreeSelection = u"~ Select `layer_dlg_cur` `PHLayerUI.AssyTree` 1";
constexpr std::string_view kSolidOpenProperties =
    "~ Command `ProCmdViewLyrs` 1 ;%s  `node0:%s`;~ Command `ProCmdLayer_LayProps` ;~ Select `newlayerprops` "
    "`PropTab`1  `RulesDefsettingsLay`;";
constexpr std::string_view kDrawingOpenProperties =
    "~ Command `ProCmdDrwTreeShowLyrs`  1;%s `node0:%s`;~ Command `ProCmdLayer_LayProps` ;~ Select `newlayerprops` "
    "`PropTab`1  `RulesDefsettingsLay`;";
constexpr std::u16string_view kIndependentOn =
    u"~ Select `newlayerprops` `RuleOptionsCasc`;~ Close `newlayerprops` `RuleOptionsCasc`;~ Activate "
    u"`newlayerprops` `IndepRulesChk`1 ;~ Close `newlayerprops` `RuleOptionsCasc`;";
constexpr std::u16string_view kAssociativeOn =
    u"~ Select `newlayerprops` `RuleOptionsCasc`;~ Close `newlayerprops` `RuleOptionsCasc`;~ Activate "
    u"`newlayerprops` `AssocRulesChk`1 ;~ Close `newlayerprops` `RuleOptionsCasc`;";
constexpr std::u16string_view kConfirm = u"~ Activate `newlayerprops` `OkBtn`;";
constexpr std::string_view kSolidReopenProperties =
    "~ Command `ProCmdViewLyrs` 1 ;~ Select `main_dlg_cur` `rad_list_layers_for` 1 `act_obj_and_lays`;%s  "
    "`node0:%s`;~ Command `ProCmdLayer_LayProps` ;~ Select `newlayerprops` `PropTab`1  `RulesDefsettingsLay`;";
constexpr std::string_view kDrawingReopenProperties =
    "~ Command `ProCmdDrwTreeShowLyrs` 1 ;%s `node0:%s`;~ Command `ProCmdLayer_LayProps` ;~ Select `newlayerprops` "
    "`PropTab`1  `RulesDefsettingsLay`;";
constexpr std::u16string_view kIndependentOff =
    u"~ Select `newlayerprops` `RuleOptionsCasc`;~ Close `newlayerprops` `RuleOptionsCasc`;~ Activate "
    u"`newlayerprops` `IndepRulesChk`0 ;~ Close `newlayerprops` `RuleOptionsCasc`;";
constexpr std::u16string_view kConfirmWithQuestion =
    u"~ FocusIn `UI Message Dialog` `yes`;~ Activate `UI Message Dialog` `yes`;~ Activate `newlayerprops` `OkBtn`;";

// What the template preparation leaves for the creation and the clean-up: the copy in
// the temporary folder, when it is the model in session under the default layer
// model's name, with the file it came from.
struct TemplateCopy {
  ProMdl model = nullptr;
  bool loaded = false;  // the action brought the template into session
};

enum class Preparation { kGoOn, kStop };

std::u16string temporaryFolder() {
  std::string folder = getSettings().tempFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return sys::utf8ToUtf16(folder);
}

std::u16string fileName(std::u16string_view path) {
  const size_t sep = path.find_last_of(u"\\/");
  return std::u16string(sep == std::u16string_view::npos ? path : path.substr(sep + 1));
}

std::u16string beforeFirstDot(std::u16string_view text) { return std::u16string(text.substr(0, text.find(u'.'))); }

bool hasParentSegment(std::u16string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of(u"\\/", start);
    if (end == std::u16string_view::npos) end = path.size();
    if (path.substr(start, end - start) == u"..") return true;
    start = end + 1;
  }
  return false;
}

// The layer count: a decimal number from 0 to kMaxLayerCount, blanks around it.
std::optional<int> layerCount(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  if (text.empty() || text.size() > 6) return std::nullopt;
  int count = 0;
  for (char16_t ch : text) {
    if (ch < u'0' || ch > u'9') return std::nullopt;
    count = count * 10 + (ch - u'0');
  }
  if (count > kMaxLayerCount) return std::nullopt;
  return count;
}

std::u16string currentDirectory() {
  ProPath path{};
  ProDirectoryCurrentGet(path);
  return path;
}

bool changeDirectory(const std::u16string& folder) {
  ProPath path{};
  folder.copy(path, std::min(folder.size(), kPathCapacity - 1));
  return ProDirectoryChange(path) == PRO_TK_NO_ERROR;
}

// Whether a model of that name and type may leave the session for the copy: one with
// unsaved changes may not, as erasing it would lose them.
bool unsavedInSession(const std::u16string& name, ProMdlType type, ProMdl* found = nullptr) {
  ProMdl model = nullptr;
  if (ProMdlInit(name.c_str(), type, &model) != PRO_TK_NO_ERROR) return false;
  if (found) *found = model;
  ProBoolean modified = PRO_B_FALSE;
  return ProMdlModificationVerify(model, &modified) != PRO_TK_NO_ERROR || modified == PRO_B_TRUE;
}

bool inFolder(const std::u16string& file, const std::u16string& folder) {
  return file.size() > folder.size() && file.compare(0, folder.size(), folder) == 0 &&
         file.find_first_of(u"\\/", folder.size()) == std::u16string::npos;
}

// The template the list names, as checked before anything in the session changes.
struct TemplateName {
  std::u16string folder;  // empty: the current directory
  std::u16string shown;   // what message 283 says
  std::u16string name;
};

std::optional<TemplateName> templateName(ActionContext& c, std::u16string_view view, ProMdlType type) {
  writeLogLine(view, LOG_DEBUG);
  const std::u16string path = substitutePathText(view, c.model, kPathCapacity);
  writeLogIndented(path, LOG_INFO, 1);
  if (hasParentSegment(path)) {
    writeLogLine(format("The template path %s must not climb out of its folder with '..'", path), LOG_ERROR);
    return std::nullopt;
  }
  TemplateName t;
  const size_t sep = path.find_last_of(u"\\/");
  const std::u16string file = sep == std::u16string::npos ? path : path.substr(sep + 1);
  if (file.size() > kFilePartChars) {
    writeLogLine(format("The template file name %s is longer than %d characters", file,
                        static_cast<int>(kFilePartChars)),
                 LOG_ERROR);
    return std::nullopt;
  }
  if (sep != std::u16string::npos) {
    t.folder = path.substr(0, sep + 1);
    for (char16_t& ch : t.folder)
      if (ch == u'\\') ch = u'/';
  }
  t.shown = sep != std::u16string::npos ? t.folder : path;
  t.name = beforeFirstDot(file);
  writeLogLine(t.name, LOG_DEBUG);
  if (t.name.empty() || t.name.size() > kNameChars) {
    writeLogLine(format("The template file name %s gives no model name of 1 to 31 characters", file), LOG_ERROR);
    return std::nullopt;
  }
  // "bracket.drw" cannot lend its layers to a part: the host would look for a part of
  // that name and find another model, or none.
  const std::u16string afterName = t.name.size() < file.size() ? file.substr(t.name.size() + 1) : u"";
  const std::u16string extension = sys::asciiLower(beforeFirstDot(afterName));
  const std::u16string own = type == PRO_MDL_PART ? u"prt" : type == PRO_MDL_ASSEMBLY ? u"asm" : u"drw";
  if (!extension.empty() && (extension == u"prt" || extension == u"asm" || extension == u"drw") && extension != own) {
    writeLogLine(format("The template %s is no .%s model", file, own), LOG_ERROR);
    return std::nullopt;
  }
  return t;
}

void retrievalFailure(ProError status) {
  if (status == PRO_TK_E_NOT_FOUND)
    writeLogMessage(msg::kTemplateLayerFileNotFound, LOG_ERROR);
  else if (status == PRO_TK_NO_PERMISSION)
    writeLogMessage(msg::kTemplateLayerFileCantOpen, LOG_ERROR);
  else
    writeLogMessage(msg::kCantOpenTemplateLayerModel, LOG_ERROR);
}

// Brings the template into session and leaves its copy in the temporary folder under
// the default layer model's name. kStop: the template cannot be had, no layer is made.
Preparation prepareTemplate(ActionContext& c, std::u16string_view view, TemplateCopy& copy) {
  ProMdlType type{};
  if (ProMdlFiletypeGet(c.model, &type) != PRO_TK_NO_ERROR) ProMdlTypeGet(c.model, &type);
  const std::optional<TemplateName> wanted = templateName(c, view, type);
  if (!wanted) return Preparation::kStop;

  const std::u16string temp = temporaryFolder();
  ProPath option{};
  const bool unset = ProConfigoptionGet(kDefaultLayerModelOption, option) != PRO_TK_NO_ERROR || option[0] == 0;
  // One folder holds the copy and is what the option names, so that the option never
  // names a model that is not there.
  const std::u16string value = unset ? temp + wanted->name : std::u16string(option);
  const std::u16string target = beforeFirstDot(fileName(value));
  if (target.empty() || target.size() > kNameChars) {
    writeLogLine(format("default_layer_model %s names no model of 1 to 31 characters", value), LOG_ERROR);
    return Preparation::kStop;
  }
  if (!unset) {
    writeLogIndented(value, LOG_INFO, 1);
    ProMdl old = nullptr;
    if (unsavedInSession(target, type, &old)) {
      writeLogLine(format("The default layer model %s in session has unsaved changes: it stays, and the layers "
                          "are made without the template",
                          target),
                   LOG_ERROR);
      return Preparation::kGoOn;
    }
    if (!old)
      writeLogIndented(u"Can't get old template model init, but that's ok", LOG_INFO, 2);
    else if (ProMdlErase(old) != PRO_TK_NO_ERROR)
      writeLogLine(u"Can't erase old template model", LOG_ERROR);
  }
  ProMdl inSession = nullptr;
  if (unsavedInSession(wanted->name, type, &inSession) || inSession == c.model) {
    writeLogLine(format("The template %s is in session with unsaved changes or is the model worked on: the layers "
                        "are made without it",
                        wanted->name),
                 LOG_ERROR);
    return Preparation::kGoOn;
  }

  const std::u16string remembered = currentDirectory();
  if (!wanted->folder.empty()) {
    writeLogLine(wanted->folder, LOG_DEBUG);
    if (!changeDirectory(wanted->folder)) {
      writeLogMessage(msg::kTemplateLayerFileNotFound, LOG_ERROR);
      return Preparation::kStop;
    }
    writeLogLine(u"Directory changed to new one", LOG_DEBUG);
  }
  writeLogIndented(formatMessage(msg::kFromPath, wanted->shown), LOG_INFO, 1);
  ProMdl retrieved = nullptr;
  const ProError status = ProMdlnameRetrieve(wanted->name.c_str(), type, &retrieved);
  if (status != PRO_TK_NO_ERROR) {
    retrievalFailure(status);
    changeDirectory(remembered);
    return Preparation::kStop;
  }
  writeLogIndented(u"Layermodel found and retrieved", LOG_INFO, 1);
  copy.loaded = true;
  writeLogLine(target, LOG_DEBUG);

  ProPath folder{};
  temp.copy(folder, std::min(temp.size(), kPathCapacity - 1));
  if (const ProError backup = ProMdlnameBackup(retrieved, folder); backup != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure while backup to temppath", LOG_WARNING);
    writeLogLine(format("%d : %s", static_cast<int>(backup), temp), LOG_WARNING);
  }
  if (ProMdlErase(retrieved) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Failure while erase copy model", LOG_WARNING);
  } else if (!changeDirectory(temp) || ProMdlnameRetrieve(wanted->name.c_str(), type, &retrieved) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Something is wrong while the second receive", LOG_WARNING);
    copy.loaded = false;
  } else {
    ProPath origin{};
    if (ProMdlOriginGet(retrieved, origin) == PRO_TK_NO_ERROR && inFolder(origin, temp)) copy.model = retrieved;
  }
  writeLogIndented(temp + wanted->name, LOG_INFO, 1);

  if (!copy.model) {
    writeLogLine(u"The template in session is not its copy in the temporary folder: the layers are made without it",
                 LOG_ERROR);
  } else {
    ProName current{};
    ProMdlNameGet(copy.model, current);
    // The host keeps model names in capitals; the file part may have any case.
    if (!sys::equalsIgnoreCase(current, target)) {
      writeLogIndented(target, LOG_INFO, 1);
      if (ProMdlnameRename(copy.model, target.c_str()) == PRO_TK_NO_ERROR)
        writeLogIndented(u"renamed file alright", LOG_INFO, 1);
      else
        writeLogLine(u"Can't rename the file", LOG_WARNING);
    } else if (!unset) {
      writeLogLine(u"File has already the name", LOG_WARNING);
    }
    if (unset) ProConfigoptSet(kDefaultLayerModelOption, value.c_str());
  }
  changeDirectory(remembered);
  return Preparation::kGoOn;
}

// Deletes the copy: the model in session and its file, only while the model of that
// name is the copy the preparation made in the temporary folder.
void deleteTemplateCopy(const TemplateCopy& copy) {
  if (!copy.model) {
    writeLogLine(u"The template in session is no copy of this action: nothing is deleted", LOG_ERROR);
    return;
  }
  ProName name{};
  ProMdlType type{};
  ProMdlNameGet(copy.model, name);
  ProMdlTypeGet(copy.model, &type);
  writeLogIndented(u"Try to delete template model", LOG_INFO, 1);
  ProMdl found = nullptr;
  if (ProMdlInit(name, type, &found) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't get model init", LOG_WARNING);
    return;
  }
  // The file the model names now: a rename gives it the new name, the files of the
  // old one go with ProMdlDelete.
  ProPath origin{};
  if (found != copy.model || ProMdlOriginGet(found, origin) != PRO_TK_NO_ERROR || !inFolder(origin, temporaryFolder())) {
    writeLogLine(format("The model %s is no longer the copy in the temporary folder: nothing is deleted",
                        std::u16string(name)),
                 LOG_ERROR);
    return;
  }
  if (ProMdlDelete(found) != PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't delete Model", LOG_ERROR);
    if (ProMdlErase(found) != PRO_TK_NO_ERROR) writeLogLine(u"Can't erase Model", LOG_ERROR);
  }
  writeLogIndented(u"Try to delete: " + std::u16string(origin), LOG_INFO, 1);
  const std::string file = sys::utf16ToUtf8(origin);
  if (sys::fileExists(file) && !sys::removeFile(file)) {
    writeLogLine(u"Can't delete the file from temp directory", LOG_ERROR);
    return;
  }
  writeLogIndented(u"Delete the file from temp directory", LOG_INFO, 1);
}

std::u16string treeSelection(bool drawing) {
  ProPath value{};
  if (ProConfigoptionGet(u"floating_layer_tree", value) == PRO_TK_NO_ERROR && std::u16string_view(value) == u"YES")
    return std::u16string(kFloatingTreeSelection);
  return std::u16string(drawing ? kDrawingTreeSelection : kSolidTreeSelection);
}

void runMacro(const std::u16string& macro) {
  ProMacroLoad(macro.c_str());
  ProMacroExecute();
}

void regenerate(ProMdl model, bool drawing) {
  if (drawing) {
    if (ProDwgDraftRegenerate(model) != PRO_TK_NO_ERROR) writeLogMessage(msg::kRegenerateDrawingFailed, LOG_ERROR);
    return;
  }
  if (ProSolidRegenerate(model, 0) == PRO_TK_REGEN_AGAIN) ProSolidRegenerate(model, 0);
}

// The rule options of a new layer, set in the host's layer-properties dialog.
void setRuleOptions(ActionContext& c, ProLayer& layer, bool drawing) {
  ProName buffer{};
  ProModelitemNameGet(&layer, buffer);
  const std::u16string name = buffer;
  writeLogIndented(name, LOG_INFO, 1);
  const std::u16string selection = treeSelection(drawing);
  const bool indep = c.attribute(u"indep") == u"true";
  const bool assoc = c.attribute(u"assoc") == u"true";
  if (assoc || indep) {
    std::u16string macro = format(drawing ? kDrawingOpenProperties : kSolidOpenProperties, selection, name);
    if (indep) {
      writeLogLine(u"indep", LOG_DEBUG);
      macro += kIndependentOn;
    }
    if (assoc) {
      writeLogLine(u"assoc", LOG_DEBUG);
      macro += kAssociativeOn;
    }
    runMacro(macro + std::u16string(kConfirm));
  }
  if (c.attribute(u"indeprev") == u"true") {
    regenerate(c.model, drawing);
    runMacro(format(drawing ? kDrawingReopenProperties : kSolidReopenProperties, selection, name) +
             std::u16string(kIndependentOff) + std::u16string(kConfirmWithQuestion));
  }
}

void createLayers(ActionContext& c, int count, bool withView) {
  const bool drawing = c.modelType == u"DRW" || c.modelType == u".DRW";
  for (int i = 0; i < count; ++i) {
    const XmlAttribute* attribute = c.find(format("name_%d", i));
    if (!attribute) continue;
    const std::u16string name(attribute->value);
    // A backquote would end the macro's argument that names the layer.
    if (name.size() > kNameChars || name.find(u'`') != std::u16string::npos) {
      writeLogLine(formatMessage(msg::kLayerNameNotAccepted, name), LOG_ERROR);
      continue;
    }
    ProLayer layer{};
    ProName wanted{};
    name.copy(wanted, name.size());
    if (ProLayerCreate(c.model, wanted, &layer) != PRO_TK_NO_ERROR) continue;
    markChanged(1);
    if (withView) setRuleOptions(c, layer, drawing);
    writeLogIndented(formatMessage(msg::kLayerCreated, name), LOG_INFO, 1);
  }
}

}  // namespace

int addLayerFromTemplate(ActionContext& c) {
  const std::optional<int> count = layerCount(c.attribute(u"rowc"));
  if (!count) {
    writeLogMessage(msg::kCantParseLineCount, LOG_ERROR);
    return kActionDone;
  }
  const std::u16string view(c.attribute(u"view"));
  const bool configured =
      view.size() >= kConfiguredModel.size() && sys::equalsIgnoreCase(view.substr(0, kConfiguredModel.size()), kConfiguredModel);
  TemplateCopy copy;
  if (!view.empty() && !configured && prepareTemplate(c, view, copy) == Preparation::kStop) return kActionDone;
  createLayers(c, *count, !view.empty());
  if (copy.loaded) deleteTemplateCopy(copy);
  return kActionDone;
}

}  // namespace zam
