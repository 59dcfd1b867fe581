// The run log: one text file per run in the temporary folder, one line per entry,
// each line starting with its type number so that the log views can read it back
// and rebuild the tree of headings, warnings and errors.
#pragma once

#include <string>
#include <string_view>

namespace zam {

// The message names, declared in message_catalogue.h.
namespace msg {
enum Id : int;
}

// The type of a log line, written as its first number.
enum LogType : int {
  LOG_INFO = 0,      // headings and plain lines
  LOG_WARNING = 1,
  LOG_ERROR = 2,
  LOG_NOTICE = 3,    // written like a warning; the tree marks it more lightly
  LOG_DEBUG = 8,     // dropped unless debug lines are asked for
  LOG_SECTION = 9,   // section headings and lines always shown
};

// The log state: 0 open; anything else makes the next line open the file.
constexpr int kLogStateOpen = 0;
constexpr int kLogStateClosed = 1;        // the initial state
constexpr int kLogStateRebuildView = 50;  // a rebuild of the view was asked for

// Formats one line and appends it to the log file, opening the file first when
// the log state asks for it. Warning and error lines carry the phase letter, the
// action index, the indentation prefix, the current heading and the model name.
void writeLogLine(std::u16string_view text, int type);
// Indents the text by two blanks per nesting level (plus the depth of the open
// action groups) and records a type-0 line of level 0 as the current heading.
void writeLogIndented(std::u16string_view text, int type, int level);
// The same with a catalogue text.
void writeLogMessage(msg::Id id, int type);
void writeLogIndentedMessage(msg::Id id, int type, int level);
// A UTF-8 text.
void writeLogLineNarrow(std::string_view text, int type);

// Action groups put their marker ("- G0 ") in front of every line they cause.
void pushIndent(std::u16string_view marker);
// Removes as many characters as the marker has; a marker longer than the prefix
// changes nothing.
void popIndent(std::u16string_view marker);
std::u16string getIndent();
int getIndentDepth();

// Handlers call it with 1 after they changed the model; it records nothing.
void markChanged(int flag);
// Counts an action whose filter passed.
void countExecutedAction();
int getExecutedActionCount();

// For the log views: the state, and closing the file so that it can be read back.
int getLogState();
void setLogState(int state);
// Flushes and closes the log file when it is open; the state is the caller's.
void closeLogFile();
bool isLogFileOpen();

// Error lines written since loading, also those the file could not take; a program
// that drives the plug-in for a script reads it to tell a run with errors from a clean one.
int getErrorLineCount();

// Back to the state after loading: file closed, state 1, no prefix, counters 0.
void resetRunLog();

}  // namespace zam
