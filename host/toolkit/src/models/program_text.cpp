// The model's program text, written out to a file and read back in.
#include "internal/program_text.h"

#include "internal/toolkit.h"
#include "system/files.h"
#include "toolkit/models/program.h"

namespace host {

namespace {

// Whitespace-only lines come back empty. The carriage return is stripped at the end only, so "
// end input \r" becomes "END INPUT" and can be compared as a whole.
std::u16string trimmedUpper(std::u16string_view line) {
  const size_t first = line.find_first_not_of(u" \t");
  if (first == std::u16string_view::npos) return {};
  const size_t last = line.find_last_not_of(u" \t\r");
  return sys::caseUpper(std::u16string(line.substr(first, last - first + 1)));
}

// An opening parenthesis ends the word as well as a blank, so "IF(A > 1)" yields "IF" just as "IF
// A > 1" does. Without any of these the whole line is the word.
std::u16string firstWord(const std::u16string& upper) {
  return upper.substr(0, upper.find_first_of(u" \t("));
}

// A program the host could not run: its IF blocks must close in order, and an INPUT
// block must close before another opens and before the file ends.
bool wellFormed(const std::vector<std::u16string>& lines) {
  int depth = 0;
  bool inInput = false;
  for (const auto& line : lines) {
    const std::u16string upper = trimmedUpper(line);
    // INPUT and END INPUT must be the entire line, whereas IF and ENDIF are matched by first word
    // because a condition may follow. "INPUT X" therefore opens no block.
    if (upper == u"INPUT") {
      if (inInput) return false;
      inInput = true;
    } else if (upper == u"END INPUT") {
      if (!inInput) return false;
      inInput = false;
    }
    const std::u16string word = firstWord(upper);
    if (word == u"IF") ++depth;
    // Testing after each decrement catches wrong order, which the final count alone would miss:
    // ENDIF followed by IF ends at depth 0, yet is refused at the first line.
    if (word == u"ENDIF" && --depth < 0) return false;
  }
  return depth == 0 && !inInput;
}

}  // namespace

// A model without a stored program answers an empty four-line skeleton and is not changed by the
// question. An entry that is not a string becomes an empty line, so the lines after it keep their
// positions.
std::vector<std::u16string> programLines(const Model& model) {
  const auto it = model.content.find("program");
  if (it == model.content.end() || !it->is_array())
    return {u"INPUT", u"END INPUT", u"RELATIONS", u"END RELATIONS"};
  std::vector<std::u16string> lines;
  for (const auto& line : *it) lines.push_back(line.is_string() ? sys::utf8ToUtf16(line.get<std::string>()) : u"");
  return lines;
}

// The model is touched only after the whole file has been read and has passed wellFormed; on
// either failure its former program and its modified flag stay as they were.
ProError readProgramFile(Model& model, const std::string& path) {
  const auto content = sys::readWholeFile(path);
  if (!content) return PRO_TK_CANT_OPEN;
  std::string_view text = *content;
  // A byte order mark left in place would become part of the first line, and an opening "INPUT"
  // would no longer match. On a text shorter than three bytes substr just returns what there is.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::u16string> lines;
  size_t start = 0;
  // A final newline adds no empty line: "A\nB\n" has size 4, the second line ends at 3, start
  // becomes 4 and the loop stops with two lines. Blank lines in between are kept.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(sys::utf8ToUtf16(line));
    start = end + 1;
  }
  if (!wellFormed(lines)) return PRO_TK_GENERAL_ERROR;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& line : lines) list.push_back(sys::utf16ToUtf8(line));
  model.content["program"] = std::move(list);
  model.modified = true;
  return PRO_TK_NO_ERROR;
}

}  // namespace host

extern "C" {

// The counterpart of readProgramFile: each line ends in a plain newline, so reading the file back
// gives the same count of lines. The four unnamed pointers are ignored.
ProError ProOutputFileMdlnameWrite(ProMdl model, const ProCharW* file, int type, void*, void*,
                                   void*, void*) {
  HOST_CALL("ProOutputFileMdlnameWrite");
  host::Model* m = host::solidOf(model);
  if (!m || !file || !*file || type != PRO_PROGRAM_FILE) return PRO_TK_BAD_INPUTS;
  std::string text;
  for (const auto& line : host::programLines(*m)) text += sys::utf16ToUtf8(line) + "\n";
  if (!sys::writeWholeFileAtomically(host::narrow(file), text)) return PRO_TK_CANT_WRITE;
  return PRO_TK_NO_ERROR;
}

}  // extern "C"
