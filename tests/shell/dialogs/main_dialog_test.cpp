// The main dialog driven as a user would: packages and lists, Start, the log tree,
// panes, buttons, closing; and the list refresh while it is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/packages/packages.h"
#include "engine/run/run_state.h"
#include "foundation/settings/configuration.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "session/builder.h"
#include "session/session.h"
#include "shell/dialogs/dialog_parts.h"
#include "shell/model_table/list_refresh.h"
#include "shell/dialogs/main_dialog.h"
#include "support/main_dialog.h"
#include "support/run_log_reader.h"
#include "support/test_support.h"
#include "support/zip_builder.h"
#include "system/clock.h"
#include "system/codepage.h"
#include "system/files.h"
#include "system/process.h"
#include "toolkit/toolkit.h"
#include "ui/driver.h"
#include "ui/ui.h"

namespace {

using zamtest::shown;

using zamtest::kMainDialog;
// The notifications that opening the dialog sets and closing it removes. The two helpers below
// check the whole group.
constexpr int kRefreshNotifications[] = {
    PRO_NOTIFY_CURRENT_MODEL_CHANGED, PRO_NOTIFY_WINDOW_ACTIVATED, PRO_NOTIFY_MODEL_CHANGED,
    PRO_NOTIFY_MODEL_CREATED, PRO_NOTIFY_MODEL_RETRIEVED};

// A global, because the fill callback is a plain function pointer and can't carry a reference to
// the fixture. SetUp sets it back to 0.
int tableFills = 0;
// Takes the place of the model table's fill function in mainDialogParts(), so that a test can
// count rebuilds without building a table.
int countingFill(ProMdl) {
  ++tableFills;
  return 0;
}

// Fixture for driving the whole dialog. SetUp writes two packages, Alpha with two action lists and
// Bare with none, and makes BOLT the current model. A test opens the dialog itself, queues what
// the user does with the host's queue functions and calls drive() to have it carried out;
// openMainDialog returns while the dialog is still open. Results are read from the host's
// components, its message area and the settings.
class MainDialogTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zam::Settings& s = zam::getSettings();
    s.packageFolder = temp_.path() + "/zpk/";
    s.tempFolder = temp_.path() + "/tmp/";
    s.showNoWarningsInLog = 0;
    sys::createDirectory(s.packageFolder);
    sys::createDirectory(s.tempFolder);
    sys::createDirectory(temp_.path() + "/work");
    // The package folder, the run state and the dialog parts are shared by the whole process and
    // would carry over from the test before. A recent run end would make the list refresh ignore
    // model changes, and a leftover countingFill would stay installed.
    zam::resetPackageFolder();
    zam::runState().lastRunEndTime = 0;
    zam::mainDialogParts() = zam::MainDialogParts{};
    tableFills = 0;
    // Opened files are only recorded, and sys::openedFiles() gives them back to the test of the
    // buttons.
    sys::setRecordOnly(true);
    sys::clearProcessRecords();
    host::session().workingDirectory = temp_.path() + "/work";
    // Neither action exists, so a run of this list gives errors in the head and in the body, while
    // the empty foot gives none. The log tree test relies on that difference.
    const std::string list =
        "<list><head><action type=\"noSuchAction\"/></head>"
        "<body><action type=\"alsoMissing\"/></body><filter/><foot/></list>";
    // Check.xml has no .xmlinfo beside it, which leads to the text "No info file."; Rename.xml has
    // one.
    zamtest::writeZip(s.packageFolder + "Alpha.zpk",
                      zamtest::packageEntries({{"Check.xml", "<list><head/><body/></list>"},
                                               {"Rename.xml", list},
                                               {"Rename.xmlinfo", "Renames models"}}));
    zamtest::writeZip(s.packageFolder + "Bare.zpk", zamtest::packageEntries({}));
    bolt_ = &host::ModelBuilder(u"BOLT", PRO_MDL_PART).add();
    nut_ = &host::ModelBuilder(u"NUT", PRO_MDL_PART).add();
    host::session().currentModel = bolt_;
  }

  // Many tests leave the dialog open. It is closed the way Cancel does it, before the host is
  // taken down, and skipped for tests that have closed it themselves.
  void TearDown() override {
    if (zam::isMainDialogOpen()) zam::UsrCancelAction(nullptr, nullptr, nullptr);
    HostTest::TearDown();
  }

  // Queued input has no effect until this is called; several queued steps are worked off in one
  // call.
  void drive() { host::driveDialog(kMainDialog); }
  const host::Component* component(const std::string& name) const {
    return host::findComponent(kMainDialog, name);
  }
  // Every node label of the log tree.
  std::vector<std::string> treeLabels() const {
    std::vector<std::string> labels;
    for (const auto& n : component("velmorLogTT")->treePart().nodes)
      labels.push_back(sys::utf16ToUtf8(n.label));
    return labels;
  }
  bool inTree(const std::string& part) const { return zamtest::contains(treeLabels(), part); }
  // A row of the model table with its check button, as the model table makes it.
  void addRow(const std::string& row) {
    // The check button is named after the row, so row "BOLT.PRT" gets "BOLT.PRT_cb", the name a
    // test has to tick. A failing ASSERT here leaves this helper but not the calling test.
    const char* names[] = {row.c_str()};
    ASSERT_EQ(ProUITableRowsInsert(kMainDialog, "LargeTable", nullptr, 1, names), PRO_TK_NO_ERROR);
    ASSERT_EQ(ProUITableCellComponentCopy(kMainDialog, "LargeTable", row.c_str(), "1", kMainDialog,
                                          "velmorCheckButton", (row + "_cb").c_str()),
              PRO_TK_NO_ERROR);
  }
  bool notificationsSet() const {
    for (int n : kRefreshNotifications)
      if (!host::session().notifications.count(n)) return false;
    return true;
  }
  // Not the opposite of notificationsSet(): if some of the group are set and others not, both
  // return false, so a half-done registration fails either check.
  bool notificationsUnset() const {
    for (int n : kRefreshNotifications)
      if (host::session().notifications.count(n)) return false;
    return true;
  }

  host::Model* bolt_ = nullptr;
  host::Model* nut_ = nullptr;
};

