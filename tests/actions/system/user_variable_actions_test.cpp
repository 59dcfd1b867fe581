// User variables set from a question to the user (dialog and choosers, driven as a
// user would) and directly from the list (values and counters).
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "support/action_run.h"
#include "foundation/settings/settings.h"
#include "foundation/settings/user_variables.h"
#include "session/builder.h"
#include "session/session.h"
#include "ui/driver.h"
#include "ui/ui.h"

namespace {

using zamtest::logHas;
using zamtest::runAction;

// The queued interactions and the component lookups below address the dialog by this name, so it
// has to match the one the action creates.
constexpr const char* kDialog = "zam_question";

// User variables live outside the fixture, in state reached through free functions. What one test
// stores would still be there for the next one, so they are cleared after each test, before the
// base class takes down its own part.
class UserVariableActionsTest : public zamtest::LoggedTest {
 protected:
  void TearDown() override {
    zam::clearUserVariables();
    LoggedTest::TearDown();
  }
  // A lookup status other than 1 becomes nullopt. This keeps a variable that was never stored
  // apart from one stored as an empty string, a difference several tables below depend on.
  static std::optional<std::u16string> variable(const std::u16string& name) {
    std::u16string value;
    if (zam::lookUpUserVariable(name, value) != 1) return std::nullopt;
    return value;
  }
};

// Counting adds `incno` to the number already stored. 41 with 1 gives 42 and 41 with -5 gives 36.
// A missing variable and the text "abc" both count as 0, so adding 1 gives 1, and without `incno`
// nothing is added and 0 is stored. With inc="false" the step is ignored and `value` is stored as
// it stands, which may be an empty text.
TEST_F(UserVariableActionsTest, DirectSetsValuesAndCountsUp) {
  const struct {
    std::optional<std::u16string> before;
    std::u16string attributes;
    std::u16string stored;
    std::string line;
  } cases[] = {
      {std::nullopt, u"inc=\"true\" incno=\"1\"", u"1", "set n = 1"},
      {std::nullopt, u"inc=\"true\"", u"0", "set n = 0"},
      {u"41", u"inc=\"true\" incno=\"1\"", u"42", "set n = 42"},
      {u"41", u"inc=\"true\" incno=\"-5\"", u"36", "set n = 36"},
      {u"abc", u"inc=\"true\" incno=\"1\"", u"1", "set n = 1"},
      {u"7", u"inc=\"false\" incno=\"1\" value=\"x\"", u"x", "set n = x"},
      // A percent sign is stored as written; the log line spells it out.
      {std::nullopt, u"value=\"50%\"", u"50%", "set n = 50(PZ)"},
      {u"old", u"value=\"\"", u"", "set n = "},
  };
  // Clearing at the top of each pass lets a row with no `before` start from a variable that does
  // not exist, instead of the previous row's result.
  for (const auto& c : cases) {
    zam::clearUserVariables();
    // The action's element says "n" while the variable is kept and read back as "N", so names are
    // turned to upper case on their way into the store.
    if (c.before) zam::storeUserVariable(u"N", *c.before);
    EXPECT_EQ(runAction(u"<a type=\"setUserVariableDirect\" version=\"3\" name=\"n\" " + c.attributes + u"/>",
                        nullptr),
              0);
    // An exact comparison of optionals: a variable that was not stored would fail even in the row
    // that expects an empty text.
    EXPECT_EQ(variable(u"N"), c.stored) << zam::toUtf8(c.attributes);
    EXPECT_TRUE(logHas(c.line)) << c.line << "\n" << zamtest::logText();
  }
}

// The placeholder is replaced before the name is turned to upper case: x_%user:WHO% becomes x_bolt
// and is stored as X_BOLT. The value keeps its case, so it is [bolt].
TEST_F(UserVariableActionsTest, DirectTakesPlaceholdersInNameAndValue) {
  host::Model& part = host::ModelBuilder(u"NUT", PRO_MDL_PART).add();
  zam::storeUserVariable(u"WHO", u"bolt");
  runAction(u"<a type=\"setUserVariableDirect\" version=\"3\" forPRT=\"true\" name=\"x_%user:WHO%\" "
            u"value=\"[%user:WHO%]\"/>",
            reinterpret_cast<ProMdl>(&part));
  EXPECT_EQ(variable(u"X_BOLT"), u"[bolt]");
}

// One question, answered (or not) by the queued interaction.
struct QuestionCase {
  const char* what;
  std::u16string attributes;
  // Queues what the user will do. It has to be called before the action runs, since the action
  // does not return until its dialog has been answered.
  std::function<void()> answer;
  std::optional<std::u16string> stored;  // nullopt: nothing stored
  std::string line;                      // a line the run log holds
};

// The control shown decides what is stored: the text of the input panel, the value of the chosen
// item, or one of the two check texts. A message without a control stores nothing, even after OK.
// Cancelling and an unknown type store nothing either, yet the action still returns 0, so a caller
// cannot tell an answer from a refusal by the status.
TEST_F(UserVariableActionsTest, TheDialogStoresWhatTheVisibleControlHolds) {
  const QuestionCase cases[] = {
      {"typed, Enter", u"varType=\"1\" varValue=\"preset\"",
       [] {
         // A press on the input panel itself stands for Enter. It ends the dialog like the OK
         // button, as the expected log line shows.
         host::queueType(kDialog, "velmorUVInputPanel", u"typed \u00e4");
         host::queuePress(kDialog, "velmorUVInputPanel");
       },
       u"typed \u00e4", "Exit with - OK Button"},
      {"preset kept, OK", u"varType=\"1\" varValue=\"preset\"",
       [] { host::queuePress(kDialog, "velmorUVOkBtn"); }, u"preset", "Exit with - OK Button"},
      {"typed, cancelled", u"varType=\"1\" varValue=\"preset\"",
       [] {
         // The text is already in the panel when the dialog closes, so this row shows that typed
         // text is dropped on cancel and the preset is not stored in its place.
         host::queueType(kDialog, "velmorUVInputPanel", u"typed");
         host::queueClose(kDialog);
       },
       std::nullopt, "Exit with - Cancel"},
      {"chosen item", u"varType=\"2\" combo_c=\"2\" combo_value_0=\"a\" combo_name_0=\"First\" "
                      u"combo_value_1=\"b\" combo_name_1=\"Second\"",
       [] {
         // Items are chosen by their value, not by the label the user reads: "b" is picked and
         // stored, while "Second" is just its display text.
         host::queueChoose(kDialog, "velmorUVChooser", "b");
         host::queuePress(kDialog, "velmorUVOkBtn");
       },
       u"b", "Exit with - OK Button"},
      {"first item untouched", u"varType=\"2\" combo_c=\"2\" combo_value_0=\"a\" combo_name_0=\"First\" "
                               u"combo_value_1=\"b\" combo_name_1=\"Second\"",
       [] { host::queuePress(kDialog, "velmorUVOkBtn"); }, u"a", "Exit with - OK Button"},
      {"untouched cleared box", u"varType=\"3\" check_true=\"yes\" check_false=\"no\"",
       [] { host::queuePress(kDialog, "velmorUVOkBtn"); }, u"no", "Exit with - OK Button"},
      {"untouched set box", u"varType=\"3\" check_true=\"yes\" check_false=\"no\" check_def=\"true\"",
       [] { host::queuePress(kDialog, "velmorUVOkBtn"); }, u"yes", "Exit with - OK Button"},
      {"ticked box", u"varType=\"3\" check_true=\"yes\" check_false=\"no\"",
       [] {
         // The same attributes without this tick store "no", as in the untouched row above, so the
         // change to "yes" comes from the box alone.
         host::queueTick(kDialog, "velmorUVCheck", true);
         host::queuePress(kDialog, "velmorUVOkBtn");
       },
       u"yes", "Exit with - OK Button"},
      {"message only, OK", u"varType=\"4\"", [] { host::queuePress(kDialog, "velmorUVOkBtn"); },
       std::nullopt, "Exit with - OK Button"},
      {"message only, closed", u"varType=\"4\"", [] { host::queueClose(kDialog); }, std::nullopt,
       "Exit with - Cancel"},
      {"unknown type", u"varType=\"9\"", [] {}, std::nullopt, "Type not supported now"},
  };
  for (const auto& c : cases) {
    // A row that expects nullopt proves something only if no earlier row's answer is left behind.
    zam::clearUserVariables();
    c.answer();
    EXPECT_EQ(runAction(u"<a type=\"setUserVariable\" version=\"3\" varName=\"answer\" " + c.attributes + u"/>",
                        nullptr),
              0)
        << c.what;
    EXPECT_EQ(variable(u"ANSWER"), c.stored) << c.what;
    EXPECT_TRUE(logHas(c.line)) << c.what << "\n" << zamtest::logText();
    EXPECT_EQ(host::findDialog(kDialog), nullptr) << c.what << ": the dialog is destroyed";
    // Interactions left in the queue would be played into the next row's dialog, so each row has
    // to use up exactly what it queued.
    EXPECT_EQ(host::pendingInteraction(), 0u) << c.what;
  }
  // The text after << is evaluated only when the expectation fails, so front() is reached only if
  // the list has an entry.
  EXPECT_TRUE(host::uiErrors().empty()) << host::uiErrors().front();
}

// What the user saw: the dialog is left standing (its destruction refused once) so that
// its components can be read after the answer.
TEST_F(UserVariableActionsTest, TheDialogShowsTheQuestion) {
  host::ModelBuilder(u"NUT", PRO_MDL_PART).add();
  host::ModelBuilder(u"TOP", PRO_MDL_ASSEMBLY).component(1, u"NUT", PRO_MDL_PART).add();
  // The drawing and the assembly are both called TOP and differ only in type. The order of this
  // list is the order expected in the chooser further down.
  host::Model& drawing = host::ModelBuilder(u"TOP", PRO_MDL_DRAWING)
                             .content("models", {{{"name", "TOP"}, {"type", "assembly"}},
                                                 {{"name", "NUT"}, {"type", "part"}}})
                             .add();
  zam::storeUserVariable(u"WHO", u"you");
  // 250 characters, well over the 150 the log message gives as the limit for one description line.
  const std::u16string longLine(250, u'x');
  host::injectFailure("ProUIDialogDestroy", PRO_TK_GENERAL_ERROR);
  // The item is picked by model name and extension. No combo values are given in the element;
  // combo_autosel="1" has the list filled from the drawing's models.
  host::queueChoose(kDialog, "velmorUVChooser", "NUT.prt");
  host::queuePress(kDialog, "velmorUVOkBtn");
  runAction(u"<a type=\"setUserVariable\" version=\"3\" forDRW=\"true\" varName=\"m\" varType=\"2\" combo_autosel=\"1\" "
            u"varDescc=\"3\" varDesc_0=\"Pick %user:WHO%\" varDesc_1=\"" + longLine +
                u"\" varDesc_2=\"third\"/>",
            reinterpret_cast<ProMdl>(&drawing));
  // This expectation can fail without any host error, so the list is checked for being empty
  // before its first entry is read.
  EXPECT_EQ(variable(u"M"), u"NUT.prt") << zamtest::logText() << (host::uiErrors().empty() ? "" : host::uiErrors()[0]);
  EXPECT_TRUE(logHas("Description length > 150 Characters per line aren't supported atm."));

  const host::Component* chooser = host::findComponent(kDialog, "velmorUVChooser");
  // The pointer is dereferenced in the lines below, so the test has to stop here if the chooser
  // was not found.
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->listPart().names, (std::vector<std::string>{"TOP.asm", "NUT.prt"}));
  EXPECT_EQ(chooser->listPart().labels, (std::vector<std::u16string>{u"TOP.asm", u"NUT.prt"}));
  EXPECT_TRUE(chooser->visible);
  EXPECT_FALSE(host::findComponent(kDialog, "velmorUVInputPanel")->visible);
  EXPECT_FALSE(host::findComponent(kDialog, "velmorUVCheck")->visible);
  EXPECT_EQ(host::findComponent(kDialog, "velmorUVModel")->text, u"TOP");
  const host::Component* first = host::findComponent(kDialog, "velmorUVDescription_0");
  EXPECT_TRUE(first->visible);
  EXPECT_EQ(first->text, u"Pick you");
  EXPECT_FALSE(host::findComponent(kDialog, "velmorUVDescription_1")->visible) << "too long: skipped";
  // Description lines keep their own row. The skipped line leaves row 1 hidden, and the third text
  // stays in row 2 instead of moving up.
  EXPECT_EQ(host::findComponent(kDialog, "velmorUVDescription_2")->text, u"third");
  EXPECT_FALSE(host::findComponent(kDialog, "velmorUVDescription_3")->visible);
  // The injected refusal was used up by the action's own call, so this one goes through. It comes
  // last because the component pointers above are read until here.
  ProUIDialogDestroy(kDialog);
}

