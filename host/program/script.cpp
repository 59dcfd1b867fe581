/*
 * Plays a script against the host session: runScript takes one line at a time, splits it into
 * words and runs the branch that matches the first word. Branches either act at once (open, erase,
 * command, notify) or queue an interaction for a dialog, message box or chooser, and those that
 * may set the plug-in going ask for a pump after them. Each branch reports through the same three
 * locals, ok, why and callsPlugin, so pumping, printing new messages and counting failures happen
 * in one place at the foot of the loop. The show, messages and highlights verbs print state
 * through the helpers above and leave the session as it is.
 */
#include "script.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <vector>

#include "session/session.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/toolkit.h"
#include "ui/driver.h"

namespace zamhost {

namespace {

struct Step {
  std::vector<std::string> words;
  int line = 0;
};

// Splits a line into words; "..." groups a text with blanks (\" and \\ inside).
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& why) {
  // A quote opens a quoted text only at the start of a word: a"b c" gives the two words a"b and
  // c", while "b c" gives the one word b c. An empty "" still counts as a word, which lets a
  // script pass an empty text.
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') { ++i; continue; }
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') { closed = true; break; }
        // A backslash before any other character stays in the word, so "C:\parts" needs no
        // doubling. The bounds test keeps a backslash at the very end of the line from reading
        // past it.
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) word += line[i++];
        else word += c;
      }
      // Words found before the open quote stay in the vector, so a caller must go by the return
      // value and not by what the vector holds.
      if (!closed) { why = "unterminated quoted text"; return false; }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return true;
}

std::string utf8(const std::u16string& text) { return sys::utf16ToUtf8(text); }

// Writes a text on one line in the quoting that splitWords reads, except that a line feed shows as
// \n and a carriage return is dropped. A backslash of the text is doubled, so a shown \n always
// means a real line feed.
std::string quoted(const std::u16string& text) {
  std::string out = "\"";
  // Going byte by byte works on UTF-8 because the bytes of a multi-byte character are all above
  // the ASCII range and never equal a quote, a backslash or a line end.
  for (char c : utf8(text)) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') { out += "\\n"; continue; }
    if (c == '\r') continue;
    out += c;
  }
  return out + "\"";
}

// Whether the component and the layouts around it are shown, whatever the dialog's state.
bool shownInDialog(const host::Dialog& d, const host::Component& c) {
  const host::Component* at = &c;
  // Climbs from the component through its containers until one has no container. The limit of 64
  // ends the walk when containers name each other in a circle. That case, like a container the
  // dialog does not have, counts as not shown.
  for (int depth = 0; at && depth < 64; ++depth) {
    // An unmapped layout hides everything inside it, even when the component itself is visible.
    if (!at->visible || (at->kind == host::ComponentKind::Layout && !at->mapped)) return false;
    if (at->container.empty()) return true;
    at = d.find(at->container);
  }
  return false;
}

// Prints the children of `parent` and, below each, its own children; an empty parent name starts
// at the top. Depth 0 is indented by 4 blanks, depth 1 by 6, depth 2 by 8.
void printNodes(std::FILE* out, const host::Component& tree, const std::string& parent, int depth) {
  for (const host::TreeNode* n : host::childNodes(tree, parent)) {
    std::fprintf(out, "%*s%s %s %s%s%s\n", 4 + 2 * depth, "", n->name.c_str(), n->type.c_str(),
                 quoted(n->label).c_str(), n->expanded ? " expanded" : "",
                 n->selected ? " selected" : "");
    // The depth limit ends the recursion if the node data ever loops back on itself.
    if (depth < 64) printNodes(out, tree, n->name, depth + 1);
  }
}

