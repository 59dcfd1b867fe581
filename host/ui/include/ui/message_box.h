// Message boxes and the file and folder choosers. They answer from the user
// interaction queued for them and are recorded; with nothing queued they answer as
// if the user closed them. Without graphics they answer PRO_TK_BAD_CONTEXT.
#pragma once

#include "ui/types.h"

extern "C" {

// `buttons` is a toolkit array (ProArrayAlloc) of the buttons offered; `result`
// receives the button pressed. Closed without an answer: the default button.
ProError ProUIMessageDialogDisplay(ProUIMessageType type, const ProCharW* title,
                                   const ProCharW* message, ProUIMessageButton* buttons,
                                   ProUIMessageButton defaultButton, ProUIMessageButton* result);

// File choosers: `selected` receives the chosen path. Closed: PRO_TK_USER_ABORT and
// an empty path. Shortcuts may be null.
ProError ProFileMdlnameOpen(const ProCharW* title, const ProCharW* filter, ProPath* shortcutPaths,
                            ProName* shortcutNames, const ProCharW* folder,
                            const ProCharW* defaultName, ProPath selected);
ProError ProFileMdlnameSave(const ProCharW* title, const ProCharW* filter, ProPath* shortcutPaths,
                            ProName* shortcutNames, const ProCharW* folder,
                            const ProCharW* defaultName, ProPath selected);
// Folder chooser, the same way.
ProError ProDirectoryChoose(const ProCharW* title, ProPath* shortcutPaths, ProName* shortcutNames,
                            const ProCharW* folder, ProPath selected);

}  // extern "C"
