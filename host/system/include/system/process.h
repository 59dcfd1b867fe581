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
};

// Starts `program` (looked up in PATH when it holds no "/") with `arguments` as its
// argv[1..], no command interpreter in between, the current environment and folder.
ProcessResult startProcess(const std::string& program, const std::vector<std::string>& arguments,
                           bool wait);
// Runs a command line through /bin/sh -c.
ProcessResult runCommandLine(const std::string& commandLine, bool wait);
// Records (and prints) that `path` was to be opened with its program; never launches.
bool openWithProgram(const std::string& path);

struct ProcessRecord {
  std::string program;
  std::vector<std::string> arguments;
  // The command line when it went through the command interpreter, else empty.
  std::string commandLine;
  bool waited = false;
};

// Test controls.
void setRecordOnly(bool recordOnly);
std::vector<ProcessRecord> recordedProcesses();
std::vector<std::string> openedFiles();
void clearProcessRecords();

}  // namespace sys