// The control that fits varType is visible and the other two are hidden. A placeholder for a
// variable that was never stored stays in the input panel as written, and a run without a model
// gets a fixed text in place of the model's name.
TEST_F(UserVariableActionsTest, QuestionShowsItsControlAndModel) {
  host::Model& part = host::ModelBuilder(u"NUT", PRO_MDL_PART).add();
  const struct {
    const char* what;
    std::u16string attributes;
    ProMdl model;
    std::u16string modelLabel;
    std::string shown;  // the one visible control, empty for none
    // Checked for the input panel as its value and for the check box as its label, which joins
    // both texts: "Ja / Nein". Not looked at for a message.
    std::u16string text;
  } cases[] = {
      {"input, on a model", u"varType=\"1\" varValue=\"%user:NEVER%\"", reinterpret_cast<ProMdl>(&part), u"NUT",
       "velmorUVInputPanel", u"%user:NEVER%"},
      {"check, no model", u"varType=\"3\" check_true=\"Ja\" check_false=\"Nein\"", nullptr,
       u"no model (head or foot)", "velmorUVCheck", u"Ja / Nein"},
      {"message only", u"varType=\"4\"", nullptr, u"no model (head or foot)", "", u""},
  };
  for (const auto& c : cases) {
    // One refusal lasts for one destruction, so it is injected again for each row.
    host::injectFailure("ProUIDialogDestroy", PRO_TK_GENERAL_ERROR);
    host::queuePress(kDialog, "velmorUVOkBtn");
    runAction(u"<a type=\"setUserVariable\" version=\"3\" forPRT=\"true\" varName=\"q\" " + c.attributes + u"/>",
              c.model);
    EXPECT_EQ(host::findComponent(kDialog, "velmorUVModel")->text, c.modelLabel) << c.what;
    // An empty `shown` equals none of the three names, so the message-only row requires all of
    // them to be hidden.
    for (const char* control : {"velmorUVInputPanel", "velmorUVCheck", "velmorUVChooser"})
      EXPECT_EQ(host::findComponent(kDialog, control)->visible, c.shown == control) << c.what << " " << control;
    if (c.shown == "velmorUVInputPanel") {
      EXPECT_EQ(host::findComponent(kDialog, c.shown)->extras().value, c.text);
    }
    if (c.shown == "velmorUVCheck") {
      EXPECT_EQ(host::findComponent(kDialog, c.shown)->text, c.text);
    }
    EXPECT_EQ(host::findComponent(kDialog, "velmorUVValueLabel")->visible, !c.shown.empty()) << c.what;
    // The next row opens a dialog under the same name, so this one has to be gone first.
    ProUIDialogDestroy(kDialog);
  }
}

