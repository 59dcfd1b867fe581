// Running programs the way a user at a shell would, for end-to-end tests.
#pragma once

#include <string>

namespace zamtest {

struct HostRun {
  int exitCode;
  std::string output;  // standard output and standard error together
};

// Runs a command line through the shell.
HostRun runCommand(const std::string& command);
// What a command line run through the shell printed on its standard output.
std::string commandOutput(const std::string& command);
// Runs the build's zamhost with `arguments`; `environment` ("NAME=value ...") goes in front.
HostRun runZamhost(const std::string& arguments, const std::string& environment = "");

}  // namespace zamtest
