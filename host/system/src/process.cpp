/*
 * Records each request and, unless only recording, starts it with posix_spawn. Direct programs and
 * shell command lines both become a ProcessRecord and pass through one routine, which then returns
 * at once, waits without limit, or waits until a deadline. Children nobody waits for are
 * remembered in shared state and collected at the next request. That state has no lock, so callers
 * must not use it from several threads at once.
 */
#include "system/process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cerrno>
#include <algorithm>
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
    // ECHILD means there is nothing left to collect. The last entry fills the gap and the index
    // stays, so that entry is checked next.
    if (r == pids[i] || (r < 0 && errno == ECHILD)) {
      pids[i] = pids.back();
      pids.pop_back();
    } else {
      ++i;
    }
  }
}

// Follows the shell's convention: a child killed by SIGKILL, signal 9, gives 137.
ProcessResult resultOf(int status) {
  if (WIFEXITED(status)) return ProcessResult{true, WEXITSTATUS(status)};
  if (WIFSIGNALED(status)) return ProcessResult{true, 128 + WTERMSIG(status)};
  return ProcessResult{true, -1};
}

// Waits for `pid` at most `seconds`; then kills its process group and reaps it.
ProcessResult waitWithLimit(pid_t pid, int seconds) {
  using Clock = std::chrono::steady_clock;
  // A steady clock keeps the limit right when the system time is changed.
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  // A descriptor that becomes readable when the child ends, so the wait sleeps in the
  // kernel instead of polling; without one (an old kernel) it polls every 20 ms.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  int status = 0;
  for (;;) {
    // Asked before the deadline is looked at, so a child that has already ended is not reported as
    // timed out.
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) {
      if (pidfd >= 0) ::close(pidfd);
      return ProcessResult{true, -1};
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The negative pid below addresses a whole group. It relies on spawn having made the child
    // leader of its own group, which it does for limited waits.
    if (left <= 0) {
      ::kill(-pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      if (pidfd >= 0) ::close(pidfd);
      ProcessResult result = resultOf(status);
      result.timedOut = true;
      return result;
    }
    // Waking is only a hint: the loop asks waitpid again each time. The cap of 60000 ms keeps the
    // value within an int, and longer limits take several rounds.
    pollfd watch{pidfd, POLLIN, 0};
    ::poll(pidfd >= 0 ? &watch : nullptr, pidfd >= 0 ? 1 : 0,
           static_cast<int>(pidfd >= 0 ? std::min<long long>(left, 60000) : std::min<long long>(left, 20)));
  }
  if (pidfd >= 0) ::close(pidfd);
  return resultOf(status);
}

ProcessResult spawn(const ProcessRecord& record, bool searchPath) {
  // Recorded before anything starts, so failed starts appear in the records too.
  state().records.push_back(record);
  reapFinished();
  // Pretends success: exit code 0 for a waited request, -1 otherwise.
  if (state().recordOnly) return ProcessResult{true, record.waited ? 0 : -1};

  std::vector<std::string> args;
  args.push_back(record.program);
  args.insert(args.end(), record.arguments.begin(), record.arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must stay unchanged until the spawn call
  // returns.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  // A time limit without waiting has no effect.
  const bool limited = record.waited && record.timeoutSeconds > 0;
  if (limited) {
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);
  }
  const int rc = searchPath ? ::posix_spawnp(&pid, record.program.c_str(), nullptr, &attributes,
                                             argv.data(), environ)
                            : ::posix_spawn(&pid, record.program.c_str(), nullptr, &attributes,
                                            argv.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  // The spawn functions return the error number, so any non-zero value means not started.
  if (rc != 0) return ProcessResult{};
  if (!record.waited) {
    // Left for reapFinished, which runs at the next request.
    state().unwaited.push_back(pid);
    return ProcessResult{true, -1};
  }
  if (limited) return waitWithLimit(pid, record.timeoutSeconds);
  int status = 0;
  pid_t r = 0;
  do {
    r = ::waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r != pid) return ProcessResult{true, -1};
  return resultOf(status);
}

}  // namespace

ProcessResult startProcess(const std::string& program, const std::vector<std::string>& arguments,
                           bool wait, int timeoutSeconds) {
  // An empty name is turned away before it is recorded.
  if (program.empty()) return ProcessResult{};
  ProcessRecord record{program, arguments, {}, wait, timeoutSeconds};
  // posix_spawnp reports a missing program as a failed start, which is what callers
  // need to tell "not started" from "ended with an error".
  return spawn(record, program.find('/') == std::string::npos);
}

ProcessResult runCommandLine(const std::string& commandLine, bool wait, int timeoutSeconds) {
  ProcessRecord record{"/bin/sh", {"-c", commandLine}, commandLine, wait, timeoutSeconds};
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
// Leaves the record-only switch and the children still to be collected untouched.
void clearProcessRecords() {
  state().records.clear();
  state().opened.clear();
}

}  // namespace sys
