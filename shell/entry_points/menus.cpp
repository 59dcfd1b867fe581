/*
 * Registers the plug-in's commands with the host and holds what they do: open the main dialog,
 * start the help program, or import a ribbon layout by macro. Set-up runs in a fixed order for
 * each command, because the id filled in by adding it is what the button, designation and icon
 * calls take. A failed step is reported and ends the set-up with the host's status, except for a
 * missing icon, which costs only the picture. The help path and the macro are built as plain text
 * by functions that launch nothing themselves.
 */
#include "shell/entry_points/menus.h"

#include <string>

#include "foundation/messages/creo_message.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "shell/dialogs/main_dialog.h"
#include "system/process.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

constexpr uiCmdPriority kCommandPriority = 2;

void trace(const char* text) { showCreoMessage(text, 2); }

// Every command here is added with the same priority and access function. The id is valid for the
// later calls only when this answers PRO_TK_NO_ERROR.
ProError addCommand(const char* name, uiCmdCmdActFn action, uiCmdCmdId* id) {
  trace("Add a command");
  return ProCmdActionAdd(name, action, kCommandPriority, &commandAlwaysAvailable, PRO_B_FALSE,
                         PRO_B_FALSE, id);
}

}  // namespace

// The host asks this before offering a command; the mode is ignored, so the commands stay usable
// with no model open.
uiCmdAccessState commandAlwaysAvailable(uiCmdAccessMode /*mode*/) { return ACCESS_AVAILABLE; }

int openMainDialogCommand(uiCmdCmdId /*command*/, uiCmdValue* /*value*/, void* /*data*/) {
  return openMainDialog();
}

// Adapts the command signature to startHelp, which has that of a dialog action and ignores its
// arguments, so nulls will do.
int helpCommandAction(uiCmdCmdId /*command*/, uiCmdValue* /*value*/, void* /*data*/) {
  startHelp(nullptr, nullptr, nullptr);
  return 0;
}

