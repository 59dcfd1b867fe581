// Macros of the action list played in the host: the shared macro lines, mapkeys once
// and per sheet, family-table instance, drawing view and selected item, trail files,
// drawing setup files and the window action without effect.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "support/drawing_fixture.h"
#include "actions/system/macro_lines.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/settings/user_variables.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "system/files.h"
#include "ui/menu.h"

namespace {

using zamtest::handle;
using zamtest::logHas;
using zamtest::runAction;
using Macros = std::vector<std::u16string>;

// The tests read two lists of the host session: executedMacros holds what was played, macroQueue
// what was loaded and still waits. A refused macro has to be missing from both.
class MacroActionsTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    zam::getSettings().showNoDebugInLog = 0;
  }
  // A reference to the live list, which grows over all runs of a test. Tests either clear it
  // between runs or check the running total.
  const Macros& executed() { return host::session().executedMacros; }
  // A mapkey action of `rfe` whose one line names the model it runs for.
  static std::u16string mapkey(const std::u16string& rfe) {
    // The rfe value chooses how often the macro is played: 0 once, 1 for each sheet, 2 for each
    // family-table instance, 3 for each drawing view, 4 for each selected item. In the macro,
    // @mdln@ becomes the model name in capitals, so "bolt" gives "~ Run `BOLT`;".
    return u"<a type=\"runMapkey\" version=\"3\" zapmode=\"true\" rfe=\"" + rfe +
           u"\" mapkeyc=\"1\" mapkey0=\"~ Run `@mdln@`;\"/>";
  }
};

TEST_F(MacroActionsTest, MacroLinesAreJoinedAsTheCountAndTheLinesSay) {
  host::Model& part = host::ModelBuilder(u"bolt", host::kPart)
                          .content("parameters", {{{"name", "SIZE"}, {"value", "M8"}}})
                          .add();
  const struct {
    const char16_t* attributes;
    Macros macros;  // what the host executed
    bool loaded;    // whether the load step was reached
  } cases[] = {
      {u"mapkey0=\"~ a;\"", {}, false},  // no count: nothing at all
      {u"mapkeyc=\"x\" mapkey0=\"~ a;\"", {u""}, true},
      {u"mapkeyc=\"0\"", {u""}, true},
      {u"mapkeyc=\"3\" mapkey0=\"~ a;\" mapkey2=\"~ c;\"", {u"~ a;~ c;"}, true},
      {u"mapkeyc=\"2\" mapkey0=\"~ Open `@mdln@`;\" mapkey1=\"~ Size `%SIZE%`;\"",
       {u"~ Open `BOLT`;~ Size `M8`;"}, true},
  };
  for (const auto& c : cases) {
    // Macros and log are both emptied for each case, otherwise "pro load macro" from an earlier
    // case would hide a load step that was not reached.
    host::session().executedMacros.clear();
    zam::resetRunLog();
    zamtest::ActionXml action(u"<a " + std::u16string(c.attributes) + u"/>");
    // The last two arguments name the count attribute and the pattern of the line attributes; %d
    // is filled from 0 up.
    zam::runMacroLines(action.action(), handle(part), u"mapkeyc", u"mapkey%d");
    EXPECT_EQ(executed(), c.macros) << zam::toUtf8(c.attributes);
    EXPECT_EQ(logHas("pro load macro"), c.loaded) << zam::toUtf8(c.attributes);
  }
}

TEST_F(MacroActionsTest, AValueThatCarriesABackquoteStopsTheMacro) {
  // Put into mapkey1, this value would close the quoted argument and add a command of its own: "~
  // Note `x`;~ Command `ProCmdExit`;".
  host::Model& part =
      host::ModelBuilder(u"bolt", host::kPart)
          .content("parameters", {{{"name", "NOTE"}, {"value", "x`;~ Command `ProCmdExit"}}})
          .add();
  zamtest::ActionXml action(u"<a mapkeyc=\"2\" mapkey0=\"~ Open `a`;\" mapkey1=\"~ Note `%NOTE%`;\"/>");
  zam::runMacroLines(action.action(), handle(part), u"mapkeyc", u"mapkey%d");
  // The harmless first line isn't played either: the values of all lines are checked before
  // anything is loaded, so a macro never runs in part.
  EXPECT_TRUE(executed().empty());
  EXPECT_TRUE(host::session().macroQueue.empty());
  EXPECT_TRUE(logHas("A value put into the macro line mapkey1 holds a backquote: the macro is not run"));
  EXPECT_FALSE(logHas("pro load macro"));
}

