#include "foundation/messages/runlog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "foundation/messages/creo_message.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "system/clock.h"
#include "system/environment.h"
#include "system/files.h"

namespace zam {

namespace {

// Names tried for a new log file before the last one is taken whether or not it
// exists.
constexpr int kLogFileNameTries = 16384;
// Entries of the indentation table: 0, 2, ... 22 blanks.
constexpr int kIndentSteps = 12;
// Deepest nesting the callers are meant to reach.
constexpr int kDeepestLevel = 12;

struct RunLogState {
  FILE* file = nullptr;
  int state = kLogStateClosed;
  std::u16string prefix;  // markers of the open action groups
  int depth = 0;
  int executedActions = 0;
  int errorLines = 0;
};

RunLogState& runLog() {
  static RunLogState log;
  return log;
}

std::string userName() {
  const auto user = sys::getEnvironment("username");
  if (!user || user->empty()) return "nouser";
  return cutText(*user, kPathChars);
}

// The first free name "zam_log - user - seconds.txt", "..._1.txt", ...; when every
// one of them exists, the last.
std::u16string newLogFileName() {
  const Settings& s = getSettings();
  const std::string user = userName();
  const long long seconds = sys::currentSeconds();
  std::u16string name;
  for (int i = 0; i < kLogFileNameTries; ++i) {
    name = i == 0 ? format("%szam_log - %s - %lld.txt", s.tempFolder, user, seconds)
                  : format("%szam_log - %s - %lld_%i.txt", s.tempFolder, user, seconds, i);
    if (!sys::fileExists(toUtf8(name))) break;
  }
  return cutText(name, kPathChars);
}

void openLogFile() {
  RunLogState& log = runLog();
  Settings& s = getSettings();
  // A file still open (the views asked for a rebuild without closing it) is closed
  // rather than leaked.
  closeLogFile();
  if (s.newLogFileForEveryRun == 1) s.logFileName = newLogFileName();
  errno = 0;
  log.file = sys::openFile(toUtf8(s.logFileName), "ab");
  log.state = log.file ? kLogStateOpen : (errno != 0 ? errno : -1);
}

// The line as it goes to disk, in one pass (debug lines can come by the million from
// a hostile template): one byte per character (characters above U+00FF become '?',
// which is also what the view reads back), CR LF line ends, as the file is written in
// text mode on the home platform, and "%" as "_", since the views and later readers
// treat the line as a format.
std::string diskBytes(std::u16string_view line) {
  std::string bytes;
  bytes.reserve(line.size() + 4);
  for (size_t i = 0; i < line.size(); ++i) {
    const char16_t c = line[i];
    if (c == u'%') {
      bytes.push_back('_');
    } else if (c == u'\n') {
      bytes.append("\r\n", 2);
    } else if (c <= 0xFF) {
      bytes.push_back(static_cast<char>(c));
    } else {
      // A surrogate pair is one character and becomes one replacement.
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < line.size() && line[i + 1] >= 0xDC00 &&
          line[i + 1] <= 0xDFFF)
        ++i;
      bytes.push_back('?');
    }
  }
  return bytes;
}

// Cuts a line to the line capacity. The line end survives the cut, so that an
// over-long line never swallows the next one.
std::u16string cutLogLine(std::u16string line) {
  if (line.size() <= kLogLineChars) return line;
  const bool endsLine = line.back() == u'\n';
  line = cutText(line, endsLine ? kLogLineChars - 1 : kLogLineChars);
  if (endsLine) line.push_back(u'\n');
  return line;
}

static_assert(LOG_INFO == 0 && LOG_DEBUG == 8 && LOG_SECTION == 9, "the plain lines spell their type");

// The lines that carry nothing but their type, built without the formatter: they are
// most of a debug log.
std::u16string plainLine(std::u16string_view head, std::u16string_view text) {
  std::u16string line;
  line.reserve(head.size() + text.size() + 1);
  line.append(head).append(text).push_back(u'\n');
  return line;
}

std::u16string formatLogLine(std::u16string_view text, int type, bool& written) {
  const Settings& s = getSettings();
  const RunLogState& log = runLog();
  written = true;
  switch (type) {
    case LOG_WARNING:
    case LOG_NOTICE:
      return format("%d(WAR) %c%d %s%s - %s - %s\n", type, s.phaseLetter, s.actionIndex,
                    log.prefix, s.currentHeading, s.currentModelName, text);
    case LOG_ERROR:
      return format("%d(ERR) %c%d %s%s - %s - %s\n", type, s.phaseLetter, s.actionIndex,
                    log.prefix, s.currentHeading, s.currentModelName, text);
    case LOG_DEBUG:
      if (s.showNoDebugInLog == 1) {
        written = false;
        return {};
      }
      return plainLine(u"8(DBG) ", text);
    case LOG_INFO:
      return plainLine(u"0 ", text);
    case LOG_SECTION:
      return plainLine(u"9 ", text);
    default:
      // Ended like every other line, so that the next line keeps its own type.
      return u"MESSAGE TYPE NOT SUPPORTED\n";
  }
}

}  // namespace

