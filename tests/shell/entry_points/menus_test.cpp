// The menu, its commands and the ribbon import, as start-up adds them.
#include <gtest/gtest.h>

#include <string>

#include "foundation/messages/message_catalogue.h"
#include "foundation/settings/settings.h"
#include "session/session.h"
#include "shell/dialogs/main_dialog.h"
#include "shell/entry_points/menus.h"
#include "shell/entry_points/startup.h"
#include "support/run_log_reader.h"
#include "support/test_support.h"
#include "support/zip_builder.h"
#include "system/codepage.h"
#include "system/files.h"
#include "system/process.h"
#include "ui/driver.h"

namespace {

using zamtest::shown;

// Runs start-up and shutdown against a temp folder and a package folder inside the test's own
// directory. Tests prepare the package folder first and then call start(), because start-up
// decides from its content which commands to add.
class MenusTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zam::Settings& s = zam::getSettings();
    s.tempFolder = temp_.path() + "/tmp/";
    s.packageFolder = temp_.path() + "/zpk/";
    sys::createDirectory(s.packageFolder);
    // Programs are recorded instead of launched, so the help test can read them back from
    // openedFiles(). The records are cleared so that entries of an earlier test don't count.
    sys::setRecordOnly(true);
    sys::clearProcessRecords();
  }
  void TearDown() override {
    // Shuts the plugin down before the base fixture goes. The dialog test has already done so
    // itself by then, so terminatePlugin() must bear a second call.
    terminatePlugin();
    HostTest::TearDown();
  }
  int start() {
    char16_t buffer[80] = {};
    return initializePlugin(0, nullptr, "7.0.9.0", "2022123", buffer);
  }
  // Returns null when the menu is absent. The pointer leads into the host's own menu bar, so look
  // it up again after a session reset rather than keeping it.
  const host::Menu* menu() const {
    for (const auto& m : host::menuBar())
      if (m.name == zam::kMenubarMenu) return &m;
    return nullptr;
  }
};

TEST_F(MenusTest, StartUpAddsTheMenuAndCommandsButNotInTriggerOnlyMode) {
  temp_.write("zpk/zamser_config.pro", "zam_option yes\n");
  for (const bool triggerOnly : {true, false}) {
    SCOPED_TRACE(triggerOnly ? "trigger-only" : "normal");
    // Each pass needs a session without the menu or commands of the pass before. The text folder
    // belongs to the session and is set again after the reset.
    host::resetSession();
    host::session().textFolder = zamtest::sourceDir() + "/resources/text";
    zam::getSettings().startTriggerWithoutZam = triggerOnly ? 1 : 0;
    ASSERT_EQ(start(), 0);
    if (triggerOnly) {
      EXPECT_EQ(menu(), nullptr);
      EXPECT_EQ(host::findCommand(zam::kOpenDialogCommand), nullptr);
      EXPECT_EQ(host::findCommand(zam::kHelpCommand), nullptr);
      EXPECT_TRUE(shown("<ZAM> - start explicit Trigger mode (start_trigger_without_zam = 1)"));
      // The install-UI command comes with the package folder's file, menu or not.
      EXPECT_NE(host::findCommand(zam::kInstallUiCommand), nullptr);
      continue;
    }
    ASSERT_NE(menu(), nullptr);
    // Ends the test if the count differs, since the next lines index both buttons.
    ASSERT_EQ(menu()->buttons.size(), 2u);
    EXPECT_EQ(menu()->buttons[0].name, "pbVisitParameters");
    EXPECT_EQ(menu()->buttons[0].command, zam::kOpenDialogCommand);
    EXPECT_EQ(menu()->buttons[1].name, "ZAMHelpPB");
    const host::Command* open = host::findCommand(zam::kOpenDialogCommand);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->icon, "velproc.png");
    EXPECT_EQ(open->priority, 2);
    EXPECT_NE(host::findCommand(zam::kInstallUiCommand), nullptr);
    // The menu bar menu sits after the host's "Info".
    const auto& bar = host::menuBar();
    // Writing the bound as i + 1 < size keeps it correct for an empty bar, where size - 1 would
    // wrap around to a huge number.
    for (size_t i = 0; i + 1 < bar.size(); ++i) {
      if (bar[i + 1].name == zam::kMenubarMenu) {
        EXPECT_EQ(bar[i].name, "Info");
      }
    }
  }
  zam::getSettings().startTriggerWithoutZam = 0;
}

