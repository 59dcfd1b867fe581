// Processes and "open with its program". Processes start for real (posix_spawn with an
// argument vector; a command line meant for a command interpreter goes through
// /bin/sh -c). Opening a file with its program is recorded and printed, never launched.
// Every request is recorded; tests may switch to recording only, so that nothing starts.
#pragma once

#include <string>
#include <vector>

namespace sys {

struct ProcessResult {
  bool started = false;
  // Exit code when waited for (128 + signal number for a process killed by a signal);
  // -1 when not waited for or not started.
  int exitCode = -1;
  // Waited for, but still running when its time limit passed: its process group was
  // killed (exitCode then tells the signal).
  bool timedOut = false;
};

// A process waited for with a time limit runs in a process group of its own, so that
// what it started (a shell's children) goes with it when the limit passes.

// Starts `program` (looked up in PATH when it holds no "/") with `arguments` as its
// argv[1..], no command interpreter in between, the current environment and folder.
// `timeoutSeconds` > 0 limits the wait; 0 waits without a limit.
ProcessResult startProcess(const std::string& program, const std::vector<std::string>& arguments,
                           bool wait, int timeoutSeconds = 0);
// Runs a command line through /bin/sh -c.
ProcessResult runCommandLine(const std::string& commandLine, bool wait, int timeoutSeconds = 0);
// Records (and prints) that `path` was to be opened with its program; never launches.
bool openWithProgram(const std::string& path);

struct ProcessRecord {
  std::string program;
  std::vector<std::string> arguments;
  // The command line when it went through the command interpreter, else empty.
  std::string commandLine;
  bool waited = false;
  int timeoutSeconds = 0;
};

// Test controls.
void setRecordOnly(bool recordOnly);
std::vector<ProcessRecord> recordedProcesses();
std::vector<std::string> openedFiles();
void clearProcessRecords();

}  // namespace sys
