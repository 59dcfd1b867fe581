// The log view read back from the run log file into the main dialog's tree and text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/messages/creo_message.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "session/session.h"
#include "shell/dialogs/log_view.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "system/files.h"
#include "ui/driver.h"
#include "ui/ui.h"

namespace {

using zam::LOG_DEBUG;
using zam::LOG_ERROR;
using zam::LOG_INFO;
using zam::LOG_NOTICE;
using zam::LOG_SECTION;
using zam::LOG_WARNING;

// Fixture for reading the log view back. A test writes lines through the run log, calls rebuild()
// so that the view is made anew from the log file, and then inspects the host's tree component.
// The dialog and the tree's root node are made here by hand, because no test in this fixture opens
// the main dialog. The root counts as a node, so a log with one visible line gives two nodes.
class LogViewTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zam::Settings& s = zam::getSettings();
    s.tempFolder = temp_.path() + "/";
    s.logAsTree = 1;
    s.logViewLevel = 0;
    s.showNoDebugInLog = 0;
    s.showNoWarningsInLog = 0;
    s.logShowFilterWarningOnParentNode = 0;
    ASSERT_EQ(ProUIDialogCreate("velmorrunner", "velmorrunner"), PRO_TK_NO_ERROR);
    ASSERT_EQ(ProUITreeNodeAdd("velmorrunner", "velmorLogTT", "velmorRootNode", u"root", nullptr,
                               "velmorParent"),
              PRO_TK_NO_ERROR);
  }

  // The state has to be set before every refresh: a finished rebuild leaves it at kLogStateClosed,
  // which the tests check.
  void rebuild() {
    zam::setLogState(zam::kLogStateRebuildView);
    zam::refreshLogView();
  }

  // Dereferences the result without a check, so the dialog must exist. Don't use it, or the
  // helpers built on it, after ProUIDialogDestroy.
  const host::Component& tree() const {
    return *host::findComponent("velmorrunner", "velmorLogTT");
  }

  // "type label" of each node below `parent`, in order.
  std::vector<std::string> below(const std::string& parent) const {
    std::vector<std::string> out;
    for (const host::TreeNode* n : host::childNodes(tree(), parent))
      out.push_back(n->type + " " + sys::utf16ToUtf8(n->label));
    return out;
  }

  // Takes the node's internal name, such as "velmorn0", not its label; the node must exist.
  std::string typeOf(const std::string& node) const { return tree().node(node)->type; }

  // Gives the first node in storage order whose label contains the text, or null. The pointer
  // leads into the tree's own node list, so look the node up again after a rebuild.
  const host::TreeNode* nodeLabelled(const std::string& label) const {
    for (const auto& n : tree().treePart().nodes)
      if (sys::utf16ToUtf8(n.label).find(label) != std::string::npos) return &n;
    return nullptr;
  }
};

// A heading of level 0 as an action writes it, then the lines inside it.
void heading(const char16_t* text) { zam::writeLogIndented(text, LOG_INFO, 0); }