// The first package and its first list come up selected, so the descriptions shown belong to
// Alpha.zpk and Check.xml.
TEST_F(MainDialogTest, OpensWithPackagesListsDescriptionsAndWelcomeLines) {
  ASSERT_EQ(zam::openMainDialog(), 0);
  ASSERT_TRUE(zam::isMainDialogOpen());
  const host::Dialog* dialog = host::findDialog(kMainDialog);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->activated);
  EXPECT_EQ(dialog->title, u"Velmora User - 11.0.1.0");
  EXPECT_EQ(component("velmorZPKChooser")->listPart().names,
            (std::vector<std::string>{"Alpha.zpk", "Bare.zpk"}));
  EXPECT_EQ(component("velmorZPKChooser")->listPart().selected,
            std::vector<std::string>{"Alpha.zpk"});
  EXPECT_EQ(component("velmorActionlistChooser")->listPart().names,
            (std::vector<std::string>{"Check.xml", "Rename.xml"}));
  EXPECT_EQ(component("velmorZPKInfoTa")->extras().value, u"First \nSecond");
  EXPECT_EQ(component("velmorALInfoTa")->extras().value, u"No info file.");
  EXPECT_EQ(component("velmorLayerLogFilterChooser")->listPart().selected,
            std::vector<std::string>{"0"});
  EXPECT_NE(host::findDialog(zam::kFilterDialog), nullptr);
  EXPECT_TRUE(inTree("Welcome to the Korvex Solutions Velmora Player"));
  EXPECT_TRUE(inTree("3. Start your rework process."));
  EXPECT_TRUE(notificationsSet());
  // The resource has every component the wiring names.
  for (const auto& line : host::session().messageArea)
    EXPECT_EQ(sys::utf16ToUtf8(line).rfind("<ZAM> main - Error", 0), std::string::npos)
        << sys::utf16ToUtf8(line);
  // Without a server workspace there is nothing to check out.
  EXPECT_FALSE(component("velmorCheckout")->enabled);
  // No column parameter is set here, so the fourth column has width 0 and an empty title.
  // ButtonsAndSwitchesDoWhatTheySay shows the same table with a parameter.
  EXPECT_EQ(component("LargeTable")->tablePart().widths, (std::vector<int>{6, 4, 30, 0, 6, 4}));
  EXPECT_EQ(component("LargeTable")->tablePart().titles[3], u"");

  // A second opening brings the dialog forward and creates nothing.
  const int visits = zam::mainDialogVisits();
  const int raised = dialog->raised;
  ASSERT_EQ(zam::openMainDialog(), 0);
  EXPECT_EQ(zam::mainDialogVisits(), visits);
  EXPECT_EQ(host::findDialog(kMainDialog)->raised, raised + 1);
}

