// The host's dialogs, menus and commands, kept in the session (reset with it).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "session/session.h"
#include "ui/driver.h"
#include "ui/types.h"

namespace host {

struct Interaction {
  enum Kind { Press, Tick, Choose, Type, SelectRows, SelectNodes, Close, MessageAnswer,
              FileChoice, FolderChoice, ChooserCancel };
  Kind kind = Press;
  std::string dialog;
  std::string component;
  std::vector<std::string> names;
  std::u16string text;
  bool state = false;
  ProUIMessageButton button = PRO_UI_MESSAGE_OK;
};

struct UiState {
  std::vector<std::unique_ptr<Dialog>> dialogs;  // in order of creation
  std::map<std::string, int> lastExit;
  // The last dialog of each name the plug-in destroyed, as it was then.
  std::map<std::string, std::unique_ptr<Dialog>> destroyed;
  std::deque<Interaction> queue;
  std::vector<std::string> errors;
  std::vector<MessageBoxRecord> messageBoxes;
  std::vector<ChooserRecord> choosers;
  std::vector<Menu> menuBar;
  std::vector<std::unique_ptr<Command>> commands;
  std::vector<std::string> running;  // dialogs whose activation is running, innermost last
  long nextSerial = 1;
};

UiState& uiState();
Dialog* dialogNamed(const char* name);
// A component of the dialog of that kind; nullptr when the dialog lacks it.
Component* componentOf(Dialog& dialog, const char* name);
// Looks up dialog and component of `kind`: PRO_TK_NO_ERROR and `out` set, or the status.
ProError lookUp(const char* dialog, const char* component, ComponentKind kind, Component*& out);
// As lookUp, for calls that accept several kinds (show, hide).
ProError lookUpAny(const char* dialog, const char* component, Component*& out);

// Creates a dialog from a resource file; the error (file:line: what) on failure.
ProError createDialogFromResource(const std::string& dialog, const std::string& resource,
                                  std::string& error);
// Parses resource text into `dialog`; false with "path:line: what" in `error`.
bool parseResource(const std::string& path, const std::string& text, Dialog& dialog,
                   std::string& error);

// Calls a component action with copies of the names.
void callAction(const UiAction& action, const std::string& dialog, const std::string& component);
// Runs one queued interaction step; false and an error line when it cannot be done.
bool performInteraction(const Interaction& step);

// Toolkit strings handed to the caller (freed with free()).
char* newString(const std::string& text);
ProCharW* newWideString(const std::u16string& text);
char** newStringArray(const std::vector<std::string>& items);
ProCharW** newWideStringArray(const std::vector<std::u16string>& items);
std::u16string wide(const ProCharW* text);
std::string narrowName(const char* text);

}  // namespace host
