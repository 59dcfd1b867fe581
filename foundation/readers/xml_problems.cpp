// Where a text stops reading as written. The reader never refuses a text: it reads on
// past every fault. This scan finds the first place where the tree the reader builds
// differs from what the text says: structure that is no XML (an element left open, an
// end tag for another element, text or a second element outside the document
// element), and what XML allows but the reader takes otherwise (values in single
// quotes, a blank after "=", an attribute given twice). What the reader takes as
// written is no problem: comments and other "<!" markup, blanks, tabs and line breaks
// between names and around "=" before the value's quote.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/readers/xml_reader.h"
#include "foundation/text/text.h"
#include "system/files.h"

namespace zam {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::optional<XmlProblem> run() {
    // A byte-order mark is no character of the document.
    if (startsWith("\xEF\xBB\xBF")) at_ = 3;
    while (!atEnd()) {
      if (peek() == '<') {
        if (auto problem = markup()) return problem;
        continue;
      }
      if (open_.empty() && !isSpace(peek()))
        return here(seenRoot_ ? "text after the document element"
                              : "text where the document element should begin");
      advance();
    }
    if (!open_.empty()) {
      const Open& e = open_.back();
      return XmlProblem{e.line, e.column, "the element <" + e.name + "> is never closed"};
    }
    if (!seenRoot_) return XmlProblem{line_, column_, "no element at all"};
    return std::nullopt;
  }

 private:
  struct Open {
    std::string name;
    int line;
    int column;
  };

