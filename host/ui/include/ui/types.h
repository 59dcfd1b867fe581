// Types shared by the dialog toolkit, the menus and the commands.
#pragma once

#include "toolkit/types.h"

extern "C" {

// A component action: the dialog's name, the component's name and the data given
// when the action was set. The names are the caller's copies; the action may keep
// neither pointer.
typedef void (*ProUIAction)(char* dialog, char* component, ProAppData data);

// Message boxes.
typedef enum ProUIMessageTypes {
  PROUIMESSAGE_ERROR = 0,
  PROUIMESSAGE_INFO = 1,
  PROUIMESSAGE_WARNING = 2,
  PROUIMESSAGE_QUESTION = 3,
} ProUIMessageType;

typedef enum ProUIMessageButtons {
  PRO_UI_MESSAGE_ABORT = 0,
  PRO_UI_MESSAGE_RETRY = 1,
  PRO_UI_MESSAGE_IGNORE = 2,
  PRO_UI_MESSAGE_YES = 3,
  PRO_UI_MESSAGE_NO = 4,
  PRO_UI_MESSAGE_CANCEL = 5,
  PRO_UI_MESSAGE_OK = 6,
} ProUIMessageButton;

// Commands. The host keeps a command from `ProCmdActionAdd` for the session; its id
// stays valid until the session ends.
typedef struct HostCommand* uiCmdCmdId;
typedef void* uiCmdValue;
typedef int uiCmdPriority;
typedef int uiCmdAccessMode;

// What a command's access function answers when the host evaluates availability.
// Only an available command can be run.
typedef enum uiCmdAccessStates {
  ACCESS_REMOVE = -1,
  ACCESS_INVISIBLE = 0,
  ACCESS_UNAVAILABLE = 1,
  ACCESS_DISALLOW = 2,
  ACCESS_AVAILABLE = 3,
} uiCmdAccessState;

typedef int (*uiCmdCmdActFn)(uiCmdCmdId command, uiCmdValue* value, void* data);
typedef uiCmdAccessState (*uiCmdAccessFn)(uiCmdAccessMode mode);

}  // extern "C"
