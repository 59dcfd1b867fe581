// Dialogs and their components: state, missing components, the modal run over
// queued interaction, message boxes and choosers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "session/session.h"
#include "support/test_support.h"
#include "toolkit/toolkit.h"
#include "ui/driver.h"
#include "ui/ui.h"

namespace {

class DialogTest : public zamtest::HostTest {
 protected:
  // The order matters: the text folder is set and ask.res written before the dialog is created,
  // since creation looks the resource up there. Tests rely on details of it: caption, field and
  // flag sit in box, kind starts with a, b and c, off is disabled and bar ends at 3.
  void SetUp() override {
    HostTest::SetUp();
    host::session().textFolder = temp_.path();
    temp_.write("ask.res",
                "dialog title=\"Ask\"\n"
                "layout box\n"
                "label caption in=box text=\"Name\"\n"
                "inputpanel field in=box\n"
                "checkbutton flag in=box\n"
                "optionmenu kind names=a|b|c labels=\"A|B|C\"\n"
                "pushbutton ok text=OK\n"
                "pushbutton off enabled=0\n"
                "progressbar bar max=3\n");
    ASSERT_EQ(ProUIDialogCreate("ask", "ask"), PRO_TK_NO_ERROR);
  }
};

// What the callbacks of a test saw.
struct Seen {
  // One "dialog.component" entry for each callback, in the order they ran.
  std::vector<std::string> calls;
  // Text of the input panel as the latest callback could read it; it is left as it was when the
  // read fails.
  std::u16string field;
  // Optional further work for a test to do from inside a callback.
  std::function<void(const std::string&)> then;
};
// The fixture does not reset this, so each test whose callbacks run starts with seen = {}. That
// also drops an old hook, which may hold references to local variables of a finished test.
Seen seen;

// The value read from the panel belongs to the caller and is freed after copying. The hook comes
// last because it may destroy the dialog, after which the panel could no longer be read.
void record(char* dialog, char* component, ProAppData) {
  seen.calls.push_back(std::string(dialog) + "." + component);
  ProCharW* value = nullptr;
  if (ProUIInputpanelValueGet(dialog, "field", &value) == PRO_TK_NO_ERROR) {
    seen.field = value;
    ProWstringFree(value);
  }
  if (seen.then) seen.then(component);
}

// Recording comes before the exit, so the call is noted while the dialog is still running. The 7
// is an arbitrary status that tests look for again in the result of the activation.
void exitWithSeven(char* dialog, char* component, ProAppData data) {
  record(dialog, component, data);
  ProUIDialogExit(dialog, 7);
}

TEST_F(DialogTest, CallsOnMissingComponentsOrOfAnotherKindFail) {
  ProBoolean state = PRO_B_FALSE;
  ProCharW* text = nullptr;
  int count = 0;
  char** names = nullptr;
  // A component of the wrong kind gives the same error as a missing one, so both sorts share this
  // table. The calls hold references to the variables above and run in the loop below, while those
  // still exist.
  const struct {
    const char* what;
    std::function<ProError()> call;
  } cases[] = {
      {"check on missing", [&] { return ProUICheckbuttonSet("ask", "nothing"); }},
      {"check on a label", [&] { return ProUICheckbuttonGetState("ask", "caption", &state); }},
      {"label text on a button", [&] { return ProUILabelTextSet("ask", "ok", u"x"); }},
      {"input on missing", [&] { return ProUIInputpanelValueGet("ask", "nothing", &text); }},
      {"menu names on missing", [&] { return ProUIOptionmenuNamesGet("ask", "nothing", &count, &names); }},
      {"table rows on missing", [&] { return ProUITableRownamesGet("ask", "nothing", &count, &names); }},
      {"tree node on missing", [&] { return ProUITreeNodeAdd("ask", "nothing", "n", u"n", nullptr, "t"); }},
      {"progress on missing", [&] { return ProUIProgressbarIntegerSet("ask", "nothing", 1); }},
      {"layout that is a label", [&] { return ProUILayoutUnmap("ask", "caption"); }},
      {"missing dialog", [&] { return ProUIPushbuttonActivateActionSet("none", "ok", record, nullptr); }},
  };
  for (const auto& c : cases) EXPECT_EQ(c.call(), PRO_TK_E_NOT_FOUND) << c.what;
  // A null name is bad input, not a component that was not found.
  EXPECT_EQ(ProUICheckbuttonSet("ask", nullptr), PRO_TK_BAD_INPUTS);
}

TEST_F(DialogTest, ComponentsKeepTheirState) {
  ASSERT_EQ(ProUILabelTextSet("ask", "caption", u"Your name"), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProUILabelHide("ask", "caption"), PRO_TK_NO_ERROR);
  // Starts as the opposite of the expected result, so the check also shows that the call wrote to
  // it. The same goes for state below.
  ProBoolean visible = PRO_B_TRUE;
  ASSERT_EQ(ProUILabelIsVisible("ask", "caption", &visible), PRO_TK_NO_ERROR);
  EXPECT_EQ(visible, PRO_B_FALSE);
  ASSERT_EQ(ProUICheckbuttonSet("ask", "flag"), PRO_TK_NO_ERROR);
  ProBoolean state = PRO_B_FALSE;
  ASSERT_EQ(ProUICheckbuttonGetState("ask", "flag", &state), PRO_TK_NO_ERROR);
  EXPECT_EQ(state, PRO_B_TRUE);
  // Hiding the label did not discard its text.
  EXPECT_EQ(host::findComponent("ask", "caption")->text, u"Your name");

  // Option menus: new names keep a selection still among them, else select the first.
  const char* first[] = {"x", "b", "y"};
  // first + 1 points at "b", which is in the resource's names and also in the new set x, b, y, so
  // the selection survives the change of names.
  ASSERT_EQ(ProUIOptionmenuSelectNamesSet("ask", "kind", 1, first + 1), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProUIOptionmenuNamesSet("ask", "kind", 3, first), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::findComponent("ask", "kind")->listPart().selected, std::vector<std::string>{"b"});
  // "b" is not among p and q, so the selection moves to the first name, "p".
  const char* second[] = {"p", "q"};
  ASSERT_EQ(ProUIOptionmenuNamesSet("ask", "kind", 2, second), PRO_TK_NO_ERROR);
  int count = 0;
  char** names = nullptr;
  ASSERT_EQ(ProUIOptionmenuValueGet("ask", "kind", &count, &names), PRO_TK_NO_ERROR);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(names[0], "p");
  // The names read out belong to the caller, the array as well as its strings.
  ProStringarrayFree(names, count);
  const char* unknown[] = {"z"};
  EXPECT_EQ(ProUIOptionmenuSelectNamesSet("ask", "kind", 1, unknown), PRO_TK_E_NOT_FOUND);
  // Labels are matched to names by position: "q" is second, so it gets "Queue".
  const ProCharW* labels[] = {u"Pe", u"Queue"};
  ASSERT_EQ(ProUIOptionmenuLabelsSet("ask", "kind", 2, labels), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::findComponent("ask", "kind")->labelOf("q"), u"Queue");

  // The progress value stays within its bounds.
  EXPECT_EQ(ProUIProgressbarIntegerSet("ask", "bar", 4), PRO_TK_BAD_INPUTS);
  ASSERT_EQ(ProUIProgressbarIntegerSet("ask", "bar", 3), PRO_TK_NO_ERROR);
  // Lowering the maximum below the current value is allowed and pulls the value down with it, from
  // 3 to 2.
  ASSERT_EQ(ProUIProgressbarMaxintegerSet("ask", "bar", 2), PRO_TK_NO_ERROR);
  EXPECT_EQ(host::findComponent("ask", "bar")->extras().progress, 2);

  // A layout hides what it holds.
  ASSERT_EQ(ProUIDialogActivate("ask", nullptr), PRO_TK_NO_ERROR);
  EXPECT_TRUE(host::isShown("ask", "field"));
  // Nothing is done to field itself; it disappears and returns with box, the layout that holds it.
  ASSERT_EQ(ProUILayoutUnmap("ask", "box"), PRO_TK_NO_ERROR);
  EXPECT_FALSE(host::isShown("ask", "field"));
  ASSERT_EQ(ProUILayoutMap("ask", "box"), PRO_TK_NO_ERROR);
  EXPECT_TRUE(host::isShown("ask", "field"));
}

TEST_F(DialogTest, AModalDialogIsAnsweredByQueuedInteraction) {
  seen = {};
  // The actions have to be set before the activation, because the queued steps are played while
  // that call runs.
  ASSERT_EQ(ProUIPushbuttonActivateActionSet("ask", "ok", exitWithSeven, nullptr), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProUICheckbuttonActivateActionSet("ask", "flag", record, nullptr), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProUIOptionmenuSelectActionSet("ask", "kind", record, nullptr), PRO_TK_NO_ERROR);
  // Typed first, so that the later callbacks find the text in the panel. Typing itself triggers
  // none of the actions set here.
  host::queueType("ask", "field", u"Ada");
  host::queueTick("ask", "flag", true);
  host::queueTick("ask", "flag", true);  // already set: no click, no action
  host::queueChoose("ask", "kind", "b");
  // This step does not block those behind it: the press on ask that follows is still played.
  host::queuePress("other", "ok");      // for another dialog: stays queued
  host::queuePress("ask", "ok");
  host::queuePress("ask", "ok");        // after the exit: stays queued
  EXPECT_EQ(host::pendingInteraction(), 7u);

  int status = 0;
  ASSERT_EQ(ProUIDialogActivate("ask", &status), PRO_TK_NO_ERROR);
  EXPECT_EQ(status, 7);
  // Five of the seven steps were used up: the typing, both ticks, the choice and the first press.
  // Only three of them led to an action, and two steps remain.
  EXPECT_EQ(seen.calls, (std::vector<std::string>{"ask.flag", "ask.kind", "ask.ok"}));
  EXPECT_EQ(seen.field, u"Ada");
  EXPECT_EQ(host::findComponent("ask", "kind")->listPart().selected, std::vector<std::string>{"b"});
  EXPECT_EQ(host::pendingInteraction(), 2u);
  // Exiting ends the run but does not destroy the dialog, so it can still be found and its state
  // read.
  EXPECT_TRUE(host::findDialog("ask")->exited);
  EXPECT_EQ(host::lastExitStatus("ask"), 7);
}

TEST_F(DialogTest, ADialogThatHasNotExitedStaysOpenAndCanBeDrivenFurther) {
  seen = {};
  ASSERT_EQ(ProUIPushbuttonActivateActionSet("ask", "ok", exitWithSeven, nullptr), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProUICheckbuttonActivateActionSet("ask", "flag", record, nullptr), PRO_TK_NO_ERROR);
  host::queueTick("ask", "flag", true);
  int status = 0;
  ASSERT_EQ(ProUIDialogActivate("ask", &status), PRO_TK_NO_ERROR);
  // The run returns once no step is left for the dialog. PRO_TK_CONTINUE is then stored in status
  // to tell an open dialog from one that exited, while the call itself reports success.
  EXPECT_EQ(status, PRO_TK_CONTINUE);
  EXPECT_EQ(seen.calls, std::vector<std::string>{"ask.flag"});
  EXPECT_TRUE(host::findDialog("ask")->activated);

  // The user goes on in the open dialog: steps run as they come.
  host::queuePress("ask", "off");  // disabled
  host::queuePress("ask", "gone");
  // A step that cannot be carried out is logged here and not kept in the queue, which is why
  // nothing is pending at the end.
  EXPECT_EQ(host::uiErrors(), (std::vector<std::string>{"ask.off: disabled", "ask.gone: no such component"}));
  host::queuePress("ask", "ok");
  EXPECT_EQ(seen.calls, (std::vector<std::string>{"ask.flag", "ask.ok"}));
  // The exit happens after the activation has returned, so the local status no longer receives it
  // and the value is asked for here.
  EXPECT_EQ(host::lastExitStatus("ask"), 7);
  EXPECT_EQ(host::pendingInteraction(), 0u);
}

TEST_F(DialogTest, AnActionMayDestroyItsDialogAndNestAnotherModalRun) {
  seen = {};
  // A second dialog from the same resource has its own name and its own actions.
  ASSERT_EQ(ProUIDialogCreate("inner", "ask"), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProUIPushbuttonActivateActionSet("inner", "ok", exitWithSeven, nullptr), PRO_TK_NO_ERROR);
  // Plain record does not exit, so leaving this dialog is up to the hook below.
  ASSERT_EQ(ProUIPushbuttonActivateActionSet("ask", "ok", record, nullptr), PRO_TK_NO_ERROR);
  int innerStatus = 0;
  // The hook runs for both presses. At ask.ok the list has one entry and the inner run starts;
  // inner.ok makes it two and the hook returns at once. Without this check the inner press would
  // activate the inner dialog again from within its own run.
  seen.then = [&](const std::string&) {
    if (seen.calls.size() != 1) return;
    ASSERT_EQ(ProUIDialogActivate("inner", &innerStatus), PRO_TK_NO_ERROR);
    // The exit status is set before the dialog is destroyed, and the outer activation still
    // delivers the 3 although the dialog no longer exists.
    ProUIDialogExit("ask", 3);
    ProUIDialogDestroy("ask");
  };
  host::queuePress("ask", "ok");
  host::queuePress("inner", "ok");
  host::queuePress("ask", "ok");  // the dialog is gone by then
  int status = 0;
  ASSERT_EQ(ProUIDialogActivate("ask", &status), PRO_TK_NO_ERROR);
  EXPECT_EQ(innerStatus, 7);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(host::findDialog("ask"), nullptr);
  EXPECT_EQ(seen.calls, (std::vector<std::string>{"ask.ok", "inner.ok"}));
  // Of three presses, one was used by each run; the last finds no dialog and stays queued.
  EXPECT_EQ(host::pendingInteraction(), 1u);
}

TEST_F(DialogTest, ClosingRunsTheCloseActionOrLeavesWithUserAbort) {
  seen = {};
  // No close action is set yet, so closing ends the run by itself with PRO_TK_USER_ABORT.
  host::queueClose("ask");
  int status = 0;
  ASSERT_EQ(ProUIDialogActivate("ask", &status), PRO_TK_NO_ERROR);
  EXPECT_EQ(status, PRO_TK_USER_ABORT);
  // With an action set, closing leaves the outcome to it. The same dialog is activated a second
  // time after its first exit.
  ASSERT_EQ(ProUIDialogCloseActionSet("ask", exitWithSeven, nullptr), PRO_TK_NO_ERROR);
  host::queueClose("ask");
  ASSERT_EQ(ProUIDialogActivate("ask", &status), PRO_TK_NO_ERROR);
  EXPECT_EQ(status, 7);
  // A close has no component of its own, so the action receives the dialog's name in both places.
  EXPECT_EQ(seen.calls, std::vector<std::string>{"ask.ask"});
}

TEST_F(DialogTest, WithoutGraphicsNothingIsDisplayed) {
  // The dialog exists already; it is the display that needs graphics, and choosers are refused in
  // the same way.
  host::session().graphics = false;
  int status = 0;
  EXPECT_EQ(ProUIDialogActivate("ask", &status), PRO_TK_BAD_CONTEXT);
  ProPath chosen{};
  EXPECT_EQ(ProDirectoryChoose(u"t", nullptr, nullptr, u"/", chosen), PRO_TK_BAD_CONTEXT);
}

// Shows one box with the offered buttons and returns the answer. The fallback is the default
// button, which is also the answer when the box is closed.
ProUIMessageButton showBox(std::vector<ProUIMessageButton> offered, ProUIMessageButton fallback,
                           ProError* status = nullptr) {
  ProUIMessageButton* buttons = nullptr;
  // The buttons have to be a ProArray, since the display call gets no separate count. It starts
  // empty, and index -1 appends; adding may move the array, hence the pointer to the pointer.
  ProArrayAlloc(0, sizeof(ProUIMessageButton), 1, reinterpret_cast<void**>(&buttons));
  for (auto b : offered) ProArrayObjectAdd(reinterpret_cast<void**>(&buttons), -1, 1, &b);
  // No test offers this button, so a result the call never wrote would stand out.
  ProUIMessageButton result = PRO_UI_MESSAGE_ABORT;
  const ProError s = ProUIMessageDialogDisplay(PROUIMESSAGE_WARNING, u"Warning", u"Sure?", buttons,
                                               fallback, &result);
  if (status) *status = s;
  ProArrayFree(reinterpret_cast<void**>(&buttons));
  return result;
}

TEST_F(DialogTest, MessageBoxesAnswerFromTheQueueOrAsClosed) {
  host::queueMessageAnswer(PRO_UI_MESSAGE_NO);
  host::queueMessageAnswer(PRO_UI_MESSAGE_RETRY);  // not offered: the box is closed
  EXPECT_EQ(showBox({PRO_UI_MESSAGE_YES, PRO_UI_MESSAGE_NO}, PRO_UI_MESSAGE_YES), PRO_UI_MESSAGE_NO);
  // The queued RETRY is used up by this box, but only YES and NO are offered, so the default YES
  // comes back. The third box finds the queue empty and falls back to OK.
  EXPECT_EQ(showBox({PRO_UI_MESSAGE_YES, PRO_UI_MESSAGE_NO}, PRO_UI_MESSAGE_YES), PRO_UI_MESSAGE_YES);
  EXPECT_EQ(showBox({PRO_UI_MESSAGE_OK}, PRO_UI_MESSAGE_OK), PRO_UI_MESSAGE_OK);
  const auto& boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].type, PROUIMESSAGE_WARNING);
  EXPECT_EQ(boxes[0].text, u"Sure?");
  EXPECT_FALSE(boxes[0].closed);
  EXPECT_TRUE(boxes[1].closed);
  EXPECT_TRUE(boxes[2].closed);
  // Only the answer that was not offered counts as an error; a box with no answer waiting is
  // simply closed.
  EXPECT_EQ(host::uiErrors().size(), 1u);
  ProError status = PRO_TK_NO_ERROR;
  // A box without buttons is refused outright.
  showBox({}, PRO_UI_MESSAGE_OK, &status);
  EXPECT_EQ(status, PRO_TK_BAD_INPUTS);
}