// Prints the part common to all kinds without a line end; each case of the switch then adds its
// own details and has to end the line itself.
void printComponent(std::FILE* out, const host::Dialog& d, const host::Component& c) {
  using K = host::ComponentKind;
  std::fprintf(out, "  %s %s", host::kindName(c.kind), c.name.c_str());
  if (!c.text.empty()) std::fprintf(out, " %s", quoted(c.text).c_str());
  if (!c.bitmap.empty()) std::fprintf(out, " bitmap=%s", c.bitmap.c_str());
  if (!c.enabled) std::fprintf(out, " disabled");
  const host::ListPart& list = c.listPart();
  const host::TablePart& grid = c.tablePart();
  switch (c.kind) {
    case K::CheckButton:
      std::fprintf(out, " %s\n", c.checked ? "[x]" : "[ ]");
      return;
    case K::OptionMenu:
    case K::List:
      std::fprintf(out, ":");
      for (size_t i = 0; i < list.names.size(); ++i) {
        const std::string& n = list.names[i];
        // A selection is kept by entry name, not by label or position, so two entries with the
        // same label are still told apart.
        const bool chosen =
            std::find(list.selected.begin(), list.selected.end(), n) != list.selected.end();
        // The labels may be fewer than the names; an entry without one is shown by its name.
        const std::u16string label = i < list.labels.size() ? list.labels[i] : sys::utf8ToUtf16(n);
        std::fprintf(out, " %s%s", quoted(label).c_str(), chosen ? "*" : "");
      }
      std::fprintf(out, "\n");
      return;
    case K::InputPanel:
      std::fprintf(out, ": %s\n", quoted(c.extras().value).c_str());
      return;
    case K::TextArea: {
      std::fprintf(out, ":\n");
      const std::string text = utf8(c.extras().value);
      size_t start = 0;
      // A line end at the close of the text adds no empty line: "a", line feed, "b", line feed
      // prints two lines. An empty text prints nothing after the colon.
      while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::fprintf(out, "    | %s\n", line.c_str());
        start = end + 1;
      }
      return;
    }
    case K::ProgressBar: {
      const host::ComponentExtras& bar = c.extras();
      std::fprintf(out, " %d of %d (from %d)\n", bar.progress, bar.maximum, bar.minimum);
      return;
    }
    case K::Table:
      std::fprintf(out, ": %zu rows\n", grid.rows.size());
      for (const auto& r : grid.rows) {
        const bool chosen = std::find(grid.selectedRows.begin(), grid.selectedRows.end(), r.name) !=
                            grid.selectedRows.end();
        std::fprintf(out, "    %s%s", r.name.c_str(), chosen ? " selected" : "");
        // Cells pair with columns by position, and the shorter of the two lists ends the row, so a
        // row with missing cells is printed as far as it goes.
        for (size_t at = 0; at < grid.columns.size() && at < r.cells.size(); ++at) {
          const std::string& column = grid.columns[at];
          const host::TableCell* cell = &r.cells[at];
          // A component in the cell takes precedence over the cell's text. A ticked check button
          // chk1 in column use prints as use=[chk1 x], an unticked one as use=[chk1 -]. A cell
          // with neither component nor text is left out.
          if (!cell->component.empty()) {
            // The name is printed even when the dialog has no such component; only the tick and
            // the bitmap need the component itself.
            const host::Component* part = d.find(cell->component);
            std::fprintf(out, " %s=[%s", column.c_str(), cell->component.c_str());
            if (part && part->kind == K::CheckButton) std::fprintf(out, " %s", part->checked ? "x" : "-");
            if (part && !part->bitmap.empty()) std::fprintf(out, " %s", part->bitmap.c_str());
            std::fprintf(out, "]");
          } else if (!cell->text.empty()) {
            std::fprintf(out, " %s=%s", column.c_str(), quoted(cell->text).c_str());
          }
        }
        std::fprintf(out, "\n");
      }
      return;
    case K::Tree:
      std::fprintf(out, ":\n");
      printNodes(out, c, "", 0);
      return;
    default:
      std::fprintf(out, "\n");
  }
}

bool showDialog(std::FILE* out, const std::vector<std::string>& w, std::string& why) {
  // Reads w[1] unchecked: the caller must have made sure of two or three words. A live dialog is
  // preferred to a destroyed one of the same name.
  const host::Dialog* d = host::findDialog(w[1]);
  // A dialog the plug-in showed and destroyed within one step is read as it was when
  // it went.
  const bool destroyed = !d && (d = host::destroyedDialog(w[1])) != nullptr;
  if (!d) { why = "no dialog " + w[1]; return false; }
  // A component asked for by name is printed even when it is hidden, unlike in the listing of the
  // whole dialog below.
  if (w.size() == 3) {
    const host::Component* c = d->find(w[2]);
    if (!c) { why = "dialog " + w[1] + " has no component " + w[2]; return false; }
    printComponent(out, *d, *c);
    return true;
  }
  // The first state that applies wins: a dialog that was activated and has since exited reads
  // "exited", and "hidden" is reported only for one that is still active.
  const char* state = destroyed     ? "destroyed"
                      : d->exited   ? "exited"
                      : d->activated ? (d->hidden ? "hidden" : "displayed")
                                     : "not displayed";
  std::fprintf(out, "dialog %s %s (%s)\n", d->name.c_str(), quoted(d->title).c_str(), state);
  for (const auto& c : d->components) {
    // Copies in table cells are shown with their rows.
    if (c.copied || c.kind == host::ComponentKind::Layout ||
        c.kind == host::ComponentKind::MenuPane || !shownInDialog(*d, c))
      continue;
    printComponent(out, *d, c);
  }
  return true;
}

