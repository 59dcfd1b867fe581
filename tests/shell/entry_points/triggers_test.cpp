// Triggers: each kind runs its list for the model types its configuration allows,
// registration and removal, configuration errors, the refusal of a trigger inside a
// run, and the model action listener's road to the after-open trigger.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/packages/packages.h"
#include "engine/run/run_state.h"
#include "foundation/settings/configuration.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "session/builder.h"
#include "session/model_files.h"
#include "session/session.h"
#include "shell/dialogs/dialog_parts.h"
#include "shell/dialogs/main_dialog.h"
#include "shell/model_table/model_table.h"
#include "shell/entry_points/triggers.h"
#include "support/package_session.h"
#include "support/run_log_reader.h"
#include "support/test_support.h"
#include "support/zip_builder.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/toolkit.h"
#include "ui/driver.h"
#include "ui/ui.h"

namespace {

using zamtest::shown;

// An action list that saves its model, for all three model types. Run by the before-save trigger,
// it raises the very event that started it.
constexpr const char* kSaveBody =
    "<list><head/><body><a type=\"saveModel\" version=\"3\" forPRT=\"true\" forASM=\"true\" "
    "forDRW=\"true\"/></body></list>";

// Gives each test one package, one model of each type and no configured trigger. A test calls
// configure(), then hangInTriggers() to register with the host, and then raises an event; some
// call runTrigger() directly instead.
class TriggerTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zamtest::usePackageFolders(temp_);
    zam::Settings& s = zam::getSettings();
    // The run log, run state and dialog parts are global, so what an earlier test left in them is
    // reset before models and packages are set up.
    zam::resetRunLog();
    zam::runState() = zam::RunState{};
    zam::mainDialogParts() = zam::MainDialogParts{};
    zam::installModelTableParts();
    zamtest::writeZip(s.packageFolder + "Alpha.zpk",
                      zamtest::packageEntries({{"Check.xml", "<list><head/><body/></list>"},
                                               {"Save.xml", kSaveBody}}));
    part_ = &host::ModelBuilder(u"NUT", PRO_MDL_PART).add();
    // Assembly and drawing are both called TOP, so the log lines tell them apart only by the
    // ending .ASM or .DRW.
    assembly_ = &host::ModelBuilder(u"TOP", PRO_MDL_ASSEMBLY).component(1, u"NUT", PRO_MDL_PART).add();
    drawing_ = &host::ModelBuilder(u"TOP", PRO_MDL_DRAWING)
                    .content("models", {{{"name", "TOP"}, {"type", "assembly"}}})
                    .add();
    // An empty list means that the kind is not configured, so hangInTriggers() registers just what
    // the test sets.
    for (auto& list : s.triggerLists) list.clear();
  }

  void TearDown() override {
    // Callbacks are removed first, so nothing done while closing down can start another trigger.
    // The dialog may still be open after a run with showUI 1.
    zam::hangOutTriggers();
    if (zam::isMainDialogOpen()) zam::UsrCancelAction(nullptr, nullptr, nullptr);
    HostTest::TearDown();
  }

  // The list names package and action list, separated by a space. In conf the first three digits
  // allow part, assembly and drawing in that order, and the last is the current-model flag. So
  // 01101 admits assemblies and drawings but no parts. Call this before hangInTriggers(), which
  // acts on the settings as they stand.
  void configure(int kind, const std::u16string& list, const std::u16string& conf = u"11101") {
    const auto i = static_cast<size_t>(zam::triggerConfigIndex(kind));
    zam::getSettings().triggerLists[i] = list;
    zam::getSettings().triggerConfs[i] = conf;
  }
  // Counts lines equal to the whole text, where shown() can only tell whether a line occurred.
  int countShown(const std::string& line) const {
    const auto& area = host::session().messageArea;
    return static_cast<int>(std::count(area.begin(), area.end(), sys::utf8ToUtf16(line)));
  }
  std::string log() const {
    const std::u16string& path = zam::getSettings().logFileName;
    // Without a log file name there is no log yet; the empty text makes a search simply find
    // nothing.
    return path.empty() ? std::string() : zamtest::readFile(zam::toUtf8(path));
  }
  // In this host the toolkit handle is the address of the model object itself.
  static ProMdl h(host::Model* m) { return reinterpret_cast<ProMdl>(m); }

  host::Model* part_ = nullptr;
  host::Model* assembly_ = nullptr;
  host::Model* drawing_ = nullptr;
};

