// Menu bar menus, their push buttons and commands. Labels are keys of a message
// file of the plug-in's text folder.
#pragma once

#include "ui/types.h"

extern "C" {

// Adds a menu to the menu bar next to `neighbor` (one of the host's menus or an added
// one). PRO_TK_E_FOUND when the menu exists; PRO_TK_E_NOT_FOUND for an unknown
// neighbour; PRO_TK_MSG_NOT_FOUND when the label key is not in the message file.
ProError ProMenubarMenuAdd(const char* menu, const char* labelKey, const char* neighbor,
                           ProBoolean after, const ProCharW* messageFile);
// Adds a push button running `command` to `menu`; neighbour null: at the end (after
// set) or at the start. Adding the same button for the same command again succeeds;
// a name taken by another command answers PRO_TK_E_FOUND.
ProError ProMenubarmenuPushbuttonAdd(const char* menu, const char* button, const char* labelKey,
                                     const char* helpKey, const char* neighbor, ProBoolean after,
                                     uiCmdCmdId command, const ProCharW* messageFile);

// Adds a command. Adding a name again (a plug-in loaded again) keeps the id and
// takes the new action and access function.
ProError ProCmdActionAdd(const char* name, uiCmdCmdActFn action, uiCmdPriority priority,
                         uiCmdAccessFn access, ProBoolean allowNonActiveWindow,
                         ProBoolean allowAccessoryWindow, uiCmdCmdId* command);
// Gives the command its label, help text and description (message-file keys).
ProError ProCmdDesignate(uiCmdCmdId command, const char* labelKey, const char* helpKey,
                         const char* descriptionKey, const ProCharW* messageFile);
// The command's icon, an image file of the text folder; PRO_TK_E_NOT_FOUND when missing.
ProError ProCmdIconSet(uiCmdCmdId command, const char* icon);
// Finds a command by name.
ProError ProCmdCmdIdFind(const char* name, uiCmdCmdId* command);

}  // extern "C"
