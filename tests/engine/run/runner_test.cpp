/*
 * Runs whole action lists against the simulated host and checks what they leave behind: log lines,
 * history records, windows, macros and report files. A case writes a list into the package folder,
 * puts model files into the working directory, ticks table rows and then starts the run. With
 * several models the start returns early, because the chain goes on only when the host reports
 * that a model's window was activated; the events therefore have to be pumped until none is
 * pending. Run state, table rows, hooks, package choices and open reports are global, and the
 * fixture clears them before each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "engine/packages/packages.h"
#include "engine/run/run_hooks.h"
#include "engine/run/runner.h"
#include "engine/run/start_button.h"
#include "engine/run/window_chain.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "system/files.h"
#include "foundation/text/text.h"
#include "reports/csv/csv_report_list.h"
#include "session/builder.h"
#include "support/run_log_reader.h"
#include "toolkit/toolkit.h"
#include "toolkit/models/extdata.h"
#include "ui/driver.h"
#include "ui/ui.h"

namespace {

using Lines = std::vector<std::string>;
using zamtest::contains;
using zamtest::countOf;

// The rows the body ran on, in order.
Lines processedRows(const Lines& log) {
  Lines rows;
  // Searching backwards from position 0 matches only at the start of the line. The prefix is 14
  // characters long, so "9 work now on BOLT.PRT" gives "BOLT.PRT".
  for (const auto& l : log)
    if (l.rfind("9 work now on ", 0) == 0) rows.push_back(l.substr(14));
  return rows;
}

// The number of history records the model holds in session; 0 without a history.
int historyCount(const std::u16string& name, int type) {
  host::Model* m = host::session().findModel(name, type);
  // A model that was never retrieved also gives 0, which is how an unticked row shows up.
  if (!m) return 0;
  const auto data = m->content.find("externalData");
  if (data == m->content.end() || !data->contains("zapslot")) return 0;
  return (*data)["zapslot"]["NrOfLists"].value("value", 0);
}

class RunnerTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    // These globals outlive a case, so rows, hooks or reports left by one would otherwise reach
    // the next.
    zam::runState() = {};
    zam::modelTableRows().clear();
    zam::runHooks() = {};
    zam::packageChoices() = {};
    zam::getOpenReports().clear();
    zam::Settings& s = zam::getSettings();
    s.unpackedPackageFolder = temp_.path() + "/pkg/";
    s.packageName = u"std.zpk";
    s.listName = u"list.xml";
  }
  void TearDown() override {
    // This also releases the action list that a run stopped at a breakpoint still holds.
    zam::runState() = {};
    LoggedTest::TearDown();
  }
  // Starts the run log again, so that a case reads only its own lines.
  void freshLog() {
    zam::resetRunLog();
    sys::removeFile(zam::toUtf8(zam::getSettings().logFileName));
  }
  // Makes the given text the only list on offer and the selected one. The file name has to agree
  // with both choices, and a later call overwrites the earlier list.
  void useList(const std::string& xml) {
    temp_.write("pkg/actionlists/list.xml", xml);
    zam::packageChoices().actionLists = {"list.xml"};
    zam::packageChoices().selectedActionList = "list.xml";
  }
  // Model files in the working directory, for the run to retrieve.
  void modelFile(const std::u16string& name, int type, nlohmann::json content = {}) {
    host::ModelBuilder b(name, type);
    // The default content is a null value and not an object, so a plain model file gets no further
    // keys.
    if (content.is_object())
      for (auto& [key, value] : content.items()) b.content(key, value);
    // The model is only written to disk and not added to the session, so the run has to retrieve
    // it.
    b.writeFile(temp_.path());
  }
  void rows(std::initializer_list<zam::ModelTableRow> table) { zam::modelTableRows() = table; }
  // Starts the run and hands control back to the host until it owes nothing.
  int runToEnd() {
    // The result is that of the start alone: 0 when the run was accepted, 1 when it was refused.
    // What happens to the models later shows only in the log and the run state.
    const int started = zam::startActionListRun();
    // The limit keeps a chain that never settles from hanging the test; such a chain shows up by
    // its missing "Run finished" line.
    for (int i = 0; i < 1000 && !host::session().pendingEvents.empty(); ++i) host::pump();
    return started;
  }
};

// Unknown types make the dispatcher write an error line that carries the phase letter
// and the action index, which shows where each action ran.
constexpr const char* kMarkedList =
    "<list><head><a type=\"mark_head\"/></head>"
    "<body><a type=\"isInstance\"/><a type=\"mark_body\"/></body>"
    "<filter/>%s</list>";

std::string markedList(const std::string& tail) {
  std::string text = kMarkedList;
  // The tail follows head, body and filter, so it decides the number of sections: an empty tail
  // leaves three, and "<foot/>" makes four with a foot that has no actions.
  text.replace(text.find("%s"), 2, tail);
  return text;
}

TEST_F(RunnerTest, TheFootIsTheFifthSectionElseTheFourth) {
  const struct {
    int sections;
    int foot;
  } positions[] = {{0, -1}, {2, -1}, {3, -1}, {4, 3}, {5, 4}, {6, 4}};
  // The index counts from 0: four sections give 3, five give 4, and six still give 4. With fewer
  // than four there is no foot, shown as -1.
  for (const auto& p : positions) EXPECT_EQ(zam::footSectionIndex(p.sections), p.foot) << p.sections;

  const struct {
    const char* name;
    std::string tail;
    bool footRuns;
  } lists[] = {
      {"three sections", "", false},
      {"four sections", "<foot><a type=\"mark_foot\"/></foot>", true},
      {"five sections", "<unused><a type=\"mark_unused\"/></unused><foot><a type=\"mark_foot\"/></foot>",
       true},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.name);
    freshLog();
    useList(markedList(l.tail));
    rows({{"BOLT.PRT", true, {}}});
    modelFile(u"bolt", host::kPart);
    ASSERT_EQ(runToEnd(), 0);
    const Lines log = zamtest::runLogLines();
    EXPECT_TRUE(contains(log, "2(ERR) H0 ")) << "head action 0";
    // The body's action 0 is isInstance, so mark_body has index 1.
    EXPECT_TRUE(contains(log, "2(ERR) B1 ")) << "body action 1";
    EXPECT_TRUE(contains(log, "BOLT.PRT - Filter not found: mark_body"));
    EXPECT_EQ(contains(log, "2(ERR) F0 "), l.footRuns);
    // With five sections the fourth is neither body nor foot, and its actions must not run.
    EXPECT_FALSE(contains(log, "mark_unused"));
    // The foot heading is expected even from the list with three sections, where no foot action
    // follows it.
    const Lines sections = {"9 Run Head actions", "9 work now on BOLT.PRT", "9 Run Foot actions",
                            "9 Run finished"};
    auto at = log.begin();
    for (const auto& s : sections) {
      // Each search starts at the line found before, which checks the order while letting other
      // lines stand between. Once a line is missing, the later ones fail too.
      at = std::find(at, log.end(), s);
      EXPECT_NE(at, log.end()) << s;
    }
    // A run that reaches its end gives up its list and sets the phase letter back to a blank.
    EXPECT_EQ(zam::runState().actionListRoot, nullptr);
    EXPECT_EQ(zam::getSettings().phaseLetter, u' ');
  }
}

TEST_F(RunnerTest, SeveralModelsRunPartsThenAssembliesThenDrawingsOneWindowEach) {
  useList(markedList("<foot/>"));
  modelFile(u"plate", host::kDrawing);
  modelFile(u"bolt", host::kPart);
  modelFile(u"spare", host::kPart);
  modelFile(u"frame", host::kAssembly);
  modelFile(u"nut", host::kPart);
  // The table mixes the types on purpose. Within one type the table's order holds, so BOLT comes
  // before NUT, and the unticked SPARE is passed over.
  rows({{"PLATE.DRW", true, {}},
        {"BOLT.PRT", true, {}},
        {"SPARE.PRT", false, {}},
        {"FRAME.ASM", true, {}},
        {"NUT.PRT", true, {}}});
  ASSERT_EQ(runToEnd(), 0);
  const Lines log = zamtest::runLogLines();
  EXPECT_EQ(processedRows(log), (Lines{"BOLT.PRT", "NUT.PRT", "FRAME.ASM", "PLATE.DRW"}));
  EXPECT_TRUE(contains(log, "9 Run finished"));
  // Each model got a window of its own, activated once and closed after its row.
  EXPECT_EQ(host::session().activations.size(), 4u);
  EXPECT_TRUE(host::session().windows.empty());
  // Progress counts the ticked rows, four of the five.
  EXPECT_EQ(zam::runState().progressCount, 4);
  for (auto [name, type] : {std::pair{u"bolt", host::kPart}, {u"nut", host::kPart},
                            {u"frame", host::kAssembly}, {u"plate", host::kDrawing}})
    EXPECT_EQ(historyCount(name, type), 1) << zam::toUtf8(name);
  EXPECT_EQ(historyCount(u"spare", host::kPart), 0);
  // The drawing update runs once, at the end of the chain.
  EXPECT_EQ(countOf(zamtest::messageAreaLines(), "ProCmdDwgUpdateSheets"), 0);
  EXPECT_EQ(std::count(host::session().executedMacros.begin(), host::session().executedMacros.end(),
                       u"~ Command `ProCmdDwgUpdateSheets` ;"),
            1);
}

TEST_F(RunnerTest, OpenWindowsStayOpenAndTheCurrentModelRunsAtOnce) {
  useList(markedList(""));
  modelFile(u"bolt", host::kPart);
  modelFile(u"nut", host::kPart);
  host::Session& s = host::session();
  // A handle of the simulated host is the address of its host::Model, which the casts below rely
  // on.
  ProMdl bolt = nullptr;
  ProMdl nut = nullptr;
  ASSERT_EQ(ProMdlRetrieve(u"bolt", PRO_MDL_PART, &bolt), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMdlRetrieve(u"nut", PRO_MDL_PART, &nut), PRO_TK_NO_ERROR);
  // nut is shown in the active window; bolt has a window behind it.
  s.windows.push_back(host::Window{7, reinterpret_cast<host::Model*>(bolt)});
  s.windows.push_back(host::Window{8, reinterpret_cast<host::Model*>(nut)});
  s.currentWindow = 8;
  s.currentModel = reinterpret_cast<host::Model*>(nut);
  // NUT comes first because its row does, and being the current model it needs no activation. BOLT
  // follows in the window it already has.
  rows({{"NUT.PRT", true, {}}, {"BOLT.PRT", true, {}}});
  ASSERT_EQ(runToEnd(), 0);
  EXPECT_EQ(processedRows(zamtest::runLogLines()), (Lines{"NUT.PRT", "BOLT.PRT"}));
  // The chain closes only windows it opened itself, so both of these must outlast the run.
  ASSERT_EQ(s.windows.size(), 2u);
  EXPECT_EQ(s.windows[0].id, 7);
  EXPECT_EQ(s.windows[1].id, 8);
}

// The line after "Can't retrieve model" says where the model was looked for, when no file
// of it is there; a file that is there but cannot be read is the host's to report.
TEST_F(RunnerTest, ATickedModelThatIsNotThereIsNamedWithTheFolderLookedIn) {
  temp_.write("broken.prt.1", "{ no model");
  const struct {
    const char* row;
    bool named;
  } cases[] = {{"MISSING.PRT", true}, {"BROKEN.PRT", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    freshLog();
    useList("<list><head/><body><a type=\"isInstance\"/></body></list>");
    rows({{c.row, true, {}}});
    ASSERT_EQ(runToEnd(), 0);
    const Lines log = zamtest::runLogLines();
    const auto at = std::find_if(log.begin(), log.end(), [](const std::string& l) {
      return l.find("Can't retrieve model") != std::string::npos;
    });
    ASSERT_NE(at, log.end());
    // The explanation has to stand directly after the error, so only that one line is examined,
    // and only if the log goes on that far.
    const bool next = at + 1 != log.end() &&
                      (at + 1)->find(std::string(c.row) + " is neither in session nor in the working "
                                     "directory " + temp_.path()) != std::string::npos;
    EXPECT_EQ(next, c.named) << (at + 1 != log.end() ? *(at + 1) : "");
  }
}

TEST_F(RunnerTest, AModelThatCannotBeOpenedIsLoggedAndTheChainGoesOn) {
  useList(markedList("<foot/>"));
  modelFile(u"bolt", host::kPart);
  modelFile(u"nut", host::kPart);
  modelFile(u"frame", host::kAssembly);
  // MISSING fails at the retrieve, before a window is asked for. The window failure injected below
  // therefore falls on BOLT, the first row that gets that far, and NUT and FRAME run normally.
  rows({{"MISSING.PRT", true, {}},
        {"BOLT.PRT", true, {}},
        {"NUT.PRT", true, {}},
        {"FRAME.ASM", true, {}}});
  // BOLT gets no window.
  host::injectFailure("ProObjectwindowMdlnameCreate", PRO_TK_GENERAL_ERROR);
  host::session().pendingEvents.clear();
  ASSERT_EQ(runToEnd(), 0);
  Lines log = zamtest::runLogLines();
  EXPECT_TRUE(contains(log, "Can't retrieve model: MISSING"));
  EXPECT_TRUE(contains(log, "No window can be opened for the model: BOLT"));
  EXPECT_EQ(processedRows(log), (Lines{"NUT.PRT", "FRAME.ASM"}));
  EXPECT_TRUE(contains(log, "9 Run finished"));

  // Windows the host refuses to activate: every row is logged, the run ends.
  freshLog();
  // Three failures are enough for the four ticked rows, since MISSING never gets as far as an
  // activation.
  host::injectFailure("ProWindowActivate", PRO_TK_BAD_CONTEXT, 3);
  useList(markedList("<foot/>"));
  // The rows are not set again: the table keeps its ticks from one run to the next.
  ASSERT_EQ(runToEnd(), 0);
  log = zamtest::runLogLines();
  EXPECT_EQ(countOf(log, "The model's window cannot be activated"), 3);
  EXPECT_TRUE(contains(log, "9 Run finished"));

  // Without graphics the model windows are activated as with them.
  freshLog();
  host::session().graphics = false;
  useList(markedList("<foot/>"));
  ASSERT_EQ(runToEnd(), 0);
  log = zamtest::runLogLines();
  EXPECT_EQ(countOf(log, "The model's window cannot be activated"), 0);
  // BOLT is processed this time, as the failures injected for the earlier runs have been used up.
  EXPECT_EQ(processedRows(log), (Lines{"BOLT.PRT", "NUT.PRT", "FRAME.ASM"}));
  EXPECT_TRUE(contains(log, "9 Run finished"));
}

// The chain waits for each model's window to be activated; when it cannot be told of the
// activation, or cannot tell whose window was activated, the row is passed over with an
// error line and the run still ends, instead of waiting for ever. Each case in a session
// of its own.
class PassedOverRowTest : public RunnerTest,
                          public ::testing::WithParamInterface<std::tuple<const char*, bool, const char*>> {};

TEST_P(PassedOverRowTest, TheRowIsLoggedAndTheRunEnds) {
  const auto& [call, beforeStart, line] = GetParam();
  useList(markedList("<foot/>"));
  modelFile(u"bolt", host::kPart);
  modelFile(u"nut", host::kPart);
  rows({{"BOLT.PRT", true, {}}, {"NUT.PRT", true, {}}});
  // Before the start the chain's first request fails; after it, the first question the
  // chain asks once the host reports the activation.
  if (beforeStart) host::injectFailure(call, PRO_TK_GENERAL_ERROR);
  // The start succeeds even when the very first request of the chain fails, because one failing
  // row does not refuse the run.
  ASSERT_EQ(zam::startActionListRun(), 0);
  if (!beforeStart) host::injectFailure(call, PRO_TK_GENERAL_ERROR);
  // runToEnd cannot be used here, since the second kind of failure has to be injected between the
  // start and the first pump.
  for (int i = 0; i < 100 && !host::session().pendingEvents.empty(); ++i) host::pump();
  const Lines log = zamtest::runLogLines();
  EXPECT_TRUE(contains(log, line));
  // The injected failure is spent on BOLT, so NUT shows that the chain moved on to the next row.
  EXPECT_EQ(processedRows(log), (Lines{"NUT.PRT"}));
  EXPECT_TRUE(contains(log, "9 Run finished"));
  // With both flags down, the run is over and no longer waits for an activation.
  EXPECT_FALSE(zam::runState().runActive);
  EXPECT_FALSE(zam::runState().chainWaiting);
}

// The middle value tells whether the failure is injected before the start or after it; the last is
// the log line expected for the row passed over.
INSTANTIATE_TEST_SUITE_P(
    Chain, PassedOverRowTest,
    ::testing::Values(
        std::tuple{"ProNotificationSet", true, "The activation of the model's window cannot be awaited: BOLT"},
        std::tuple{"ProWindowCurrentGet", false, "The active window cannot be read: BOLT.PRT"}));

TEST_F(RunnerTest, AnotherWindowActivatedMeanwhileKeepsTheChainWaiting) {
  useList(markedList(""));
  modelFile(u"bolt", host::kPart);
  modelFile(u"nut", host::kPart);
  rows({{"BOLT.PRT", true, {}}, {"NUT.PRT", true, {}}});
  host::Session& s = host::session();
  // A window without a model that does not belong to the chain.
  s.windows.push_back(host::Window{50, nullptr});
  ASSERT_EQ(zam::startActionListRun(), 0);
  // The chain has opened BOLT's window and asked for its activation by now, so this id is known
  // only after the start.
  const int waitingFor = zam::runState().chainWindowId;
  ASSERT_EQ(ProWindowActivate(50), PRO_TK_NO_ERROR);
  host::pump();  // both activations reported; the current window is 50
  EXPECT_TRUE(contains(zamtest::messageAreaLines(), "ZAM: Current ID is not Window ID"));
  // The chain compares the current window with the one it waits for. Window 50 was activated last,
  // so even the report about BOLT's own window finds 50 current, and no row may run yet.
  EXPECT_TRUE(processedRows(zamtest::runLogLines()).empty());
  // Activating the awaited window again makes the two ids agree, and the chain goes on through
  // BOLT and NUT.
  ASSERT_EQ(ProWindowActivate(waitingFor), PRO_TK_NO_ERROR);
  for (int i = 0; i < 10 && !s.pendingEvents.empty(); ++i) host::pump();
  EXPECT_EQ(processedRows(zamtest::runLogLines()), (Lines{"BOLT.PRT", "NUT.PRT"}));
}

TEST_F(RunnerTest, OneDrawingRunsDirectlyWithTheDrawingUpdate) {
  useList(markedList(""));
  modelFile(u"plate", host::kDrawing);
  rows({{"BOLT.PRT", false, {}}, {"PLATE.DRW", true, {}}});
  ASSERT_EQ(runToEnd(), 0);
  EXPECT_EQ(processedRows(zamtest::runLogLines()), (Lines{"PLATE.DRW"}));
  // A single ticked row needs no chain, so no window is activated.
  EXPECT_TRUE(host::session().activations.empty());
  // The comparison covers the whole list, so the three update commands must come in this order
  // with no other macro among them.
  EXPECT_EQ(host::session().executedMacros,
            (std::vector<std::u16string>{u"~ Command `ProCmdDwgUpdateSheets` ;",
                                         u"~ Command `ProCmdDwgRegenDraft` ;",
                                         u"~ Command `ProCmdDwgTblRegUpd`;"}));
  EXPECT_EQ(historyCount(u"plate", host::kDrawing), 1);
}

TEST_F(RunnerTest, ListsThatCannotRunGiveAClearErrorAndRunNothing) {
  const struct {
    const char* name;
    const char* text;  // nullptr: no file at all
    const char* error;
  } cases[] = {
      {"missing", nullptr, "The action list cannot be read: "},
      {"not XML", "this is no action list", "The action list has no head and body section"},
      {"empty", "", "The action list has no head and body section"},
      {"one section", "<list><head><a type=\"mark_head\"/></head></list>",
       "The action list has no head and body section"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    freshLog();
    // The cases share one file name, so a list written by an earlier one must not be found by a
    // case that has no file.
    sys::removeFile(temp_.path() + "/pkg/actionlists/list.xml");
    if (c.text) useList(c.text);
    // A case without a file skips useList. The selection still has to name a list, or the run
    // would stop at the check for a missing choice and never try to read the file.
    zam::packageChoices().actionLists = {"list.xml"};
    zam::packageChoices().selectedActionList = "list.xml";
    rows({{"BOLT.PRT", true, {}}});
    // All four are refused at the start. A file that is there but empty counts as a list without
    // sections, not as one that cannot be read.
    EXPECT_EQ(runToEnd(), 1);
    const Lines log = zamtest::runLogLines();
    EXPECT_TRUE(contains(log, c.error));
    EXPECT_FALSE(contains(log, "Run Head actions"));
    EXPECT_EQ(zam::runState().actionListRoot, nullptr);
  }
  // With nothing to choose from, the refusal is announced in the message area.
  zam::packageChoices() = {};
  EXPECT_EQ(zam::startActionListRun(), 1);
  EXPECT_TRUE(contains(zamtest::messageAreaLines(), "<ZAM> NO ACTIONLISTS"));
}

TEST_F(RunnerTest, LoadingAgainFreesTheListOfARunThatStoppedEarly) {
  useList(markedList(""));
  // With this breakpoint the run writes its head line, never reaches the foot and keeps its list,
  // which the next run then has to replace.
  zam::getSettings().breakpoint = 2;
  ASSERT_EQ(runToEnd(), 0);
  zam::XmlElement* first = zam::runState().actionListRoot.get();
  ASSERT_NE(first, nullptr);
  // The sanitizer's leak check fails this test when the first tree is lost.
  ASSERT_EQ(runToEnd(), 0);
  // The new address is not compared with the first one, because the allocator may hand out the
  // same memory again.
  EXPECT_NE(zam::runState().actionListRoot, nullptr);
  EXPECT_EQ(countOf(zamtest::runLogLines(), "Run Head actions"), 2);
  EXPECT_FALSE(contains(zamtest::runLogLines(), "Run Foot actions"));
}

TEST_F(RunnerTest, ModelsThatMayNotChangeAreSkippedAndPdmModelsUnlocked) {
  useList(markedList(""));
  modelFile(u"frozen", host::kPart, {{"unused", 0}});
  {
    // modelFile cannot switch off modification, so the builder is used directly here.
    host::ModelBuilder b(u"frozen", host::kPart);
    b.modifiable(false).writeFile(temp_.path(), 2);
  }
  modelFile(u"gen", host::kPart, {{"familyTable", nlohmann::json::object()}, {"locked", true}});
  modelFile(u"inst", host::kPart,
            {{"genericName", "GEN"}, {"locked", true}, {"origin", "wtws://main/inst.prt"}});
  ProMdl generic = nullptr;
  // The generic is retrieved beforehand to keep a handle on it; its lock is asked for again after
  // the run on its instance.
  ASSERT_EQ(ProMdlRetrieve(u"gen", PRO_MDL_PART, &generic), PRO_TK_NO_ERROR);
  rows({{"FROZEN.PRT", true, {}}});
  ASSERT_EQ(runToEnd(), 0);
  // A model that may not change costs only its own row: the run is still accepted, and the model
  // gets no history record.
  EXPECT_TRUE(contains(zamtest::runLogLines(), "Model is not modifyable or model is locked."));
  EXPECT_EQ(historyCount(u"frozen", host::kPart), 0);

  rows({{"INST.PRT", true, {}}});
  useList(markedList(""));
  ASSERT_EQ(runToEnd(), 0);
  const Lines area = zamtest::messageAreaLines();
  EXPECT_TRUE(contains(area, "model unlocked"));
  EXPECT_TRUE(contains(area, "immediate generic unlocked"));
  // Starting from true makes the check fail if the query leaves the variable untouched.
  ProBoolean locked = PRO_B_TRUE;
  ProMdl inst = nullptr;
  // Gets the instance that the run left in session, so that the lock is read from the model that
  // was worked on.
  ASSERT_EQ(ProMdlInit(u"inst", PRO_MDL_PART, &inst), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProMdlLockGet(inst, &locked), PRO_TK_NO_ERROR);
  EXPECT_EQ(locked, PRO_B_FALSE);
  EXPECT_EQ(ProMdlLockGet(generic, &locked), PRO_TK_NO_ERROR);
  EXPECT_EQ(locked, PRO_B_FALSE);
  // isInstance answers 1 as a condition run as an action: no version message.
  EXPECT_FALSE(contains(zamtest::runLogLines(), "false version code"));
  EXPECT_EQ(historyCount(u"inst", host::kPart), 1);
}

TEST_F(RunnerTest, AModelNotCheckedOutEndsTheRunAfterTheHead) {
  useList(markedList("<foot/>"));
  modelFile(u"bolt", host::kPart);
  zam::getSettings().cancelIfNotCheckedOut = 1;
  // One ticked row that is not checked out is enough to stop everything: BOLT would qualify but is
  // not processed either. NUT has no model file, so the check can rest on the table's state alone.
  rows({{"BOLT.PRT", true, "checkedout.gif"}, {"NUT.PRT", true, "checkedin.gif"}});
  ASSERT_EQ(runToEnd(), 0);
  const Lines log = zamtest::runLogLines();
  EXPECT_EQ(countOf(log, "A file isn't checked out"), 1u) << "one error line for the stopped run";
  EXPECT_TRUE(processedRows(log).empty());
  EXPECT_FALSE(contains(log, "Run Foot actions"));
}

TEST_F(RunnerTest, HistoryBreakpointsAndSwitch) {
  const struct {
    int breakpoint;
    int writeHistory;
    int records;
    bool actionsRun;
  } cases[] = {{0, 1, 1, true}, {20, 1, 0, true}, {7, 1, 0, false}, {0, 0, 0, true}};
  for (const auto& c : cases) {
    // Gives each case a number of its own: breakpoint 20 with history on becomes 201, and
    // breakpoint 0 with history off becomes 0.
    SCOPED_TRACE(c.breakpoint * 10 + c.writeHistory);
    // Without a new session the next case would find the bolt of the one before, with its history
    // record still in it, and the expected counts would no longer hold. The reset also makes it
    // necessary to set the folders again.
    host::resetSession();
    host::session().workingDirectory = temp_.path();
    host::session().textFolder = zamtest::sourceDir() + "/resources/text";
    freshLog();
    modelFile(u"bolt", host::kPart);
    useList(markedList(""));
    rows({{"BOLT.PRT", true, {}}});
    zam::getSettings().breakpoint = c.breakpoint;
    zam::getSettings().writeHistoryInModels = c.writeHistory;
    ASSERT_EQ(runToEnd(), 0);
    // Breakpoint 20 comes after the actions but before the record, while 7 stops ahead of both.
    // With no breakpoint, the switch alone decides about the record.
    EXPECT_EQ(historyCount(u"bolt", host::kPart), c.records);
    EXPECT_EQ(contains(zamtest::runLogLines(), "mark_body"), c.actionsRun);
  }
}

TEST_F(RunnerTest, TheEndOfTheRunCallsTheStepsOfTheOtherLayers) {
  // The hooks capture nothing, so the list they write to has to be static. It also stays valid
  // while they remain installed after the case.
  static Lines calls;
  calls.clear();
  zam::RunHooks& hooks = zam::runHooks();
  hooks.refreshLogView = [] { calls.push_back("log view"); };
  hooks.setListRefreshNotifications = [] { calls.push_back("refresh"); };
  hooks.clearLogText = [] { calls.push_back("clear"); };
  useList(markedList(""));
  modelFile(u"bolt", host::kPart);
  modelFile(u"nut", host::kPart);
  rows({{"BOLT.PRT", true, {}}, {"NUT.PRT", true, {}}});
  ASSERT_EQ(runToEnd(), 0);
  // Two models were processed, yet each hook was called once, so these steps belong to the run and
  // not to the single row.
  EXPECT_EQ(calls, (Lines{"clear", "log view", "refresh"}));
  EXPECT_GT(zam::runState().lastRunEndTime, 0);
}

TEST_F(RunnerTest, EveryModelOfTheChainGetsANewRowInTheOpenReports) {
  const std::string report = temp_.path() + "/models.csv";
  // The head opens the report under the name R, and the body action refers to it by that name for
  // each model.
  useList("<list><head><a type=\"openCSVReport\" version=\"3\" name=\"R\" overwrite=\"true\" "
          "sep=\"sem\" file=\"" + report + "\"/></head>"
          "<body><a type=\"reportModeldata\" version=\"3\" reporter=\"R\" forPRT=\"true\" "
          "forASM=\"true\" mdlname=\"true\"/></body></list>");
  modelFile(u"frame", host::kAssembly);
  modelFile(u"bolt", host::kPart);
  modelFile(u"nut", host::kPart);
  rows({{"FRAME.ASM", true, {}}, {"BOLT.PRT", true, {}}, {"NUT.PRT", true, {}}});
  ASSERT_EQ(runToEnd(), 0);
  // Written and closed by the end of the run, one row per model in the chain's order.
  const std::string text = zamtest::readFile(report);
  const size_t bolt = text.find("BOLT");
  const size_t nut = text.find("NUT");
  const size_t frame = text.find("FRAME");
  ASSERT_NE(bolt, std::string::npos) << text;
  // FRAME stands first in the table but comes last in the report, since parts run before
  // assemblies.
  EXPECT_LT(bolt, nut) << text;
  EXPECT_LT(nut, frame) << text;
  // Three model rows and one further line make four line ends.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
  EXPECT_TRUE(zam::getOpenReports().reports().empty());
}

// The main dialog with its model table: a row per model, its check button "<row>_cb"
// and its PDM state label "<row>_wc", as the model table builds them.
void buildMainDialog(const std::vector<zam::ModelTableRow>& rows) {
  // A failed ASSERT leaves only this function and not the calling test, and it needs a function
  // that returns void.
  ASSERT_EQ(ProUIDialogCreate("velmorrunner", "velmorrunner"), PRO_TK_NO_ERROR);
  // Each row is inserted after the previous one; the null pointer starts the table.
  const char* previous = nullptr;
  // The loop has to use a reference: previous keeps a pointer into row.name for the next pass, and
  // with a copy that memory would be gone.
  for (const auto& row : rows) {
    const char* name = row.name.c_str();
    ASSERT_EQ(ProUITableRowsInsert("velmorrunner", "LargeTable", previous, 1, &name), PRO_TK_NO_ERROR);
    previous = name;
    const std::string check = row.name + "_cb";
    ASSERT_EQ(ProUITableCellComponentCopy("velmorrunner", "LargeTable", name, "1", "velmorrunner",
                                          "velmorPrtFilter", check.c_str()),
              PRO_TK_NO_ERROR);
    if (row.ticked) ProUICheckbuttonSet("velmorrunner", check.c_str());
    const std::string state = row.name + "_wc";
    ASSERT_EQ(ProUITableCellComponentCopy("velmorrunner", "LargeTable", name, "6", "velmorrunner",
                                          "velmorFilterLbl", state.c_str()),
              PRO_TK_NO_ERROR);
    if (!row.pdmState.empty()) ProUILabelBitmapSet("velmorrunner", state.c_str(), row.pdmState.c_str());
  }
  const char* list = "list.xml";
  // Offers the file that useList writes, so a case has to call that as well.
  ProUIOptionmenuNamesSet("velmorrunner", "velmorActionlistChooser", 1, &list);
}

TEST_F(RunnerTest, WithTheMainDialogOpenTheRunReadsItsTableAndMovesItsProgressBar) {
  useList(markedList(""));
  modelFile(u"bolt", host::kPart);
  modelFile(u"nut", host::kPart);
  // The engine's own rows say something else: the dialog's table wins.
  rows({{"OTHER.PRT", true, {}}});
  buildMainDialog({{"BOLT.PRT", true, {}}, {"SPARE.PRT", false, {}}, {"NUT.PRT", true, {}}});
  ASSERT_EQ(runToEnd(), 0);
  EXPECT_EQ(processedRows(zamtest::runLogLines()), (Lines{"BOLT.PRT", "NUT.PRT"}));
  const host::Component* bar = host::findComponent("velmorrunner", "velmorProgressBar");
  ASSERT_NE(bar, nullptr);
  // The bar's range is the number of ticked rows: 2, although the table has three.
  EXPECT_EQ(bar->extras().maximum, 2);
  EXPECT_EQ(bar->extras().progress, 2);
}

TEST_F(RunnerTest, TheStartButtonRefusesWhenTheModelIsNotTheTablesModel) {
  useList(markedList(""));
  modelFile(u"bolt", host::kPart);
  modelFile(u"nut", host::kPart);
  buildMainDialog({{"BOLT.PRT", true, {}}});
  ProMdl nut = nullptr;
  ASSERT_EQ(ProMdlRetrieve(u"nut", PRO_MDL_PART, &nut), PRO_TK_NO_ERROR);
  // The session now shows nut while the settings remember bolt, and this mismatch makes the button
  // refuse.
  host::session().currentModel = reinterpret_cast<host::Model*>(nut);
  zam::getSettings().rememberedModelName = u"bolt";
  zam::getSettings().rememberedModelExtension = u"prt";
  EXPECT_EQ(zam::startRunFromDialog(), 1);
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(host::messageBoxes()[0].type, PROUIMESSAGE_WARNING);
  EXPECT_EQ(host::messageBoxes()[0].title, u"Warning");
  EXPECT_EQ(host::messageBoxes()[0].text, u"Model that should worked is not current model");
  // The refusal comes before the run itself begins, so not even the head is reported.
  EXPECT_FALSE(contains(zamtest::messageAreaLines(), "Run Head actions"));
  EXPECT_TRUE(contains(zamtest::messageAreaLines(), "<ZAM> Model that should worked is not current model"));

  // The model the table was built for, in any case: the run starts.
  zam::getSettings().rememberedModelName = u"NUT";
  zam::getSettings().rememberedModelExtension = u"PRT";
  EXPECT_EQ(zam::startRunFromDialog(), 0);
  // No events are pumped here: a single ticked row is processed before the start returns. The
  // remembered model only guards the start, and the row that runs is still the table's BOLT.
  EXPECT_EQ(processedRows(zamtest::runLogLines()), (Lines{"BOLT.PRT"}));
}

}  // namespace