// Takes the word in any case, so OK and ok are the same button; an unknown word gives no value.
std::optional<ProUIMessageButton> buttonNamed(const std::string& name) {
  static const std::map<std::string, ProUIMessageButton> buttons = {
      {"abort", PRO_UI_MESSAGE_ABORT}, {"retry", PRO_UI_MESSAGE_RETRY},
      {"ignore", PRO_UI_MESSAGE_IGNORE}, {"yes", PRO_UI_MESSAGE_YES},
      {"no", PRO_UI_MESSAGE_NO}, {"cancel", PRO_UI_MESSAGE_CANCEL}, {"ok", PRO_UI_MESSAGE_OK}};
  auto it = buttons.find(sys::caseLower(name));
  if (it == buttons.end()) return std::nullopt;
  return it->second;
}

const char* buttonName(ProUIMessageButton b) {
  switch (b) {
    case PRO_UI_MESSAGE_ABORT: return "abort";
    case PRO_UI_MESSAGE_RETRY: return "retry";
    case PRO_UI_MESSAGE_IGNORE: return "ignore";
    case PRO_UI_MESSAGE_YES: return "yes";
    case PRO_UI_MESSAGE_NO: return "no";
    case PRO_UI_MESSAGE_CANCEL: return "cancel";
    case PRO_UI_MESSAGE_OK: return "ok";
  }
  // Reached only by a value outside the seven buttons.
  return "?";
}

// The model "name.ext" of the session; nullptr with the reason in `why`.
host::Model* modelInSession(const std::string& file, std::string& why) {
  // The last dot separates the extension, so a.b.prt looks for the model a.b. A name without a
  // dot, or with nothing before it, gets type 0 and is refused together with unknown extensions.
  const size_t dot = file.find_last_of('.');
  const int type = dot == std::string::npos || dot == 0 ? 0 : host::typeOfExtension(file.substr(dot + 1));
  if (type == 0) {
    why = file + " is not name.prt, name.asm or name.drw";
    return nullptr;
  }
  host::Model* m = host::session().findModel(sys::utf8ToUtf16(file.substr(0, dot)), type);
  if (!m) why = file + " is not in session";
  return m;
}

}  // namespace

bool openModel(const std::string& file, std::string& why) {
  const size_t dot = file.find_last_of('.');
  if (dot == std::string::npos || dot == 0) { why = "open needs name.ext"; return false; }
  const std::string ext = sys::caseLower(file.substr(dot + 1));
  // The extension has been lowered, so BOLT.PRT and bolt.prt open the same type. PRO_MDL_UNUSED
  // marks an extension that this verb does not open.
  ProMdlType type = ext == "prt" ? PRO_MDL_PART : ext == "asm" ? PRO_MDL_ASSEMBLY
                  : ext == "drw" ? PRO_MDL_DRAWING : ext == "frm" ? PRO_MDL_DWGFORM : PRO_MDL_UNUSED;
  if (type == PRO_MDL_UNUSED) { why = "unknown model type ." + ext; return false; }
  const std::u16string name = sys::utf8ToUtf16(file.substr(0, dot));
  ProMdl model = nullptr;
  const ProError status = ProMdlRetrieve(name.c_str(), type, &model);
  if (status != PRO_TK_NO_ERROR) {
    why = "cannot retrieve " + file + " (" + std::to_string(status) + ")";
    return false;
  }
  host::Session& s = host::session();
  // The toolkit's model handle is a pointer to the host's own Model, which is what makes this
  // cast, and the reverse ones in this file, valid.
  auto* m = reinterpret_cast<host::Model*>(model);
  // The host's own window: a new one is announced "before display" to the model action
  // listeners, as for a window the plug-in opens.
  int window = -1;
  const ProError shown = ProObjectwindowMdlnameCreate(m->name.c_str(), type, &window);
  if (shown != PRO_TK_NO_ERROR) {
    why = "cannot open a window for " + file + " (" + std::to_string(shown) + ")";
    return false;
  }
  // The current window and model change together and only once both calls have succeeded. When the
  // window fails, the model has been retrieved but the previous one stays current.
  s.currentWindow = window;
  s.currentModel = m;
  return true;
}


