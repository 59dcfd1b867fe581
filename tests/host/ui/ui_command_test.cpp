// Menus, commands, availability evaluation and the ribbon record.
#include <gtest/gtest.h>

#include "session/session.h"
#include "support/test_support.h"
#include "ui/driver.h"
#include "ui/ui.h"

namespace {

// Every menu, button and designation call below passes this file. Label keys such as "ZAM
// StartVelmoraBtn" are resolved in it, and a key it lacks gives PRO_TK_MSG_NOT_FOUND.
const ProCharW* kMessages = u"zamsermsg.txt";

// An access function receives nothing but the mode, so the answer it should give and the counts it
// keeps have to live outside it.
struct Counts {
  int access = 0;
  int runs = 0;
  uiCmdAccessState answer = ACCESS_AVAILABLE;
};
Counts counts;

// Counts before answering, so an evaluation that ends in a refusal is counted too.
uiCmdAccessState countAccess(uiCmdAccessMode) {
  ++counts.access;
  return counts.answer;
}
int countRun(uiCmdCmdId, uiCmdValue*, void*) {
  ++counts.runs;
  return 0;
}
uiCmdAccessState alwaysAvailable(uiCmdAccessMode) { return ACCESS_AVAILABLE; }

class CommandTest : public zamtest::HostTest {
 protected:
  // The counters are a global that outlives each test, so they are cleared here. Assigning {}
  // applies the member defaults, which puts the answer back to ACCESS_AVAILABLE as well.
  void SetUp() override {
    HostTest::SetUp();
    counts = {};
  }
};

TEST_F(CommandTest, TheAccessFunctionRunsOnEveryAvailabilityEvaluation) {
  uiCmdCmdId watch = nullptr;
  ASSERT_EQ(ProCmdActionAdd("ZAMATCmd", countRun, 2, countAccess, PRO_B_FALSE, PRO_B_FALSE, &watch),
            PRO_TK_NO_ERROR);
  // The answer changes after registration and still takes effect, because the function is asked
  // anew at each evaluation.
  counts.answer = ACCESS_DISALLOW;
  host::evaluateCommandAvailability();
  host::evaluateCommandAvailability();
  host::evaluateCommandAvailability();
  EXPECT_EQ(counts.access, 3);
  EXPECT_EQ(host::findCommand("ZAMATCmd")->lastAccess, ACCESS_DISALLOW);
  // A command that is not available does not run; its access function is asked first.
  EXPECT_EQ(host::runCommand("ZAMATCmd"), PRO_TK_BAD_CONTEXT);
  // The refused run asked once more, 3 + 1 = 4, and stopped before the action, so runs stays 0.
  EXPECT_EQ(counts.access, 4);
  EXPECT_EQ(counts.runs, 0);
  counts.answer = ACCESS_AVAILABLE;
  EXPECT_EQ(host::runCommand("ZAMATCmd"), 0);
  EXPECT_EQ(counts.runs, 1);
  // An unknown command is told apart from a refused one, which gives PRO_TK_BAD_CONTEXT.
  EXPECT_EQ(host::runCommand("NoSuchCmd"), PRO_TK_E_NOT_FOUND);
}

TEST_F(CommandTest, MenusButtonsAndDesignationsComeFromTheMessageFile) {
  uiCmdCmdId open = nullptr;
  ASSERT_EQ(ProCmdActionAdd("VELMORVisitParametersCmd", countRun, 2, alwaysAvailable, PRO_B_FALSE,
                            PRO_B_FALSE, &open),
            PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMenubarMenuAdd("VELMORMenubarMenu", "ZAM VELMORMenubarMenu", "Info", PRO_B_TRUE, kMessages),
            PRO_TK_NO_ERROR);
  // Each failing call has a single flaw, so its code shows which check refused it: here the menu
  // name is taken, next the neighbour "NoMenu" does not exist, then the label key is missing.
  EXPECT_EQ(ProMenubarMenuAdd("VELMORMenubarMenu", "ZAM VELMORMenubarMenu", "Info", PRO_B_TRUE, kMessages),
            PRO_TK_E_FOUND);
  EXPECT_EQ(ProMenubarMenuAdd("Other", "ZAM VELMORMenubarMenu", "NoMenu", PRO_B_TRUE, kMessages),
            PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProMenubarMenuAdd("Other", "ZAM NoSuchKey", "Info", PRO_B_TRUE, kMessages),
            PRO_TK_MSG_NOT_FOUND);
  const auto& bar = host::menuBar();
  // PRO_B_TRUE asks for the place after the neighbour, so the new menu is expected at info + 1.
  // The iterator is used down to the button checks; adding another menu in between could
  // invalidate it.
  const auto info = std::find_if(bar.begin(), bar.end(), [](const host::Menu& m) { return m.name == "Info"; });
  ASSERT_NE(info + 1, bar.end());
  EXPECT_EQ((info + 1)->name, "VELMORMenubarMenu");
  EXPECT_EQ((info + 1)->label, u"Velmora");

  ASSERT_EQ(ProMenubarmenuPushbuttonAdd("VELMORMenubarMenu", "pbVisitParameters", "ZAM StartVelmoraBtn",
                                        "ZAM StartVelmoraHlp", nullptr, PRO_B_TRUE, open, kMessages),
            PRO_TK_NO_ERROR);
  // Loaded again: the same button for the same command is accepted.
  ASSERT_EQ(ProCmdActionAdd("VELMORVisitParametersCmd", countRun, 2, alwaysAvailable, PRO_B_FALSE,
                            PRO_B_FALSE, &open),
            PRO_TK_NO_ERROR);
  // The id in open was written again by the second registration, yet the button still counts as
  // the same one for the same command.
  EXPECT_EQ(ProMenubarmenuPushbuttonAdd("VELMORMenubarMenu", "pbVisitParameters", "ZAM StartVelmoraBtn",
                                        "ZAM StartVelmoraHlp", nullptr, PRO_B_TRUE, open, kMessages),
            PRO_TK_NO_ERROR);
  uiCmdCmdId help = nullptr;
  ASSERT_EQ(ProCmdActionAdd("ZAMHelpCmd", countRun, 2, alwaysAvailable, PRO_B_FALSE, PRO_B_FALSE, &help),
            PRO_TK_NO_ERROR);
  // Here the button name is taken and the command differs, so the call is refused instead of
  // redirecting the existing button.
  EXPECT_EQ(ProMenubarmenuPushbuttonAdd("VELMORMenubarMenu", "pbVisitParameters", "ZAM StartHelpBtn",
                                        "ZAM StartHelpHlp", nullptr, PRO_B_TRUE, help, kMessages),
            PRO_TK_E_FOUND);
  ASSERT_EQ(ProMenubarmenuPushbuttonAdd("VELMORMenubarMenu", "ZAMHelpPB", "ZAM StartHelpBtn",
                                        "ZAM StartHelpHlp", nullptr, PRO_B_TRUE, help, kMessages),
            PRO_TK_NO_ERROR);
  // Three adds succeeded but only two buttons exist: the repeated one made no second entry. Order
  // of adding is kept, so ZAMHelpPB is at index 1.
  EXPECT_EQ((info + 1)->buttons.size(), 2u);
  EXPECT_EQ((info + 1)->buttons[1].name, "ZAMHelpPB");

  ASSERT_EQ(ProCmdDesignate(open, "ZAM StartVelmoraBtn", "ZAM StartVelmoraHlp", "ZAM StartVelmoraDesc",
                            kMessages),
            PRO_TK_NO_ERROR);
  // The command holds the text found under the key, not the key itself.
  EXPECT_EQ(host::findCommand("VELMORVisitParametersCmd")->label, u"Velmora User");
  EXPECT_EQ(ProCmdDesignate(open, "ZAM Missing", "ZAM StartVelmoraHlp", "ZAM StartVelmoraDesc", kMessages),
            PRO_TK_MSG_NOT_FOUND);
  EXPECT_EQ(ProCmdIconSet(open, "velproc.png"), PRO_TK_NO_ERROR);
  // The icon file has to be found; a null command is a different error, PRO_TK_BAD_INPUTS.
  EXPECT_EQ(ProCmdIconSet(open, "missing.png"), PRO_TK_E_NOT_FOUND);
  EXPECT_EQ(ProCmdIconSet(nullptr, "velproc.png"), PRO_TK_BAD_INPUTS);

  EXPECT_EQ(host::pressMenuButton("VELMORMenubarMenu", "ZAMHelpPB"), 0);
  // This is the first run in the test: registering, adding buttons and designating do not call the
  // action.
  EXPECT_EQ(counts.runs, 1);
  EXPECT_EQ(host::pressMenuButton("VELMORMenubarMenu", "nothing"), PRO_TK_E_NOT_FOUND);
}

TEST_F(CommandTest, TheRibbonImportIsRecordedFromTheExecutedMacro) {
  // The path comes from the `Inputname` step of the import dialog. Backslashes are doubled inside
  // the macro: the source text C:\\\\zpk is C:\\zpk in the string, and the recorded file is
  // C:\zpk.
  host::session().executedMacros.push_back(
      u"~ Command `AdbCmdOptCustDlg` ;~Activate `ribbon_options_dialog` `RibbonCustMenuLayout.ImportPB`;"
      u"~Input `file_open` `Inputname` `C:\\\\zpk\\\\zamser_creo_parametric_customization.ui`;"
      u"~Select `RibbonCustImport` `choices` 1 `all`;~Activate `RibbonCustImport` `import`;");
  // A macro without an import step adds nothing to the list.
  host::session().executedMacros.push_back(u"~ Command `ProCmdViewRepaint`;");
  EXPECT_EQ(host::importedRibbonFiles(),
            std::vector<std::string>{"C:\\zpk\\zamser_creo_parametric_customization.ui"});
}

}  // namespace