TEST_F(MacroActionsTest, CountsOverTheLimitRunNothing) {
  // One line more than the limit of 10000. The count alone decides, although just one line is
  // given, and no model is needed for the refusal.
  zamtest::ActionXml action(u"<a mapkeyc=\"10001\" mapkey0=\"~ a;\"/>");
  zam::runMacroLines(action.action(), nullptr, u"mapkeyc", u"mapkey%d");
  EXPECT_TRUE(executed().empty());
  EXPECT_TRUE(logHas("The macro has 10001 lines, more than 10000: it is not run"));
}

TEST_F(MacroActionsTest, LoadAndExecuteFailuresAreLoggedAndTheModelCountsAsChanged) {
  // Both steps fail, and both messages are expected: a failed load doesn't keep the execute step
  // from being tried. The action still ends with "fin" and status 0.
  host::injectFailure("ProMacroLoad", PRO_TK_GENERAL_ERROR);
  host::injectFailure("ProMacroExecute", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(runAction(u"<a type=\"runMapkey\" version=\"3\" zapmode=\"true\" rfe=\"0\" "
                      u"mapkeyc=\"2\" mapkey0=\"~ a;\" mapkey1=\"~ b;\"/>",
                      nullptr),
            0);
  EXPECT_TRUE(logHas("Failure occured while load mapkey at line 2"));
  EXPECT_TRUE(logHas("Failure occured while execute mapkey"));
  EXPECT_TRUE(logHas("fin"));
}

TEST_F(MacroActionsTest, MapkeyWithoutZapmodeRunsNothing) {
  // Missing, "false" and "TRUE" are all refused, so the comparison with "true" is exact in case.
  // The refusal is logged and the status stays 0.
  for (const char16_t* zapmode : {u"", u" zapmode=\"false\"", u" zapmode=\"TRUE\""}) {
    EXPECT_EQ(runAction(u"<a type=\"runMapkey\" version=\"3\" rfe=\"0\" mapkeyc=\"1\" "
                        u"mapkey0=\"~ a;\"" + std::u16string(zapmode) + u"/>",
                        nullptr),
              0);
    EXPECT_TRUE(executed().empty());
  }
  EXPECT_TRUE(logHas("The mapkey isn't set to ZAMMODE (flag inside the configuration)"));
}

TEST_F(MacroActionsTest, MapkeyFilterIsAskedOnlyOnRequestAndARefusalIsDone) {
  host::Model& part = host::ModelBuilder(u"bolt", host::kPart).add();
  EXPECT_EQ(runAction(mapkey(u"0"), handle(part)), 0);
  EXPECT_EQ(executed(), Macros{u"~ Run `BOLT`;"});
  // forPRT="false" makes the filter refuse parts; the mapkey above has no such attribute and runs
  // for the same part.
  const std::u16string refused = u"<a type=\"runMapkey\" version=\"3\" forPRT=\"false\" "
                                 u"zapmode=\"true\" rfe=\"0\" mapkeyc=\"1\" mapkey0=\"~ a;\"/>";
  EXPECT_EQ(runAction(refused, handle(part)), 0);
  // Still the one macro of the first run, as the list was not cleared in between.
  EXPECT_EQ(executed().size(), 1u);
  EXPECT_TRUE(logHas("Action canceled, because filter returns false"));
}

TEST_F(MacroActionsTest, MapkeyPerSheetNeedsADrawingAndLeavesTheLastSheetCurrent) {
  host::Model& part = host::ModelBuilder(u"bolt", host::kPart).add();
  runAction(mapkey(u"1"), handle(part));
  EXPECT_TRUE(logHas("The mapkey is canceled, because it can only be run for drawings with the "
                     "'for every sheet' option"));
  EXPECT_TRUE(executed().empty());

  host::Model& plan = zamtest::addThreeSheetDrawing();
  runAction(mapkey(u"1"), handle(plan));
  // The text is the same for each sheet, so the number of macros shows the repetition and the log
  // lines below show which sheets were visited.
  EXPECT_EQ(executed(), Macros(3, u"~ Run `PLAN`;"));
  for (const char* line : {"for drawing sheet 1", "for drawing sheet 2", "for drawing sheet 3"})
    EXPECT_TRUE(logHas(line)) << line;
  // The run per sheet stays on the last sheet, 3. The run per view, tested further down, goes back
  // to the sheet it started from.
  EXPECT_EQ(plan.content["currentSheet"], 3);
}

TEST_F(MacroActionsTest, MapkeyPerInstanceWalksNestedTablesDepthFirst) {
  // BOLT_M10 has a family table of its own, so its instance BOLT_M10_LONG has to come after it and
  // before BOLT_M12.
  const nlohmann::json table = {
      {"columns", {{{"name", "SIZE"}}}},
      {"instances",
       {{{"name", "BOLT_M8"}, {"values", {{"SIZE", "M8"}}}},
        {{"name", "BOLT_M10"},
         {"values", {{"SIZE", "M10"}}},
         {"familyTable",
          {{"columns", {{{"name", "SIZE"}}}},
           {"instances", {{{"name", "BOLT_M10_LONG"}, {"values", {{"SIZE", "M10L"}}}}}}}}},
        {{"name", "BOLT_M12"}, {"values", {{"SIZE", "M12"}}}}}}};
  host::Model& bolt = host::ModelBuilder(u"bolt", host::kPart)
                          .content("parameters", {{{"name", "SIZE"}, {"value", "M6"}}})
                          .content("familyTable", table)
                          .add();
  runAction(u"<a type=\"runMapkey\" version=\"3\" zapmode=\"true\" rfe=\"2\" mapkeyc=\"1\" "
            u"mapkey0=\"~ Run `@mdln@` `%SIZE%`;\"/>",
            handle(bolt));
  // The generic is not played itself, so no line has `BOLT` `M6`. %SIZE% is taken from each
  // instance: M8, M10, M10L and M12 instead of the generic's M6.
  EXPECT_EQ(executed(), (Macros{u"~ Run `BOLT_M8` `M8`;", u"~ Run `BOLT_M10` `M10`;",
                                u"~ Run `BOLT_M10_LONG` `M10L`;", u"~ Run `BOLT_M12` `M12`;"}));
  EXPECT_TRUE(logHas("rework Instance BOLT_M10_LONG"));

  // A drawing's current model is the generic; a model without a table is refused.
  host::Model& plan = host::ModelBuilder(u"plan", host::kDrawing)
                          .content("models", {{{"name", "BOLT"}, {"type", "part"}}})
                          .add();
  // Cleared so that the 4 below counts the drawing's run alone: its model BOLT supplies the same
  // four instances.
  host::session().executedMacros.clear();
  runAction(mapkey(u"2"), handle(plan));
  EXPECT_EQ(executed().size(), 4u);
  host::Model& plain = host::ModelBuilder(u"nut", host::kPart).add();
  runAction(mapkey(u"2"), handle(plain));
  EXPECT_TRUE(logHas("Current model is no generic"));
  // The refused part added no macro to those four.
  EXPECT_EQ(executed().size(), 4u);
}

TEST_F(MacroActionsTest, MapkeyPerViewSelectsEachViewOnItsSheetAndRestoresTheSheet) {
  // The views are listed against the order of both their ids and their sheets, 7 on sheet 2 and
  // then 3 on sheet 1, so the result shows that the listed order is followed.
  host::Model& plan = host::ModelBuilder(u"plan", host::kDrawing)
                          .content("sheets", {{{"size", "A3"}}, {{"size", "A4"}}})
                          .content("currentSheet", 1)
                          .content("views", {{{"id", 7}, {"name", "FRONT"}, {"sheet", 2}},
                                             {{"id", 3}, {"name", "TOP"}, {"sheet", 1}}})
                          .add();
  host::session().windows.push_back({5, &plan});
  host::session().currentWindow = 5;
  // An item selected beforehand, which makes the check for an empty buffer after the run
  // meaningful.
  host::session().selectionBuffer.push_back({nullptr, {}, 1, 1, &plan});
  runAction(mapkey(u"3"), handle(plan));
  const std::u16string select =
      u"~ Activate `main_dlg_cur` `page_Layout_control_btn` 1;~ Select `main_dlg_cur` "
      u"`DrwAssyTree` 1 `node0:view_";
  // Each view takes two macros, first the one that selects it in the drawing tree by its id, then
  // the mapkey. For view 7 the node text is "node0:view_7 92 0 -1 -1 -1".
  EXPECT_EQ(executed(), (Macros{select + u"7 92 0 -1 -1 -1`;", u"~ Run `PLAN`;",
                                select + u"3 92 0 -1 -1 -1`;", u"~ Run `PLAN`;"}));
  // Each view's sheet was current while its tree was redrawn; the first sheet is back.
  EXPECT_EQ(host::session().drawingTreeRefreshes,
            (std::vector<std::pair<std::u16string, int>>{{u"PLAN", 2}, {u"PLAN", 1}}));
  EXPECT_EQ(plan.content["currentSheet"], 1);
  EXPECT_TRUE(host::session().selectionBuffer.empty());
  EXPECT_EQ(host::session().modelTreeRefreshes, 2);

  // A drawing without views, and a part, do nothing.
  host::session().executedMacros.clear();
  host::Model& bare = zamtest::addThreeSheetDrawing();
  runAction(mapkey(u"3"), handle(bare));
  EXPECT_TRUE(executed().empty());
}

TEST_F(MacroActionsTest, MapkeyPerSelectionSelectsEachAloneAndRestoresTheBufferInOrder) {
  host::Model& part = host::ModelBuilder(u"bolt", host::kPart)
                          .feature(10, 917, u"HOLE")
                          .feature(11, 917, u"CUT")
                          .add();
  auto& buffer = host::session().selectionBuffer;
  // Item 11 goes in before 10, so a run that sorted the items by id would be noticed.
  buffer.push_back({nullptr, {}, 9, 11, &part});
  buffer.push_back({nullptr, {}, 9, 10, &part});
  // A command of the session that the mapkey runs sees the buffer as it is then.
  static std::vector<std::vector<int>> seen;
  // The callback below is turned into a plain function pointer and can't capture anything, hence
  // the static list. It outlives the test body, so it is emptied first.
  seen.clear();
  uiCmdCmdId command = nullptr;
  // The macro plays this command by its name, ReadSelection. Checking the buffer after the run
  // could not show what was selected while each macro ran.
  ASSERT_EQ(ProCmdActionAdd(
                "ReadSelection",
                [](uiCmdCmdId, uiCmdValue*, void*) {
                  // Notes the item ids in the buffer at the moment of the call, one list per call.
                  std::vector<int> ids;
                  for (const auto& s : host::session().selectionBuffer) ids.push_back(s.itemId);
                  seen.push_back(ids);
                  return 0;
                },
                0, [](uiCmdAccessMode) { return ACCESS_AVAILABLE; }, PRO_B_TRUE,
                PRO_B_TRUE, &command),
            PRO_TK_NO_ERROR);
  runAction(u"<a type=\"runMapkey\" version=\"3\" zapmode=\"true\" rfe=\"4\" mapkeyc=\"1\" "
            u"mapkey0=\"~ Command `ReadSelection`;\"/>",
            handle(part));
  // The first call saw 11 alone and the second 10 alone, never both items together.
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{11}, {10}}));
  ASSERT_EQ(buffer.size(), 2u);
  EXPECT_EQ(buffer[0].itemId, 11);
  EXPECT_EQ(buffer[1].itemId, 10);

  // With nothing selected the mapkey is not played at all, so the total stays at the two macros of
  // the run before.
  buffer.clear();
  runAction(mapkey(u"4"), handle(part));
  EXPECT_TRUE(logHas("No selections - 1"));
  EXPECT_EQ(executed().size(), 2u);
}

