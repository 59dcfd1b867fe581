// Reading back what the plug-in wrote to its run log and the host's message area.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"

namespace zamtest {

// The lines of the current run log file (UTF-8, line ends removed). Closes the log
// file first so that every line is on disk; the next line opens it again.
std::vector<std::string> runLogLines();
// The same from line `from` on (none when the log has fewer): what was written after an
// earlier look.
std::vector<std::string> runLogLinesFrom(size_t from);
// The whole run log, a line end after each line: for a failure message.
std::string logText();
// Lines of the host's message area, UTF-8.
std::vector<std::string> messageAreaLines();

// Finding lines. A part may stand anywhere in a line; an ending only at its end (a
// run-log line starts with its type, phase and indentation, then what was written).
bool contains(const std::vector<std::string>& lines, std::string_view part);
// Counting may start at line `from` (none counted when there are fewer lines).
size_t countOf(const std::vector<std::string>& lines, std::string_view part, size_t from = 0);
bool hasLineEndingWith(const std::vector<std::string>& lines, std::string_view ending);
size_t linesEndingWith(const std::vector<std::string>& lines, std::string_view ending);
// Whether a line of the current run log holds `part`, and how many do.
bool logHas(std::string_view part);
size_t logCount(std::string_view part);
// The lines of `text`, line ends removed.
std::vector<std::string> textLines(std::string_view text);
// Where a part must stand in a line to be found there.
enum class InLine { kAnywhere, kAtStart };
// The first of `parts` that no line after the one holding the part before it holds; empty
// when every part is found in that order.
std::string firstMissingInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& parts,
                                InLine where = InLine::kAnywhere);
// Whether the message area shows `line` as a whole line.
bool shown(std::string_view line);

// A HostTest whose run log goes into its temporary folder.
class LoggedTest : public HostTest {
 protected:
  void SetUp() override;
};

}  // namespace zamtest
