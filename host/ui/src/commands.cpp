// Menu bar menus, their push buttons, commands and their availability.
#include <algorithm>

#include "internal/toolkit.h"
#include "session/model_files.h"
#include "state.h"
#include "system/files.h"
#include "toolkit/session/message.h"
#include "ui/menu.h"

namespace host {

namespace {

// Keeps the menu bar and the registered commands in the shared UI state and offers them both to
// plug-ins, through the C entry points, and to the host. A command's id is the address of its
// separately allocated object, so ids handed out earlier stay valid while the list grows. Buttons
// hold the name of their command instead, and a press resolves that name, asks the access function
// and only then runs the action. A command therefore has to be registered before it can be
// designated, given an icon or put on a button, and a menu has to exist before its buttons.
std::vector<Menu>& menus() {
  auto& bar = uiState().menuBar;
  if (bar.empty()) {
    // The host's own menus, which added menus are placed next to.
    for (const char* name : {"File", "Edit", "View", "Insert", "Analysis", "Info", "Applications",
                             "Tools", "Window", "Help"}) {
      Menu m;
      m.name = name;
      m.label = sys::utf8ToUtf16(name);
      m.builtIn = true;
      bar.push_back(std::move(m));
    }
  }
  return bar;
}

// Goes through menus(), so the built-in menus are found even on the very first call. The pointer
// leads into the menu bar's own storage and must not be kept across an insertion into the bar.
Menu* menuNamed(const char* name) {
  if (!name) return nullptr;
  for (auto& m : menus())
    if (m.name == name) return &m;
  return nullptr;
}

// Compares addresses without dereferencing the id, so a null id or one that matches no registered
// command gives nullptr.
Command* commandOf(uiCmdCmdId id) {
  for (auto& c : uiState().commands)
    if (reinterpret_cast<uiCmdCmdId>(c.get()) == id) return c.get();
  return nullptr;
}

// The text of a message-file key; nullopt when the file or the key is missing.
std::optional<std::u16string> messageText(const ProCharW* file, const char* key) {
  if (!file || !key) return std::nullopt;
  ProLine line{};
  // Spare arguments keep a text with placeholders from reading past the call.
  if (ProMessageToBuffer(line, file, key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr) != PRO_TK_NO_ERROR)
    return std::nullopt;
  return std::u16string(line);
}

// Every check is counted and its answer kept in lastAccess. A command without an access function
// counts as available.
int evaluate(Command& c) {
  ++c.evaluations;
  c.lastAccess = c.access ? static_cast<int>(c.access(0)) : ACCESS_AVAILABLE;
  return c.lastAccess;
}

}  // namespace

const std::vector<Menu>& menuBar() { return menus(); }

const Command* findCommand(const std::string& name) {
  for (const auto& c : uiState().commands)
    if (c->name == name) return c.get();
  return nullptr;
}

std::vector<std::string> commandNames() {
  std::vector<std::string> names;
  for (const auto& c : uiState().commands) names.push_back(c->name);
  return names;
}

void evaluateCommandAvailability() {
  // An access function may add commands; the ones present when evaluation starts
  // are evaluated, each once.
  std::vector<std::string> names = commandNames();
  // Works from copied names because an access function that registers a command can reallocate the
  // list under an iterator. With A and B present and A's function adding C, this pass evaluates A
  // and B, and C waits for the next pass.
  for (const auto& name : names) {
    auto& list = uiState().commands;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c->name == name; });
    if (it != list.end()) evaluate(**it);
  }
}

int runCommand(const std::string& name) {
  Command* c = const_cast<Command*>(findCommand(name));
  if (!c) return PRO_TK_E_NOT_FOUND;
  // Availability is asked afresh on each run rather than taken from lastAccess. A refusal leaves
  // the run count unchanged but still counts as an evaluation.
  if (evaluate(*c) != ACCESS_AVAILABLE) return PRO_TK_BAD_CONTEXT;
  ++c->runs;
  if (!c->action) return PRO_TK_NO_ERROR;
  // The action's own return value is passed on as the result, so a non-zero answer may come from
  // the action and not from the lookup or the access check.
  return c->action(reinterpret_cast<uiCmdCmdId>(c), nullptr, nullptr);
}