namespace {

TEST_F(CommandTest, MapkeysOfReadConfigurationFilesPlayTheirMacroAndCommands) {
  uiCmdCmdId open = nullptr;
  ASSERT_EQ(ProCmdActionAdd("VELMORVisitParametersCmd", countRun, 2, alwaysAvailable, PRO_B_FALSE,
                            PRO_B_FALSE, &open),
            PRO_TK_NO_ERROR);
  // The text mixes a comment line, both kinds of line ending, a mapkey continued over two lines, a
  // key defined twice and an option that is no mapkey.
  const std::string file = temp_.write("zamser_config.pro",
                                       "! mapkeys of the plug-in\r\n"
                                       "mapkey zz @MAPKEY_LABELRun;~ Command `ProCmdViewRepaint` ;\\\r\n"
                                       "mapkey(continued) ~ Command `VELMORVisitParametersCmd` ;\r\n"
                                       "mapkey qq ~ Command `ProCmdModelNew` ;\n"
                                       "mapkey qq ~ Command `ProCmdModelOpen` ;\n"
                                       "display_grid yes\n");
  // The mapkeys are taken from the files listed here, so writing the file alone would not define
  // any.
  host::session().loadedInputFiles.push_back(file);
  const auto keys = host::mapkeys();
  // Six lines give two keys: zz is joined from two lines, the two qq lines share one entry, and
  // the later definition wins.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys.at("qq"), u"~ Command `ProCmdModelOpen` ;");
  EXPECT_EQ(host::playMapkey("zz"), PRO_TK_NO_ERROR);
  // Playing the key runs the registered command named in its second half. ProCmdViewRepaint is not
  // registered by this test and does not make the call fail.
  EXPECT_EQ(counts.runs, 1);
  ASSERT_EQ(host::session().macroQueue.size(), 1u);
  // The whole macro is queued as one entry. Joining drops the backslash, the line end and the
  // "mapkey(continued) " prefix, while the label part stays in the text.
  EXPECT_EQ(host::session().macroQueue[0],
            u"@MAPKEY_LABELRun;~ Command `ProCmdViewRepaint` ;~ Command `VELMORVisitParametersCmd` ;");
  EXPECT_EQ(host::playMapkey("none"), PRO_TK_E_NOT_FOUND);
}

}  // namespace
