// Mapkeys of the configuration files read into the session.
#include "state.h"
#include "system/codepage.h"
#include "system/files.h"

namespace host {

namespace {

// Carriage returns are removed at the end only, which handles lines ending in CR LF. A text of
// nothing but blanks becomes empty.
std::u16string trimmed(std::u16string text) {
  while (!text.empty() && (text.back() == u'\r' || text.back() == u' ' || text.back() == u'\t'))
    text.pop_back();
  const size_t first = text.find_first_not_of(u" \t");
  return first == std::u16string::npos ? std::u16string() : text.substr(first);
}

}  // namespace

std::map<std::string, std::u16string> mapkeys() {
  std::map<std::string, std::u16string> found;
  // Files are read in the order they were loaded, and a later definition of the same name replaces
  // the earlier one. A file that cannot be read is skipped.
  for (const auto& path : session().loadedInputFiles) {
    const auto content = sys::readWholeFile(path);
    if (!content) continue;
    const std::u16string text = sys::utf8ToUtf16(*content);
    std::string current;  // the mapkey that continuation lines extend
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(u'\n', start);
      if (end == std::u16string::npos) end = text.size();
      const std::u16string line = trimmed(text.substr(start, end - start));
      // For a last line without a line break, end is the text size, so start moves past it and the
      // loop stops.
      start = end + 1;
      const size_t gap = line.find_first_of(u" \t");
      const std::u16string key = sys::caseLower(line.substr(0, gap));
      const std::u16string rest = gap == std::u16string::npos ? u"" : trimmed(line.substr(gap));
      // A definition that goes on in the next line ends with a backslash.
      if (key == u"mapkey(continued)" && !current.empty()) {
        // The backslash is dropped before the next part is appended: "ab\" continued by "cd"
        // becomes "abcd".
        if (!found[current].empty() && found[current].back() == u'\\') found[current].pop_back();
        found[current] += rest;
      } else if (key == u"mapkey") {
        // The first word is the name and the remainder its macro: "mapkey zz a;b" defines zz as
        // "a;b".
        const size_t split = rest.find_first_of(u" \t");
        current = sys::utf16ToUtf8(rest.substr(0, split));
        if (!current.empty())
          found[current] = split == std::u16string::npos ? u"" : trimmed(rest.substr(split));
      } else {
        // Any other line, even a blank one, ends the definition, so a continuation after it is
        // ignored.
        current.clear();
      }
    }
  }
  return found;
}

// The files are read again on each call, so changes to them take effect. The macro is queued
// before its commands run.
int playMapkey(const std::string& name) {
  const auto all = mapkeys();
  auto it = all.find(name);
  if (it == all.end()) return PRO_TK_E_NOT_FOUND;
  const std::u16string& macro = it->second;
  session().macroQueue.push_back(macro);
  runMacroCommands(macro);
  return PRO_TK_NO_ERROR;
}

void runMacroCommands(const std::u16string& macro) {
  const std::u16string marker = u"Command `";
  // Each marker is followed by a command name up to the next backquote: "~ Command `A`;~ Command
  // `B`" runs A, then B. A missing closing backquote ends the search, and names that findCommand
  // does not know are passed over.
  for (size_t at = macro.find(marker); at != std::u16string::npos; at = macro.find(marker, at + 1)) {
    const size_t start = at + marker.size();
    const size_t end = macro.find(u'`', start);
    if (end == std::u16string::npos) break;
    const std::string command = sys::utf16ToUtf8(macro.substr(start, end - start));
    if (findCommand(command)) runCommand(command);
  }
}

}  // namespace host
