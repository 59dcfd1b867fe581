// zamhost: plays the CAD host. Loads the plug-in named by a registration file,
// starts it with or without graphics, drives the session, stops it and prints
// the message area.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "exported_call.h"
#include "fault_options.h"
#include "registration.h"
#include "run_server.h"
#include "script.h"
#include "session/model_files.h"
#include "session/session.h"
#include "session/workspace_records.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/session/session.h"

namespace {

using InitializeFn = int (*)(int, char**, const char*, const char*, char16_t*);
using TerminateFn = void (*)();

struct Options {
  std::string registration;
  bool graphics = true;
  std::string workingDirectory;
  std::vector<std::string> openModels;  // "name.ext", retrieved in this order
  std::vector<zamhost::ExportedCall> calls;
  std::string script;
  // --run PACKAGE LIST with the models of its --tick options, in order.
  std::string runPackage;
  std::string runList;
  std::vector<std::string> ticked;
  std::vector<std::string> saves;  // "name.ext", saved after the calls and the run
  std::vector<std::string> listFolders;  // folders whose new files are listed at the end
  // --server ALIAS WORKSPACE: the active PDM server and its workspace, listed at the end.
  std::string serverAlias;
  std::string serverWorkspace;
  // --strict: an error line in the run log makes the exit status 4.
  bool strict = false;
  // --script-stop-on-error: the first step that fails ends the script.
  bool scriptStopOnError = false;
};

using RunListFn = int (*)(const char*, const char*, const char* const*, int);
using ErrorLinesFn = int (*)();

// Exit statuses; when several apply, the first of this order wins: bad arguments, a
// script step, a call, run or save, error lines under --strict.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadArguments = 2;
constexpr int kExitScriptStep = 3;
constexpr int kExitErrorLines = 4;

void usage() {
  std::fprintf(stderr,
               "usage: zamhost [--reg FILE] [--batch] [--workdir DIR] [--script FILE]\n"
               "               [--open NAME.EXT] [--call ...] [--run PACKAGE LIST --tick NAME.EXT ...]\n"
               "               [--save NAME.EXT]\n"
               "  --reg FILE     registration file naming the plug-in (default: zam.reg beside bin/)\n"
               "  --batch        run without graphics, as the host does in batch mode\n"
               "  --workdir DIR  the session's working directory\n"
               "  --open NAME.EXT  retrieve a model from the working directory and make it current\n"
               "  --call FUNCTION [LABEL=value|LABEL=@file ...] --\n"
               "                 call an exported function of the plug-in with labelled arguments\n"
               "  --script FILE  drive the session from a script (docs/zamhost.md)\n"
               "  --run PACKAGE LIST  run the action list LIST of the package PACKAGE (\"std.zpk\",\n"
               "                 \"rename.xml\") over the models of the --tick options, as the\n"
               "                 main dialog's Start button does\n"
               "  --tick NAME.EXT  a ticked row of the model table (repeatable, in table order)\n"
               "  --save NAME.EXT  save a model of the session once the calls and the run are done,\n"
               "                 as the user would\n"
               "  --list-files DIR  at the end, list the files written under DIR during the session\n"
               "  --server ALIAS WORKSPACE  an active PDM server with that active workspace; its\n"
               "                 objects are listed at the end\n"
               "  --strict       exit with 4 when the plug-in wrote an error line to its run log\n"
               "                 (a failed action, a ticked model it could not retrieve, ...)\n"
               "  --script-stop-on-error  end the script at its first step that fails (it goes\n"
               "                 on with the next step otherwise)\n"
               "exit status: 0 done, 1 a start, call, run or save failed, 2 bad arguments, 3 a\n"
               "             script step failed, 4 error lines in the run log (--strict)\n");
  std::fputs(zamhost::kFaultOptionsUsage, stderr);
  std::fputs(zamhost::kRunServerUsage, stderr);
}

std::string defaultRegistration(const char* argv0) {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string exe = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(argv0);
  // bin/zamhost -> zam.reg in the folder above bin/
  for (int i = 0; i < 2; ++i) {
    const size_t slash = exe.find_last_of('/');
    exe = slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
  }
  return exe + "/zam.reg";
}

void printMessageArea(size_t from) {
  const auto& lines = host::session().messageArea;
  for (size_t i = from; i < lines.size(); ++i)
    std::printf("%s\n", sys::utf16ToUtf8(lines[i]).c_str());
  std::fflush(stdout);
}

// Retrieves "name.ext" from the working directory and makes it the current model.
bool openModel(const std::string& file) {
  const size_t dot = file.find_last_of('.');
  const int type = dot == std::string::npos ? 0 : host::typeOfExtension(file.substr(dot + 1));
  if (type == 0) {
    std::fprintf(stderr, "zamhost: %s is not name.prt, name.asm or name.drw\n", file.c_str());
    return false;
  }
  const size_t before = host::session().messageArea.size();
  std::string why;
  if (!zamhost::openModel(file, why)) {
    printMessageArea(host::session().messageArea.empty() ? 0 : host::session().messageArea.size() - 1);
    std::fprintf(stderr, "zamhost: %s\n", why.c_str());
    return false;
  }
  std::printf("zamhost: opened %s\n", file.c_str());
  // The retrieval's and the window's events reach the plug-in's listeners now.
  host::pump();
  printMessageArea(before);
  return true;
}

// Saves "name.ext" of the session as the user would: a new version in its folder.
bool saveModel(const std::string& file) {
  const size_t dot = file.find_last_of('.');
  const int type = dot == std::string::npos ? 0 : host::typeOfExtension(file.substr(dot + 1));
  host::Model* model =
      type == 0 ? nullptr : host::session().findModel(sys::utf8ToUtf16(file.substr(0, dot)), type);
  const ProError status = model ? ProMdlSave(reinterpret_cast<ProMdl>(model)) : PRO_TK_E_NOT_FOUND;
  if (status != PRO_TK_NO_ERROR) {
    std::fprintf(stderr, "zamhost: cannot save %s (%d)\n", file.c_str(), static_cast<int>(status));
    return false;
  }
  std::printf("zamhost: saved %s\n", file.c_str());
  return true;
}

// Starts the run through the plug-in and hands control back to the host until
// nothing is owed any more: a run over several models goes on in the window
// activations the host reports.
bool runActionList(void* library, const Options& options) {
  auto run = reinterpret_cast<RunListFn>(::dlsym(library, "zamRunActionList"));
  if (!run) {
    std::fprintf(stderr, "zamhost: the plug-in has no zamRunActionList\n");
    return false;
  }
  // The rows as the model table names them: by the host's names, folded by its rule.
  std::vector<std::string> rows;
  for (const auto& m : options.ticked) rows.push_back(sys::caseUpper(std::string_view(m)));
  std::vector<const char*> models;
  for (const auto& m : rows) models.push_back(m.c_str());
  const size_t before = host::session().messageArea.size();
  const int status = run(options.runPackage.c_str(), options.runList.c_str(), models.data(),
                         static_cast<int>(models.size()));
  // Each step of a run may owe the next; a run that keeps asking is cut off rather
  // than kept forever.
  for (int steps = 0; steps < 1000000 && !host::session().pendingEvents.empty(); ++steps)
    host::pump();
  host::pump();
  printMessageArea(before);
  std::printf("zamhost: run %s %s: %d\n", options.runPackage.c_str(), options.runList.c_str(),
              status);
  return status == 0;
}

// Whether the family table in `table` (or one of its instances' tables) lists `name`.
bool tableLists(const nlohmann::json& table, const std::string& name, int depth = 0) {
  const auto rows = table.find("instances");
  if (depth > 16 || rows == table.end() || !rows->is_array()) return false;
  for (const auto& row : *rows) {
    if (!row.is_object()) continue;
    const auto rowName = row.find("name");
    if (rowName != row.end() && rowName->is_string() &&
        sys::equalsCaseless(rowName->get<std::string>(), name))
      return true;
    const auto nested = row.find("familyTable");
    if (nested != row.end() && nested->is_object() && tableLists(*nested, name, depth + 1))
      return true;
  }
  return false;
}

// Whether a ticked "name.ext" can be retrieved for the run: a model of the session, a
// file of it (any version) in the working directory, or a family-table instance that a
// model file there lists. Otherwise `why` says so.
bool tickedModelExists(const std::string& file, std::string& why) {
  const size_t dot = file.find_last_of('.');
  const int type = dot == std::string::npos || dot == 0 ? 0 : host::typeOfExtension(file.substr(dot + 1));
  if (type != host::kPart && type != host::kAssembly && type != host::kDrawing) {
    why = file + " is not name.prt, name.asm or name.drw";
    return false;
  }
  const std::string name = file.substr(0, dot);
  if (host::session().findModel(sys::utf8ToUtf16(name), type)) return true;
  const std::string folder =
      host::session().workingDirectory.empty() ? "." : host::session().workingDirectory;
  const std::string extension = host::extensionOfType(type);
  if (host::newestVersion(folder, name + "." + extension) > 0) return true;
  std::vector<std::string> stems;
  for (const auto& entry : sys::listDirectory(folder)) {
    const std::string suffix = "." + extension + ".";
    const size_t at = sys::caseLower(entry).rfind(suffix);
    if (at == std::string::npos || at == 0) continue;
    const std::string stem = entry.substr(0, at + suffix.size() - 1);
    if (std::find(stems.begin(), stems.end(), stem) == stems.end()) stems.push_back(stem);
  }
  for (const auto& stem : stems) {
    const auto model = host::loadModelFile(folder, stem, nullptr);
    if (!model) continue;
    const auto table = model->content.find("familyTable");
    if (table != model->content.end() && table->is_object() && tableLists(*table, name)) return true;
  }
  why = "--tick " + file + ": no model " + file + " in session or in the working directory " +
        std::filesystem::absolute(folder).lexically_normal().string();
  return false;
}

// Prints every file under `folder` written since `since`, sorted by path.
void listNewFiles(const std::string& folder, std::filesystem::file_time_type since) {
  std::error_code error;
  std::vector<std::string> found;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::error_code ignored;
    if (it->is_regular_file(ignored) && it->last_write_time(ignored) >= since)
      found.push_back(it->path().string());
  }
  std::sort(found.begin(), found.end());
  std::printf("zamhost: files written under %s: %zu\n", folder.c_str(), found.size());
  for (const auto& path : found) std::printf("  %s\n", path.c_str());
}