// The worst line below a heading decides the type of both the heading and the root, whatever the
// order: an error followed by a warning still gives velmorParentErr. A notice makes the heading a
// parent but leaves the root at velmorParent, and a heading with nothing below it stays a child
// type.
TEST_F(LogViewTest, WarningsAndErrorsMarkEveryHeadingAboveThem) {
  const struct {
    const char* name;
    std::vector<int> inner;  // line types written after the heading
    const char* headingType;
    const char* rootType;
  } cases[] = {
      {"nothing inside", {}, "velmorChildChk", "velmorParent"},
      {"a warning", {LOG_WARNING}, "velmorParentWar", "velmorParentWar"},
      {"an error after a warning", {LOG_WARNING, LOG_ERROR}, "velmorParentErr", "velmorParentErr"},
      {"a warning after an error", {LOG_ERROR, LOG_WARNING}, "velmorParentErr", "velmorParentErr"},
      {"a notice only", {LOG_NOTICE}, "velmorParentChk", "velmorParent"},
      {"a debug line (level 0 drops it)", {}, "velmorChildChk", "velmorParent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zam::resetRunLog();
    // A new file for every case: the view reads only the current one.
    zam::getSettings().logFileName =
        sys::utf8ToUtf16(temp_.file(std::string("log ") + c.name + ".txt"));
    zam::getSettings().newLogFileForEveryRun = 0;
    // The root is created once in SetUp and outlives the cases. Its type is put back here so that
    // the mark of the error cases can't reach the notice case, which expects velmorParent.
    ProUITreeNodeTypeSet("velmorrunner", "velmorLogTT", "velmorRootNode", "velmorParent");
    heading(u"Rename models");
    // The debug line can't be listed in `inner`, because the size of `inner` is also the number of
    // child nodes expected, and at view level 0 this line gives no node.
    if (std::string(c.name).find("debug") != std::string::npos)
      zam::writeLogLine(u"traced", LOG_DEBUG);
    for (int type : c.inner) zam::writeLogLine(u"inner line", type);
    rebuild();
    const auto top = below("velmorRootNode");
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(typeOf("velmorn0"), c.headingType);
    EXPECT_EQ(typeOf("velmorRootNode"), c.rootType);
    EXPECT_EQ(below("velmorn0").size(), c.inner.size());
    EXPECT_EQ(zam::getLogState(), zam::kLogStateClosed);
  }
}

// The four nested lines form one chain: section, "Set parameter", "Filter", error. The error turns
// the types of all three nodes above it into velmorParentErr, while the second section, with
// nothing below it, stays velmorChild.
TEST_F(LogViewTest, NodesCarryTheLineWithoutTypeDigitAndBlanksAndNestByIndentation) {
  zam::getSettings().newLogFileForEveryRun = 1;
  zam::writeLogLine(u"Run Head actions", LOG_SECTION);
  heading(u"Set parameter");
  zam::writeLogIndented(u"Filter", LOG_INFO, 1);
  zam::writeLogLine(u"value missing", LOG_ERROR);
  zam::writeLogLine(u"Run Foot actions", LOG_SECTION);
  rebuild();
  EXPECT_EQ(below("velmorRootNode"),
            (std::vector<std::string>{"velmorParentErr Run Head actions",
                                      "velmorChild Run Foot actions"}));
  const host::TreeNode* action = nodeLabelled("Set parameter");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->parent, "velmorn0");
  EXPECT_EQ(action->type, "velmorParentErr");
  const host::TreeNode* filter = nodeLabelled("Filter");
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->parent, action->name);
  // The error hangs under the last heading, whatever its own indentation.
  const host::TreeNode* error = nodeLabelled("value missing");
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->parent, filter->name);
  EXPECT_EQ(error->type, "velmorChildErr");
  // rfind with position 0 matches at the start only, so this checks that the label begins with the
  // "(ERR) " prefix.
  EXPECT_EQ(sys::utf16ToUtf8(error->label).rfind("(ERR) ", 0), 0u);
}

