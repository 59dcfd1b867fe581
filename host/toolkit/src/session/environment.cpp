// Windows, working directory, configuration options, macros and notifications.
#include <unistd.h>

#include <set>

#include "internal/arrays.h"
#include "internal/family_store.h"
#include "internal/program_text.h"
#include "internal/toolkit.h"
#include "internal/varied_items_macro.h"
#include "system/files.h"
#include "toolkit/session/core.h"
#include "toolkit/session/session.h"
#include "ui/driver.h"

using host::session;

namespace {

// Options are stored under their lower-case name, so any lookup has to go through this key.
std::u16string optionKey(const ProCharW* option) {
  return sys::caseLower(host::wideView(option));
}

// An empty list of known options accepts every name. Otherwise an option that already has a value
// also counts, such as one a configuration file brought in.
bool knownOption(const std::u16string& key) {
  const auto& known = session().knownOptions;
  return known.empty() || known.count(key) > 0 || session().configOptions.count(key) > 0;
}

}  // namespace

extern "C" {

// Makes a window current and, if it shows a model, that model too; the activation is recorded and
// a notice queued.
ProError ProWindowActivate(int windowId) {
  HOST_CALL("ProWindowActivate");
  // Model windows belong to the session with or without graphics: a batch run over
  // several models goes from one window to the next as it does on screen.
  for (const auto& w : session().windows) {
    if (w.id == windowId) {
      session().currentWindow = windowId;
      // A window without a model leaves the current model as it was.
      if (w.model) session().currentModel = w.model;
      session().activations.push_back(windowId);
      host::queueWindowActivated();
      return PRO_TK_NO_ERROR;
    }
  }
  // Window 0 is the host's base window, which exists only with graphics; without them
  // its activation is how a plug-in learns that it runs in batch mode.
  if (windowId == 0) return session().graphics ? PRO_TK_NO_ERROR : PRO_TK_BAD_CONTEXT;
  return PRO_TK_BAD_INPUTS;
}

ProError ProWindowCurrentGet(int* windowId) {
  HOST_CALL("ProWindowCurrentGet");
  if (!windowId) return PRO_TK_BAD_INPUTS;
  // A negative id means that no window is current; the output is then left alone.
  if (session().currentWindow < 0) return PRO_TK_E_NOT_FOUND;
  *windowId = session().currentWindow;
  return PRO_TK_NO_ERROR;
}

// Gives the first window that shows the model; a model in no window is PRO_TK_E_NOT_FOUND.
ProError ProMdlWindowGet(ProMdl model, int* windowId) {
  HOST_CALL("ProMdlWindowGet");
  host::Model* m = host::modelOf(model);
  if (!m || !windowId) return PRO_TK_BAD_INPUTS;
  for (const auto& w : session().windows) {
    if (w.model == m) {
      *windowId = w.id;
      return PRO_TK_NO_ERROR;
    }
  }
  return PRO_TK_E_NOT_FOUND;
}

ProError ProDirectoryChange(const ProPath path) {
  HOST_CALL("ProDirectoryChange");
  if (!path) return PRO_TK_BAD_INPUTS;
  const std::string folder = host::narrow(path);
  if (!sys::isDirectory(folder)) return PRO_TK_INVALID_DIR;
  // The process follows: commands started later and relative paths opened by the plug-in
  // work in the folder the user chose, and a restore brings both back together.
  if (::chdir(folder.c_str()) != 0) return PRO_TK_INVALID_DIR;
  // Recorded only after chdir has succeeded, so the session and the process do not drift apart on
  // failure.
  session().workingDirectory = folder;
  return PRO_TK_NO_ERROR;
}

ProError ProDirectoryCurrentGet(ProPath path) {
  HOST_CALL("ProDirectoryCurrentGet");
  if (!path) return PRO_TK_BAD_INPUTS;
  std::string folder = session().workingDirectory;
  // Until a folder has been set in the session, the folder of the process is reported.
  if (folder.empty()) {
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer)) folder = buffer;
  }
  // The result ends in "/", so callers can append a file name directly: "/work" becomes "/work/".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  host::copyWide(path, sys::utf8ToUtf16(folder), 260);
  return PRO_TK_NO_ERROR;
}