// Fires the event of `kind` for `model` (the current model) through what the host calls.
void fire(int kind, host::Model* model) {
  // Some notifications below carry no model, so their handlers can only go by the current one. The
  // others would be refused if their model were not current.
  host::session().currentModel = model;
  switch (kind) {
    case zam::kKindAfterCreate: host::fireNotification(PRO_NOTIFY_MODEL_CREATED); break;
    case zam::kKindBeforeSave: host::fireNotification(PRO_NOTIFY_BEFORE_MODEL_SAVE); break;
    case zam::kKindAfterOccupy: {
      int window = -1;
      // The occupy event passes a window and not a model, so the model first gets a window of its
      // own.
      ProObjectwindowMdlnameCreate(model->name.c_str(), static_cast<ProMdlType>(model->type), &window);
      // The host keeps callbacks as untyped function pointers, so the signature is restored before
      // the call. at() throws if the kind was never registered, which ends the test rather than
      // calling nothing.
      auto callback = reinterpret_cast<int (*)(int)>(
          host::session().notifications.at(PRO_NOTIFY_WINDOW_OCCUPIED));
      callback(window);
      break;
    }
    case zam::kKindBeforeSolidRegenerate:
      host::fireModelNotification(PRO_NOTIFY_BEFORE_SOLID_REGENERATE, model);
      break;
    case zam::kKindBeforeErase:
      host::fireModelNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, model);
      break;
    // Calls the trigger directly; the road through the model listener has its own test at the end.
    case zam::kKindAfterOpen: zam::runAfterOpenTrigger(reinterpret_cast<ProMdl>(model)); break;
  }
}

