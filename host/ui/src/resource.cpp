// Dialog resource files: one line per component (docs/dialog-resources.md).
#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "session/model_files.h"
#include "state.h"
#include "system/codepage.h"
#include "system/files.h"

namespace host {

namespace {

// The key decides how a token is read: `text=` has a key and an empty value, while a bare word
// such as `label` has an empty key and the word as its value.
struct Token {
  std::string key;    // empty for a plain word
  std::string value;
};

// The map is built once, on the first call, and shared afterwards. A new kind needs an entry here
// as well as in kindName, or resource files cannot use it.
const std::map<std::string, ComponentKind>& kindsByName() {
  static const std::map<std::string, ComponentKind> kinds = {
      {"pushbutton", ComponentKind::PushButton}, {"checkbutton", ComponentKind::CheckButton},
      {"optionmenu", ComponentKind::OptionMenu}, {"inputpanel", ComponentKind::InputPanel},
      {"label", ComponentKind::Label},           {"textarea", ComponentKind::TextArea},
      {"list", ComponentKind::List},             {"table", ComponentKind::Table},
      {"tree", ComponentKind::Tree},             {"progressbar", ComponentKind::ProgressBar},
      {"layout", ComponentKind::Layout},         {"menupane", ComponentKind::MenuPane},
      {"drawingarea", ComponentKind::DrawingArea},
  };
  return kinds;
}

// Splits a line into words and key=value pairs; a value may be quoted with "..."
// and then holds \" and \\ escapes. False with a reason on a malformed line.
bool tokenize(const std::string& line, std::vector<Token>& tokens, std::string& why) {
  // The line `label L text="a \"b\""` gives three tokens: the words `label` and `L`, then the key
  // `text` with the value `a "b"`. Tokens read before an error stay in the list, so callers must
  // look at the result first.
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') { ++i; continue; }
    Token token;
    std::string word;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '=' &&
           line[i] != '"')
      word += line[i++];
    // The word loop stops at a quote, so this catches quotes at the start of a token as well as
    // inside a word such as `ab"c"`.
    if (i < line.size() && line[i] == '"') {
      why = "a quoted text must follow a key and '='";
      return false;
    }
    if (i < line.size() && line[i] == '=') {
      if (word.empty()) {
        why = "'=' without a key";
        return false;
      }
      token.key = word;
      ++i;
      if (i < line.size() && line[i] == '"') {
        ++i;
        bool closed = false;
        while (i < line.size()) {
          const char c = line[i++];
          if (c == '"') { closed = true; break; }
          // Only these two pairs are escapes. A backslash before any other character is kept, so
          // `"a\nb"` holds a backslash and an n, not a line break.
          if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
            token.value += line[i++];
          else
            token.value += c;
        }
        // The flag is needed because the loop also ends at the end of the line, where the position
        // alone does not show whether the quote was closed.
        if (!closed) {
          why = "unterminated quoted text";
          return false;
        }
        // A blank must separate pairs, so `a="x"b="y"` is refused and not read as two properties.
        if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
          why = "text after a closing quote";
          return false;
        }
      } else {
        // An unquoted value may be empty, and it ends at the first blank. Values with blanks,
        // quotes or equals signs have to be quoted.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
          if (line[i] == '"' || line[i] == '=') {
            why = "unexpected '" + std::string(1, line[i]) + "' in a value";
            return false;
          }
          token.value += line[i++];
        }
      }
    } else {
      token.value = word;
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

// An empty value gives no items, not one empty item. Otherwise empty parts are kept: "a||b" gives
// a, an empty text and b, so a label in the middle can be left blank without shifting the others.
std::vector<std::string> splitList(const std::string& value) {
  std::vector<std::string> items;
  if (value.empty()) return items;
  size_t start = 0;
  while (true) {
    const size_t bar = value.find('|', start);
    items.push_back(value.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return items;
}

// On failure `out` keeps its old value. The whole text has to be a number, so "12x" is refused
// because the parse stops at the x.
bool parseInt(const std::string& text, int& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtol sets errno only on overflow and does not clear it, so an old ERANGE would otherwise
  // make a good number fail.
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  // The limits lie within a 32-bit int, so the cast below cannot change the number even where long
  // is wider.
  if (*end != 0 || errno == ERANGE || v < -1000000000L || v > 1000000000L) return false;
  out = static_cast<int>(v);
  return true;
}

bool parseFlag(const std::string& text, bool& out) {
  if (text == "0") { out = false; return true; }
  if (text == "1") { out = true; return true; }
  return false;
}

// The bar is excluded because splitList cuts there, so a name containing one could not be listed.
// The cast keeps bytes of 0x80 and above, as in UTF-8 names, from counting as negative and thus as
// control characters.
bool validName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (c == '|' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// Applies one key=value to a component; false with a reason when the key does not
// belong to the kind or the value is malformed.
bool applyProperty(Component& c, const Token& t, const Dialog& dialog, std::string& why) {
  // Most keys are tested together with the kind. A known key on the wrong kind therefore matches
  // no branch and reaches the message at the end.
  const auto kindIs = [&](std::initializer_list<ComponentKind> kinds) {
    for (auto k : kinds)
      if (c.kind == k) return true;
    return false;
  };
  const std::string& k = t.key;
  const std::string& v = t.value;
  bool flag = false;
  // The holder must already be in the dialog, and a component is added only after its whole line
  // was read. So it cannot name itself, and containers set here lead only to earlier lines and
  // form no cycle.
  if (k == "in") {
    const Component* holder = dialog.find(v);
    if (!holder || (holder->kind != ComponentKind::Layout && holder->kind != ComponentKind::MenuPane)) {
      why = "'" + v + "' is no layout or menu pane declared above";
      return false;
    }
    c.container = v;
    return true;
  }
  if (k == "text") { c.text = sys::utf8ToUtf16(v); return true; }
  if (k == "help") { c.extras().helpText = sys::utf8ToUtf16(v); return true; }
  if (k == "bitmap") { c.bitmap = v; return true; }
  if (k == "visible" || k == "enabled") {
    if (!parseFlag(v, flag)) { why = k + " must be 0 or 1"; return false; }
    (k == "visible" ? c.visible : c.enabled) = flag;
    return true;
  }
  if (k == "checked" && kindIs({ComponentKind::CheckButton})) {
    if (!parseFlag(v, c.checked)) { why = "checked must be 0 or 1"; return false; }
    return true;
  }
  if (k == "mapped" && kindIs({ComponentKind::Layout})) {
    if (!parseFlag(v, c.mapped)) { why = "mapped must be 0 or 1"; return false; }
    return true;
  }
  // The three keys may come in any order on the line, so a selection can be read before the names.
  // Whether they fit together is left to checkComponent.
  if ((k == "names" || k == "labels" || k == "selected") &&
      kindIs({ComponentKind::OptionMenu, ComponentKind::List})) {
    const auto items = splitList(v);
    host::ListPart& list = c.listPart();
    if (k == "names") {
      for (const auto& n : items)
        if (!validName(n)) { why = "an empty item name"; return false; }
      list.names = items;
    } else if (k == "labels") {
      // Clearing first means that a repeated key replaces the earlier labels and does not add to
      // them.
      list.labels.clear();
      for (const auto& l : items) list.labels.push_back(sys::utf8ToUtf16(l));
    } else {
      list.selected = items;
    }
    return true;
  }
  if (k == "value" && kindIs({ComponentKind::InputPanel, ComponentKind::TextArea})) {
    c.extras().value = sys::utf8ToUtf16(v);
    return true;
  }
  // "value" is a text for panels and text areas but a number here; the kind decides which branch
  // applies. The number is not compared with min and max yet, as those may follow on the same
  // line.
  if ((k == "min" || k == "max" || k == "value") && kindIs({ComponentKind::ProgressBar})) {
    int n = 0;
    if (!parseInt(v, n)) { why = k + " must be a whole number"; return false; }
    host::ComponentExtras& bar = c.extras();
    (k == "min" ? bar.minimum : k == "max" ? bar.maximum : bar.progress) = n;
    return true;
  }
  if ((k == "columns" || k == "widths" || k == "titles") && kindIs({ComponentKind::Table})) {
    const auto items = splitList(v);
    host::TablePart& grid = c.tablePart();
    if (k == "columns") {
      // Column names must be unique because columnAt returns the first match, which would leave a
      // second column of that name out of reach.
      std::set<std::string> seen;
      for (const auto& n : items)
        if (!validName(n) || !seen.insert(n).second) { why = "empty or repeated column name"; return false; }
      grid.columns = items;
    } else if (k == "widths") {
      grid.widths.clear();
      for (const auto& w : items) {
        int n = 0;
        if (!parseInt(w, n) || n < 0) { why = "widths must be whole numbers of 0 or more"; return false; }
        grid.widths.push_back(n);
      }
    } else {
      grid.titles.clear();
      for (const auto& l : items) grid.titles.push_back(sys::utf8ToUtf16(l));
    }
    return true;
  }
  why = "property '" + k + "' does not belong to a " + kindName(c.kind);
  return false;
}

// Checks that the properties of a component agree with each other.
bool checkComponent(Component& c, std::string& why) {
  if (c.kind == ComponentKind::OptionMenu || c.kind == ComponentKind::List) {
    host::ListPart& list = c.listPart();
    // Fewer labels than names are allowed, since labelOf falls back to the name. More would leave
    // labels without an item.
    if (list.labels.size() > list.names.size()) { why = "more labels than names"; return false; }
    for (const auto& s : list.selected) {
      bool found = false;
      for (const auto& n : list.names) found = found || n == s;
      if (!found) { why = "selected item '" + s + "' is not among the names"; return false; }
    }
    if (c.kind == ComponentKind::OptionMenu) {
      if (list.selected.size() > 1) { why = "an option menu selects one item"; return false; }
      // An option menu with items gets the first one selected when the file names none. A list may
      // stay without a selection.
      if (list.selected.empty() && !list.names.empty()) list.selected.push_back(list.names.front());
    }
  }
  if (c.kind == ComponentKind::Table) {
    host::TablePart& grid = c.tablePart();
    // Missing widths are filled in before the sizes are compared: three columns without widths=
    // get 8, 8, 8 and pass. The comparison then catches only lists that were written out with the
    // wrong length.
    if (grid.widths.empty()) grid.widths.assign(grid.columns.size(), 8);
    if (grid.widths.size() != grid.columns.size()) { why = "widths and columns differ in number"; return false; }
    if (grid.titles.size() > grid.columns.size()) { why = "more titles than columns"; return false; }
    // Columns without a title get an empty one, so titles, widths and columns have equal length
    // from here on.
    grid.titles.resize(grid.columns.size());
  }
  // std::as_const selects the const form of extras(), since c itself is not const and these values
  // are only read.
  const host::ComponentExtras& bar = std::as_const(c).extras();
  if (c.kind == ComponentKind::ProgressBar &&
      (bar.minimum > bar.maximum || bar.progress < bar.minimum || bar.progress > bar.maximum)) {
    why = "progress value outside min and max";
    return false;
  }
  return true;
}

}  // namespace

// The dialog is filled while reading, so after a failure it holds the lines up to the error. The
// caller has to discard it, as createDialogFromResource does.
bool parseResource(const std::string& path, const std::string& content, Dialog& dialog,
                   std::string& error) {
  std::string text = content;
  // A UTF-8 byte order mark would otherwise stick to the first word and make the "dialog" line
  // unknown.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  const size_t slash = path.find_last_of('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  bool header = false;
  int lineNumber = 0;
  size_t start = 0;
  const auto fail = [&](const std::string& why) {
    // Messages read like "main.res:3: reason", with the file name without its folder. The lambda
    // returns false so that each check can report and leave in one statement.
    error = file + ":" + std::to_string(lineNumber) + ": " + why;
    return false;
  };
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    // A # starts a comment only as the first character that is not blank; later in a line it is
    // ordinary text. Skipped lines are still counted, so the numbers in messages stay right.
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<Token> tokens;
    std::string why;
    if (!tokenize(line, tokens, why)) return fail(why);
    // Blank lines were skipped above, so tokens has at least one entry here.
    if (!tokens[0].key.empty()) return fail("a line starts with a kind, not '" + tokens[0].key + "='");
    const std::string& kind = tokens[0].value;
    if (kind == "dialog") {
      if (header) return fail("a second 'dialog' line");
      header = true;
      for (size_t i = 1; i < tokens.size(); ++i) {
        // In the message for an unfitting token, key and value are joined because a bare word is
        // stored in value and has no key.
        if (tokens[i].key == "title") dialog.title = sys::utf8ToUtf16(tokens[i].value);
        else if (tokens[i].key == "bitmap") dialog.bitmap = tokens[i].value;
        else return fail("'dialog' takes title= and bitmap=, not '" + tokens[i].value + tokens[i].key + "'");
      }
      continue;
    }
    if (!header) return fail("the file must start with a 'dialog' line");
    if (tokens.size() < 2 || !tokens[1].key.empty() || !validName(tokens[1].value))
      return fail("'" + kind + "' needs a name");
    const std::string& name = tokens[1].value;
    if (kind == "nodetype") {
      std::string tree, bitmap;
      for (size_t i = 2; i < tokens.size(); ++i) {
        if (tokens[i].key == "tree") tree = tokens[i].value;
        else if (tokens[i].key == "bitmap") bitmap = tokens[i].value;
        else return fail("'nodetype' takes tree= and bitmap=");
      }
      Component* owner = nullptr;
      for (auto& c : dialog.components)
        if (c.name == tree && c.kind == ComponentKind::Tree) owner = &c;
      // Leaving out tree= ends here too: the name stays empty, and no component has an empty name
      // because validName refuses it.
      if (!owner) return fail("node type '" + name + "' names no tree declared above");
      // emplace adds nothing when the name exists, and its flag reveals that. Names are kept per
      // tree, so two trees may each have a type of the same name.
      if (!owner->treePart().nodeTypes.emplace(name, bitmap).second)
        return fail("duplicate node type '" + name + "' of tree '" + tree + "'");
      continue;
    }
    const auto k = kindsByName().find(kind);
    if (k == kindsByName().end()) return fail("unknown kind '" + kind + "'");
    // Names are unique in the dialog because find() returns the first match, and containers, node
    // types and user steps all refer to components by name.
    if (dialog.find(name)) return fail("duplicate component '" + name + "'");
    Component c;
    c.name = name;
    c.kind = k->second;
    for (size_t i = 2; i < tokens.size(); ++i) {
      if (tokens[i].key.empty()) return fail("'" + tokens[i].value + "' is not key=value");
      if (!applyProperty(c, tokens[i], dialog, why)) return fail(why);
    }
    // This runs once all properties of the line are in place, because it compares them with each
    // other and fills in defaults.
    if (!checkComponent(c, why)) return fail(why);
    dialog.components.push_back(std::move(c));
  }
  if (!header) {
    lineNumber = std::max(lineNumber, 1);
    return fail("the file has no 'dialog' line");
  }
  return true;
}

ProError createDialogFromResource(const std::string& name, const std::string& resource,
                                  std::string& error) {
  // The resource is a file of the text folder itself: a name that reaches outside
  // it is refused rather than read.
  if (resource.empty() || resource.find('/') != std::string::npos ||
      resource.find('\\') != std::string::npos || resource == "." || resource == "..")
    return PRO_TK_BAD_INPUTS;
  std::string file = resource;
  // The ending is added only to names without a dot: "main" becomes "main.res", while "main.txt"
  // is used as it is.
  if (file.find('.') == std::string::npos) file += ".res";
  const std::string path = joinPath(session().textFolder, file);
  const auto content = sys::readWholeFile(path);
  if (!content) {
    error = file + ": no such dialog resource in " + session().textFolder;
    return PRO_TK_E_NOT_FOUND;
  }
  auto dialog = std::make_unique<Dialog>();
  dialog->name = name;
  dialog->resource = path;
  // The dialog is still owned by the local pointer, so returning here destroys the half-filled one
  // and the shared state never sees it.
  if (!parseResource(path, *content, *dialog, error)) return PRO_TK_INVALID_FILE;
  // The serial is taken only after a successful parse, so a failed file uses up no number.
  dialog->serial = uiState().nextSerial++;
  uiState().dialogs.push_back(std::move(dialog));
  return PRO_TK_NO_ERROR;
}

}  // namespace host
