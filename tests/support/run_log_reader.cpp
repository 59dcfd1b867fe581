/*
 * Reads the run log and the session's message area back as UTF-8 lines and searches them. The log
 * queries go through runLogLines, which reads the whole file anew on each call, while the general
 * helpers work on lines already fetched. LoggedTest::SetUp names the single log file these reads
 * depend on.
 */
#include "support/run_log_reader.h"

#include <algorithm>

#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "session/session.h"

namespace zamtest {

namespace {

bool holds(std::string_view line, std::string_view part) { return line.find(part) != std::string_view::npos; }
bool endsWith(std::string_view line, std::string_view ending) { return line.ends_with(ending); }

}  // namespace

// Reading has a side effect: the log is closed first and its state set to match.
std::vector<std::string> runLogLines() {
  zam::closeLogFile();
  zam::setLogState(zam::kLogStateClosed);
  // The log stores one byte per character.
  const std::string bytes = readFile(zam::toUtf8(zam::getSettings().logFileName));
  // A byte above 127 becomes two in UTF-8, E4 turning into C3 A4, so tests can compare with plain
  // UTF-8 literals.
  return textLines(zam::toUtf8(zam::fromLatin1(bytes)));
}

std::vector<std::string> runLogLinesFrom(size_t from) {
  std::vector<std::string> lines = runLogLines();
  // Capped at the number of lines: from 8 of 5 lines erases all 5 and gives an empty list.
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())));
  return lines;
}

std::string logText() {
  std::string all;
  for (const auto& line : runLogLines()) all += line + "\n";
  return all;
}

std::vector<std::string> messageAreaLines() {
  std::vector<std::string> lines;
  for (const auto& l : host::session().messageArea) lines.push_back(zam::toUtf8(l));
  return lines;
}

bool contains(const std::vector<std::string>& lines, std::string_view part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return holds(l, part); });
}

// A start beyond the end counts nothing.
size_t countOf(const std::vector<std::string>& lines, std::string_view part, size_t from) {
  const auto first = lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size()));
  return static_cast<size_t>(std::count_if(first, lines.end(), [&](const std::string& l) { return holds(l, part); }));
}

bool hasLineEndingWith(const std::vector<std::string>& lines, std::string_view ending) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return endsWith(l, ending); });
}

size_t linesEndingWith(const std::vector<std::string>& lines, std::string_view ending) {
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return endsWith(l, ending); }));
}

bool logHas(std::string_view part) { return contains(runLogLines(), part); }

size_t logCount(std::string_view part) { return countOf(runLogLines(), part); }

std::vector<std::string> textLines(std::string_view text) {
  std::vector<std::string> lines;
  for (const std::string_view line : zam::splitLines(text)) lines.emplace_back(line);
  return lines;
}

// Each search resumes after the line that matched last, so one line cannot serve two parts. Parts
// "a", "b" on lines "b", "a" give "b", as no line follows the match of "a". An empty result means
// all were found.
std::string firstMissingInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& parts,
                                InLine where) {
  auto at = lines.begin();
  for (const std::string& part : parts) {
    at = std::find_if(at, lines.end(), [&](const std::string& l) {
      return where == InLine::kAtStart ? l.starts_with(part) : holds(l, part);
    });
    if (at == lines.end()) return part;
    ++at;
  }
  return {};
}

// The whole line must be equal, unlike contains(), which accepts a part.
bool shown(std::string_view line) {
  const std::vector<std::string> lines = messageAreaLines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void LoggedTest::SetUp() {
  HostTest::SetUp();
  zam::Settings& s = zam::getSettings();
  s.tempFolder = temp_.path() + "/";
  // One file for the whole test, so that every line can be read back together.
  s.newLogFileForEveryRun = 0;
  // A fixed name inside the test's own folder, read back by runLogLines through the same setting.
  s.logFileName = zam::fromUtf8(temp_.path() + "/zam_log - test.txt");
}

}  // namespace zamtest
