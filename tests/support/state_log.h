// Reading the run log of the actions on representations, cross sections and explode
// states case by case.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "support/run_log_reader.h"

namespace zamtest {

// Empties the run log, so that a table case reads only its own lines.
inline void clearRunLog() {
  zam::closeLogFile();
  zam::setLogState(zam::kLogStateClosed);
  std::ofstream(zam::toUtf8(zam::getSettings().logFileName), std::ios::trunc);
}

// The information lines without their type and indentation, the heading among them
// with its action number.
inline std::vector<std::string> infoLines() {
  std::vector<std::string> out;
  for (const auto& line : runLogLines())
    if (line.rfind("0 ", 0) == 0) out.push_back(line.substr(line.find_first_not_of(' ', 1)));
  return out;
}

}  // namespace zamtest
