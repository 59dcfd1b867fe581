// Models in session, windows, configuration options, the working directory,
// macros and notifications.
#pragma once

#include "toolkit/types.h"

extern "C" {

ProError ProMdlCurrentGet(ProMdl* model);
// Finds a model that is in session by name and type.
ProError ProMdlInit(const ProCharW* name, ProMdlType type, ProMdl* model);
// Brings a model into session: the one in session, else the newest file version
// from the working directory.
ProError ProMdlRetrieve(const ProCharW* name, ProMdlType type, ProMdl* model);
// The same as ProMdlRetrieve, under the name newer callers use. It also takes a file
// name ("bolt.prt", "bolt.prt.3": the type's own extension and a version are dropped)
// and a path ("/w/bolt.prt"), which retrieves from that folder; an assembly's components
// come from its folder, else from the working directory.
ProError ProMdlnameRetrieve(const ProCharW* name, ProMdlType type, ProMdl* model);
// Finds a model that is in session by name and type; never reads a file.
// PRO_TK_E_NOT_FOUND when it is not in session.
ProError ProMdlnameInit(const ProCharW* name, ProMdlType type, ProMdl* model);
ProError ProMdlNameGet(ProMdl model, ProName name);
ProError ProMdlTypeGet(ProMdl model, ProMdlType* type);
// Writes the next file version next to the model's origin.
ProError ProMdlSave(ProMdl model);
// Removes the model from the session; its files stay.
ProError ProMdlErase(ProMdl model);
// Erases the model and then every model it needs (components, a drawing's models, further
// down) that no model left in session still needs; the files stay.
ProError ProMdlEraseAll(ProMdl model);
ProError ProMdlModificationVerify(ProMdl model, ProBoolean* modified);
ProError ProMdlIsModifiable(ProMdl model, ProBoolean showDialog, ProBoolean* modifiable);
// The model's name under the newer call (up to 80 characters).
ProError ProMdlMdlnameGet(ProMdl model, ProMdlName name);
// The lower-case extension of the model's type: "prt", "asm", "drw", "lay", "mfg".
ProError ProMdlExtensionGet(ProMdl model, ProMdlExtension extension);
// The type of the model's file; the codes are the model types.
ProError ProMdlFiletypeGet(ProMdl model, ProMdlType* fileType);
// Where the model came from: a PDM location ("wtws://workspace/bolt.prt") for a model
// of a workspace, else the path of its file. PRO_TK_E_NOT_FOUND for a model never
// saved nor retrieved.
ProError ProMdlOriginGet(ProMdl model, ProPath origin);
// The model's lock: a locked model of a workspace refuses changes until it is unlocked.
ProError ProMdlLockGet(ProMdl model, ProBoolean* locked);
ProError ProMdlLockSet(ProMdl model, ProBoolean lock);

typedef ProError (*ProFeatureVisitAction)(ProFeature* feature, ProError filterStatus,
                                          ProAppData data);
typedef ProError (*ProFeatureFilterAction)(ProFeature* feature, ProAppData data);
// Visits the features in order. The filter answers PRO_TK_CONTINUE to skip one;
// a non-zero answer of the action ends the visit and is its result; an empty
// set answers PRO_TK_E_NOT_FOUND.
ProError ProSolidFeatVisit(ProSolid solid, ProFeatureVisitAction action,
                           ProFeatureFilterAction filter, ProAppData data);

// Windows. Without graphics, activating window 0 answers PRO_TK_BAD_CONTEXT.
// Activating makes the window current at once and reports the activation later:
// once control is back with the host, PRO_NOTIFY_WINDOW_ACTIVATED (when set) is called.
ProError ProWindowActivate(int windowId);
// Makes a window current without activating it (no notification).
ProError ProWindowCurrentSet(int windowId);
// Closes the current window; the window opened before it, if any, becomes current.
ProError ProWindowCurrentClose(void);
// Takes the model out of a window (-1: the current window); the window stays open.
ProError ProWindowClear(int windowId);
// Redraws a window (-1: the current window).
ProError ProWindowRepaint(int windowId);
// Refreshes a window's view of its model (-1: the current window); counted per window.
// The base window (0, or -1 while no model window is current) exists with graphics only.
// PRO_TK_BAD_INPUTS for a window that does not exist.
ProError ProWindowRefresh(int windowId);
// Shows the model in its window, or in the current window when it has none.
// PRO_TK_E_NOT_FOUND when it has no window and there is no current window.
ProError ProMdlDisplay(ProMdl model);
ProError ProWindowCurrentGet(int* windowId);
// Shows a page or file in the browser of a window. PRO_TK_BAD_INPUTS for a window
// that does not exist or an empty address.
ProError ProWindowURLShow(int windowId, const ProCharW* url);
ProError ProMdlWindowGet(ProMdl model, int* windowId);
// Opens a window on a model that is in session (found by name and type) and answers
// its id; a model that has a window already answers that window. The current window
// stays as it was. PRO_TK_E_NOT_FOUND when no such model is in session.
ProError ProObjectwindowMdlnameCreate(const ProCharW* name, ProMdlType type, int* windowId);
// Fits the window's view to its model. PRO_TK_BAD_INPUTS for a window that does not exist.
ProError ProWindowRefit(int windowId);

ProError ProDirectoryChange(const ProPath path);
ProError ProDirectoryCurrentGet(ProPath path);

// Sets the option's one value. PRO_TK_E_NOT_FOUND for a name the host does not know.
ProError ProConfigoptSet(const ProCharW* option, const ProCharW* value);
// Every value of the option, in order, as a toolkit array of paths freed with
// ProArrayFree (empty for a known option without a value). PRO_TK_E_NOT_FOUND for a name
// the host does not know.
ProError ProConfigoptArrayGet(const ProCharW* option, ProPath** values);
// PRO_TK_E_NOT_FOUND when the option has no value.
ProError ProConfigoptGet(const ProCharW* option, ProPath value);
// The same read under the name most callers use; the value is cut to 259 characters.
ProError ProConfigoptionGet(const ProCharW* option, ProPath value);

typedef enum {
  PRO_INPUT_FILE_PROGRAM = 4,
  PRO_INPUT_FILE_CONFIG = 5,
  PRO_INPUT_FILE_DRAWING_SETUP = 15,
} ProInputFileType;
// Reads a file into the session; type 5 is a configuration file ("name value" lines;
// an option on several lines gets all their values), type 15 a drawing setup file read
// into `model`, a drawing (PRO_TK_BAD_INPUTS for another model), type 4 a program text
// into `model`, a part or assembly (toolkit/models/program.h says when it is refused; the
// model's program is then unchanged). A relative name is
// read from the working directory; a file that cannot be read answers PRO_TK_CANT_OPEN.
ProError ProInputFileRead(ProMdl model, const ProCharW* file, int type, void* a, void* b,
                          void* c, void* d);

// Queues a macro. ProMacroExecute runs the queue now: every macro is recorded as executed
// and its "~ Command `NAME`" entries that name a command of the session run it. A macro
// left in the queue runs when control returns to the host.
ProError ProMacroLoad(const ProCharW* macro);
ProError ProMacroExecute(void);

// The notification numbers in use, with the arguments the host passes to the callback.
// PRO_FEATURE_REGEN_FAILURE (42) is in toolkit/models/regeneration.h.
typedef enum {
  PRO_NOTIFY_BEFORE_MODEL_ERASE = 9,         // (ProMdl model)
  PRO_NOTIFY_BEFORE_SOLID_REGENERATE = 21,   // (ProMdl solid)
  PRO_NOTIFY_CURRENT_MODEL_CHANGED = 24,     // ()
  PRO_NOTIFY_WINDOW_ACTIVATED = 26,          // (), once control is back with the host
  PRO_NOTIFY_MODEL_CHANGED = 29,             // ()
  PRO_NOTIFY_MODEL_CREATED = 41,             // ()
  PRO_NOTIFY_WINDOW_OCCUPIED = 90,           // (int windowId): a model was put into it
  PRO_NOTIFY_HOST_DIALOG_OPENED = 94,        // (const char* dialogName)
  PRO_NOTIFY_MODEL_CREATED_NAMED = 100,      // (record with the new model's name and type)
  PRO_NOTIFY_BEFORE_MODEL_SAVE = 103,        // ()
  PRO_NOTIFY_MODEL_RETRIEVED = 110,          // ()
} ProNotificationNumber;

// One callback per notification number; setting one replaces the earlier one.
typedef ProError (*ProFunction)();
ProError ProNotificationSet(int type, ProFunction callback);
ProError ProNotificationUnset(int type);

}  // extern "C"
