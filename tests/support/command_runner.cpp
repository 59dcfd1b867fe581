/*
 * Runs shell command lines through a pipe and collects their output until the program closes it.
 * One form merges both output streams and reports the exit code, the other returns standard output
 * alone.
 */
#include "support/command_runner.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>

#include "support/test_support.h"

namespace zamtest {

HostRun runCommand(const std::string& command) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, "cannot start: " + command};
  std::string output;
  std::array<char, 4096> buffer{};
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  // A program ended by a signal has no exit code and gives -1, with the output it had written so
  // far.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string commandOutput(const std::string& command) {
  std::string out;
  // The pipe is closed on every return, and the exit status is dropped.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
  return out;
}

HostRun runZamhost(const std::string& arguments, const std::string& environment) {
  return runCommand(environment + " " + binaryDir() + "/bin/zamhost " + arguments);
}

}  // namespace zamtest