TEST_F(TriggerTest, EveryKindRunsForTheTypesItsConfigurationAllows) {
  struct Case {
    int kind;
    const char* start;
    std::u16string conf;
    int type;  // of the model the event is for
    bool runs;
  };
  // Most kinds appear with one conf that admits the model's type and one that doesn't. For a
  // drawing, 11101 has its third digit set and runs, while 11001 has it cleared and stays silent.
  const Case cases[] = {
      {zam::kKindBeforeSave, "<ZAM> start trigger before save", u"11101", PRO_MDL_DRAWING, true},
      {zam::kKindBeforeSave, "<ZAM> start trigger before save", u"11001", PRO_MDL_DRAWING, false},
      {zam::kKindAfterCreate, "<ZAM> start trigger after create 1", u"01101", PRO_MDL_ASSEMBLY, true},
      {zam::kKindAfterCreate, "<ZAM> start trigger after create 1", u"01101", PRO_MDL_PART, false},
      {zam::kKindAfterOccupy, "<ZAM> start trigger after occupy", u"10001", PRO_MDL_PART, true},
      {zam::kKindAfterOccupy, "<ZAM> start trigger after occupy", u"10001", PRO_MDL_ASSEMBLY, false},
      {zam::kKindBeforeSolidRegenerate, "<ZAM> start trigger before solid regenerate", u"11101",
       PRO_MDL_ASSEMBLY, true},
      {zam::kKindBeforeSolidRegenerate, "<ZAM> start trigger before solid regenerate", u"10101",
       PRO_MDL_ASSEMBLY, false},
      {zam::kKindBeforeErase, "<ZAM> start trigger before erase", u"00101", PRO_MDL_DRAWING, true},
      {zam::kKindBeforeErase, "<ZAM> start trigger before erase", u"00101", PRO_MDL_PART, false},
      {zam::kKindAfterOpen, "<ZAM> start trigger after open", u"10001", PRO_MDL_PART, true},
      {zam::kKindAfterOpen, "<ZAM> start trigger after open", u"01101", PRO_MDL_PART, false},
      // Without the current-model flag there is no type check: the run starts, with all
      // five filter buttons cleared (so no row to work on).
      {zam::kKindBeforeErase, "<ZAM> start trigger before erase", u"00000", PRO_MDL_PART, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + zam::toUtf8(c.conf) + " type " + std::to_string(c.type));
    host::session().messageArea.clear();
    // Takes down the callbacks of the case before, then clears and sets the lists, then registers
    // again. In another order the previous kind could still be active.
    zam::hangOutTriggers();
    for (auto& list : zam::getSettings().triggerLists) list.clear();
    configure(c.kind, u"Alpha Check", c.conf);
    zam::hangInTriggers();
    host::Model* model = c.type == PRO_MDL_PART       ? part_
                         : c.type == PRO_MDL_ASSEMBLY ? assembly_
                                                      : drawing_;
    fire(c.kind, model);
    EXPECT_EQ(shown(c.start), c.runs);
    if (!c.runs) continue;
    // "start" begins at position 6, after "<ZAM> ", and is 5 characters long; replacing it gives
    // the matching end message, such as "<ZAM> end trigger before save".
    EXPECT_TRUE(shown(std::string(c.start).replace(6, 5, "end")));
    if (c.conf == u"00000") {
      EXPECT_EQ(log().find("work now on"), std::string::npos);
      continue;
    }
    const std::string row = zam::toUtf8(model->name) +
                            (c.type == PRO_MDL_PART ? ".PRT" : c.type == PRO_MDL_ASSEMBLY ? ".ASM" : ".DRW");
    EXPECT_NE(log().find("work now on " + row), std::string::npos) << log();
    // The run is over: the hidden dialog is closed and later events run again.
    EXPECT_FALSE(zam::isMainDialogOpen());
    // Kind 0 means that no trigger is under way. Any other value left behind would have the next
    // event refused.
    EXPECT_EQ(zam::getSettings().triggerKind, 0);
  }
}

TEST_F(TriggerTest, HangInRegistersOnlyConfiguredKindsWithWellFormedConf) {
  configure(zam::kKindBeforeSave, u"Alpha Check");
  // Four digits instead of five; the next one has the right length but holds a letter. Neither
  // kind may be registered.
  configure(zam::kKindBeforeErase, u"Alpha Check", u"1101");
  configure(zam::kKindAfterOccupy, u"Alpha Check", u"11x01");
  configure(zam::kKindAfterOpen, u"Alpha Check", u"bad");
  zam::hangInTriggers();
  // A reference to the live map, so the check after hangOutTriggers() sees the removal.
  const auto& n = host::session().notifications;
  EXPECT_TRUE(n.count(PRO_NOTIFY_BEFORE_MODEL_SAVE));
  EXPECT_FALSE(n.count(PRO_NOTIFY_BEFORE_MODEL_ERASE));
  EXPECT_FALSE(n.count(PRO_NOTIFY_WINDOW_OCCUPIED));
  EXPECT_FALSE(n.count(PRO_NOTIFY_MODEL_CREATED));
  // The after-open conf is not examined at hang-in: its listener is registered.
  EXPECT_EQ(host::session().modelListeners.size(), 1u);
  EXPECT_EQ(countShown("<ZAM> Failure while hang in because config length isn't 5 times 0 or 1"), 3);
  zam::hangOutTriggers();
  EXPECT_FALSE(n.count(PRO_NOTIFY_BEFORE_MODEL_SAVE));
  EXPECT_TRUE(host::session().modelListeners.empty());
  EXPECT_TRUE(shown("<ZAM> hang out trigger before save"));
}