// Choosing another package fills the list chooser again and drops the old list's description. With
// Bare.zpk no list is left to run, so Start has to refuse.
TEST_F(MainDialogTest, ChoosersShowTheirDescriptionsAndStartWithoutListIsRefused) {
  ASSERT_EQ(zam::openMainDialog(), 0);
  host::queueChoose(kMainDialog, "velmorActionlistChooser", "Rename.xml");
  drive();
  EXPECT_EQ(component("velmorALInfoTa")->extras().value, u"Renames models");
  EXPECT_EQ(zam::getSettings().listName, u"Rename.xml");

  host::queueChoose(kMainDialog, "velmorZPKChooser", "Bare.zpk");
  drive();
  EXPECT_TRUE(shown("<ZAM> NO ACTIONLISTS"));
  EXPECT_TRUE(component("velmorActionlistChooser")->listPart().names.empty());
  EXPECT_EQ(component("velmorALInfoTa")->extras().value, u"");
  EXPECT_EQ(zam::getSettings().packageName, u"Bare.zpk");

  // Choosing Bare.zpk has already put the same message here. Without clearing, the check after
  // Start would pass on the old one.
  host::session().messageArea.clear();
  host::queuePress(kMainDialog, "velmorStart");
  drive();
  EXPECT_TRUE(shown("<ZAM> NO ACTIONLISTS"));
  EXPECT_FALSE(inTree("Run Head actions"));
  // The dialog stays open and keeps following the user.
  EXPECT_TRUE(notificationsSet());
}

// Goes from ticked row to marked log tree: two rows, one of them ticked, and a list whose actions
// can't be found.
TEST_F(MainDialogTest, StartRunsTheTickedModelAndTheLogTreeMarksTheErrors) {
  ASSERT_EQ(zam::openMainDialog(), 0);
  // This also remembers BOLT as the table's model. Start compares the remembered model with the
  // current one and refuses if they differ.
  zam::onCurrentModelChanged();  // the table is built for BOLT.PRT
  addRow("BOLT.PRT");
  addRow("NUT.PRT");
  host::queueTick(kMainDialog, "BOLT.PRT_cb", true);
  host::queueChoose(kMainDialog, "velmorActionlistChooser", "Rename.xml");
  host::queuePress(kMainDialog, "velmorStart");
  drive();
  ASSERT_TRUE(inTree("Run Head actions")) << host::uiErrors().size();
  EXPECT_TRUE(inTree("work now on BOLT.PRT"));
  EXPECT_FALSE(inTree("work now on NUT.PRT"));
  EXPECT_TRUE(inTree("Run finished"));
  const host::Component* tree = component("velmorLogTT");
  EXPECT_EQ(tree->node("velmorRootNode")->type, "velmorParentErr");
  // The missing actions' errors mark the nodes above them, here the head section and the model's
  // heading. The foot has no actions, so its node has no children and keeps the plain type.
  for (const auto& n : tree->treePart().nodes) {
    const std::string label = sys::utf16ToUtf8(n.label);
    if (label == "Run Head actions" || label == "work now on BOLT.PRT") {
      EXPECT_EQ(n.type, "velmorParentErr") << label;
    }
    if (label == "Run Foot actions") {
      EXPECT_EQ(n.type, "velmorChild");
    }
  }
  EXPECT_EQ(component("velmorProgressBar")->extras().progress, 1);
  EXPECT_TRUE(notificationsSet());

  // Level 2: errors and sections only.
  host::queueChoose(kMainDialog, "velmorLayerLogFilterChooser", "2");
  drive();
  EXPECT_EQ(zam::getSettings().logViewLevel, 2);
  for (const auto& n : component("velmorLogTT")->treePart().nodes) {
    if (n.name == "velmorRootNode") continue;
    // At this level an error line is velmorChildErr, and a section is a plain child, a plain
    // parent or a parent marked by an error. Any other type, such as a checked heading or a
    // warning, means that the filter let too much through.
    const bool error = n.type == "velmorChildErr";
    const bool section = n.type == "velmorChild" || n.type == "velmorParent" ||
                         n.type == "velmorParentErr";
    EXPECT_TRUE(error || section) << sys::utf16ToUtf8(n.label) << " " << n.type;
  }
  // Makes sure that the errors are still in the tree, since the loop above would also pass on a
  // tree holding just the root.
  EXPECT_TRUE(inTree("CAN'T FIND THIS FUNCTION"));
}

