// The information dialog: the plug-in's version, its configuration folder and the
// effective configuration values with where each came from; saved as a text file.
#include <string>
#include <vector>

#include "engine/run/dialog_names.h"
#include "foundation/settings/config_keys.h"
#include "foundation/settings/configuration.h"
#include "foundation/messages/creo_message.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/paths.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "shell/dialogs/satellite_dialogs.h"
#include "system/files.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

// Filled by startInfo and read back by saveInfoAsText, so both must address the same component.
constexpr const char* kConfigList = "velmorInfoConfigList";
// Each line was formatted into a buffer of 260 wide characters.
constexpr size_t kInfoLineChars = 259;

// The key is printed and also used to look up the origin, so it must be spelled as in the
// configuration. A value of 1 for zam_filter_prt from the user file gives "usr: zam_filter_prt:
// 1".
std::u16string numberLine(const char* key, int value) {
  return format("%s: %s: %d", configOriginLabel(getConfigOrigin(key)), key, value);
}

std::u16string textLine(const char* key, const std::u16string& value) {
  return format("%s: %s: %s", configOriginLabel(getConfigOrigin(key)), key, value);
}

// Settings held as narrow text are taken as UTF-8 and widened before they are formatted.
std::u16string textLine(const char* key, const std::string& value) {
  return textLine(key, fromUtf8(value));
}

void failed(const char* message) { showCreoMessage(message, 0); }

// Latin-1 as the home platform's text mode writes narrow text, every line ending in
// CR LF.
void appendLine(std::string& out, std::u16string_view line) {
  out += toLatin1(line);
  out += "\r\n";
}

}  // namespace

// Any origin other than the two files, including an unknown number, is labelled "std".
const char* configOriginLabel(int origin) {
  switch (origin) {
    case kOriginMainFile: return "cfg";
    case kOriginUserFile: return "usr";
    default: return "std";
  }
}

// Maps a line number to one setting, read at the time of the call. The numbers fix the order in
// the dialog, and startInfo asks for 1 up to kInfoLineCount, so a new setting needs a case here
// and a count that covers it.
std::u16string configurationLine(int item) {
  const Settings& s = getSettings();
  std::u16string line;
  switch (item) {
    case 1: line = textLine("zam_zpk_path", s.packageFolder); break;
    case 2: line = textLine("zam_temp_path", s.tempFolder); break;
    case 3: line = numberLine("zam_filter_curmod", s.filterCurrentModel); break;
    case 4: line = numberLine("zam_filter_prt", s.filterPrt); break;
    case 5: line = numberLine("zam_filter_asm", s.filterAsm); break;
    case 6: line = numberLine("zam_filter_drw", s.filterDrw); break;
    case 7: line = numberLine("zam_filter_inst", s.filterInstances); break;
    case 8: line = textLine("zam_column_parameter", s.columnParameter); break;
    case 9: line = textLine("zam_ext_filter_file", s.extFilterFile); break;
    case 10: line = numberLine("zam_use_global_filter", s.useGlobalFilter); break;
    case 11: line = numberLine("zam_write_history_in_models", s.writeHistoryInModels); break;
    case 12:
      line = numberLine("zam_auto_unset_already_reworked_models", s.autoUnsetAlreadyReworkedModels);
      break;
    case 13:
      // Shows the language in effect: 1 gives "de" and any other value "en".
      line = textLine("zam_lang", std::u16string(getLanguage() == 1 ? u"de" : u"en"));
      break;
    case 14: line = numberLine("zam_write_welcome_message", s.writeWelcomeMessage); break;
    case 15: line = numberLine("zam_log_as_tree", s.logAsTree); break;
    case 16: line = numberLine("zam_show_no_warnings_in_log", s.showNoWarningsInLog); break;
    case 17: line = numberLine("zam_new_log_file_for_every_run", s.newLogFileForEveryRun); break;
    case 18: line = numberLine("zam_show_no_debug_in_log", s.showNoDebugInLog); break;
    case 19:
      line = numberLine("zam_log_show_filter_warning_on_parent_node",
                        s.logShowFilterWarningOnParentNode);
      break;
    case 20:
      line = numberLine("zam_show_no_pdm_server_informations", s.showNoPdmServerInformations);
      break;
    case 21: line = numberLine("zam_show_log", s.logPaneShown); break;
    case 22: line = numberLine("zam_show_tree", s.leftPaneShown); break;
    case 23:
      line = textLine("zam_start_zpk_before_save", s.triggerLists[kTriggerBeforeSave]);
      break;
    case 24:
      line = textLine("zam_start_zpk_after_open", s.triggerLists[kTriggerAfterOpen]);
      break;
    case 25: line = numberLine("zam_no_user_cfg", s.noUserCfg); break;
    // A number without a case yields an empty line, not an error.
    default: break;
  }
  // A long path is cut to 259 characters here. The saved file is cut as well, because it takes its
  // lines from the list.
  return cutText(line, kInfoLineChars);
}

