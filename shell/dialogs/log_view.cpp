/*
 * Fills the log pane of the main dialog from the log file, as a tree or as plain text depending on
 * logAsTree. refreshLogView closes the log, removes the nodes of the previous rebuild and passes
 * the file line by line to addLogLine, which filters by type and derives the depth from leading
 * blanks. Headings then become possible parents, while warnings, errors and debug lines hang below
 * the latest heading and may change the types of the nodes above them. A TreeBuild lasts for one
 * rebuild, but nodeCount survives it. The work is done only in the open or rebuild state and
 * leaves the state closed.
 */
#include "shell/dialogs/log_view.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "foundation/messages/creo_message.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "system/files.h"
#include "toolkit/toolkit.h"
#include "ui/ui.h"

namespace zam {

namespace {

// Room for the root and headings of levels 0 to 8: a heading of level 8 is stored at index 9. This
// must grow along with kDeepestLogLevel.
constexpr int kStackEntries = 10;
// Node names stay well below this limit: "velmorn" and a ten-digit number make 17 characters.
constexpr size_t kStackNameChars = 49;
constexpr int kDeepestLogLevel = 8;
// Passed in place of a line type when refreshLogView shows a whole file, so that no view level
// filters it out.
constexpr int kAlwaysShown = 99;

// Nodes of the last rebuild; process-wide so that the next rebuild deletes exactly them.
int nodeCount = 0;

const char* dialogName() { return getSettings().mainDialogName.c_str(); }

bool isSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

std::string nodeName(int number) { return "velmorn" + std::to_string(number); }

// The root has a different name and stays. A number may have no node, because addLogLine also
// counts lines that addInnerLine ignores, so the results of the deletions are not checked.
void deleteRebuiltNodes() {
  for (int i = 0; i < nodeCount; ++i)
    ProUITreeNodeDelete(dialogName(), kLogTree, nodeName(i).c_str());
  nodeCount = 0;
}

// Returns an empty string when the type cannot be read. The toolkit's string is copied before it
// is freed.
std::string nodeType(const std::string& node) {
  char* type = nullptr;
  if (ProUITreeNodeTypeGet(dialogName(), kLogTree, node.c_str(), &type) != PRO_TK_NO_ERROR ||
      !type)
    return {};
  std::string result = type;
  ProStringFree(type);
  return result;
}

// A node whose type cannot be read keeps its type.
void retype(const std::string& node, std::initializer_list<std::string_view> from,
            const char* to) {
  const std::string type = nodeType(node);
  if (type.empty()) return;
  // Only the listed types are replaced, which ranks the marks: the list for warnings lacks
  // "velmorParentErr", so a warning cannot cover an error, while the list for errors includes
  // "velmorParentWar".
  for (std::string_view candidate : from)
    if (type == candidate) {
      ProUITreeNodeTypeSet(dialogName(), kLogTree, node.c_str(), to);
      return;
    }
}

// The parents of a rebuild: entry 0 the root, entry n + 1 the last heading of level n.
struct TreeBuild {
  // An empty entry means that no heading is current at that depth. The filled entries always form
  // one run starting at the root.
  std::array<std::string, kStackEntries> stack;
  int lastHeading = 0;
};

void addNode(const std::string& name, const std::u16string& label, const std::string& parent,
             const char* type) {
  ProUITreeNodeAdd(dialogName(), kLogTree, name.c_str(), label.c_str(), parent.c_str(), type);
}

void addHeading(TreeBuild& build, const std::string& name, const std::u16string& label, int type,
                int level) {
  // A heading that skips levels moves up to the nearest existing parent. With only a level 0
  // heading present, level 3 finds entries 3 and 2 empty, stops at 1 and is stored in entry 2.
  int p = level;
  while (p > 0 && build.stack[p].empty()) --p;
  addNode(name, label, build.stack[p], type == LOG_SECTION ? "velmorChild" : "velmorChildChk");
  // A parent that was a leaf so far takes the matching parent type. Parents already marked with a
  // warning or an error match neither case and keep their mark.
  const std::string parentType = nodeType(build.stack[p]);
  if (parentType == "velmorChild")
    ProUITreeNodeTypeSet(dialogName(), kLogTree, build.stack[p].c_str(),
                         type == LOG_SECTION ? "velmorParent" : "velmorParentChk");
  else if (parentType == "velmorChildChk")
    ProUITreeNodeTypeSet(dialogName(), kLogTree, build.stack[p].c_str(), "velmorParentChk");
  build.stack[p + 1] = cutText(name, kStackNameChars);
  build.lastHeading = p;
  // Drops the deeper headings of the previous branch, so later lines cannot attach to them.
  // Stopping at the first empty entry is enough because the filled entries have no gaps.
  for (int i = p + 2; i < kStackEntries && !build.stack[i].empty(); ++i) build.stack[i].clear();
}

void addInnerLine(TreeBuild& build, const std::string& name, const std::u16string& label,
                  int type) {
  // Points to the latest heading, or to the root as long as no heading has been added.
  const int q =
      !build.stack[build.lastHeading + 1].empty() ? build.lastHeading + 1 : build.lastHeading;
  const Settings& s = getSettings();
  switch (type) {
    case LOG_WARNING:
    case LOG_NOTICE:
      addNode(name, label, build.stack[q], "velmorChildWar");
      // A warning marks every node from the root down to its parent. A notice does so only if the
      // setting asks for it; otherwise it merely turns a checked leaf into a checked parent.
      if (type == LOG_WARNING || s.logShowFilterWarningOnParentNode != 0) {
        for (int i = 0; i <= q; ++i)
          retype(build.stack[i], {"velmorParent", "velmorChild", "velmorChildChk", "velmorParentChk"},
                 "velmorParentWar");
      } else {
        retype(build.stack[q], {"velmorChildChk"}, "velmorParentChk");
      }
      break;
    case LOG_ERROR:
      addNode(name, label, build.stack[q], "velmorChildErr");
      for (int i = 0; i <= q; ++i)
        retype(build.stack[i],
               {"velmorParent", "velmorParentWar", "velmorChild", "velmorChildChk",
                "velmorParentChk"},
               "velmorParentErr");
      break;
    case LOG_DEBUG:
      addNode(name, label, build.stack[q], "velmorChild");
      retype(build.stack[q], {"velmorChild"}, "velmorParent");
      retype(build.stack[q], {"velmorChildChk"}, "velmorParentChk");
      break;
    default:
      break;
  }
}

// One line of the file (without its line end) into the tree.
void addLogLine(TreeBuild& build, std::u16string_view line) {
  // The type is the decimal number the line starts with.
  const std::string digits = toUtf8(line.substr(0, std::min<size_t>(line.size(), 24)));
  // strtol sets errno on overflow but does not clear it on success, so an old value would look
  // like a range error.
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(digits.c_str(), &end, 10);
  int type = 0;
  // long can be wider than int, so a number may fit the one and not the other. Such a value is
  // reported and limited to the nearest int.
  if (errno == ERANGE || parsed > INT_MAX || parsed < INT_MIN) {
    showCreoMessage("<ZAM> LOG ERANGE FEHLER", 0);
    type = parsed < 0 ? INT_MIN : INT_MAX;
  } else {
    type = static_cast<int>(parsed);
  }
  if (!logLineShown(type)) return;
  // Only one character is removed, so the type is expected to be a single digit.
  std::u16string_view rest = line.empty() ? line : line.substr(1);
  const Settings& s = getSettings();
  if (s.logAsTree == 1) {
    size_t blanks = 0;
    while (blanks < rest.size() && isSpace(rest[blanks])) ++blanks;
    const std::u16string label(rest.substr(blanks));
    // Two blanks make one level: 1 or 2 blanks give level 0, 3 or 4 give 1, and 5 give 2. No
    // blanks would give -1 and is raised to 0; 20 blanks would give 9 and is lowered to 8.
    int level = (static_cast<int>(blanks) + 1) / 2 - 1;
    if (level < 0) level = 0;
    if (level > kDeepestLogLevel) level = kDeepestLogLevel;
    const std::string name = nodeName(nodeCount);
    if (type == LOG_INFO || type == LOG_SECTION)
      addHeading(build, name, label, type, level);
    else
      addInnerLine(build, name, label, type);
    // Counts even when the line's type added no node, so numbers can have gaps but are not reused
    // within a rebuild.
    ++nodeCount;
  }
}

// Removes a carriage return only in front of a line feed: "a\r\nb\rc" becomes "a\nb\rc".
std::u16string withoutCarriageReturns(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
  return fromLatin1(text);
}

}  // namespace

int logNodeCount() { return nodeCount; }

// Sections pass at every level. Level 8 shows everything, 2 only errors, 1 warnings and errors,
// and 0 everything but debug lines, also leaving out warnings when showNoWarningsInLog is 1. Any
// other level shows sections alone.
bool logLineShown(int type) {
  const Settings& s = getSettings();
  const int level = s.logViewLevel;
  return level == 8 || (level == 2 && type == LOG_ERROR) ||
         (level == 1 && (type == LOG_WARNING || type == LOG_ERROR)) || type == LOG_SECTION ||
         (level == 0 && type != LOG_DEBUG && !(s.showNoWarningsInLog == 1 && type == LOG_WARNING));
}

std::u16string trimLeft(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  return std::u16string(text.substr(i));
}

void clearLogText() {
  if (ProUITextareaValueSet(dialogName(), kLogText, u"") != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> stdFunctions - Failure while ProUITextareaValueSet", 0);
}

// Writes the whole value anew, so the caller has to supply the text already shown.
void appendLogText(std::u16string_view current, std::u16string_view text) {
  const std::u16string value = std::u16string(current) + std::u16string(text);
  if (ProUITextareaValueSet(dialogName(), kLogText, value.c_str()) != PRO_TK_NO_ERROR)
    showCreoMessage("<ZAM> stdFunctions - Failure while ProUITextareaValueSet", 0);
}

void showLogLineInText(std::u16string_view text, int type) {
  const int level = getSettings().logViewLevel;
  const bool passes = type == LOG_SECTION || type == kAlwaysShown || level == 8 ||
                      (level == 0 && type != LOG_DEBUG) ||
                      (level == 1 && (type == LOG_WARNING || type == LOG_ERROR)) ||
                      (level == 2 && type == LOG_ERROR);
  if (!passes) return;
  ProCharW* current = nullptr;
  std::u16string shown;
  if (ProUITextareaValueGet(dialogName(), kLogText, &current) == PRO_TK_NO_ERROR && current) {
    shown = current;
    ProWstringFree(current);
  }
  appendLogText(shown, text);
}

void refreshLogView() {
  const int state = getLogState();
  if (state != kLogStateOpen && state != kLogStateRebuildView) return;
  closeLogFile();
  const Settings& s = getSettings();
  // For any other trigger kind the view stays untouched, but the file is still closed and the
  // state still moves on.
  if (s.triggerKind == 0) {
    // In text mode the tree is hidden by the pane and stays so.
    const bool tree = s.logAsTree == 1;
    // Hidden while nodes are removed and added, and shown again once the rebuild is finished.
    if (tree) ProUITreeHide(dialogName(), kLogTree);
    // Done in text mode too, which clears nodes left from an earlier rebuild as a tree.
    deleteRebuiltNodes();
    TreeBuild build;
    build.stack[0] = kLogRootNode;
    FILE* file = sys::openFile(toUtf8(s.logFileName), "rb");
    if (file) {
      std::string bytes;
      // The character is kept as an int so that a byte of 0xFF is not mistaken for EOF.
      for (int c; (c = std::fgetc(file)) != EOF;) bytes += static_cast<char>(c);
      const bool failed = std::ferror(file) != 0;
      // After a read error the last line may be cut short: only whole lines are shown.
      const std::string_view shown =
          failed ? std::string_view(bytes).substr(0, bytes.rfind('\n') + 1) : bytes;
      // In text mode this adds no nodes; the text area is filled from the raw bytes below, and
      // only if reading succeeded.
      for (const std::string_view line : splitLines(shown)) addLogLine(build, fromLatin1(line));
      if (failed)
        showCreoMessage("<ZAM> Can't read the log file", 0);
      else if (!tree)
        showLogLineInText(withoutCarriageReturns(bytes), kAlwaysShown);
      std::fclose(file);
    }
    if (tree) ProUITreeShow(dialogName(), kLogTree);
  }
  setLogState(kLogStateClosed);
}

// Empties the tree without reading the file. The state check is the same as in refreshLogView, so
// whichever runs first leaves nothing for the other to do.
void closeLogView() {
  const int state = getLogState();
  if (state != kLogStateOpen && state != kLogStateRebuildView) return;
  closeLogFile();
  ProUITreeHide(dialogName(), kLogTree);
  deleteRebuiltNodes();
  ProUITreeShow(dialogName(), kLogTree);
  setLogState(kLogStateClosed);
}

}  // namespace zam