// The table belongs to BOLT when the current model becomes NUT without a notification reaching the
// dialog. Start has to notice this itself, name both models and run nothing.
TEST_F(MainDialogTest, StartAfterTheCurrentModelChangedIsRefused) {
  ASSERT_EQ(zam::openMainDialog(), 0);
  zam::onCurrentModelChanged();
  host::session().currentModel = nut_;
  // The answer must be queued before the press is driven, because the message box comes up while
  // the press is being handled.
  host::queueMessageAnswer(PRO_UI_MESSAGE_OK);
  host::queuePress(kMainDialog, "velmorStart");
  drive();
  for (const char* line : {"NUT", "prt", "<ZAM> Model that should worked is not current model", "BOLT"})
    EXPECT_TRUE(shown(line)) << line;
  // An ASSERT, because front() on an empty list is undefined.
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  const host::MessageBoxRecord& box = host::messageBoxes().front();
  EXPECT_EQ(box.type, PROUIMESSAGE_WARNING);
  EXPECT_EQ(box.title, u"Warning");
  EXPECT_EQ(box.text, u"Model that should worked is not current model");
  EXPECT_EQ(box.buttons, std::vector<ProUIMessageButton>{PRO_UI_MESSAGE_OK});
  EXPECT_FALSE(inTree("Run Head actions"));

  // Without a current model there is nothing to compare, and Start refuses with a different
  // message.
  host::session().currentModel = nullptr;
  host::queuePress(kMainDialog, "velmorStart");
  drive();
  EXPECT_TRUE(shown("<ZAM> No current Model"));
  EXPECT_FALSE(inTree("Run Head actions"));
}

// Both ways of closing must leave the same state. The second pass also shows that the dialog can
// be opened again after a close.
TEST_F(MainDialogTest, CancelAndTheCloseBoxCloseTheDialogAndItsSatellites) {
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    ASSERT_EQ(zam::openMainDialog(), 0);
    // The info and history dialogs are created by hand to stand for ones the user has opened; the
    // filter dialog comes with the main dialog.
    ASSERT_EQ(ProUIDialogCreate("velmorinfo", "velmorinfo"), PRO_TK_NO_ERROR);
    ASSERT_EQ(ProUIDialogCreate("velmorhistory", "velmorhistory"), PRO_TK_NO_ERROR);
    ASSERT_TRUE(notificationsSet());
    if (closeBox)
      host::queueClose(kMainDialog);
    else
      host::queuePress(kMainDialog, "velmorCancel");
    drive();
    EXPECT_FALSE(zam::isMainDialogOpen());
    for (const char* d : {kMainDialog, "velmorfilter", "velmorinfo", "velmorhistory"})
      EXPECT_EQ(host::findDialog(d), nullptr) << d;
    EXPECT_TRUE(notificationsUnset());
    EXPECT_EQ(zam::getLogState(), zam::kLogStateClosed);
  }
}

