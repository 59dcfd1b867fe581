// End to end: the host program loads the real plug-in library and starts it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "session/builder.h"
#include "support/test_support.h"

namespace {

struct HostRun {
  int exitCode;
  std::string output;
};

// Runs the built host in a separate process through the shell and waits for it to end, so each
// call starts with a fresh host session and reports only what the program printed and its exit
// code.
HostRun runZamhost(const std::string& arguments) {
  const std::string bin = zamtest::binaryDir() + "/bin/zamhost";
  // The pipe carries standard output alone; the redirection puts error messages into the same
  // text, where the tests look for them.
  const std::string command = bin + " " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  std::array<char, 4096> buffer{};
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
  // The value from pclose is a wait status, not the exit code: on Linux a program that exits with
  // 1 gives 256 here, and WEXITSTATUS turns that back into 1.
  const int status = ::pclose(pipe);
  return {WEXITSTATUS(status), output};
}

TEST(Zamhost, StartsThePluginWithAndWithoutGraphics) {
  HostRun graphics = runZamhost("");
  EXPECT_EQ(graphics.exitCode, 0) << graphics.output;
  EXPECT_NE(graphics.output.find("<ZAM> Velmora User 11.0.1.0 started\n"), std::string::npos) << graphics.output;
  EXPECT_EQ(graphics.output.find("No Graphics Mode"), std::string::npos);

  HostRun batch = runZamhost("--batch");
  EXPECT_EQ(batch.exitCode, 0) << batch.output;
  EXPECT_NE(batch.output.find("<ZAM> No Graphics Mode detected\n"), std::string::npos) << batch.output;
}

TEST(Zamhost, BadRegistrationsGiveAClearMessageAndANonZeroExit) {
  zamtest::TempDir dir;
  const std::string lib = zamtest::binaryDir() + "/lib/libzamtk.so";
  // Each registration fails at a different step: the library is not there, it loads but lacks the
  // entry function, or no exec_file line names one.
  const struct {
    std::string registration;
    std::string says;
  } cases[] = {
      {"exec_file missing/libnothing.so\nend\n", "cannot load the plug-in library"},
      {"exec_file " + lib + "\nend\n", "has no initializePlugin"},
      {"name only\nend\n", "names no library"},
  };
  for (const auto& c : cases) {
    const std::string reg = dir.write("bad.reg", c.registration);
    HostRun run = runZamhost("--reg " + reg);
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
  HostRun missing = runZamhost("--reg " + dir.file("none.reg"));
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.output.find("cannot read the registration file"), std::string::npos);
}

}  // namespace

namespace {

TEST(Zamhost, CallsExportedFunctionsByNameWithLabelledArguments) {
  zamtest::TempDir dir;
  // The host runs in its own process and cannot see this one's session, so the part goes to disk
  // for --open. Its genericName makes it an instance, hence the answer 1 below.
  host::ModelBuilder(u"box", host::kPart).content("genericName", "GEN").writeFile(dir.path());
  const std::string xml = dir.write("action.xml", "<list><action type=\"isInstance\"/></list>");
  HostRun run = runZamhost("--batch --workdir " + dir.path() + " --open box.prt --call getVersion -- --call runFunction MDL_NAME=box MDL_TYPE=.PRT XML=@" + xml);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("zamhost: getVersion answered 0\nzamhost: output VERSION = 11.0.1.0\n"), std::string::npos) << run.output;
  // A function's answer is printed, not passed on as the exit code: runFunction answers 1 here
  // while the host still exits with 0.
  EXPECT_NE(run.output.find("zamhost: runFunction answered 1\n"), std::string::npos) << run.output;

  HostRun unknown = runZamhost("--call noSuchFunction");
  EXPECT_NE(unknown.exitCode, 0);
  EXPECT_NE(unknown.output.find("exports no function noSuchFunction"), std::string::npos) << unknown.output;
}

}  // namespace