void writeLogLine(std::u16string_view text, int type) {
  bool written = false;
  std::u16string line = formatLogLine(text, type, written);
  if (!written) return;
  line = cutLogLine(std::move(line));

  RunLogState& log = runLog();
  // Counted whether or not the file takes the line: the run had the error either way.
  if (type == LOG_ERROR) ++log.errorLines;
  if (log.state != kLogStateOpen) openLogFile();
  if (log.state != kLogStateOpen) {
    showCreoMessage(format("<ZAM> Can't open log file: %d", log.state), 0);
    showCreoMessage(getSettings().logFileName, 0);
    // The views and later readers treat the line as a format; a "%" must not reach them.
    std::replace(line.begin(), line.end(), u'%', u'_');
    std::u16string_view shown(line);
    if (!shown.empty() && shown.back() == u'\n') shown.remove_suffix(1);
    showCreoMessage(shown, 0);
    return;
  }
  const std::string bytes = diskBytes(line);
  std::fwrite(bytes.data(), 1, bytes.size(), log.file);
  std::fflush(log.file);
}

void writeLogIndented(std::u16string_view text, int type, int level) {
  Settings& s = getSettings();
  const RunLogState& log = runLog();
  if (type != LOG_SECTION) ++level;
  if (level > kDeepestLevel) showCreoMessage("<ZAM> DEEEP FAILURE IN PROGRAM :D", 0);
  const int step = std::clamp(log.depth + level, 0, kIndentSteps - 1);
  const std::u16string blanks(static_cast<size_t>(step) * 2, u' ');
  std::u16string line;
  if (type == LOG_INFO && level == 1) {
    // An action heading: warnings and errors that follow name it.
    s.currentHeading = cutText(text, kPathChars);
    line = format("%s%c%d %s%s", blanks, s.phaseLetter, s.actionIndex, log.prefix, text);
  } else {
    line = format("%s%s%s", blanks, log.prefix, text);
  }
  writeLogLine(cutText(line, kLogLineChars), type);
}

void writeLogMessage(msg::Id id, int type) { writeLogLine(getMessageText(id), type); }

void writeLogIndentedMessage(msg::Id id, int type, int level) {
  writeLogIndented(getMessageText(id), type, level);
}

void writeLogLineNarrow(std::string_view text, int type) { writeLogLine(fromUtf8(text), type); }

void pushIndent(std::u16string_view marker) {
  RunLogState& log = runLog();
  log.prefix = cutText(log.prefix + std::u16string(marker), kPathChars);
  ++log.depth;
}

void popIndent(std::u16string_view marker) {
  RunLogState& log = runLog();
  if (marker.size() > log.prefix.size()) return;
  log.prefix.erase(log.prefix.size() - marker.size());
  --log.depth;
}

std::u16string getIndent() { return runLog().prefix; }

int getIndentDepth() { return runLog().depth; }

void markChanged(int /*flag*/) {}

void countExecutedAction() { ++runLog().executedActions; }

int getExecutedActionCount() { return runLog().executedActions; }

int getLogState() { return runLog().state; }

void setLogState(int state) { runLog().state = state; }

void closeLogFile() {
  RunLogState& log = runLog();
  if (!log.file) return;
  std::fflush(log.file);
  std::fclose(log.file);
  log.file = nullptr;
}

bool isLogFileOpen() { return runLog().file != nullptr; }

void resetRunLog() {
  closeLogFile();
  RunLogState& log = runLog();
  log.state = kLogStateClosed;
  log.prefix.clear();
  log.depth = 0;
  log.executedActions = 0;
  log.errorLines = 0;
}

int getErrorLineCount() { return runLog().errorLines; }

}  // namespace zam