  bool atEnd() const { return at_ >= text_.size(); }
  char peek(size_t ahead = 0) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }
  bool startsWith(std::string_view s) const { return text_.substr(at_).starts_with(s); }

  // One byte on; the column counts characters, so it moves once a UTF-8 sequence ends.
  void advance() {
    const char c = text_[at_++];
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else if (atEnd() || (static_cast<unsigned char>(text_[at_]) & 0xC0) != 0x80) {
      ++column_;
    }
  }
  void advance(size_t bytes) {
    for (size_t i = 0; i < bytes && !atEnd(); ++i) advance();
  }
  // Moves past `end`; false at the end of the text.
  bool skipPast(std::string_view end) {
    while (!atEnd()) {
      if (startsWith(end)) {
        advance(end.size());
        return true;
      }
      advance();
    }
    return false;
  }

  // Past the next ">" outside double quotes; false at the end of the text.
  bool skipDeclaration() {
    bool quoted = false;
    while (!atEnd()) {
      const char c = peek();
      advance();
      if (c == '"') quoted = !quoted;
      if (c == '>' && !quoted) return true;
    }
    return false;
  }

  XmlProblem here(std::string what) const { return XmlProblem{line_, column_, std::move(what)}; }
  static XmlProblem at(int line, int column, std::string what) {
    return XmlProblem{line, column, std::move(what)};
  }
  static std::string where(const Open& e) {
    return "line " + std::to_string(e.line) + ", column " + std::to_string(e.column);
  }

  std::optional<XmlProblem> markup() {
    const int line = line_;
    const int column = column_;
    if (startsWith("<?")) {
      if (!skipPast("?>")) return at(line, column, "the declaration is not closed with \"?>\"");
      return std::nullopt;
    }
    // Comments, character data and declarations are passed over as the reader does.
    if (startsWith("<!--")) {
      advance(4);
      if (!skipPast("-->"))
        return at(line, column, "the comment is not closed with \"-->\": the rest of the file is not read");
      return std::nullopt;
    }
    if (startsWith("<![CDATA[")) {
      if (!skipPast("]]>")) return at(line, column, "the CDATA section is not closed with \"]]>\"");
      return std::nullopt;
    }
    if (startsWith("<!")) {
      if (!skipDeclaration()) return at(line, column, "\"<!\" is not closed with \">\"");
      return std::nullopt;
    }
    if (startsWith("</")) return endTag(line, column);
    return startTag(line, column);
  }

  std::string name(bool stopAtEquals) {
    std::string text;
    while (!atEnd() && !isSpace(peek()) && peek() != '>' && peek() != '/' &&
           !(stopAtEquals && peek() == '=')) {
      text += peek();
      advance();
    }
    return text;
  }

  std::optional<XmlProblem> endTag(int line, int column) {
    advance(2);
    const std::string closed = name(false);
    while (!atEnd() && isSpace(peek())) advance();
    if (peek() != '>')
      return at(line, column, "the end tag </" + closed + "> is not closed with \">\"");
    advance();
    if (open_.empty()) return at(line, column, "</" + closed + "> closes no open element");
    if (open_.back().name != closed)
      return at(line, column,
                "</" + closed + "> comes while <" + open_.back().name + "> of " +
                    where(open_.back()) + " is still open");
    open_.pop_back();
    return std::nullopt;
  }

  std::optional<XmlProblem> startTag(int line, int column) {
    advance();
    if (atEnd() || isSpace(peek()) || peek() == '>' || peek() == '=' || peek() == '<')
      return at(line, column, "\"<\" begins no tag (a \"<\" in a value is written &lt;)");
    const std::string element = name(true);
    if (seenRoot_ && open_.empty())
      return at(line, column, "a second document element <" + element + ">; only the first is read");
    seenRoot_ = true;
    std::vector<std::string> seen;
    while (true) {
      if (atEnd()) return at(line, column, "the tag <" + element + "> is not closed with \">\"");
      const char c = peek();
      if (isSpace(c)) {
        advance();
        continue;
      }
      if (c == '>') {
        advance();
        open_.push_back(Open{element, line, column});
        return std::nullopt;
      }
      if (c == '/') {
        if (peek(1) != '>') return here("\"/\" inside the tag <" + element + ">");
        advance(2);
        return std::nullopt;
      }
      const int attributeLine = line_;
      const int attributeColumn = column_;
      const std::string attribute = name(true);
      if (attribute.empty() || attribute[0] == '"' || attribute[0] == '\'')
        return at(attributeLine, attributeColumn,
                  "\"" + std::string(1, c) + "\" where an attribute of <" + element +
                      "> should begin");
      // The reader passes over white space between a name and its "=".
      while (!atEnd() && isSpace(peek())) advance();
      if (peek() != '=')
        return at(attributeLine, attributeColumn,
                  "the attribute " + attribute + " of <" + element + "> has no value");
      advance();
      if (peek() == '\'')
        return here("the value of the attribute " + attribute +
                    " is in single quotes: this reader takes double quotes only; it loses the "
                    "attribute and reads the value as part of the next name");
      if (peek() != '"') {
        if (isSpace(peek()))
          return here("a blank after \"=\" of the attribute " + attribute +
                      ": this reader takes name=\"value\" only; it loses the attribute and "
                      "reads the value as part of the next name");
        return here("the value of the attribute " + attribute + " is not in double quotes");
      }
      const int valueLine = line_;
      const int valueColumn = column_;
      advance();
      while (!atEnd() && peek() != '"') advance();
      if (atEnd())
        return at(valueLine, valueColumn,
                  "the value of the attribute " + attribute + " is not closed with '\"'");
      advance();
      for (const auto& earlier : seen)
        if (earlier == attribute)
          return at(attributeLine, attributeColumn,
                    "the attribute " + attribute + " is given twice in <" + element +
                        ">; the first one counts");
      seen.push_back(attribute);
    }
  }

  std::string_view text_;
  size_t at_ = 0;
  int line_ = 1;
  int column_ = 1;
  std::vector<Open> open_;
  bool seenRoot_ = false;
};

}  // namespace

std::optional<XmlProblem> firstXmlProblem(std::string_view utf8) { return Scanner(utf8).run(); }

std::optional<XmlProblem> firstXmlFileProblem(std::u16string_view path) {
  const auto bytes = sys::readWholeFile(toUtf8(path));
  if (!bytes) return std::nullopt;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes->data());
  const size_t length = bytes->size();
  // A file saved as UTF-16 is read as such by the reader, and scanned so here.
  if (length >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
    const bool little = b[0] == 0xFF;
    std::u16string text;
    text.reserve(length / 2);
    for (size_t i = 2; i + 1 < length; i += 2)
      text += static_cast<char16_t>(little ? b[i] | (b[i + 1] << 8) : (b[i] << 8) | b[i + 1]);
    return firstXmlProblem(toUtf8(text));
  }
  return firstXmlProblem(*bytes);
}

}  // namespace zam