TEST_F(MacroActionsTest, TrailFileIsPlayedThroughTheFileDialog) {
  // The doubled backslashes are C++ escapes; the attribute holds C:\trails\run 1.txt. The macro
  // gets the path with forward slashes and its blank unchanged.
  EXPECT_EQ(runAction(u"<a type=\"runTrailfile\" version=\"3\" tf=\"C:\\trails\\run 1.txt\"/>", nullptr), 0);
  ASSERT_EQ(executed().size(), 1u);
  EXPECT_NE(executed()[0].find(u"~ Command `ProCmdUtilTrailTrain` ;"), std::u16string::npos);
  EXPECT_NE(executed()[0].find(u"~ Update `file_open` `Inputname` `C:/trails/run 1.txt`;"),
            std::u16string::npos);

  // The macro language reads a doubled backslash as one.
  EXPECT_EQ(zam::macroArgument(u"a\\b\\\\c"), u"a\\\\b\\\\\\\\c");
  EXPECT_EQ(zam::macroArgument(u"plain/path"), u"plain/path");
}

TEST_F(MacroActionsTest, TrailFileRefusesMissingPathsAndBackquotes) {
  // The backquote arrives only when %user:T% is replaced, so the path has to be checked after the
  // replacement. The last case has the backquote in the attribute itself.
  zam::storeUserVariable(u"T", u"x` ;~ Command `ProCmdExit");
  host::Model& part = host::ModelBuilder(u"bolt", host::kPart).add();
  const struct {
    const char16_t* action;
    const char* line;
  } cases[] = {
      {u"<a type=\"runTrailfile\" version=\"3\"/>", "No trail file given (attribute tf)"},
      {u"<a type=\"runTrailfile\" version=\"3\" tf=\"\"/>", "No trail file given (attribute tf)"},
      {u"<a type=\"runTrailfile\" version=\"3\" tf=\"/t/%user:T%.txt\"/>", "holds a backquote"},
      {u"<a type=\"runTrailfile\" version=\"3\" tf=\"/t/a`b.txt\"/>", "holds a backquote"},
  };
  for (const auto& c : cases) {
    // A missing path, an empty one and one with a backquote are each refused with a log line and
    // status 0.
    EXPECT_EQ(runAction(c.action, handle(part)), 0);
    EXPECT_TRUE(logHas(c.line)) << c.line;
  }
  EXPECT_TRUE(executed().empty());
  EXPECT_TRUE(host::session().macroQueue.empty());

  host::injectFailure("ProMacroLoad", PRO_TK_GENERAL_ERROR);
  // Here a failed load is the status of the action, unlike runMapkey, which logs the failure and
  // returns 0.
  EXPECT_EQ(runAction(u"<a type=\"runTrailfile\" version=\"3\" tf=\"/t/a.txt\"/>", nullptr),
            PRO_TK_GENERAL_ERROR);
  EXPECT_TRUE(logHas("Can't load macro"));
}