// Creates the dialog, connects its buttons, fills it and then runs it. A failing step only shows a
// message, whose number tells which step it was, and the following steps are still tried.
void startInfo(char*, char*, ProAppData) {
  const Settings& s = getSettings();
  // One left open by an earlier start would refuse the creation.
  ProUIDialogDestroy(kInfoDialog);
  if (ProUIDialogCreate(kInfoDialog, kInfoDialog) != PRO_TK_NO_ERROR) failed("velmorinfo - 1");
  if (ProUIDialogCloseActionSet(kInfoDialog, &closeInfoDialog, nullptr) != PRO_TK_NO_ERROR)
    failed("velmorinfo - 2");
  if (ProUIPushbuttonActivateActionSet(kInfoDialog, "velmorInfoOkBtn", &closeInfoDialog,
                                       nullptr) != PRO_TK_NO_ERROR)
    failed("velmorinfo - 3");
  if (ProUIPushbuttonActivateActionSet(kInfoDialog, "velmorInfoSaveBtn", &saveInfoAsText,
                                       nullptr) != PRO_TK_NO_ERROR)
    failed("velmorinfo - 3.1");

  ProUILabelTextSet(kInfoDialog, "velmorInfoVersionFillLbl", s.versionText.c_str());
  ProUILabelTextSet(kInfoDialog, "velmorInfoConfDirFillLbl",
                    fromUtf8(s.configurationFolder).c_str());

  std::vector<std::u16string> lines;
  // Items count from 1 while list rows count from 0, so row 0 holds item 1.
  for (int item = 1; item <= kInfoLineCount; ++item) lines.push_back(configurationLine(item));
  std::vector<const char*> names(lines.size(), "velmorInfoConfigItem");
  // These pointers refer to the strings inside lines. They are taken only after lines is complete,
  // and lines must stay unchanged until the labels have been handed over, since growing it could
  // move the strings.
  std::vector<const ProCharW*> labels;
  for (const auto& line : lines) labels.push_back(line.c_str());
  ProUIListNamesSet(kInfoDialog, kConfigList, static_cast<int>(names.size()), names.data());
  ProUIListLabelsSet(kInfoDialog, kConfigList, static_cast<int>(labels.size()), labels.data());

  int status = 0;
  // Runs the dialog until closeInfoDialog ends it. The status is required by the call but is not
  // evaluated.
  if (ProUIDialogActivate(kInfoDialog, &status) != PRO_TK_NO_ERROR) failed("velmorinfo - 4");
}

// The configuration lines come from the list on screen, so the file matches what the user saw even
// if a setting has changed since. The version and path lines are read from the settings now.
void saveInfoAsText(char*, char*, ProAppData) {
  const Settings& s = getSettings();
  ProPath chosen{};
  // A cancelled choice or an empty path ends the action before anything is written.
  if (ProFileMdlnameSave(u"save txt", u"*.txt", nullptr, nullptr, nullptr, nullptr, chosen) !=
          PRO_TK_NO_ERROR ||
      chosen[0] == 0)
    return;

  int count = 0;
  ProCharW** labels = nullptr;
  // When the labels cannot be read, the count of 0 skips the loop and the null pointer skips the
  // release; the file then holds only the heading lines.
  if (ProUIListLabelsGet(kInfoDialog, kConfigList, &count, &labels) != PRO_TK_NO_ERROR) {
    count = 0;
    labels = nullptr;
  }

  std::string text;
  appendLine(text, format("Installed ZAM Version: %s", s.versionText));
  // Folder and file name are joined without a separator, so configurationFolder has to end in one.
  appendLine(text, format("Configuration path: %szam_main.cfg", s.configurationFolder));
  std::string appData;
  // The user path is listed only when user files are in use and APPDATA can be read. The value
  // fetched serves only as that test; the printed path comes from userConfigFilePath.
  if (s.noUserCfg == 0 && getEnvironmentPath(appData, kPathChars + 1, "APPDATA") == 0)
    appendLine(text, format("Configuration user path: %s", userConfigFilePath()));
  appendLine(text, u"");
  for (int i = 0; i < count; ++i) appendLine(text, labels[i]);
  // Released only now, because the loop above still reads the labels; text holds its own copies.
  if (labels) ProWstringarrayFree(labels, count);

  // Written beside the chosen name and renamed into place: a write that fails leaves
  // the file that was there, never half of the new one.
  if (!sys::writeWholeFileAtomically(toUtf8(std::u16string(chosen)), text))
    failed("<ZAM> Error opening file!");
  // Reached after a failed write too, so the information dialog is shown again either way.
  ProUIDialogShow(kInfoDialog);
}

void closeInfoDialog(char*, char*, ProAppData) {
  // Exiting ends the ProUIDialogActivate call in startInfo with status 0. Destroying the dialog
  // then frees its name for the next creation.
  ProUIDialogExit(kInfoDialog, 0);
  ProUIDialogDestroy(kInfoDialog);
}

}  // namespace zam