// Sets one value for a known option, replacing whatever was there.
ProError ProConfigoptSet(const ProCharW* option, const ProCharW* value) {
  HOST_CALL("ProConfigoptSet");
  if (!option || !*option || !value) return PRO_TK_BAD_INPUTS;
  const std::u16string key = optionKey(option);
  if (!knownOption(key)) return PRO_TK_E_NOT_FOUND;
  session().configOptions[key] = host::ConfigOption{value, true};
  // ProConfigoptArrayGet prefers the list of values, so a list left from a file would hide the new
  // value.
  session().configOptionValues.erase(key);
  return PRO_TK_NO_ERROR;
}

// Returns all values of an option: the list read from a file if there is one, else the single
// value. A known option without a value succeeds with no texts.
ProError ProConfigoptArrayGet(const ProCharW* option, ProPath** values) {
  HOST_CALL("ProConfigoptArrayGet");
  if (!option || !*option || !values) return PRO_TK_BAD_INPUTS;
  const std::u16string key = optionKey(option);
  if (!knownOption(key)) return PRO_TK_E_NOT_FOUND;
  std::vector<std::u16string> found;
  if (auto list = session().configOptionValues.find(key); list != session().configOptionValues.end())
    found = list->second;
  else if (auto it = session().configOptions.find(key); it != session().configOptions.end())
    found = {it->second.value};
  return host::textArray(found, values);
}

// Returns the single value, which after a file with repeated lines is the last one. Unlike
// ProConfigoptArrayGet, a known option without a value is PRO_TK_E_NOT_FOUND here.
ProError ProConfigoptGet(const ProCharW* option, ProPath value) {
  HOST_CALL("ProConfigoptGet");
  if (!option || !value) return PRO_TK_BAD_INPUTS;
  auto it = session().configOptions.find(optionKey(option));
  if (it == session().configOptions.end()) return PRO_TK_E_NOT_FOUND;
  host::copyWide(value, it->second.value, 260);
  return PRO_TK_NO_ERROR;
}

