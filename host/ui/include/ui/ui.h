// Every dialog, menu and command function the plug-in may call.
#pragma once

#include "ui/choices.h"
#include "ui/components.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/table.h"
#include "ui/tree.h"
#include "ui/types.h"