// A bad package folder is found during opening. openMainDialog still returns 0, so success can be
// told only from isMainDialogOpen(), and everything set up until then has to be gone again.
TEST_F(MainDialogTest, PackageFolderProblemsCloseTheDialogWithTheirMessages) {
  zam::Settings& s = zam::getSettings();
  const struct {
    const char* name;
    std::string folder;
    const char* message;
  } cases[] = {
      {"missing folder", temp_.path() + "/none/", "<VELMRO> Can't find ZPK Path"},
      {"empty folder", temp_.path() + "/empty/", "<ZAM> No zpk files found"},
  };
  sys::createDirectory(temp_.path() + "/empty");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases expect "Failure happend", so the first case's messages must not be left for the
    // second.
    host::session().messageArea.clear();
    s.packageFolder = c.folder;
    // An ordinary opening turns the stored log pane value round, as the next test shows. An
    // opening that fails must leave both pane settings as they were.
    const int logPane = s.logPaneShown;
    const int leftPane = s.leftPaneShown;
    ASSERT_EQ(zam::openMainDialog(), 0);
    EXPECT_TRUE(shown(c.message));
    EXPECT_TRUE(shown("Failure happend"));
    EXPECT_FALSE(zam::isMainDialogOpen());
    EXPECT_EQ(host::findDialog(kMainDialog), nullptr);
    EXPECT_EQ(host::findDialog(zam::kFilterDialog), nullptr);
    EXPECT_TRUE(notificationsUnset());
    EXPECT_EQ(s.logPaneShown, logPane);
    EXPECT_EQ(s.leftPaneShown, leftPane);
  }
}

// The stored value 1 becomes 0 on opening and the log pane is hidden; pressing the button makes it
// 1 and shows the pane. After Cancel and a new opening it must still be 1, so closing and opening
// together may not turn the user's choice round.
TEST_F(MainDialogTest, PanesFollowTheirButtonsAndKeepTheUsersChoiceAcrossOpenings) {
  zam::Settings& s = zam::getSettings();
  s.logPaneShown = 1;  // "zam_show_log=0" stores the inverse
  ASSERT_EQ(zam::openMainDialog(), 0);
  EXPECT_EQ(s.logPaneShown, 0);
  EXPECT_FALSE(component("velmorLayerLog")->mapped);
  EXPECT_FALSE(host::isShown(kMainDialog, "velmorLogTT"));
  EXPECT_TRUE(host::isShown(kMainDialog, "LargeTable"));

  host::queuePress(kMainDialog, "velmorShowLog");
  drive();
  EXPECT_EQ(s.logPaneShown, 1);
  EXPECT_TRUE(host::isShown(kMainDialog, "velmorLogTT"));
  // The log pane has a tree and a text area, and just one of them may be visible; here it is the
  // tree.
  EXPECT_FALSE(host::isShown(kMainDialog, "velmorLogTA"));

  host::queuePress(kMainDialog, "velmorShowTree_hide");
  drive();
  EXPECT_FALSE(host::isShown(kMainDialog, "LargeTable"));
  host::queuePress(kMainDialog, "velmorShowTree_show");
  drive();
  EXPECT_TRUE(host::isShown(kMainDialog, "LargeTable"));

  host::queuePress(kMainDialog, "velmorCancel");
  drive();
  ASSERT_EQ(zam::openMainDialog(), 0);
  EXPECT_EQ(s.logPaneShown, 1);
  EXPECT_TRUE(host::isShown(kMainDialog, "velmorLogTT"));
}

