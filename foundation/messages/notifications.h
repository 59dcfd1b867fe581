// Notifications that several parts of the plug-in need: the host keeps one callback per
// notification number, so setting one would take away another part's.
#pragma once

#include "toolkit/session/session.h"

namespace zam {

// Adds `callback` to the callbacks of notification `type`; adding it twice keeps one.
// The host calls every callback of the number, in the order they were added, with the
// notification's own arguments; the first answer other than 0 is the host's answer.
// False when the host refuses the number: `callback` is then not kept (the callbacks
// already there stay), so that nothing waits for an event that will not come.
bool addNotification(int type, ProFunction callback);
// Removes `callback` only; the host stops calling when no callback of the number is left.
void removeNotification(int type, ProFunction callback);
// Whether `callback` is among the callbacks of `type`.
bool hasNotification(int type, ProFunction callback);
// Forgets every callback without telling the host, for a session that starts afresh.
void forgetNotifications();

}  // namespace zam