TEST_F(MenusTest, TheMenuOpensTheDialogAndHelpOpensTheProgramOfTheLanguage) {
  zamtest::writeZip(zam::getSettings().packageFolder + "Alpha.zpk",
                    zamtest::packageEntries({{"Check.xml", "<list><head/><body/></list>"}}));
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(host::findCommand(zam::kInstallUiCommand), nullptr);  // no zamser_config.pro
  ASSERT_EQ(host::pressMenuButton(zam::kMenubarMenu, "pbVisitParameters"), 0);
  EXPECT_TRUE(zam::isMainDialogOpen());
  EXPECT_NE(host::findDialog("velmorrunner"), nullptr);

  // Help is started once as a command and once through its menu button, with the language changed
  // in between. The expected list therefore holds the English program first and the German one
  // second.
  ASSERT_EQ(host::runCommand(zam::kHelpCommand), 0);
  zam::setLanguage(u"de");
  ASSERT_EQ(host::pressMenuButton(zam::kMenubarMenu, "ZAMHelpPB"), 0);
  // Puts English back before the checks, so a failing check can't leave German behind.
  zam::setLanguage(u"en");
  const std::string folder = host::session().textFolder;
  EXPECT_EQ(sys::openedFiles(), (std::vector<std::string>{folder + "/help/kq_zam_help_en.exe",
                                                          folder + "/help/kq_zam_help_de.exe"}));
  // Shutting down closes the dialog and its satellites.
  terminatePlugin();
  EXPECT_FALSE(zam::isMainDialogOpen());
  EXPECT_EQ(host::findDialog("velmorrunner"), nullptr);
  EXPECT_EQ(host::findDialog("velmorfilter"), nullptr);
}

TEST_F(MenusTest, AFailingMenuLeavesThePluginLoadedWithoutTheRest) {
  temp_.write("zpk/zamser_config.pro", "zam_option yes\n");
  // A failing menu is no reason to refuse loading: start() still returns 0, but the steps that
  // follow the menu are skipped.
  host::injectFailure("ProMenubarMenuAdd", PRO_TK_GENERAL_ERROR);
  ASSERT_EQ(start(), 0);
  EXPECT_TRUE(shown("<ZAM> main - Failure Setup Menu Bar 1"));
  EXPECT_TRUE(shown("<ZAM> Error setting up menubar."));
  EXPECT_EQ(host::findCommand(zam::kOpenDialogCommand), nullptr);
  EXPECT_EQ(host::findCommand(zam::kInstallUiCommand), nullptr);
  // The configuration file was written above, so the missing option shows that start-up did not
  // load it after the failure.
  EXPECT_EQ(host::session().configOptions.count(u"zam_option"), 0u);

  // Loaded again in the same session: the menu is there already and that is fine.
  host::resetSession();
  host::session().textFolder = zamtest::sourceDir() + "/resources/text";
  ASSERT_EQ(zam::setUpMenubar(), 0);
  // The second call finds the menu in place, returns 0 as well and must not add the buttons again,
  // hence the count of two below.
  ASSERT_EQ(zam::setUpMenubar(), 0);
  EXPECT_EQ(menu()->buttons.size(), 2u);
}

TEST_F(MenusTest, InstallUiImportsTheRibbonLayoutOfThePackageFolder) {
  temp_.write("zpk/zamser_config.pro", "zam_option yes\n");
  ASSERT_EQ(start(), 0);
  ASSERT_EQ(host::runCommand(zam::kInstallUiCommand), 0);
  // Lets the host work off what the command left pending; the imported files are checked only
  // after that.
  host::pump();
  // packageFolder already ends in a slash and the expected path adds another. The texts are
  // compared exactly, so both slashes belong to the result.
  EXPECT_EQ(host::importedRibbonFiles(),
            std::vector<std::string>{zam::getSettings().packageFolder + "/" +
                                     zam::kRibbonLayoutFile});

  EXPECT_EQ(zam::ribbonImportMacro(u"C:\\pkg\\"),
            u"~ Command `AdbCmdOptCustDlg` ;"
            u"~Activate `ribbon_options_dialog` `RibbonCustMenuLayout.ImportPB`;"
            u"~Input `file_open` `Inputname` `C:\\\\pkg\\\\/zamser_creo_parametric_customization.ui`;"
            u"~Command `ProFileSelPushOpen_Standard@context_dlg_open_cmd`;"
            u"~Select `RibbonCustImport` `choices` 1 `all`;"
            u"~Activate `RibbonCustImport` `import`;"
            u"~Activate `ribbon_options_dialog` `OkPshBtn`;"
            u"~ Activate `file_open` `Cancel`;"
            u"~ Activate `ribbon_options_dialog` `CancelPshBtn`;");
}

}  // namespace