// varType 5 saves, 6 picks a folder and 7 opens a file. For files, varValue is split after the
// last slash into start folder and default name; a folder chooser gets it whole. Cancelling stores
// an empty text over the old value, where a cancelled dialog stores nothing.
TEST_F(UserVariableActionsTest, ChoosersStoreThePathOrEmpty) {
  // 5 + 260 = 265 characters, more than the 259 the host accepts. The row using it ends like a
  // cancelled chooser.
  const std::u16string longPath = u"/tmp/" + std::u16string(260, u'p');
  const struct {
    const char* what;
    std::u16string attributes;
    std::function<void()> answer;
    std::u16string stored;
    // The title is cut to 31 characters, which is why the first row expects it to end in "be
    // writ". The path in this record is checked through `stored`.
    host::ChooserRecord shown;
  } cases[] = {
      {"save, answered", u"varType=\"5\" varValue=\"/work/out/report.csv\" varDesc_0=\"Where should the report be written to\" extension=\"*.csv\"",
       [] { host::queueFileChoice(u"/work/out/r2.csv"); }, u"/work/out/r2.csv",
       {"save", u"Where should the report be writ", u"*.csv", u"/work/out/", u"report.csv", u"/work/out/r2.csv", false}},
      {"save, no extension: no default name", u"varType=\"5\" varValue=\"/work/out/report\"",
       [] { host::queueChooserCancel(); }, u"",
       {"save", u"", u"", u"/work/out/", u"", u"", true}},
      {"open, cancelled", u"varType=\"7\" varValue=\"/work/in/a.prt\" varDesc_0=\"Open\"",
       [] { host::queueChooserCancel(); }, u"",
       {"open", u"Open", u"", u"/work/in/", u"a.prt", u"", true}},
      {"folder, answered", u"varType=\"6\" varValue=\"/work\" varDesc_0=\"Folder\"",
       [] { host::queueFolderChoice(u"/work/sub"); }, u"/work/sub",
       {"folder", u"Folder", u"", u"/work", u"", u"/work/sub", false}},
      {"folder, cancelled", u"varType=\"6\" varValue=\"/work\"", [] { host::queueChooserCancel(); }, u"",
       {"folder", u"", u"", u"/work", u"", u"", true}},
      {"path too long", u"varType=\"7\" varValue=\"/work/in/a.prt\"",
       [longPath] { host::queueFileChoice(longPath); }, u"",
       {"open", u"", u"", u"/work/in/", u"a.prt", u"", true}},
  };
  for (const auto& c : cases) {
    // An earlier value tells a stored empty text from a variable left alone.
    zam::storeUserVariable(u"PATH", u"earlier");
    const size_t before = host::choosers().size();
    c.answer();
    EXPECT_EQ(runAction(u"<a type=\"setUserVariable\" version=\"3\" varName=\"path\" " + c.attributes + u"/>",
                        nullptr),
              0);
    EXPECT_EQ(variable(u"PATH"), c.stored) << c.what;
    // The list of choosers grows over the whole test, so one new entry is what proves that back()
    // belongs to this row.
    ASSERT_EQ(host::choosers().size(), before + 1) << c.what;
    const host::ChooserRecord& shown = host::choosers().back();
    EXPECT_EQ(shown.kind, c.shown.kind) << c.what;
    EXPECT_EQ(shown.title, c.shown.title) << c.what;
    EXPECT_EQ(shown.filter, c.shown.filter) << c.what;
    EXPECT_EQ(shown.folder, c.shown.folder) << c.what;
    EXPECT_EQ(shown.defaultName, c.shown.defaultName) << c.what;
    EXPECT_EQ(shown.closed, c.shown.closed) << c.what;
  }
  // Only the row with the overlong path may report an error; the cancelled ones must not.
  ASSERT_EQ(host::uiErrors().size(), 1u);
  EXPECT_NE(host::uiErrors()[0].find("longer than 259"), std::string::npos);
}

