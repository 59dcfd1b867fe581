#include "system/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

namespace sys {

namespace {

struct ProcessState {
  bool recordOnly = false;
  std::vector<ProcessRecord> records;
  std::vector<std::string> opened;
  // Children started without waiting; reaped on later calls so none stays a zombie.
  std::vector<pid_t> unwaited;
};

ProcessState& state() {
  static ProcessState s;
  return s;
}

void reapFinished() {
  auto& pids = state().unwaited;
  for (size_t i = 0; i < pids.size();) {
    int status = 0;
    const pid_t r = ::waitpid(pids[i], &status, WNOHANG);
    if (r == pids[i] || (r < 0 && errno == ECHILD)) {
      pids[i] = pids.back();
      pids.pop_back();
    } else {
      ++i;
    }
  }
}

ProcessResult spawn(const ProcessRecord& record, bool searchPath) {
  state().records.push_back(record);
  reapFinished();
  if (state().recordOnly) return ProcessResult{true, record.waited ? 0 : -1};

  std::vector<std::string> args;
  args.push_back(record.program);
  args.insert(args.end(), record.arguments.begin(), record.arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int rc = searchPath
                     ? ::posix_spawnp(&pid, record.program.c_str(), nullptr, nullptr, argv.data(), environ)
                     : ::posix_spawn(&pid, record.program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return ProcessResult{};
  if (!record.waited) {
    state().unwaited.push_back(pid);
    return ProcessResult{true, -1};
  }
  int status = 0;
  pid_t r = 0;
  do {
    r = ::waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r != pid) return ProcessResult{true, -1};
  if (WIFEXITED(status)) return ProcessResult{true, WEXITSTATUS(status)};
  if (WIFSIGNALED(status)) return ProcessResult{true, 128 + WTERMSIG(status)};
  return ProcessResult{true, -1};
}

}  // namespace

ProcessResult startProcess(const std::string& program, const std::vector<std::string>& arguments,
                           bool wait) {
  if (program.empty()) return ProcessResult{};
  ProcessRecord record{program, arguments, {}, wait};
  // posix_spawnp reports a missing program as a failed start, which is what callers
  // need to tell "not started" from "ended with an error".
  return spawn(record, program.find('/') == std::string::npos);
}

ProcessResult runCommandLine(const std::string& commandLine, bool wait) {
  ProcessRecord record{"/bin/sh", {"-c", commandLine}, commandLine, wait};
  return spawn(record, false);
}

bool openWithProgram(const std::string& path) {
  state().opened.push_back(path);
  std::printf("open with its program: %s\n", path.c_str());
  std::fflush(stdout);
  return true;
}

void setRecordOnly(bool recordOnly) { state().recordOnly = recordOnly; }
std::vector<ProcessRecord> recordedProcesses() { return state().records; }
std::vector<std::string> openedFiles() { return state().opened; }
void clearProcessRecords() {
  state().records.clear();
  state().opened.clear();
}

}  // namespace sys