TEST_F(MacroActionsTest, DrawingSetupIsReadFromItsFolderAfterTheConfirmationIsQueued) {
  // The working directory is a different folder from the one with iso.dtl, so the action has to
  // change folders for the read and come back afterwards.
  const std::string work = temp_.path() + "/work";
  sys::createDirectory(work);
  temp_.write("setup/iso.dtl", "drawing_units mm\n");
  temp_.write("work/local.dtl", "drawing_units inch\n");
  host::session().workingDirectory = work;
  host::Model& plan = zamtest::addThreeSheetDrawing();
  const std::u16string confirm =
      u"~Activate `UI Message Dialog` `UI Message Dialog`;~Activate `UI Message Dialog` `ok`;";

  // The path mixes the separators, forward slashes from the temporary folder and backslashes
  // behind it. The recorded read shows it with forward slashes throughout.
  EXPECT_EQ(runAction(u"<a type=\"setDTL\" version=\"3\" forDRW=\"true\" view=\"" +
                          zam::fromUtf8(temp_.path()) + u"\\setup\\iso.dtl\"/>",
                      handle(plan)),
            0);
  // A reference to the session's list, so its size goes on growing over the runs below.
  auto& reads = host::session().inputFileReads;
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].path, temp_.path() + "/setup/iso.dtl");
  EXPECT_EQ(reads[0].type, 15);
  // queuedMacros is the length of the macro queue at the time of the read. Were the confirmation
  // loaded after the read, it would be 0.
  EXPECT_EQ(reads[0].queuedMacros, 1u) << "the confirmation waits before the read";
  // The confirmation is loaded but not executed by the action, so it is still waiting when the
  // action has returned.
  EXPECT_EQ(host::session().macroQueue, Macros{confirm});
  // The old folder is current again. It reads back with a closing slash, though it was set without
  // one.
  EXPECT_EQ(host::session().workingDirectory, work + "/");
  EXPECT_TRUE(logHas("New DTL is set"));

  // A bare name is read from the working directory.
  runAction(u"<a type=\"setDTL\" version=\"3\" forDRW=\"true\" view=\"local.dtl\"/>", handle(plan));
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[1].path, work + "/local.dtl");
  EXPECT_FALSE(logHas("Can't set path as current path"));

  // A folder that cannot be entered, a file that is not there.
  runAction(u"<a type=\"setDTL\" version=\"3\" forDRW=\"true\" view=\"/no/such/folder/x.dtl\"/>", handle(plan));
  EXPECT_TRUE(logHas("Can't set path as current path"));
  EXPECT_TRUE(logHas("Failure occured while set new DTL"));
  // When the folder can't be entered, no read is tried: the count stays at 2, and the working
  // directory is unchanged.
  EXPECT_EQ(reads.size(), 2u);
  EXPECT_EQ(host::session().workingDirectory, work + "/");
}

TEST_F(MacroActionsTest, ClearAllWindowsOnlyWarnsWithoutAskingTheFilter) {
  // The model is a part and the action has forPRT="false", so the filter would refuse it if it
  // were asked. The missing refusal line shows that it isn't.
  host::Model& part = host::ModelBuilder(u"bolt", host::kPart).add();
  const int before = zam::getExecutedActionCount();
  EXPECT_EQ(runAction(u"<a type=\"clearAllWindows\" version=\"3\" forPRT=\"false\"/>", handle(part)), 0);
  EXPECT_TRUE(logHas("This function is senseless in Velmora Player"));
  EXPECT_FALSE(logHas("Action canceled, because filter returns false"));
  // The action does nothing but warn, yet it counts as executed.
  EXPECT_EQ(zam::getExecutedActionCount(), before + 1);
}

}  // namespace