TEST_F(MainDialogTest, ButtonsAndSwitchesDoWhatTheySay) {
  zam::Settings& s = zam::getSettings();
  // Set before opening, because the column titles, the widths and the state of the history switch
  // are taken from the settings when the dialog is built.
  s.columnParameter = u"PART_NO";
  s.columnParameterWidth = 12;
  s.writeHistoryInModels = 1;
  ASSERT_EQ(zam::openMainDialog(), 0);
  EXPECT_EQ(component("LargeTable")->tablePart().titles[3], u"PART_NO");
  // The fourth column gets the 12 from the settings. Against the widths without a parameter, the
  // first, second and fifth columns are each 2 narrower.
  EXPECT_EQ(component("LargeTable")->tablePart().widths, (std::vector<int>{4, 2, 30, 12, 4, 4}));
  EXPECT_TRUE(component("velmorWriteExtData")->checked);

  // Four steps are queued and driven together. They are handled in this order, so the log folder
  // is the first opened file and the help the second.
  host::queueTick(kMainDialog, "velmorWriteExtData", false);
  host::queuePress(kMainDialog, "velmorActivateAutoclose");
  host::queuePress(kMainDialog, "velmorOpenLogFolder");
  host::queueTick(kMainDialog, "velmorHelp", true);
  drive();
  EXPECT_EQ(s.writeHistoryInModels, 0);
  EXPECT_EQ(s.autoclose, 1);
  const auto opened = sys::openedFiles();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], s.tempFolder);
  EXPECT_EQ(opened[1], host::session().textFolder + "/help/kq_zam_help_en.exe");
  s.autoclose = 0;

  // The chosen list in the browser of the current window.
  int window = -1;
  // The host stores the address by window, so the test needs a window with a known id and has to
  // make it current before the button is pressed.
  ASSERT_EQ(ProObjectwindowMdlnameCreate(u"BOLT", PRO_MDL_PART, &window), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProWindowCurrentSet(window), PRO_TK_NO_ERROR);
  host::queuePress(kMainDialog, "velmorActionlistPrint");
  drive();
  // Check.xml is the list selected at opening; its address points into the folder where the
  // package was unpacked, not into the package file.
  EXPECT_EQ(sys::utf16ToUtf8(host::session().browserUrls[window]),
            zam::getSettings().unpackedPackageFolder + "actionlists/Check.xml");

  // The filter buttons rebuild the table through the model table.
  zam::mainDialogParts().fillModelTable = &countingFill;
  host::queueTick(kMainDialog, "velmorPrtFilter", false);
  drive();
  EXPECT_EQ(tableFills, 1);
}

// Follows one running count of table fills through the kinds of events, together with the model
// the table is remembered to belong to.
TEST_F(MainDialogTest, ListRefreshFollowsTheCurrentModelAndIgnoresTheEndOfARun) {
  ASSERT_EQ(zam::openMainDialog(), 0);
  zam::mainDialogParts().fillModelTable = &countingFill;
  zam::Settings& s = zam::getSettings();
  const int raisedBefore = host::findDialog(kMainDialog)->raised;

  zam::onCurrentModelChanged();
  EXPECT_EQ(tableFills, 1);
  EXPECT_EQ(s.rememberedModelName, u"BOLT");
  EXPECT_EQ(s.rememberedModelExtension, u"prt");
  // Another window of the same model: no rebuild, but the dialog comes forward.
  zam::onCurrentModelChanged();
  EXPECT_EQ(tableFills, 1);
  // Both calls raise the dialog, so the count goes up by 2 although the table was filled once.
  EXPECT_EQ(host::findDialog(kMainDialog)->raised, raisedBefore + 2);

  host::session().currentModel = nut_;
  zam::onCurrentModelChanged();
  EXPECT_EQ(tableFills, 2);
  EXPECT_EQ(s.rememberedModelName, u"NUT");

  // Right after a run its own events change nothing.
  zam::runState().lastRunEndTime = sys::currentSeconds();
  host::session().currentModel = bolt_;
  zam::onCurrentModelChanged();
  EXPECT_EQ(tableFills, 2);
  EXPECT_EQ(s.rememberedModelName, u"NUT");
  zam::runState().lastRunEndTime = 0;

  // These two handlers fill the table once each, taking the count from 2 to 4.
  zam::onModelRetrieveNotification();
  zam::onModelNotification();
  EXPECT_EQ(tableFills, 4);
  // Losing the current model counts as a change too: the table is filled once more, so that it
  // doesn't keep showing the old model.
  host::session().currentModel = nullptr;
  zam::onCurrentModelChanged();
  EXPECT_EQ(tableFills, 5);
}

// The setting is read when the dialog opens, so it has to be set before that.
TEST_F(MainDialogTest, NoNotificationsWhenSwitchedOff) {
  zam::getSettings().noProNotifications = 1;
  ASSERT_EQ(zam::openMainDialog(), 0);
  EXPECT_TRUE(notificationsUnset());
}

}  // namespace

