// The plug-in's menu bar menu, its commands, the help program and the import of the
// plug-in's ribbon layout.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/types.h"
#include "ui/types.h"

namespace zam {

inline constexpr const char* kMenubarMenu = "VELMORMenubarMenu";
inline constexpr const char* kOpenDialogCommand = "VELMORVisitParametersCmd";
inline constexpr const char* kHelpCommand = "ZAMHelpCmd";
inline constexpr const char* kInstallUiCommand = "ZAMInstallUICmd";
// The ribbon layout file in the package folder.
inline constexpr const char* kRibbonLayoutFile = "zamser_creo_parametric_customization.ui";

// 0, or the status of the failing step after its message.
int setUpMenubar();
int addInstallUiCommand();

uiCmdAccessState commandAlwaysAvailable(uiCmdAccessMode mode);
int openMainDialogCommand(uiCmdCmdId command, uiCmdValue* value, void* data);
int helpCommandAction(uiCmdCmdId command, uiCmdValue* value, void* data);
int importRibbonCustomization(uiCmdCmdId command, uiCmdValue* value, void* data);

// Opens the help program of the message language; also the main dialog's help button.
void startHelp(char* dialog, char* component, ProAppData data);
// The help program's path: the text folder, "help/kq_zam_help_", "de" or "en", ".exe".
std::u16string helpProgramPath();
// The macro that imports the ribbon layout from `packageFolder`.
std::u16string ribbonImportMacro(std::u16string_view packageFolder);

}  // namespace zam