// Reads one of three kinds of file: a program applied to a solid, a drawing setup that is only
// recorded, or configuration options taken into the session. Other types are refused. Successful
// reads are recorded with the number of macros queued at that moment, which places them relative
// to the macros.
ProError ProInputFileRead(ProMdl model, const ProCharW* file, int type, void*, void*, void*,
                          void*) {
  HOST_CALL("ProInputFileRead");
  if (!file || !*file) return PRO_TK_BAD_INPUTS;
  std::string path = host::narrow(file);
  if (type == PRO_INPUT_FILE_PROGRAM) {
    host::Model* m = host::solidOf(model);
    if (!m) return PRO_TK_BAD_INPUTS;
    // A relative path is taken from the session's working directory and recorded in its joined
    // form.
    if (path.front() != '/') {
      std::string folder = session().workingDirectory;
      if (!folder.empty() && folder.back() != '/') folder += '/';
      path = folder + path;
    }
    const ProError status = host::readProgramFile(*m, path);
    if (status == PRO_TK_NO_ERROR)
      session().inputFileReads.push_back(
          host::InputFileRead{m->name, type, path, session().macroQueue.size()});
    return status;
  }
  if (type == PRO_INPUT_FILE_DRAWING_SETUP) {
    // The host keeps no drawing settings: the read is recorded, as the file it was.
    host::Model* m = host::modelOf(model);
    if (!m || m->type != host::kDrawing) return PRO_TK_BAD_INPUTS;
    if (path.front() != '/') {
      std::string folder = session().workingDirectory;
      if (!folder.empty() && folder.back() != '/') folder += '/';
      path = folder + path;
    }
    // The content is dropped; reading only proves that the file can be opened.
    if (!sys::readWholeFile(path)) return PRO_TK_CANT_OPEN;
    session().inputFileReads.push_back(
        host::InputFileRead{m->name, type, path, session().macroQueue.size()});
    return PRO_TK_NO_ERROR;
  }
  if (type != PRO_INPUT_FILE_CONFIG) return PRO_TK_BAD_INPUTS;
  // The path is used as given, so a relative one follows the folder of the process, which
  // ProDirectoryChange keeps in step. An unreadable file changes no option.
  const auto content = sys::readWholeFile(path);
  if (!content) return PRO_TK_CANT_OPEN;
  // An option named on several lines of one file takes all their values, in order.
  std::set<std::u16string> readHere;
  // "name value" per line; "!" starts a comment, as in the host's own files.
  std::u16string text = sys::utf8ToUtf16(*content);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    // The last line may lack its line break.
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(start, end - start);
    start = end + 1;
    // The comment is cut before the blanks are stripped, so "name value ! note" leaves "value"
    // without a trailing blank. A "!" inside a value cuts it as well.
    if (const size_t bang = line.find(u'!'); bang != std::u16string::npos) line.erase(bang);
    while (!line.empty() && (line.back() == u'\r' || line.back() == u' ' || line.back() == u'\t'))
      line.pop_back();
    const size_t first = line.find_first_not_of(u" \t");
    if (first == std::u16string::npos) continue;
    line.erase(0, first);
    const size_t gap = line.find_first_of(u" \t");
    // Without a gap the whole line is the name and the value stays empty.
    const std::u16string name = line.substr(0, gap);
    std::u16string value;
    if (gap != std::u16string::npos) {
      const size_t valueStart = line.find_first_not_of(u" \t", gap);
      if (valueStart != std::u16string::npos) value = line.substr(valueStart);
    }
    const std::u16string key = sys::caseLower(name);
    // Options from a file are taken without asking knownOption. A repeated option overwrites this
    // single value, while the list below collects them all.
    session().configOptions[key] = host::ConfigOption{value, true};
    auto& values = session().configOptionValues[key];
    // Only the first mention in this file clears the list, which drops values of earlier files.
    // The lines "k a" and "k b" leave the list a, b and the single value b.
    if (readHere.insert(key).second) values.clear();
    values.push_back(value);
  }
  session().inputFileReads.push_back(
      host::InputFileRead{u"", type, path, session().macroQueue.size()});
  session().loadedInputFiles.push_back(path);
  return PRO_TK_NO_ERROR;
}

// Only queues the text; nothing runs until ProMacroExecute.
ProError ProMacroLoad(const ProCharW* macro) {
  HOST_CALL("ProMacroLoad");
  if (!macro) return PRO_TK_BAD_INPUTS;
  session().macroQueue.emplace_back(macro);
  return PRO_TK_NO_ERROR;
}

ProError ProMacroExecute(void) {
  HOST_CALL("ProMacroExecute");
  // The queue is taken out first, so a macro loaded while these run waits for the next call and
  // does not disturb the loop.
  auto queue = std::move(session().macroQueue);
  session().macroQueue.clear();
  for (auto& m : queue) {
    // Recorded before it runs, whatever the handlers make of it. The same text is then offered to
    // each handler in this order.
    session().executedMacros.push_back(m);
    host::runMacroCommands(m);
    host::runAccuracyMacro(m);
    host::runFamilyTableColumnMacro(m);
    host::runRelationExportMacro(m);
    host::applyVariedItemsMacro(m);
  }
  return PRO_TK_NO_ERROR;
}

// One callback is kept per type; setting another replaces it.
ProError ProNotificationSet(int type, ProFunction callback) {
  HOST_CALL("ProNotificationSet");
  if (!callback) return PRO_TK_BAD_INPUTS;
  session().notifications[type] = reinterpret_cast<void*>(callback);
  return PRO_TK_NO_ERROR;
}

ProError ProNotificationUnset(int type) {
  HOST_CALL("ProNotificationUnset");
  if (session().notifications.erase(type) == 0) return PRO_TK_E_NOT_FOUND;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
