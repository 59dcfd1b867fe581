// Deleting lines, blocks and INPUT declarations from a model's program text. The host
// edits no program in place, so the program goes out to a file, through the filter and
// back in; the model keeps its program unless the whole filtered copy is read back.
#include "actions/relations/program_lines.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>

#include "engine/frame/action_frame.h"
#include "foundation/settings/helpers.h"
#include "foundation/messages/message_catalogue.h"
#include "foundation/text/name_pattern.h"
#include "foundation/messages/runlog.h"
#include "foundation/text/text.h"
#include "foundation/text/text_replace.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/models/program.h"
#include "toolkit/session/session.h"

namespace zam {

namespace {

constexpr std::u16string_view kLineBreakReference = u"&#10;";
constexpr int kMaxInputNames = 10000;

bool lineMatches(std::u16string_view pattern, std::u16string_view line) {
  return line == pattern || matchName(pattern, line) == 1;
}

bool anyMatches(const std::vector<std::u16string>& patterns, std::u16string_view line) {
  for (const auto& p : patterns)
    if (lineMatches(p, line)) return true;
  return false;
}

// A pattern whose regular expression does not compile can still match by equality;
// the user hears of it once.
void reportInvalidPattern(std::u16string_view pattern) {
  if (!pattern.empty() && matchName(pattern, u"") == -1)
    writeLogLine(format("The pattern %s is no valid regular expression; only an equal line matches it", pattern),
                 LOG_ERROR);
}

// The program's lines without their line ends; a last line without one is flagged so
// that the copy ends as the original did.
struct ProgramText {
  std::vector<std::u16string> lines;
  bool lastLineEnded = true;
};

std::optional<ProgramText> readProgram(const std::string& path) {
  const auto content = sys::readWholeFile(path);
  if (!content) {
    writeLogLine(u"Failure while read file", LOG_DEBUG);
    return std::nullopt;
  }
  const std::string_view text = withoutByteOrderMark(*content);
  ProgramText program;
  for (const std::string_view line : splitLines(text)) program.lines.push_back(fromUtf8(line));
  program.lastLineEnded = text.empty() || text.back() == '\n';
  return program;
}

// Writes the kept lines; `keep` answers for each line index.
template <typename Keep>
int writeProgram(const std::string& path, const ProgramText& program, Keep keep) {
  FILE* out = sys::openFile(path, "wb");
  if (!out) return 1;
  std::string text(kUtf8ByteOrderMark);
  for (size_t i = 0; i < program.lines.size(); ++i) {
    if (!keep(i)) continue;
    text += toUtf8(program.lines[i]);
    if (i + 1 < program.lines.size() || program.lastLineEnded) text += "\r\n";
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const bool closed = std::fclose(out) == 0;
  return written && closed ? 0 : 1;
}

}  // namespace

std::vector<std::u16string> splitDeleteLines(std::u16string_view value) {
  std::vector<std::u16string> parts;
  if (value.empty()) return parts;
  size_t start = 0;
  for (size_t at = value.find(kLineBreakReference); at != std::u16string_view::npos;
       at = value.find(kLineBreakReference, start)) {
    parts.emplace_back(value.substr(start, at - start));
    start = at + kLineBreakReference.size();
  }
  parts.emplace_back(value.substr(start));
  return parts;
}

int filterProgramLines(const std::string& input, const std::string& output, const ProgramLineFilter& filter) {
  const auto program = readProgram(input);
  if (!program) return 1;
  writeLogIndentedMessage(msg::kDeleteFollowingProgramLines, LOG_INFO, 1);
  std::vector<bool> kept(program->lines.size(), true);
  bool inBlock = false;
  for (size_t i = 0; i < program->lines.size(); ++i) {
    const std::u16string& line = program->lines[i];
    bool isStart = false, isEnd = false, marked = false;
    if (!inBlock && !filter.startPattern.empty() && lineMatches(filter.startPattern, line)) {
      inBlock = true;
      isStart = true;
    }
    if (inBlock) {
      marked = true;
      // Nested IFs are not counted: the first ENDIF closes the block.
      isEnd = filter.endAtEndif ? line.find(u"ENDIF") != std::u16string::npos
                                : lineMatches(filter.endPattern, line);
      if (isEnd) inBlock = false;
    }
    if (!marked) marked = anyMatches(filter.linePatterns, line);
    if (!marked) continue;
    if ((filter.keepStartAndEnd && (isStart || isEnd)) || (isStart && isEnd)) continue;
    kept[i] = false;
    writeLogIndented(line, LOG_INFO, 2);
  }
  return writeProgram(output, *program, [&](size_t i) { return kept[i]; });
}

int filterProgramInputLines(const std::string& input, const std::string& output, const InputNameList& names) {
  const auto program = readProgram(input);
  if (!program) return 1;
  writeLogIndentedMessage(msg::kDeleteFollowingInputLines, LOG_INFO, 1);
  enum { kBefore, kInside, kAfter } state = kBefore;
  std::vector<bool> kept(program->lines.size(), true);
  for (size_t i = 0; i < program->lines.size(); ++i) {
    const std::u16string& line = program->lines[i];
    const std::u16string upper = sys::asciiUpper(line);
    if (state == kBefore) {
      if (upper == u"INPUT") state = kInside;
      continue;
    }
    if (state == kAfter) continue;
    if (upper == u"END INPUT") {
      state = kAfter;
      continue;
    }
    if (!anyMatches(names.namePatterns, getSecondWord(line))) continue;
    kept[i] = false;
    writeLogIndented(line, LOG_INFO, 2);
  }
  return writeProgram(output, *program, [&](size_t i) { return kept[i]; });
}

namespace {

// Names of this run's two files: another session working in the same temporary folder
// at the same time must never read back this model's program, nor delete it half way.
struct ProgramFiles {
  std::string exported;
  std::string changed;
};

ProgramFiles programFiles() {
  static std::atomic<unsigned> serial{0};
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const std::string tag = std::to_string(::getpid()) + "_" + std::to_string(now) + "_" + std::to_string(serial++);
  std::string folder = getTempPath();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return {folder + "proProgram_" + tag + ".txt", folder + "proProgramChanged_" + tag + ".txt"};
}

void deleteProgramFile(const std::string& path) {
  // A file never written (the export or the filter failed first) is not there to delete.
  const bool gone = !sys::fileExists(path) || sys::removeFile(path);
  writeLogLine(formatMessage(msg::kDeleteTheFile, fromUtf8(path)), gone ? LOG_DEBUG : LOG_ERROR);
}

// Reads the changed file back from inside the temporary folder and goes back to the
// working directory the host had, whatever happened.
bool reimport(ProMdl model, const std::string& changed) {
  ProPath current{};
  if (ProDirectoryCurrentGet(current) != PRO_TK_NO_ERROR) return false;
  const size_t slash = changed.find_last_of('/');
  const std::u16string folder = fromUtf8(changed.substr(0, slash + 1));
  const std::u16string name = fromUtf8(changed.substr(slash + 1));
  if (ProDirectoryChange(folder.c_str()) != PRO_TK_NO_ERROR) return false;
  const bool read = ProInputFileRead(model, name.c_str(), PRO_INPUT_FILE_PROGRAM, nullptr, nullptr, nullptr,
                                     nullptr) == PRO_TK_NO_ERROR;
  if (ProDirectoryChange(current) != PRO_TK_NO_ERROR)
    writeLogLine(format("The working directory %s could not be restored", std::u16string(current)), LOG_ERROR);
  return read;
}

template <typename Filter>
void passProgramThrough(ProMdl model, bool verbose, Filter filter) {
  const ProgramFiles files = programFiles();
  if (verbose) writeLogIndented(u"Export to file", LOG_INFO, 1);
  const std::u16string exported = fromUtf8(files.exported);
  if (ProOutputFileMdlnameWrite(model, exported.c_str(), PRO_PROGRAM_FILE, nullptr, nullptr, nullptr, nullptr) !=
      PRO_TK_NO_ERROR) {
    writeLogMessage(msg::kWriteProgramFileFailed, LOG_ERROR);
  } else {
    if (verbose) writeLogIndented(u"Change the file", LOG_INFO, 1);
    if (filter(files.exported, files.changed) == 0) {
      if (verbose) writeLogIndented(u"Reimport the file", LOG_INFO, 1);
      if (reimport(model, files.changed))
        markChanged(1);
      else
        writeLogMessage(msg::kReadProgramFileFailed, LOG_ERROR);
    }
  }
  if (verbose) writeLogIndented(u"Delete the file", LOG_INFO, 1);
  writeLogIndentedMessage(msg::kDeleteTemporaryFiles, LOG_INFO, 1);
  deleteProgramFile(files.exported);
  deleteProgramFile(files.changed);
}

bool isFalse(const ActionContext& c, std::u16string_view name) { return c.attribute(name) == u"false"; }

}  // namespace

int deleteModelProProgramLines(ActionContext& c) {
  if (!c.model) return kActionDone;
  ProgramLineFilter filter;
  filter.linePatterns = splitDeleteLines(c.attribute(u"delline"));
  filter.startPattern = c.attribute(u"startline");
  filter.endPattern = c.attribute(u"endline");
  filter.endAtEndif = !isFalse(c, u"endif");
  filter.keepStartAndEnd = !isFalse(c, u"excl_start_end");
  for (const auto& p : filter.linePatterns) reportInvalidPattern(p);
  reportInvalidPattern(filter.startPattern);
  if (!filter.endAtEndif) reportInvalidPattern(filter.endPattern);
  passProgramThrough(c.model, false, [&](const std::string& in, const std::string& out) {
    return filterProgramLines(in, out, filter);
  });
  return kActionDone;
}

int deleteModelProProgramInputLines(ActionContext& c) {
  if (!c.model) return kActionDone;
  InputNameList names;
  for (int i = 0; i < kMaxInputNames; ++i) {
    const XmlAttribute* a = c.find(fromUtf8("name_" + std::to_string(i)));
    if (!a) break;
    names.namePatterns.emplace_back(a->value);
    reportInvalidPattern(a->value);
  }
  passProgramThrough(c.model, true, [&](const std::string& in, const std::string& out) {
    return filterProgramInputLines(in, out, names);
  });
  return kActionDone;
}

}  // namespace zam
