/*
 * Runs real child processes and checks what is reported back: whether one started, its exit code
 * and whether a time limit ended it. A program can be started with a list of arguments or a
 * command line handed to the shell, and the tests wait for the end so that results can be checked
 * at once. Requests are also recorded, which lets a test see what was asked for when nothing is
 * launched.
 */
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "system/files.h"
#include "system/process.h"

namespace {

class Process : public zamtest::HostTest {};

TEST_F(Process, StartsForRealWithArgumentsAsTheyAre) {
  // The shell takes the first argument after its script as $0, here the output file, and the rest
  // as "$@". printf repeats its format for each of them, so three arguments give three pieces
  // ending in a bar. $HOME stays as written because no shell expands it.
  const std::string out = temp_.file("args.txt");
  // An argument with blanks and quotes reaches the program as one argument.
  const auto r = sys::startProcess(
      "/bin/sh", {"-c", "printf '%s|' \"$@\" > \"$0\"; exit 4", out, "a b", "\"q\"", "$HOME"}, true);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(zamtest::readFile(out), "a b|\"q\"|$HOME|");
}

TEST_F(Process, ProgramIsLookedUpInThePath) {
  const auto r = sys::startProcess("true", {}, true);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(Process, MissingProgramIsNotStarted) {
  EXPECT_FALSE(sys::startProcess(temp_.file("no-such-program"), {}, true).started);
  EXPECT_FALSE(sys::startProcess("no-such-program-zam", {}, true).started);
  EXPECT_FALSE(sys::startProcess("", {}, true).started);
}

TEST_F(Process, CommandLineGoesThroughTheShell) {
  // The sum is worked out only if a shell reads the text, so exit code 5 proves one did.
  const auto r = sys::runCommandLine("exit $((2+3))", true);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 5);
  const auto records = sys::recordedProcesses();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].commandLine, "exit $((2+3))");
  EXPECT_EQ(records[0].arguments, (std::vector<std::string>{"-c", "exit $((2+3))"}));
}

// Whether the process `pid` is gone, a zombie waiting for init, or holds a SIGKILL it
// has not acted on yet: nothing it could still do.
bool processGone(const std::string& pid) {
  const auto status = sys::readWholeFile("/proc/" + pid + "/status");
  if (!status) return true;
  for (const char* dead : {"State:\tZ", "State:\tX"})
    if (status->find(dead) != std::string::npos) return true;
  for (const char* pending : {"SigPnd:\t", "ShdPnd:\t"}) {
    const size_t at = status->find(pending);
    if (at == std::string::npos) continue;
    // The label is 8 characters long with its tab, and 16 hex digits follow. Signal n is bit n -
    // 1, so SIGKILL, number 9, is 0x100.
    const unsigned long long mask = std::stoull(status->substr(at + 8, 16), nullptr, 16);
    if (mask & (1ull << (9 - 1))) return true;
  }
  return false;
}

TEST_F(Process, AWaitEndsAtItsLimitAndTakesTheWholeProcessGroup) {
  // The shell's child would outlive a kill of the shell alone.
  const std::string pidFile = temp_.file("child.pid");
  // The shell writes the id of its background child to the file and then waits for it, far beyond
  // the limit of 1.
  const auto shell = sys::runCommandLine(
      "sleep 3600 & echo $! > '" + pidFile + "'; wait", true, 1);
  EXPECT_TRUE(shell.started);
  EXPECT_TRUE(shell.timedOut);
  // A death by signal is reported the way shells do it, as 128 plus the signal number: 137.
  EXPECT_EQ(shell.exitCode, 128 + 9);
  std::string child = zamtest::readFile(pidFile);
  while (!child.empty() && child.back() == '\n') child.pop_back();
  ASSERT_FALSE(child.empty());
  EXPECT_TRUE(processGone(child)) << child;

  const auto program = sys::startProcess("sleep", {"3600"}, true, 1);
  EXPECT_TRUE(program.timedOut);
  // A process that ends in time is not touched by its limit.
  const auto quick = sys::startProcess("true", {}, true, 30);
  EXPECT_FALSE(quick.timedOut);
  EXPECT_EQ(quick.exitCode, 0);
}

TEST_F(Process, RecordOnlyStartsNothing) {
  sys::setRecordOnly(true);
  const std::string out = temp_.file("never.txt");
  const auto r = sys::runCommandLine("touch '" + out + "'", true);
  // Callers see an ordinary success, so code under test carries on as if the program had run.
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(sys::fileExists(out));
  EXPECT_EQ(sys::recordedProcesses().size(), 1u);
}

TEST_F(Process, OpeningWithItsProgramIsRecordedNeverLaunched) {
  EXPECT_TRUE(sys::openWithProgram("/tmp/report.csv"));
  // Opened files go into a list of their own, apart from the started processes.
  EXPECT_EQ(sys::openedFiles(), (std::vector<std::string>{"/tmp/report.csv"}));
  EXPECT_TRUE(sys::recordedProcesses().empty());
}

}  // namespace