namespace {

// Gives the name in upper case, such as BOLT.PRT, or "?" when there is no model, so that a
// highlight line keeps its shape.
std::string fileNameOf(const host::Model* model) {
  if (!model) return "?";
  // Zeroed first, so that the text is empty and terminated even if the call below writes nothing.
  ProMdlExtension extension{};
  ProMdlExtensionGet(reinterpret_cast<ProMdl>(const_cast<host::Model*>(model)), extension);
  return sys::caseUpper(utf8(model->name) + "." + utf8(extension));
}

// "highlight FRAME.ASM 8 SUB.ASM feature 3 colour 1": the window's model, the component
// path down to the owner of the highlighted item, the owner, the item unless it is the
// owner itself, and the colour.
void printHighlight(std::FILE* out, const host::Highlight& h) {
  const host::Selection& s = h.selection;
  // A selection without a top model starts from the item's owner, which then appears twice on the
  // line.
  std::string line = "highlight " + fileNameOf(s.top ? s.top : s.itemOwner);
  // The first id follows a blank and the later ones a slash, so a path of 8 then 12 prints as
  // 8/12. An empty path adds nothing.
  for (size_t i = 0; i < s.componentPath.size(); ++i)
    line += (i == 0 ? " " : "/") + std::to_string(s.componentPath[i]);
  line += " " + fileNameOf(s.itemOwner);
  if (s.itemType == PRO_FEATURE) line += " feature " + std::to_string(s.itemId);
  // A model as an item has id -1.
  else if (s.itemId >= 0)
    line += " item " + std::to_string(s.itemType) + " " + std::to_string(s.itemId);
  std::fprintf(out, "%s colour %d\n", line.c_str(), h.colour);
}

}  // namespace