namespace {

// Each missing component, and the one failing call, must give its own message without stopping the
// rest of the wiring.
TEST_F(MainDialogTest, WiringFailuresAreReportedAndTheDialogStillOpens) {
  // A resource without some components, read from a text folder of its own.
  const std::string source = host::session().textFolder;
  const std::string folder = temp_.path() + "/text";
  sys::createDirectory(folder);
  // The text folder is replaced as a whole, so the filter resource and the message file are copied
  // along unchanged; just the main dialog's resource is edited.
  for (const char* file : {"velmorrunner.res", "velmorfilter.res", "zamsermsg.txt"}) {
    std::string text = zamtest::readFile(source + "/" + file);
    if (std::string(file) == "velmorrunner.res") {
      for (const char* gone : {"pushbutton velmorActionlistPrint", "pushbutton velmorShowLog_show",
                               "checkbutton velmorHelp"}) {
        const size_t at = text.find(gone);
        ASSERT_NE(at, std::string::npos) << gone;
        // Erases from the component's keyword up to and including the line break, so its whole
        // declaration goes. The ASSERT before it keeps a renamed component from leaving the
        // resource unedited unnoticed.
        text.erase(at, text.find('\n', at) - at + 1);
      }
    }
    temp_.write(std::string("text/") + file, text);
  }
  host::session().textFolder = folder;
  // The failure hits one call, the one for the package chooser. The list chooser uses the same
  // function and is wired successfully, which is why its message must not appear and choosing a
  // list still works below.
  host::injectFailure("ProUIOptionmenuSelectActionSet", PRO_TK_GENERAL_ERROR);
  ASSERT_EQ(zam::openMainDialog(), 0);
  EXPECT_TRUE(zam::isMainDialogOpen());
  for (const char* message :
       {"<ZAM> main - Error at set UsrPrintAction", "<ZAM> main - Error at set showandhideLog",
        "<ZAM> main - Error at set startHelp", "<ZAM> main - Error at add ZPK Optionmenu Action"})
    EXPECT_TRUE(shown(message)) << message;
  EXPECT_FALSE(shown("<ZAM> main - Error at add Actionlist Optionmenu Action"));
  // What was wired works.
  host::queueChoose(kMainDialog, "velmorActionlistChooser", "Rename.xml");
  drive();
  EXPECT_EQ(component("velmorALInfoTa")->extras().value, u"Renames models");
}

// The dialog is created with its components, so that the trigger run can use them, but it is not
// activated. The trigger kind must survive the opening.
TEST_F(MainDialogTest, TriggerRunWithoutShowUiKeepsTheDialogHiddenAndWritesNoWelcome) {
  zam::Settings& s = zam::getSettings();
  s.triggerKind = 5;
  s.runShowUI = 0;
  ASSERT_EQ(zam::openMainDialog(), 0);
  EXPECT_TRUE(zam::isMainDialogOpen());
  const host::Dialog* dialog = host::findDialog(kMainDialog);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->activated);
  EXPECT_EQ(s.triggerKind, 5);
  EXPECT_FALSE(inTree("Welcome"));
  // The current-model filter is always on in a trigger run.
  EXPECT_TRUE(component("velmorCurModFilter")->checked);
  // Cleared before TearDown, which closes the dialog that is still open.
  s.triggerKind = 0;
}

}  // namespace

namespace {

// Selecting the same node twice must work twice: the root starts expanded, the first selection
// closes it and the second opens it again.
TEST_F(MainDialogTest, SelectingALogNodeTogglesIt) {
  ASSERT_EQ(zam::openMainDialog(), 0);
  // Looks the node up at every call instead of keeping a pointer, so that it reads the current
  // state after each drive().
  const auto expanded = [this] { return component("velmorLogTT")->node("velmorRootNode")->expanded; };
  ASSERT_TRUE(expanded());
  host::queueSelectNodes(kMainDialog, "velmorLogTT", {"velmorRootNode"});
  drive();
  EXPECT_FALSE(expanded());
  host::queueSelectNodes(kMainDialog, "velmorLogTT", {"velmorRootNode"});
  drive();
  EXPECT_TRUE(expanded());
}

}  // namespace
