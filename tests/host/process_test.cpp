/*
 * Starts real programs and shell lines, and checks their exit codes, their arguments and the
 * records kept of them. A program started directly gets its argument list untouched, while a
 * command line is handed to a shell. In record-only mode a call is noted and reported as
 * successful, but nothing runs. The record counts hold only if every test begins with empty
 * records and record-only mode off.
 */
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "system/files.h"
#include "system/process.h"

namespace {

class Process : public zamtest::HostTest {};

// After -c and its script, sh takes the next argument as $0, here the output path, and the rest as
// "$@". printf repeats its format for each, so the bars show where arguments end, and $HOME stays
// unexpanded.
TEST_F(Process, StartsForRealWithArgumentsAsTheyAre) {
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
  // Exit code 5 proves that a shell evaluated 2+3.
  const auto r = sys::runCommandLine("exit $((2+3))", true);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 5);
  const auto records = sys::recordedProcesses();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].commandLine, "exit $((2+3))");
  EXPECT_EQ(records[0].arguments, (std::vector<std::string>{"-c", "exit $((2+3))"}));
}

TEST_F(Process, RecordOnlyStartsNothing) {
  sys::setRecordOnly(true);
  const std::string out = temp_.file("never.txt");
  const auto r = sys::runCommandLine("touch '" + out + "'", true);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(sys::fileExists(out));
  EXPECT_EQ(sys::recordedProcesses().size(), 1u);
}

TEST_F(Process, OpeningWithItsProgramIsRecordedNeverLaunched) {
  // Opened files go into a list of their own, so the process records stay empty.
  EXPECT_TRUE(sys::openWithProgram("/tmp/report.csv"));
  EXPECT_EQ(sys::openedFiles(), (std::vector<std::string>{"/tmp/report.csv"}));
  EXPECT_TRUE(sys::recordedProcesses().empty());
}

}  // namespace