TEST_F(TriggerTest, ConfigurationErrorsEndTheTriggerRunAndLaterEventsRunAgain) {
  struct Case {
    std::u16string list;
    const char* message;
  };
  // Each row gets one step further than the one before: no space to split at, then a package that
  // doesn't exist, then an existing package without that list.
  const Case cases[] = {
      {u"AlphaCheck", "<ZAM> Failure while split list, please correct the configuration"},
      {u"Missing Check", "<ZAM> Can't find the described zpk file"},
      {u"Alpha Missing", "<ZAM> Can't find the described actionlist"},
  };
  host::session().currentModel = part_;
  for (const auto& c : cases) {
    // runTrigger takes the list by reference and changes it while splitting, so it works on a copy
    // and the original is there to compare with.
    std::u16string list = c.list;
    EXPECT_EQ(zam::runTrigger(h(part_), list, u"01", u"11101", 0, zam::kKindBeforeSave),
              PRO_TK_ABORT);
    EXPECT_EQ(list, c.list);  // split in place and put back
    EXPECT_TRUE(shown(c.message)) << c.message;
    // The state must be cleared on the failing paths too, or one bad configuration would block all
    // later triggers.
    EXPECT_EQ(zam::getSettings().triggerKind, 0);
    EXPECT_FALSE(zam::isMainDialogOpen());
  }
  std::u16string list = u"Alpha Check";
  host::session().messageArea.clear();
  // One digit where two are expected draws a message but doesn't stop the run, which still ends
  // normally with 0.
  EXPECT_EQ(zam::runTrigger(h(part_), list, u"1", u"11101", 0, zam::kKindBeforeSave), 0);
  EXPECT_TRUE(shown("<ZAM> end trigger before save"));
  EXPECT_TRUE(shown("<ZAM> glob_start_zpk_before_save_write_check_rework_history needs zero or two "
                    "inputs [0,1]"));
}

TEST_F(TriggerTest, AnEventForAModelThatIsNotCurrentIsRefusedAtStart) {
  configure(zam::kKindBeforeErase, u"Alpha Check");
  zam::hangInTriggers();
  // The event below is for the part while the assembly is current, and the last digit of the
  // default conf 11101 demands the current model.
  host::session().currentModel = assembly_;
  host::session().graphics = false;
  host::fireModelNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, part_);
  EXPECT_TRUE(shown("<ZAM> Model that should worked is not current model"));
  EXPECT_EQ(zam::getSettings().triggerKind, 0);
  EXPECT_FALSE(zam::isMainDialogOpen());
  // The next event runs.
  host::session().messageArea.clear();
  host::fireModelNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, assembly_);
  EXPECT_TRUE(shown("<ZAM> end trigger before erase"));
  EXPECT_NE(log().find("work now on TOP.ASM"), std::string::npos);
}

// A trigger event raised inside a run (a save of the run's own list, or any event while a
// run from the dialog is under way) is refused with a log line and leaves the run alone.
TEST_F(TriggerTest, ATriggerCannotStartInsideARun) {
  // The run saves the part, which raises the before-save event a second time from within.
  configure(zam::kKindBeforeSave, u"Alpha Save", u"11111");
  zam::hangInTriggers();
  host::session().currentModel = part_;
  host::fireNotification(PRO_NOTIFY_BEFORE_MODEL_SAVE);
  // One start and one refusal show that the inner event was turned away once and did not start a
  // run that would save again.
  EXPECT_EQ(countShown("<ZAM> start trigger before save"), 1);
  EXPECT_EQ(countShown("<ZAM> Already inside a trigger -> break new one"), 1);
  EXPECT_NE(log().find("A trigger event was refused: a run is already under way"), std::string::npos)
      << log();
  // The outer run must still reach its end after the refusal.
  EXPECT_NE(log().find("Run finished"), std::string::npos);
  EXPECT_EQ(zam::getSettings().triggerKind, 0);

  // A run from the dialog: the trigger kind stays 0 and the event is refused all the same.
  for (int showUI : {0, 1}) {
    host::session().messageArea.clear();
    // Set by hand to stand for a run started from the dialog. In that state only runActive tells
    // of the run, as no trigger kind is set.
    zam::runState().runActive = true;
    std::u16string list = u"Alpha Check";
    // A refusal returns 0 and not an error, and this holds with and without the visible dialog.
    EXPECT_EQ(zam::runTrigger(h(part_), list, u"01", u"11101", showUI, zam::kKindAfterOpen), 0);
    EXPECT_TRUE(shown("<ZAM> Already inside a trigger -> break new one"));
    EXPECT_FALSE(shown("<ZAM> start trigger after open"));
    // Cleared again so that neither the next pass nor the teardown meets a run that seems active.
    zam::runState().runActive = false;
  }
}