// Prints the objects of every server's workspace, by file name, with what the session
// knows of each: checked out, the default location of its check-in, its primary file.
void listWorkspace(host::Session& session) {
  const auto& records = host::workspaceRecords();
  for (const auto& server : session.servers) {
    const std::string alias = sys::utf16ToUtf8(server.alias);
    std::printf("zamhost: workspace %s/%s: %zu\n", alias.c_str(),
                sys::utf16ToUtf8(server.activeWorkspace).c_str(), server.objects.size());
    for (const auto& [file, id] : server.objects) {
      const auto key = std::make_pair(server.alias, file);
      std::string line = "  " + sys::utf16ToUtf8(file);
      if (session.checkedOutObjects.count(key)) line += " checked-out";
      if (const auto it = records.checkinLocations.find(key); it != records.checkinLocations.end())
        line += " location=" + sys::utf16ToUtf8(it->second);
      if (const auto it = records.primaries.find(key); it != records.primaries.end())
        line += " primary=" + sys::utf16ToUtf8(it->second);
      std::printf("%s\n", line.c_str());
    }
  }
}

// One session from start to stop: main's work, and each run of a run server's.
int runSession(int argc, char** argv) {
  const auto started_at = std::filesystem::file_time_type::clock::now();
  Options options;
  zamhost::FaultOptions faults;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--reg" && i + 1 < argc) options.registration = argv[++i];
    else if (arg == "--batch") options.graphics = false;
    else if (arg == "--workdir" && i + 1 < argc) options.workingDirectory = argv[++i];
    else if (arg == "--open" && i + 1 < argc) options.openModels.push_back(argv[++i]);
    else if (arg == "--call" && i + 1 < argc) {
      zamhost::ExportedCall call;
      call.function = argv[++i];
      while (i + 1 < argc && std::strcmp(argv[i + 1], "--") != 0 &&
             std::strchr(argv[i + 1], '=') != nullptr)
        call.arguments.push_back(argv[++i]);
      if (i + 1 < argc && std::strcmp(argv[i + 1], "--") == 0) ++i;
      options.calls.push_back(std::move(call));
    }
    else if (arg == "--script" && i + 1 < argc) options.script = argv[++i];
    else if (arg == "--run" && i + 2 < argc) {
      options.runPackage = argv[++i];
      options.runList = argv[++i];
    }
    else if (arg == "--tick" && i + 1 < argc) options.ticked.push_back(argv[++i]);
    else if (arg == "--save" && i + 1 < argc) options.saves.push_back(argv[++i]);
    else if (arg == "--list-files" && i + 1 < argc) options.listFolders.push_back(argv[++i]);
    else if (arg == "--server" && i + 2 < argc) {
      options.serverAlias = argv[++i];
      options.serverWorkspace = argv[++i];
    }
    else if (arg == "--strict") options.strict = true;
    else if (arg == "--script-stop-on-error") options.scriptStopOnError = true;
    else if (zamhost::takeFaultOption(argc, argv, i, faults)) continue;
    else if (arg == "--help" || arg == "-h") { usage(); return 0; }
    else { std::fprintf(stderr, "zamhost: unknown argument %s\n", arg.c_str()); usage(); return 2; }
  }
  if (options.registration.empty()) options.registration = defaultRegistration(argv[0]);
  if (!zamhost::armFaults(faults)) return 2;

  std::string error;
  auto registration = zamhost::readRegistration(options.registration, error);
  if (!registration) {
    std::fprintf(stderr, "zamhost: %s\n", error.c_str());
    return 2;
  }

  host::Session& session = host::session();
  session.graphics = options.graphics;
  session.textFolder = registration->textFolder;
  const size_t slash = registration->library.find_last_of('/');
  session.programFolder = slash == std::string::npos ? "." : registration->library.substr(0, slash);
  if (!options.workingDirectory.empty()) {
    // The host works in its working directory as a process, as commands and relative
    // paths of the plug-in expect; the paths on the command line stay the caller's.
    const auto absolute = [](std::string& path) {
      if (!path.empty()) path = std::filesystem::absolute(path).string();
    };
    absolute(options.workingDirectory);
    absolute(registration->library);
    absolute(registration->textFolder);
    absolute(options.script);
    for (auto& folder : options.listFolders) absolute(folder);
    for (auto& call : options.calls)
      for (auto& argument : call.arguments)
        if (const size_t eq = argument.find('='); eq != std::string::npos && argument.size() > eq + 1 &&
                                                  argument[eq + 1] == '@') {
          std::string file = argument.substr(eq + 2);
          absolute(file);
          argument = argument.substr(0, eq + 2) + file;
        }
    session.textFolder = registration->textFolder;
    session.programFolder = std::filesystem::path(registration->library).parent_path().string();
    if (::chdir(options.workingDirectory.c_str()) != 0) {
      std::fprintf(stderr, "zamhost: cannot enter the working directory %s\n",
                   options.workingDirectory.c_str());
      return 2;
    }
  }
  session.workingDirectory = options.workingDirectory;
  if (!options.serverAlias.empty()) {
    host::Server server;
    server.alias = sys::utf8ToUtf16(options.serverAlias);
    server.location = u"https://" + server.alias + u".example.com/Windchill";
    server.workspaces = {sys::utf8ToUtf16(options.serverWorkspace)};
    server.activeWorkspace = server.workspaces.front();
    session.servers.push_back(server);
    session.activeServer = server.alias;
  }
  // What a session killed while it saved left behind would otherwise stay for ever.
  host::sweepStaleTemporaryFiles(session.workingDirectory);

  void* library = ::dlopen(registration->library.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!library) {
    std::fprintf(stderr, "zamhost: cannot load the plug-in library %s: %s\n",
                 registration->library.c_str(), ::dlerror());
    return 2;
  }
  auto initialize = reinterpret_cast<InitializeFn>(::dlsym(library, "initializePlugin"));
  auto terminate = reinterpret_cast<TerminateFn>(::dlsym(library, "terminatePlugin"));
  if (!initialize || !terminate) {
    std::fprintf(stderr, "zamhost: %s has no %s\n", registration->library.c_str(),
                 initialize ? "terminatePlugin" : "initializePlugin");
    ::dlclose(library);
    return 2;
  }

  std::printf("zamhost: host %s (build %s), %s mode, plug-in %s\n", session.hostVersion.c_str(),
              session.hostBuild.c_str(), options.graphics ? "graphics" : "batch",
              registration->library.c_str());
  char16_t errorBuffer[80] = {};
  const std::string& versionText =
      session.hostDisplayVersion.empty() ? session.hostVersion : session.hostDisplayVersion;
  const int started = initialize(argc, argv, versionText.c_str(),
                                 session.hostBuild.c_str(), errorBuffer);
  host::pump();
  printMessageArea(0);
  if (started != 0) {
    std::fprintf(stderr, "zamhost: the plug-in refused to start (%d)%s%s\n", started,
                 errorBuffer[0] ? ": " : "", sys::utf16ToUtf8(errorBuffer).c_str());
    return kExitFailed;
  }

  for (const auto& file : options.openModels) {
    if (!openModel(file)) return kExitFailed;
  }
  bool failed = false;
  for (const auto& call : options.calls) {
    const size_t before = session.messageArea.size();
    if (!zamhost::callExportedFunction(library, call)) failed = true;
    printMessageArea(before);
  }

  // The script runs between start and stop. A step that cannot be carried out says
  // why and the script goes on (or ends, when asked to); the plug-in is still stopped
  // properly.
  bool scriptFailed = false;
  if (!options.script.empty()) {
    std::string scriptError;
    const int failedSteps =
        zamhost::runScript(options.script, stdout, stderr, options.scriptStopOnError, scriptError);
    if (failedSteps < 0) std::fprintf(stderr, "zamhost: %s\n", scriptError.c_str());
    else if (failedSteps > 0) std::fprintf(stderr, "zamhost: %d script step(s) failed\n", failedSteps);
    scriptFailed = failedSteps != 0;
  }
  // A ticked model the run cannot retrieve is a mistake of the command line: it is
  // refused before the run, which would otherwise pass over it with one log line.
  bool badTick = false;
  if (!options.runPackage.empty()) {
    for (const auto& file : options.ticked) {
      std::string why;
      if (!tickedModelExists(file, why)) {
        std::fprintf(stderr, "zamhost: %s\n", why.c_str());
        badTick = true;
      }
    }
    if (badTick)
      std::fprintf(stderr, "zamhost: run %s %s: not started\n", options.runPackage.c_str(),
                   options.runList.c_str());
  }
  failed |= !options.runPackage.empty() && !badTick && !runActionList(library, options);
  for (const auto& file : options.saves) {
    const size_t before = session.messageArea.size();
    failed |= !saveModel(file);
    // A save may start the plug-in's work (a before-save trigger): what it owes runs now.
    for (int steps = 0; steps < 1000000 && !session.pendingEvents.empty(); ++steps) host::pump();
    printMessageArea(before);
  }

  const size_t shown = session.messageArea.size();
  terminate();
  host::pump();
  printMessageArea(shown);
  std::printf("zamhost: plug-in stopped\n");
  // What the host played for the plug-in, in order: macros leave no other trace.
  for (const auto& macro : session.executedMacros)
    std::printf("zamhost: executed macro: %s\n", sys::utf16ToUtf8(macro).c_str());
  for (const auto& folder : options.listFolders) listNewFiles(folder, started_at);
  if (!options.serverAlias.empty()) listWorkspace(session);
  // Every error line of the session counts: the runs', the triggers', the calls'.
  auto errorLines = reinterpret_cast<ErrorLinesFn>(::dlsym(library, "zamRunLogErrorLines"));
  const int errors = errorLines ? errorLines() : 0;
  if (errors > 0) std::printf("zamhost: error lines in the run log: %d\n", errors);
  std::fflush(stdout);
  if (badTick) return kExitBadArguments;
  if (scriptFailed) return kExitScriptStep;
  if (failed) return kExitFailed;
  if (options.strict && errors > 0) return kExitErrorLines;
  return kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--serve") == 0)
    return zamhost::serveRuns(argc, argv, runSession);
  return runSession(argc, argv);
}