TEST_F(DialogTest, ChoosersAnswerFromTheQueueOrAsClosed) {
  // File and folder choosers take their answers from one queue in order, so these three lines must
  // match the order of the calls below.
  host::queueFileChoice(u"/data/out.txt");
  host::queueChooserCancel();
  host::queueFolderChoice(u"/data");
  ProPath chosen{};
  EXPECT_EQ(ProFileMdlnameSave(u"save txt", u"*.txt", nullptr, nullptr, u"/w", u"a.txt", chosen),
            PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(chosen), u"/data/out.txt");
  EXPECT_EQ(ProFileMdlnameOpen(u"open", u"*.prt", nullptr, nullptr, u"/w", nullptr, chosen),
            PRO_TK_USER_ABORT);
  // The same buffer still held "/data/out.txt" from the save; cancelling empties it.
  EXPECT_EQ(chosen[0], 0);
  EXPECT_EQ(ProDirectoryChoose(u"folder", nullptr, nullptr, u"/w", chosen), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(chosen), u"/data");
  // The queue is empty by now, which has the same result as a queued cancel.
  EXPECT_EQ(ProDirectoryChoose(u"folder", nullptr, nullptr, u"/w", chosen), PRO_TK_USER_ABORT);
  const auto& records = host::choosers();
  // Cancelled choosers are recorded as well, so all four calls appear.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].kind, "save");
  EXPECT_EQ(records[0].title, u"save txt");
  EXPECT_EQ(records[0].defaultName, u"a.txt");
  EXPECT_TRUE(records[1].closed);
  EXPECT_TRUE(records[3].closed);
}