// With showUI 1 the run happens without waiting for the user, and the dialog stays open.
TEST_F(TriggerTest, ShowUIRunsAndLeavesTheDialogOpen) {
  host::session().currentModel = part_;
  std::u16string list = u"Alpha Check";
  EXPECT_EQ(zam::runTrigger(h(part_), list, u"01", u"11101", 1, zam::kKindAfterOpen), 0);
  EXPECT_NE(log().find("work now on NUT.PRT"), std::string::npos);
  // Nobody closes the dialog here; TearDown() does.
  EXPECT_TRUE(zam::isMainDialogOpen());
  EXPECT_EQ(zam::getSettings().triggerKind, 0);
  // The dialog the user sees shows the run in its log tree, as the run log holds it.
  const host::Component* tree = host::findComponent("velmorrunner", "velmorLogTT");
  ASSERT_NE(tree, nullptr);
  bool finished = false;
  // Collects over all nodes, as the line may stand anywhere in the tree.
  for (const auto& node : tree->treePart().nodes) finished |= node.label == u"Run finished";
  EXPECT_TRUE(finished);
}

// The listener: retrievals set its flag; the next display starts the after-open trigger once.
TEST_F(TriggerTest, TheListenersEventsReachTheAfterOpenTrigger) {
  configure(zam::kKindAfterOpen, u"Alpha Check", u"11101");
  zam::hangInTriggers();
  // The models are written as files and not added to the session, so that ProMdlRetrieve really
  // has to load them and the listener hears of it.
  host::ModelBuilder(u"bolt", PRO_MDL_PART).writeFile(temp_.path() + "/work");
  host::ModelBuilder(u"washer", PRO_MDL_PART).writeFile(temp_.path() + "/work");
  ProMdl bolt = nullptr;
  ProMdl washer = nullptr;
  ASSERT_EQ(ProMdlRetrieve(u"bolt", PRO_MDL_PART, &bolt), PRO_TK_NO_ERROR);
  ASSERT_EQ(ProMdlRetrieve(u"washer", PRO_MDL_PART, &washer), PRO_TK_NO_ERROR);
  // Gives the host its turn; the listener's line about the finished retrieval is looked for only
  // afterwards.
  host::pump();
  EXPECT_TRUE(shown("after retrieve all WASHER"));
  // Retrievals alone start nothing.
  EXPECT_FALSE(shown("<ZAM> start trigger after open"));
  // Makes the model retrieved first the current one. The run must then work on BOLT, although
  // WASHER was the last to be loaded.
  host::session().currentModel = reinterpret_cast<host::Model*>(bolt);
  int window = -1;
  ASSERT_EQ(ProObjectwindowMdlnameCreate(u"BOLT", PRO_MDL_PART, &window), PRO_TK_NO_ERROR);
  host::pump();
  EXPECT_TRUE(shown("FIRST DISPLAY"));
  // Two retrievals lead to a single start, because they set the same flag and the first display
  // uses it up.
  EXPECT_EQ(countShown("<ZAM> start trigger after open"), 1);
  EXPECT_NE(log().find("work now on BOLT.PRT"), std::string::npos);
  // A second display without a retrieval starts nothing.
  ASSERT_EQ(ProObjectwindowMdlnameCreate(u"WASHER", PRO_MDL_PART, &window), PRO_TK_NO_ERROR);
  host::pump();
  // WASHER was loaded earlier, but the flag is already spent, so the count stays at 1.
  EXPECT_EQ(countShown("<ZAM> start trigger after open"), 1);
}

}  // namespace
