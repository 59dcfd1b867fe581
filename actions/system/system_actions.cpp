#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "engine/frame/action_frame.h"
#include "engine/frame/attribute_text.h"
#include "foundation/placeholders/placeholders.h"
#include "foundation/messages/creo_message.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "foundation/settings/user_variables.h"
#include "system/environment.h"
#include "system/files.h"
#include "system/process.h"
#include "toolkit/toolkit.h"

namespace zam {

namespace {

void info(std::u16string_view text, int level = 1) { writeLogIndented(text, LOG_INFO, level); }

// "\r\n" for every line feed: the files keep the line ends of the home platform.
std::string withCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Words of an argument text for a program started without a command interpreter:
// split at blanks, double quotes group. Split as the list wrote them, before any value
// is put in, so that a value with blanks stays one argument.
std::vector<std::u16string> argumentWords(std::u16string_view text) {
  std::vector<std::u16string> words;
  std::u16string word;
  bool quoted = false, any = false;
  for (char16_t c : text) {
    if (c == u'"') {
      quoted = !quoted;
      any = true;
    } else if ((c == u' ' || c == u'\t') && !quoted) {
      if (any) words.push_back(std::move(word));
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(std::move(word));
  return words;
}

}  // namespace

int writeToFile(ActionContext& c) {
  const std::u16string& raw = c.attribute(u"text");
  std::u16string lines;
  replaceEntity(lines, raw.size() + 1, raw, u"&#10;", u"\n");
  // A text whose substitution stopped short would replace the file with an empty or
  // partial one: the older file stays.
  std::u16string text;
  if (!substituteWholeText(text, 2 * raw.size() + 1000000, lines, c.model)) {
    writeLogLine(u"The text could not be built: the file is not written", LOG_ERROR);
    return kActionDone;
  }
  // A value the model puts into the name may not lead it out of the folder the list
  // names; the substitution refuses it with its own error line.
  std::u16string fileName;
  substituteFileName(fileName, kPathCapacity, c.attribute(u"file"), c.model);
  // File names from the action list may use either separator.
  for (auto& c : fileName)
    if (c == u'\\') c = u'/';
  const std::string path = toUtf8(fileName);
  if (path.empty()) {
    writeLogLine(u"Can't open file", LOG_ERROR);
    return kActionDone;
  }

  // UTF-8 without a byte-order mark, carriage return and line feed at each line end.
  // The text goes to a temporary file that replaces the old one only once it was
  // written whole, so a full disk leaves the old file, never a torn one.
  const std::string bytes = withCrLf(toUtf8(text));
  switch (sys::replaceFileContent(path, bytes)) {
    case sys::ReplaceResult::kWritten:
      break;
    case sys::ReplaceResult::kCannotCreate:
      if (errno == EACCES) writeLogLine(u"Access denied, can't override file, try append", LOG_ERROR);
      writeLogLine(u"Can't open file", LOG_ERROR);
      return kActionDone;
    case sys::ReplaceResult::kCannotWrite:
    case sys::ReplaceResult::kCannotReplace:
      writeLogLine(u"Can't write file", LOG_ERROR);
      return kActionDone;
  }
  info(u"Text written to file");
  return kActionDone;
}

int runMSDOScommand(ActionContext& c) {
  const XmlAttribute* args = c.find(u"args");
  const XmlAttribute* uncup = c.find(u"uncup");
  const bool throughInterpreter = !uncup || uncup->value == u"false";
  if (throughInterpreter) {
    // Values that placeholders put into the line stay single arguments.
    const std::u16string command =
        substituteCommandLine(c.attribute(u"cmd"), c.model, kCommandCapacity);
    const std::u16string arguments =
        args ? substituteCommandLine(args->value, c.model, kCommandCapacity) : std::u16string();
    info(command);
    info(arguments);
    const std::u16string line = cutText(command + u" " + arguments, kCommandCapacity - 1);
    info(line);
    if (line.size() > 255) writeLogLine(u"Path length maximum of 255 exceeded", LOG_ERROR);
    const sys::ProcessResult result =
        sys::runCommandLine(toUtf8(line), true, getSettings().commandTimeoutSeconds);
    if (!result.started)
      writeLogLine(u"The command could not be started", LOG_ERROR);
    else if (result.timedOut)
      writeLogLine(format("The command did not end within %d seconds and was stopped",
                          getSettings().commandTimeoutSeconds),
                   LOG_ERROR);
    else if (result.exitCode != 0)
      writeLogLine(format("The command ended with exit code %d", result.exitCode), LOG_ERROR);
  } else {
    // Started as a program of its own with an argument vector: nothing in the
    // values is read by a command interpreter.
    const std::u16string command =
        substitutePathText(c.attribute(u"cmd"), c.model, kCommandCapacity);
    std::vector<std::string> words;
    std::u16string arguments;
    for (const std::u16string& word : argumentWords(args ? std::u16string_view(args->value) : std::u16string_view())) {
      const std::u16string value = substituteText(word, c.model, kCommandCapacity);
      arguments += (arguments.empty() ? u"" : u" ") + value;
      words.push_back(toUtf8(value));
    }
    info(command);
    info(arguments);
    info(command);
    info(arguments);
    const std::string program = toUtf8(command);
    // A program (found in PATH or executable) starts; anything else is a document
    // that the host opens with its program.
    const bool isProgram = program.find('/') == std::string::npos
                               ? !program.empty()
                               : ::access(program.c_str(), X_OK) == 0 && !sys::isDirectory(program);
    if (!isProgram) {
      sys::openWithProgram(program);
    } else if (!sys::startProcess(program, words, false).started) {
      writeLogLine(u"The command could not be started", LOG_ERROR);
    }
  }
  markChanged(1);
  // The wait after the command is held to the same limit as the command itself, so a
  // list cannot stop the host for longer than any command may.
  const int waitAfter =
      std::min(attributeNumber(c.attribute(u"waitafter")), getSettings().commandTimeoutSeconds);
  if (waitAfter > 0) std::this_thread::sleep_for(std::chrono::seconds(waitAfter));
  writeLogIndentedMessage(msg::kRunShellCommand, LOG_INFO, 1);
  return kActionDone;
}

int setEnvironmentVariable(ActionContext& c) {
  const std::u16string name = substituteText(c.attribute(u"name"), c.model, kPathCapacity);
  const std::u16string value =
      substituteValueText(c.attribute(u"value"), c.model, kPathCapacity);
  info(format("set %s", name + u"=" + value));
  if (name.empty() || name.find(u'=') != std::u16string::npos) {
    writeLogLine(u"Setting of the environment variable failed", LOG_ERROR);
    return kActionDone;
  }
  sys::setEnvironment(toUtf8(name), toUtf8(value));
  return kActionDone;
}

int setWorkingDirectory(ActionContext& c) {
  std::u16string path;
  if (c.model) {
    path = substitutePathText(c.attribute(u"path"), c.model, kPathCapacity);
  } else {
    writeLogLine(u"Set working directory without model. !!No variable replacements!!", LOG_WARNING);
    path = cutText(c.attribute(u"path"), kPathCapacity - 1);
  }
  ProDirectoryChange(path.c_str());
  return kActionDone;
}

int writeToCreoLog(ActionContext& c) {
  // A message is no path: its slashes and backslashes stay as written.
  const std::u16string message =
      cutText(substituteText(c.attribute(u"message"), c.model, 520), 255);
  info(message);
  ProMessageDisplay(kMessageFile, "ZAM USER %0s", message.c_str());
  ProMessageClear();
  return kActionDone;
}

int setServerActive(ActionContext& c) {
  const std::u16string& name = c.attribute(u"name");
  ProError status = ProServerActivate(name.c_str());
  // One retry; a retry that succeeds is a success.
  if (status != PRO_TK_NO_ERROR) status = ProServerActivate(name.c_str());
  if (status == PRO_TK_NO_ERROR)
    info(u"Server activated");
  else if (status == PRO_TK_E_NOT_FOUND)
    writeLogLine(u"Server no found", LOG_ERROR);
  else
    writeLogLine(u"Error while searching for the server", LOG_ERROR);
  return kActionDone;
}

int eraseUndisplayedModels(ActionContext&) {
  if (ProMdlEraseNotDisplayed() != PRO_TK_NO_ERROR &&
      ProMdlEraseNotDisplayed() != PRO_TK_NO_ERROR)
    writeLogLine(u"Can't erase undisplayed models", LOG_ERROR);
  return kActionDone;
}

int runSyncAppFunction(ActionContext& c) {
  const std::u16string id = substituteText(c.attribute(u"dllid"), c.model, kPathCapacity);
  ProToolkitDllHandle handle = nullptr;
  if (ProToolkitDllHandleGet(id.c_str(), &handle) != PRO_TK_NO_ERROR) {
    writeLogLine(u"DLL can't be found", LOG_ERROR);
    return kActionDone;
  }
  const std::string function =
      toUtf8(substituteText(c.attribute(u"function"), c.model, kPathCapacity));
  ProArgument* inputs = nullptr;
  if (ProArrayAlloc(0, sizeof(ProArgument), 1, reinterpret_cast<void**>(&inputs)) !=
      PRO_TK_NO_ERROR) {
    writeLogLine(u"Can't create the argument list", LOG_ERROR);
    return kActionDone;
  }
  const int lineCount = attributeNumber(c.attribute(u"linecount"));
  for (int i = 0; i < lineCount; ++i) {
    const std::u16string& line = c.attribute(format("line_%d", i));
    const size_t equals = line.find(u'=');
    if (equals == std::u16string::npos) continue;
    ProArgument argument{};
    const std::u16string label = cutText(std::u16string_view(line).substr(0, equals), kNameChars);
    std::copy(label.begin(), label.end(), argument.label);
    const std::u16string value =
        substituteText(std::u16string_view(line).substr(equals + 1), c.model, 2 * line.size() + 260);
    if (ProValuedataWstringSet(&argument.value, value.c_str()) != PRO_TK_NO_ERROR) continue;
    // Each argument goes in front, so the array holds the lines in reverse order.
    if (ProArrayObjectAdd(reinterpret_cast<void**>(&inputs), 0, 1, &argument) != PRO_TK_NO_ERROR)
      ProWstringFree(argument.value.v.w);
  }
  ProArgument* outputs = nullptr;
  ProError functionReturn = PRO_TK_NO_ERROR;
  const ProError status =
      ProToolkitTaskExecute(handle, function.c_str(), inputs, &outputs, &functionReturn);
  if (status != PRO_TK_NO_ERROR)
    writeLogLine(format("ProToolkitTaskExecute Return : %d", static_cast<int>(status)), LOG_ERROR);
  else
    info(format("Function return : %d", static_cast<int>(functionReturn)));
  if (status == PRO_TK_NO_ERROR && outputs) {
    int count = 0;
    if (c.attribute(u"writereturn") == u"true" &&
        ProArraySizeGet(outputs, &count) == PRO_TK_NO_ERROR) {
      for (int i = 0; i < count; ++i)
        if (outputs[i].value.type == PRO_VALUE_TYPE_WSTRING && outputs[i].value.v.w)
          storeUserVariable(outputs[i].label, outputs[i].value.v.w);
    }
    ProArgumentProarrayFree(&outputs);
  }
  ProArgumentProarrayFree(&inputs);
  return kActionDone;
}

}  // namespace zam