// Types 1 and 3 would open the dialog, 5 and 6 a chooser. If no question can be asked, the
// variable keeps its value and the action still returns 0.
TEST_F(UserVariableActionsTest, NoQuestionWithoutGraphicsOrInATriggerRunThatShowsNoDialog) {
  const struct {
    const char* what;
    bool graphics;
    int triggerKind;
  } cases[] = {{"batch", false, 0}, {"trigger", true, 2}};
  for (const auto& c : cases) {
    for (const char16_t* type : {u"1", u"3", u"5", u"6"}) {
      host::session().graphics = c.graphics;
      zam::getSettings().triggerKind = c.triggerKind;
      zam::storeUserVariable(u"Q", u"kept");
      // If a chooser did open, this cancel would store an empty text, and the check for "kept"
      // below would catch it.
      host::queueChooserCancel();
      EXPECT_EQ(runAction(u"<a type=\"setUserVariable\" version=\"3\" varName=\"q\" varType=\"" +
                              std::u16string(type) + u"\"/>",
                          nullptr),
                0);
      EXPECT_EQ(variable(u"Q"), u"kept") << c.what;
      EXPECT_TRUE(host::choosers().empty()) << c.what;
      EXPECT_TRUE(host::dialogNames().empty()) << c.what;
      EXPECT_TRUE(logHas("No question can be shown in this run: q is not set")) << c.what;
    }
    // The settings are shared by the whole process, so the trigger kind is put back for whatever
    // runs next.
    zam::getSettings().triggerKind = 0;
  }
}

}  // namespace