// An unknown menu, an unknown button and a button whose command no longer exists all answer
// PRO_TK_E_NOT_FOUND.
int pressMenuButton(const std::string& menu, const std::string& button) {
  Menu* m = menuNamed(menu.c_str());
  if (!m) return PRO_TK_E_NOT_FOUND;
  for (const auto& b : m->buttons)
    if (b.name == button) return runCommand(b.command);
  return PRO_TK_E_NOT_FOUND;
}

std::vector<std::string> importedRibbonFiles() {
  // The ribbon customisation dialog imports the file named in its file dialog;
  // a macro that drives both records that file.
  std::vector<std::string> files;
  for (const auto& macro : session().executedMacros) {
    if (macro.find(u"RibbonCustImport") == std::u16string::npos) continue;
    const std::u16string marker = u"`Inputname` `";
    // Both the import command and the file name have to be in the same macro. The first marker
    // counts, and the name runs up to the next backquote; a macro without that closing quote is
    // skipped.
    const size_t at = macro.find(marker);
    if (at == std::u16string::npos) continue;
    const size_t start = at + marker.size();
    const size_t end = macro.find(u'`', start);
    if (end == std::u16string::npos) continue;
    std::u16string path;
    // The macro language doubles every backslash.
    for (size_t i = start; i < end; ++i) {
      path += macro[i];
      // Keeps the first backslash of a pair and steps over the second: C:\\tmp\\a becomes
      // C:\tmp\a. A single backslash is kept as it is.
      if (macro[i] == u'\\' && i + 1 < end && macro[i + 1] == u'\\') ++i;
    }
    files.push_back(sys::utf16ToUtf8(path));
  }
  return files;
}

}  // namespace host

using host::Command;