int runScript(const std::string& path, std::FILE* out, std::FILE* errors, bool stopOnError,
              std::string& error) {
  const auto content = sys::readWholeFile(path);
  if (!content) {
    error = "cannot read the script " + path;
    return -1;
  }
  int failedLines = 0;
  host::Session& session = host::session();
  // These four counters say how far each list has been printed. Starting at the present sizes
  // leaves out what was there before the script began.
  size_t shownLines = session.messageArea.size();
  size_t shownErrors = host::uiErrors().size();
  size_t shownBoxes = host::messageBoxes().size();
  size_t shownHighlights = session.highlights.size();
  // Prints what has been added since the last call and moves the counters on, so no entry appears
  // twice. Message boxes and highlights are not printed here; they wait for their own verbs.
  const auto flush = [&]() {
    for (; shownLines < session.messageArea.size(); ++shownLines)
      std::fprintf(out, "%s\n", utf8(session.messageArea[shownLines]).c_str());
    for (; shownErrors < host::uiErrors().size(); ++shownErrors)
      std::fprintf(out, "zamhost: dialog: %s\n", host::uiErrors()[shownErrors].c_str());
    std::fflush(out);
  };
  std::string text = *content;
  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack a line end. Start then becomes one more than the size, which the loop
    // condition takes as the end.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank and comment lines are skipped, so that reported numbers match those of
    // the script file.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    // Only a # that comes first makes a comment; further on it is part of a word. Skipping blank
    // lines here also guarantees that a successful split yields at least one word.
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<std::string> w;
    std::string why;
    bool ok = splitWords(line, w, why);
    // Checks the number of words, the verb included, and fills in `why` when it is wrong. Branches
    // must call it before they read w[1] or beyond, which is why it stands first in their
    // conditions.
    const auto need = [&](size_t least, size_t most, const char* usage) {
      if (w.size() >= least && w.size() <= most) return true;
      why = std::string("usage: ") + usage;
      return false;
    };
    const std::string verb = ok ? w[0] : "";
    bool callsPlugin = false;
    // The reason is already set by splitWords; the empty branch leads straight to the report
    // below.
    if (!ok) {
    } else if (verb == "open") {
      ok = need(2, 2, "open NAME.EXT") && openModel(w[1], why);
      // The retrieval and the window queue the listeners' events: they run now.
      callsPlugin = ok;
    } else if (verb == "erase") {
      if ((ok = need(2, 2, "erase NAME.EXT"))) {
        host::Model* model = modelInSession(w[1], why);
        // Without a model the status is only a filler: `ok` is false through the null pointer and
        // `why` comes from modelInSession.
        const ProError status = model ? ProMdlErase(reinterpret_cast<ProMdl>(model)) : PRO_TK_NO_ERROR;
        ok = model && status == PRO_TK_NO_ERROR;
        if (model && !ok) why = "cannot erase " + w[1] + " (" + std::to_string(status) + ")";
        // A refused erase is followed by a pump too, because the call was made; a model that is
        // not in session is not.
        callsPlugin = model != nullptr;
      }
    } else if (verb == "command") {
      if ((ok = need(2, 2, "command NAME"))) {
        const int status = host::runCommand(w[1]);
        callsPlugin = true;
        // Only these two answers fail the line; any other status of the command passes without a
        // report.
        if (status == PRO_TK_E_NOT_FOUND) { ok = false; why = "no command " + w[1]; }
        else if (status == PRO_TK_BAD_CONTEXT) { ok = false; why = "command " + w[1] + " is not available"; }
      }
    } else if (verb == "menu") {
      if ((ok = need(3, 3, "menu MENU BUTTON"))) {
        const int status = host::pressMenuButton(w[1], w[2]);
        callsPlugin = true;
        if (status == PRO_TK_E_NOT_FOUND) { ok = false; why = "no menu button " + w[1] + " " + w[2]; }
        else if (status == PRO_TK_BAD_CONTEXT) { ok = false; why = "menu button " + w[2] + " is not available"; }
      }
    } else if (verb == "mapkey") {
      if ((ok = need(2, 2, "mapkey NAME"))) {
        callsPlugin = true;
        if (host::playMapkey(w[1]) == PRO_TK_E_NOT_FOUND) { ok = false; why = "no mapkey " + w[1]; }
      }
    } else if (verb == "press") {
      // The press is only queued here; it is the pump at the foot of the loop that gives the host
      // its turn to act on it.
      if ((ok = need(3, 3, "press DIALOG COMPONENT"))) host::queuePress(w[1], w[2]);
      callsPlugin = true;
    } else if (verb == "tick") {
      // The third argument is compared only after the count is known to be right. A wrong count
      // and a wrong word both end in the usage text below.
      if ((ok = need(4, 4, "tick DIALOG COMPONENT on|off") && (w[3] == "on" || w[3] == "off")))
        host::queueTick(w[1], w[2], w[3] == "on");
      else why = "usage: tick DIALOG COMPONENT on|off";
      callsPlugin = true;
    } else if (verb == "choose") {
      if ((ok = need(4, 4, "choose DIALOG COMPONENT NAME"))) host::queueChoose(w[1], w[2], w[3]);
      callsPlugin = true;
    } else if (verb == "type") {
      // No pump is asked for after this verb, so the text stays queued when the next line is read.
      if ((ok = need(4, 4, "type DIALOG COMPONENT TEXT")))
        host::queueType(w[1], w[2], sys::utf8ToUtf16(w[3]));
    } else if (verb == "select-rows" || verb == "select-nodes") {
      // Three words are enough, so a line without names passes an empty selection on.
      if ((ok = need(3, 1000, "select-rows|select-nodes DIALOG COMPONENT NAME..."))) {
        std::vector<std::string> names(w.begin() + 3, w.end());
        if (verb == "select-rows") host::queueSelectRows(w[1], w[2], names);
        else host::queueSelectNodes(w[1], w[2], names);
      }
      callsPlugin = true;
    } else if (verb == "close") {
      if ((ok = need(2, 2, "close DIALOG"))) host::queueClose(w[1]);
      callsPlugin = true;
    } else if (verb == "answer") {
      // The count is tested here instead of through `need`, so a missing word and an unknown
      // button get the same usage text.
      auto button = w.size() == 2 ? buttonNamed(w[1]) : std::nullopt;
      if (!(ok = button.has_value())) why = "usage: answer ok|cancel|yes|no|abort|retry|ignore";
      else host::queueMessageAnswer(*button);
    } else if (verb == "choose-file" || verb == "choose-folder") {
      if ((ok = need(2, 2, "choose-file|choose-folder PATH"))) {
        if (verb == "choose-file") host::queueFileChoice(sys::utf8ToUtf16(w[1]));
        else host::queueFolderChoice(sys::utf8ToUtf16(w[1]));
      }
    } else if (verb == "cancel-chooser") {
      if ((ok = need(1, 1, "cancel-chooser"))) host::queueChooserCancel();
    } else if (verb == "pump") {
      if ((ok = need(1, 1, "pump"))) {
        // Availability is evaluated after the pump, so it sees the state the pump leaves behind.
        // `callsPlugin` stays false, which avoids a second pump below.
        host::pump();
        host::evaluateCommandAvailability();
      }
    } else if (verb == "notify") {
      int number = 0;
      host::Model* model = nullptr;
      if ((ok = need(2, 3, "notify NUMBER [NAME.EXT]"))) {
        // std::stoi throws both for a word that is no number and for one too large for an int;
        // either fails this line and does not end the script.
        try { number = std::stoi(w[1]); } catch (...) { ok = false; why = "usage: notify NUMBER [NAME.EXT]"; }
      }
      if (ok && w.size() == 3) ok = (model = modelInSession(w[2], why)) != nullptr;
      if (ok) {
        // The callback is called directly from here and its return value is dropped, so the line
        // fails only when no callback is set for the number.
        auto it = session.notifications.find(number);
        if (it == session.notifications.end()) {
          ok = false;
          why = "no callback is set for notification " + w[1];
        } else if (model) {
          // Notifications about a model take it as their argument.
          reinterpret_cast<int (*)(void*)>(it->second)(model);
          callsPlugin = true;
        } else {
          reinterpret_cast<ProFunction>(it->second)();
          callsPlugin = true;
        }
      }
    } else if (verb == "show") {
      ok = need(2, 3, "show DIALOG [COMPONENT]") && showDialog(out, w, why);
    } else if (verb == "messages") {
      if ((ok = need(1, 1, "messages"))) {
        // The counter outlives the line, so a second "messages" prints only the boxes that came up
        // after the first.
        for (; shownBoxes < host::messageBoxes().size(); ++shownBoxes) {
          const auto& box = host::messageBoxes()[shownBoxes];
          std::fprintf(out, "message box %s: %s -> %s%s\n", quoted(box.title).c_str(),
                       quoted(box.text).c_str(), buttonName(box.answer),
                       box.closed ? " (closed)" : "");
        }
      }
    } else if (verb == "highlights") {
      if ((ok = need(1, 1, "highlights"))) {
        for (; shownHighlights < session.highlights.size(); ++shownHighlights)
          printHighlight(out, session.highlights[shownHighlights]);
      }
    } else {
      ok = false;
      why = "unknown command '" + verb + "'";
    }
    // Control is back with the host after every call into the plug-in.
    if (callsPlugin) host::pump();
    // Comes after the pump, so that messages from the plug-in's callbacks appear with the line
    // that caused them, and before the error report of that line.
    flush();
    if (!ok) {
      ++failedLines;
      std::fprintf(errors, "zamhost: %s:%d: %s\n", path.c_str(), lineNumber, why.c_str());
      // Output and errors may be separate streams that end up in one place; flushing both after
      // each line keeps them in order.
      std::fflush(errors);
      if (stopOnError) {
        std::fprintf(errors, "zamhost: the script stops at line %d (--script-stop-on-error)\n",
                     lineNumber);
        // Leaves the loop instead of returning, so the report of unused steps and the last flush
        // still take place.
        break;
      }
    }
  }
  // Counts interactions that nothing took up, such as an answer to a message box that never
  // appeared. They are reported but do not add to the number of failed lines.
  if (const size_t left = host::pendingInteraction())
    std::fprintf(out, "zamhost: %zu queued step(s) were never used\n", left);
  flush();
  return failedLines;
}

}  // namespace zamhost
