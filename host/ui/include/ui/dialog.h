// Dialogs of the dialog toolkit. A dialog is created from a resource file in the
// plug-in's text folder (docs/dialog-resources.md); every call names the dialog,
// and a call on a dialog that does not exist answers PRO_TK_E_NOT_FOUND.
#pragma once

#include "ui/types.h"

extern "C" {

// Creates `dialog` from the resource file `resource` (".res" is added when the name
// has no extension) of the text folder. PRO_TK_BAD_INPUTS when a dialog of that
// name exists or the resource name leaves the text folder; PRO_TK_E_NOT_FOUND when
// the file is missing; PRO_TK_INVALID_FILE when it is malformed (the message area
// then names the file and line).
ProError ProUIDialogCreate(const char* dialog, const char* resource);
ProError ProUIDialogDestroy(const char* dialog);
// Runs the dialog modally: the user interaction queued for it runs now, and the
// call returns when the dialog exits (`status` receives the exit status) or when
// nothing is queued for it any more (the dialog stays open, `status` receives
// PRO_TK_CONTINUE). Without graphics PRO_TK_BAD_CONTEXT.
ProError ProUIDialogActivate(const char* dialog, int* status);
// Leaves the modal run with `status`.
ProError ProUIDialogExit(const char* dialog, int status);
ProError ProUIDialogShow(const char* dialog);
ProError ProUIDialogHide(const char* dialog);
// The action run when the user closes the dialog's window.
ProError ProUIDialogCloseActionSet(const char* dialog, ProUIAction action, ProAppData data);
ProError ProUIDialogTitleSet(const char* dialog, const ProCharW* title);
ProError ProUIDialogBitmapSet(const char* dialog, const char* bitmap);

// Layouts group components; a hidden or unmapped layout hides what it holds.
ProError ProUILayoutShow(const char* dialog, const char* layout);
ProError ProUILayoutHide(const char* dialog, const char* layout);
ProError ProUILayoutMap(const char* dialog, const char* layout);
ProError ProUILayoutUnmap(const char* dialog, const char* layout);
ProError ProUILayoutIsMapped(const char* dialog, const char* layout, ProBoolean* mapped);

// Texts and text arrays handed out by the dialog toolkit; freed by whoever got them.
ProError ProStringarrayFree(char** array, int count);
ProError ProWstringarrayFree(ProCharW** array, int count);

}  // extern "C"