// The file is written once and the cases merely read it again with other settings, which shows
// that the choice of lines is made when the view is built. The debug line is in the file from the
// start and appears at level 8.
TEST_F(LogViewTest, ViewLevelsChooseTheLines) {
  zam::getSettings().newLogFileForEveryRun = 0;
  zam::getSettings().logFileName = sys::utf8ToUtf16(temp_.file("levels.txt"));
  zam::writeLogLine(u"Section", LOG_SECTION);
  heading(u"Action");
  zam::writeLogLine(u"warned", LOG_WARNING);
  zam::writeLogLine(u"noticed", LOG_NOTICE);
  zam::writeLogLine(u"failed", LOG_ERROR);
  zam::writeLogLine(u"traced", LOG_DEBUG);
  const struct {
    int level;
    int noWarnings;
    std::vector<std::string> shown;
  } cases[] = {
      {0, 0, {"Section", "Action", "warned", "noticed", "failed"}},
      {0, 1, {"Section", "Action", "noticed", "failed"}},
      {1, 0, {"Section", "warned", "failed"}},
      {2, 0, {"Section", "failed"}},
      {8, 0, {"Section", "Action", "warned", "noticed", "failed", "traced"}},
      {5, 0, {"Section"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    zam::getSettings().logViewLevel = c.level;
    zam::getSettings().showNoWarningsInLog = c.noWarnings;
    rebuild();
    std::vector<std::string> labels;
    for (const auto& n : tree().treePart().nodes)
      if (n.name != "velmorRootNode") {
        std::string label = sys::utf16ToUtf8(n.label);
        // Keeps the last word, which cuts off prefixes such as "(ERR) ". For a label without a
        // blank, rfind gives npos, and npos + 1 wraps to 0, so the whole label stays. The log
        // texts of this test are single words for that reason.
        labels.push_back(label.substr(label.rfind(' ') + 1));
      }
    EXPECT_EQ(labels, c.shown);
  }
  // Level 2: no heading passed, so the error hangs under the section line and marks it.
  zam::getSettings().logViewLevel = 2;
  rebuild();
  const host::TreeNode* failed = nodeLabelled("failed");
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->parent, "velmorn0");
  EXPECT_EQ(typeOf("velmorn0"), "velmorParentErr");
  // Rebuilding again without new lines makes the same nodes.
  const size_t before = tree().treePart().nodes.size();
  rebuild();
  EXPECT_EQ(tree().treePart().nodes.size(), before);
  // The section and the error make two; the root is in the tree but not in this count.
  EXPECT_EQ(zam::logNodeCount(), 2);
}

// "Inner" is two levels deep when the unindented section "Second" arrives. The warning after it
// must hang under "Second" and mark that node, so "Action" keeps the type of a heading without
// warnings.
TEST_F(LogViewTest, SectionLineWithoutIndentationEndsDeeperHeadings) {
  zam::writeLogLine(u"First", LOG_SECTION);
  heading(u"Action");
  zam::writeLogIndented(u"Inner", LOG_INFO, 2);
  zam::writeLogLine(u"Second", LOG_SECTION);
  zam::writeLogLine(u"late warning", LOG_WARNING);
  rebuild();
  const host::TreeNode* warning = nodeLabelled("late warning");
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(tree().node(warning->parent)->label, u"Second");
  EXPECT_EQ(typeOf(warning->parent), "velmorParentWar");
  EXPECT_EQ(typeOf(nodeLabelled("Action")->name), "velmorParentChk");
}

// Filling the text area from the file ignores the view level: at level 2 the debug line is shown
// too, and the leading type digits stay. Lines added singly through showLogLineInText do pass the
// level filter, so the warning is dropped and the error is appended.
TEST_F(LogViewTest, TextModeShowsTheWholeFileAndClearing) {
  zam::Settings& s = zam::getSettings();
  s.logAsTree = 0;
  s.logViewLevel = 2;
  zam::writeLogLine(u"Section", LOG_SECTION);
  zam::writeLogLine(u"traced", LOG_DEBUG);
  rebuild();
  const host::Component* text = host::findComponent("velmorrunner", "velmorLogTA");
  EXPECT_EQ(text->extras().value, u"9 Section\n8(DBG) traced\n");
  EXPECT_EQ(tree().treePart().nodes.size(), 1u);
  zam::showLogLineInText(u"more\n", LOG_WARNING);  // level 2 lets no warning through
  zam::showLogLineInText(u"bad\n", LOG_ERROR);
  EXPECT_EQ(host::findComponent("velmorrunner", "velmorLogTA")->extras().value,
            u"9 Section\n8(DBG) traced\nbad\n");
  zam::clearLogText();
  EXPECT_EQ(host::findComponent("velmorrunner", "velmorLogTA")->extras().value, u"");
  EXPECT_EQ(zam::trimLeft(u" \t\r\n\v\fx y"), u"x y");
}

TEST_F(LogViewTest, VanishedLogFileLeavesOnlyTheRootAndTextFailuresAreReported) {
  zam::writeLogLine(u"Section", LOG_SECTION);
  rebuild();
  ASSERT_EQ(tree().treePart().nodes.size(), 2u);
  zam::writeLogLine(u"Next", LOG_SECTION);
  // Closed before the removal, since Windows can refuse to delete a file that is still open.
  zam::closeLogFile();
  ASSERT_TRUE(sys::removeFile(sys::utf16ToUtf8(zam::getSettings().logFileName)));
  rebuild();
  EXPECT_EQ(tree().treePart().nodes.size(), 1u);
  EXPECT_EQ(zam::getLogState(), zam::kLogStateClosed);

  // With the dialog gone, setting the text area fails, and the failure has to end up as the last
  // line of the message area.
  ProUIDialogDestroy("velmorrunner");
  zam::clearLogText();
  const auto& area = host::session().messageArea;
  ASSERT_FALSE(area.empty());
  EXPECT_EQ(area.back(), u"<ZAM> stdFunctions - Failure while ProUITextareaValueSet");
  // Rebuilding without a dialog is harmless.
  rebuild();
}

TEST_F(LogViewTest, TriggerRunOnlyClosesTheFileAndClosingDeletesTheNodes) {
  zam::writeLogLine(u"Section", LOG_SECTION);
  rebuild();
  ASSERT_EQ(tree().treePart().nodes.size(), 2u);
  zam::writeLogLine(u"During trigger", LOG_SECTION);
  zam::getSettings().triggerKind = 2;
  // With a trigger kind set, the refresh closes the log file but reads nothing back: the tree
  // keeps its two nodes although a second section was written.
  zam::refreshLogView();
  EXPECT_FALSE(zam::isLogFileOpen());
  EXPECT_EQ(tree().treePart().nodes.size(), 2u);
  zam::getSettings().triggerKind = 0;

  zam::closeLogView();  // state 1: nothing happens
  EXPECT_EQ(tree().treePart().nodes.size(), 2u);
  // In the rebuild state closeLogView does its work: it deletes the line nodes, sets the count to
  // 0 and leaves the root standing.
  zam::setLogState(zam::kLogStateRebuildView);
  zam::closeLogView();
  EXPECT_EQ(tree().treePart().nodes.size(), 1u);
  EXPECT_EQ(zam::logNodeCount(), 0);
  EXPECT_EQ(zam::getLogState(), zam::kLogStateClosed);
}

}  // namespace
