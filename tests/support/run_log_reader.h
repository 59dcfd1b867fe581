// Reading back what the plug-in wrote to its run log.
#pragma once

#include <string>
#include <vector>

#include "support/test_support.h"

namespace zamtest {

// The lines of the current run log file (UTF-8, line ends removed). Closes the log
// file first so that every line is on disk; the next line opens it again.
std::vector<std::string> runLogLines();
// Lines of the host's message area, UTF-8.
std::vector<std::string> messageAreaLines();

// A HostTest whose run log goes into its temporary folder.
class LoggedTest : public HostTest {
 protected:
  void SetUp() override;
};

}  // namespace zamtest