// Adds the menu, then the open command, then the help command. Nothing is taken back on failure:
// if the help command fails, the open button added before it stays in the menu.
int setUpMenubar() {
  trace("Setup Menubar");
  ProError status =
      ProMenubarMenuAdd(kMenubarMenu, "ZAM VELMORMenubarMenu", "Info", PRO_B_TRUE, kMessageFile);
  // PRO_TK_E_FOUND means that the menu already exists; the buttons are then added to that one.
  if (status != PRO_TK_NO_ERROR && status != PRO_TK_E_FOUND) {
    showCreoMessage("<ZAM> main - Failure Setup Menu Bar 1", 0);
    return status;
  }

  uiCmdCmdId open = nullptr;
  if ((status = addCommand(kOpenDialogCommand, &openMainDialogCommand, &open)) != PRO_TK_NO_ERROR) {
    showCreoMessage("<ZAM> main - Failure Setup Menu Bar 2", 0);
    return status;
  }
  trace("Add a push button");
  if ((status = ProMenubarmenuPushbuttonAdd(kMenubarMenu, "pbVisitParameters",
                                            "ZAM StartVelmoraBtn", "ZAM StartVelmoraHlp", nullptr,
                                            PRO_B_TRUE, open, kMessageFile)) != PRO_TK_NO_ERROR) {
    showCreoMessage("<ZAM> main - Failure Setup Menu Bar 3", 0);
    return status;
  }
  trace("Designate");
  // The label and help keys are the same as the button's, looked up in the same message file, so
  // both places show the same text.
  if ((status = ProCmdDesignate(open, "ZAM StartVelmoraBtn", "ZAM StartVelmoraHlp",
                                "ZAM StartVelmoraDesc", kMessageFile)) != PRO_TK_NO_ERROR) {
    showCreoMessage("<ZAM> main - Failure Setup Menu Bar 4", 0);
    return status;
  }
  trace("Set Icon");
  // The result is kept out of status: without its icon the command still works, and set-up goes
  // on.
  if (ProCmdIconSet(open, "velproc.png") != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> main - Can't find velproc icon", 0);

  uiCmdCmdId help = nullptr;
  if ((status = addCommand(kHelpCommand, &helpCommandAction, &help)) != PRO_TK_NO_ERROR) {
    showCreoMessage("<ZAM> main - Failure Setup Menu Bar 2.2", 0);
    return status;
  }
  trace("Add a push button");
  if ((status = ProMenubarmenuPushbuttonAdd(kMenubarMenu, "ZAMHelpPB", "ZAM StartHelpBtn",
                                            "ZAM StartHelpHlp", nullptr, PRO_B_TRUE, help,
                                            kMessageFile)) != PRO_TK_NO_ERROR) {
    showCreoMessage("<ZAM> main - Failure Setup Menu Bar 2.3", 0);
    return status;
  }
  trace("Designate");
  if ((status = ProCmdDesignate(help, "ZAM StartHelpBtn", "ZAM StartHelpHlp", "ZAM StartHelpDesc",
                                kMessageFile)) != PRO_TK_NO_ERROR) {
    showCreoMessage("<ZAM> main - Failure Setup Menu Bar 2.4", 0);
    return status;
  }
  trace("Set Icon");
  if (ProCmdIconSet(help, "help.png") != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> main - Can't find help icon", 0);
  trace("Finish Setup");
  return 0;
}

// Unlike the other two, this command gets no menu button; designating it is what lets the user
// place it in the host's interface.
int addInstallUiCommand() {
  uiCmdCmdId install = nullptr;
  ProError status = addCommand(kInstallUiCommand, &importRibbonCustomization, &install);
  if (status != PRO_TK_NO_ERROR) {
    showCreoMessage("<ZAM> main - Failure Setup Menu Bar 3.2", 0);
    return status;
  }
  trace("Designate");
  if ((status = ProCmdDesignate(install, "ZAM InstallUIBtn", "ZAM InstallUIHlp",
                                "ZAM InstallUIDesc", kMessageFile)) != PRO_TK_NO_ERROR) {
    showCreoMessage("<ZAM> main - Failure Setup Menu Bar 3.4", 0);
    return status;
  }
  trace("Set Icon");
  if (ProCmdIconSet(install, "installui.png") != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> main - Can't find installui icon", 0);
  return 0;
}

// A separator is added only when the folder lacks one: "C:/zam/text" and "C:/zam/text/" both give
// "C:/zam/text/help/kq_zam_help_en.exe". Language 1 picks "de", any other value "en".
std::u16string helpProgramPath() {
  ProPath folder{};
  ProToolkitApplTextPathGet(folder);
  std::u16string path = folder;
  if (!path.empty() && path.back() != u'/' && path.back() != u'\\') path += u'/';
  path += u"help/kq_zam_help_";
  path += getLanguage() == 1 ? u"de" : u"en";
  path += u".exe";
  return path;
}

void startHelp(char* /*dialog*/, char* /*component*/, ProAppData /*data*/) {
  // The desktop opens it; its answer is not the plug-in's business.
  sys::openWithProgram(toUtf8(helpProgramPath()));
}

// The steps depend on their order: open the options dialog, press import, enter the file, choose
// all, import, confirm. The two Cancel steps at the end deal with dialogs that may still be open.
std::u16string ribbonImportMacro(std::u16string_view packageFolder) {
  const std::u16string folder = std::u16string(packageFolder) + u"/";
  std::u16string macro;
  macro += u"~ Command `AdbCmdOptCustDlg` ;";
  macro += u"~Activate `ribbon_options_dialog` `RibbonCustMenuLayout.ImportPB`;";
  macro += u"~Input `file_open` `Inputname` `" + folder + fromUtf8(kRibbonLayoutFile) + u"`;";
  macro += u"~Command `ProFileSelPushOpen_Standard@context_dlg_open_cmd`;";
  macro += u"~Select `RibbonCustImport` `choices` 1 `all`;";
  macro += u"~Activate `RibbonCustImport` `import`;";
  macro += u"~Activate `ribbon_options_dialog` `OkPshBtn`;";
  macro += u"~ Activate `file_open` `Cancel`;";
  macro += u"~ Activate `ribbon_options_dialog` `CancelPshBtn`;";
  // The macro language reads a backslash as an escape.
  std::u16string escaped;
  // Escaping runs once over the joined text, so the folder must arrive with single backslashes:
  // "C:\pk" becomes "C:\\pk", while one already doubled would end up with four.
  for (char16_t c : macro) {
    escaped += c;
    if (c == u'\\') escaped += u'\\';
  }
  return escaped;
}

int importRibbonCustomization(uiCmdCmdId /*command*/, uiCmdValue* /*value*/, void* /*data*/) {
  // The host runs it once the command has returned; its result is the host's.
  ProMacroLoad(ribbonImportMacro(fromUtf8(getSettings().packageFolder)).c_str());
  return 0;
}

}  // namespace zam