extern "C" {

ProError ProMenubarMenuAdd(const char* menu, const char* labelKey, const char* neighbor,
                           ProBoolean after, const ProCharW* messageFile) {
  HOST_CALL("ProMenubarMenuAdd");
  if (!menu || !*menu || !labelKey || !neighbor) return PRO_TK_BAD_INPUTS;
  if (host::menuNamed(menu)) return PRO_TK_E_FOUND;
  host::Menu* next = host::menuNamed(neighbor);
  if (!next) return PRO_TK_E_NOT_FOUND;
  // The label is resolved before the bar is touched, so a missing message leaves the menus
  // unchanged.
  auto label = host::messageText(messageFile, labelKey);
  if (!label) return PRO_TK_MSG_NOT_FOUND;
  auto& bar = host::menus();
  // Taken as an index before the insertion, which may move the menus and leave next dangling. On
  // the initial bar, "Tools" is at 7, so adding after it gives 8, just before "Window".
  const size_t at = static_cast<size_t>(next - bar.data()) + (after ? 1 : 0);
  host::Menu m;
  m.name = menu;
  m.label = *label;
  bar.insert(bar.begin() + static_cast<long>(at), std::move(m));
  return PRO_TK_NO_ERROR;
}

ProError ProMenubarmenuPushbuttonAdd(const char* menu, const char* button, const char* labelKey,
                                     const char* helpKey, const char* neighbor, ProBoolean after,
                                     uiCmdCmdId command, const ProCharW* messageFile) {
  HOST_CALL("ProMenubarmenuPushbuttonAdd");
  if (!button || !*button || !labelKey || !helpKey) return PRO_TK_BAD_INPUTS;
  host::Menu* m = host::menuNamed(menu);
  Command* c = host::commandOf(command);
  if (!m) return PRO_TK_E_NOT_FOUND;
  if (!c) return PRO_TK_BAD_INPUTS;
  auto label = host::messageText(messageFile, labelKey);
  auto help = host::messageText(messageFile, helpKey);
  if (!label || !help) return PRO_TK_MSG_NOT_FOUND;
  // Adding a button again with the same command refreshes its label and help but keeps its place,
  // ignoring neighbor and after. The same name with another command is refused.
  for (auto& b : m->buttons) {
    if (b.name != button) continue;
    if (b.command != c->name) return PRO_TK_E_FOUND;
    b.label = *label;
    b.help = *help;
    return PRO_TK_NO_ERROR;
  }
  // Without a neighbor, the button goes to the end of the menu or, when after is false, to the
  // front.
  size_t at = after ? m->buttons.size() : 0;
  if (neighbor && *neighbor) {
    auto it = std::find_if(m->buttons.begin(), m->buttons.end(),
                           [&](const host::MenuButton& b) { return b.name == neighbor; });
    if (it == m->buttons.end()) return PRO_TK_E_NOT_FOUND;
    // With buttons A, B, C and neighbor B, after gives position 2 and before gives 1.
    at = static_cast<size_t>(it - m->buttons.begin()) + (after ? 1 : 0);
  }
  m->buttons.insert(m->buttons.begin() + static_cast<long>(at),
                    host::MenuButton{button, *label, *help, c->name});
  return PRO_TK_NO_ERROR;
}

ProError ProCmdActionAdd(const char* name, uiCmdCmdActFn action, uiCmdPriority priority,
                         uiCmdAccessFn access, ProBoolean, ProBoolean, uiCmdCmdId* command) {
  HOST_CALL("ProCmdActionAdd");
  if (!name || !*name || !action || !access || !command) return PRO_TK_BAD_INPUTS;
  auto& list = host::uiState().commands;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c->name == name; });
  Command* c = nullptr;
  // Registering a known name again reuses its object, so its id, texts and buttons stay valid
  // while the functions and the priority are replaced.
  if (it != list.end()) {
    c = it->get();
  } else {
    list.push_back(std::make_unique<Command>());
    c = list.back().get();
    c->name = name;
  }
  c->action = action;
  c->access = access;
  c->priority = priority;
  *command = reinterpret_cast<uiCmdCmdId>(c);
  return PRO_TK_NO_ERROR;
}

ProError ProCmdDesignate(uiCmdCmdId command, const char* labelKey, const char* helpKey,
                         const char* descriptionKey, const ProCharW* messageFile) {
  HOST_CALL("ProCmdDesignate");
  Command* c = host::commandOf(command);
  if (!c || !labelKey || !helpKey || !descriptionKey) return PRO_TK_BAD_INPUTS;
  auto label = host::messageText(messageFile, labelKey);
  auto help = host::messageText(messageFile, helpKey);
  auto description = host::messageText(messageFile, descriptionKey);
  // All three texts must be found before one is stored, so a failure never leaves a
  // half-designated command.
  if (!label || !help || !description) return PRO_TK_MSG_NOT_FOUND;
  c->label = *label;
  c->help = *help;
  c->description = *description;
  return PRO_TK_NO_ERROR;
}

ProError ProCmdIconSet(uiCmdCmdId command, const char* icon) {
  HOST_CALL("ProCmdIconSet");
  Command* c = host::commandOf(command);
  // The icon is a bare file name looked up in the session's text folder, so a name with a slash is
  // refused. The file has to exist at the time of this call.
  if (!c || !icon || !*icon || std::string(icon).find('/') != std::string::npos)
    return PRO_TK_BAD_INPUTS;
  if (!sys::fileExists(host::joinPath(host::session().textFolder, icon))) return PRO_TK_E_NOT_FOUND;
  c->icon = icon;
  return PRO_TK_NO_ERROR;
}

ProError ProCmdCmdIdFind(const char* name, uiCmdCmdId* command) {
  HOST_CALL("ProCmdCmdIdFind");
  if (!name || !command) return PRO_TK_BAD_INPUTS;
  const Command* c = host::findCommand(name);
  if (!c) return PRO_TK_E_NOT_FOUND;
  *command = reinterpret_cast<uiCmdCmdId>(const_cast<Command*>(c));
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