TEST_F(DialogTest, ListItemsMayShareANameAndKeepTheirLabels) {
  // Replaces the temporary folder of the fixture, because velmorinfo is read from the resources in
  // the source tree.
  host::session().textFolder = zamtest::sourceDir() + "/resources/text";
  ASSERT_EQ(ProUIDialogCreate("velmorinfo", "velmorinfo"), PRO_TK_NO_ERROR);
  // With three equal names, labels can be told apart by position alone; storing them by name would
  // leave one label for all three items.
  const char* names[] = {"item", "item", "item"};
  const ProCharW* labels[] = {u"std: zam_zpk_path: /a", u"cfg: zam_temp_path: /b", u"usr: zam_lang: de"};
  ASSERT_EQ(ProUIListNamesSet("velmorinfo", "velmorInfoConfigList", 3, names), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProUIListLabelsSet("velmorinfo", "velmorInfoConfigList", 3, labels), PRO_TK_NO_ERROR);
  int count = 0;
  ProCharW** read = nullptr;
  ASSERT_EQ(ProUIListLabelsGet("velmorinfo", "velmorInfoConfigList", &count, &read), PRO_TK_NO_ERROR);
  ASSERT_EQ(count, 3);
  for (int i = 0; i < count; ++i) EXPECT_EQ(std::u16string(read[i]), labels[i]);
  ProWstringarrayFree(read, count);
}

TEST_F(DialogTest, AFreshSessionHasNoDialogsAndNoQueue) {
  // The dialog has been created but not activated, so the press waits in the queue and the reset
  // has both a dialog and a step to discard.
  host::queuePress("ask", "ok");
  host::resetSession();
  EXPECT_EQ(host::findDialog("ask"), nullptr);
  EXPECT_EQ(host::pendingInteraction(), 0u);
}

}  // namespace
