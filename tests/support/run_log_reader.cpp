#include "support/run_log_reader.h"

#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "session/session.h"

namespace zamtest {

std::vector<std::string> runLogLines() {
  zam::closeLogFile();
  zam::setLogState(zam::kLogStateClosed);
  // The log stores one byte per character.
  const std::string bytes = readFile(zam::toUtf8(zam::getSettings().logFileName));
  const std::string text = zam::toUtf8(zam::fromLatin1(bytes));
  std::vector<std::string> lines;
  for (const std::string_view line : zam::splitLines(text)) lines.emplace_back(line);
  return lines;
}

std::vector<std::string> messageAreaLines() {
  std::vector<std::string> lines;
  for (const auto& l : host::session().messageArea) lines.push_back(zam::toUtf8(l));
  return lines;
}

void LoggedTest::SetUp() {
  HostTest::SetUp();
  zam::Settings& s = zam::getSettings();
  s.tempFolder = temp_.path() + "/";
  // One file for the whole test, so that every line can be read back together.
  s.newLogFileForEveryRun = 0;
  s.logFileName = zam::fromUtf8(temp_.path() + "/zam_log - test.txt");
}

}  // namespace zamtest
