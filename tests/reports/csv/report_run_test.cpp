// A report through a whole run: the head opens it, the body fills a row per model, the
// end of the run writes it.
#include <gtest/gtest.h>

#include "engine/packages/packages.h"
#include "engine/run/run_hooks.h"
#include "engine/run/run_state.h"
#include "engine/run/runner.h"
#include "engine/run/window_chain.h"
#include "foundation/settings/settings.h"
#include "support/report_test_support.h"
#include "session/builder.h"

namespace {

// Drives the real runner from an action list on disk to the written report, where the tests of the
// report object call the steps of a run themselves. The models, the list and the report all live
// in the test's temporary folder.
class ReportRunTest : public zamtest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // The run state, model table, hooks and package choices are reached through global accessors
    // and outlive a test, so each test starts them empty.
    zam::runState() = {};
    zam::modelTableRows().clear();
    zam::runHooks() = {};
    zam::packageChoices() = {};
    zam::Settings& s = zam::getSettings();
    // runList writes its list to actionlists/list.xml below this folder, so the two paths must
    // change together.
    s.unpackedPackageFolder = temp_.path() + "/pkg/";
    s.packageName = u"std.zpk";
    s.listName = u"list.xml";
    // The models of the fixture, as files the run retrieves.
    host::ModelBuilder(u"box", host::kPart)
        .content("accuracy", {{"type", "absolute"}, {"value", 0.01}})
        .content("density", 7.85)
        .content("unitSystem", {{"name", "Shop \"A\"; metric"},
                                {"standard", false},
                                {"units", {{"length", "mm"}, {"mass", "kg"}, {"force", "N"}, {"time", "s"}}}})
        .writeFile(temp_.path());
    // writeFile puts the model on disk without a session handle for the test to pass on; the run
    // finds it by the name in the model table.
    host::ModelBuilder(u"bracket", host::kPart)
        .content("unitSystem", {{"name", "Maßsystem (mmNs)"}, {"standard", true}})
        .content("tolerance", {{"standard", "ISO"}, {"class", "fine"}})
        .content("crossSections",
                 nlohmann::json::array({{{"name", "A"}, {"cutType", "planar"}, {"cutObjects", "model"}},
                                        {{"name", "B"}, {"cutType", "offset"}, {"cutObjects", "quilts"}}}))
        .writeFile(temp_.path());
  }
  void TearDown() override {
    zam::runState() = {};
    ReportTest::TearDown();
  }
  // Performs one complete run and returns with no models left in the session. The two arguments
  // are pasted into the opening action and the data action, so a test states only what differs
  // between its runs.
  void runList(const std::string& openAttributes, const std::string& dataAttributes) {
    temp_.write("pkg/actionlists/list.xml",
                "<list><head><a type=\"openCSVReport\" version=\"3\" name=\"R\" file=\"" +
                    temp_.file("out.csv") +
                    "\" sep=\"sem\" fnfirst=\"true\" charsetUTF=\"true\" changecomma=\"true\" "
                    "newRowAtNewModel=\"true\" " + openAttributes +
                    "/></head><body><a type=\"reportModeldata\" version=\"3\" reporter=\"R\" "
                    "forPRT=\"true\" mdlname=\"true\" accuracy=\"true\" unitsystem=\"true\" "
                    "xsec=\"true\" mass=\"true\" " + dataAttributes + "/></body></list>");
    zam::packageChoices().actionLists = {"list.xml"};
    zam::packageChoices().selectedActionList = "list.xml";
    zam::modelTableRows() = {{"BOX.PRT", true, {}}, {"BRACKET.PRT", true, {}}};
    ASSERT_EQ(zam::startActionListRun(), 0);
    // The start leaves work in the session's event queue, and pumping carries it out. The limit of
    // 1000 ends the loop even if events keep queuing new ones.
    for (int i = 0; i < 1000 && !host::session().pendingEvents.empty(); ++i) host::pump();
    // The models go, so that the next run retrieves them again.
    while (!host::session().models.empty()) host::session().removeModel(host::session().models.back().get());
  }
  std::string fixture(const std::string& name) {
    return zamtest::readFile(zamtest::sourceDir() + "/tests/fixtures/reports/" + name);
  }
};

// Both runs share one temporary folder, so the second finds the report and side file of the first.
// The expected files are those of the two-model test that calls the steps by hand, so both routes
// must give identical bytes.
TEST_F(ReportRunTest, TwoRunsWriteTheFixtureThenAppendToIt) {
  runList("overwrite=\"true\"", "");
  // The end of the run wrote the report and emptied the list.
  EXPECT_TRUE(zam::getOpenReports().reports().empty());
  EXPECT_EQ(zamtest::readFile(temp_.file("out.csv")), fixture("two_models_overwrite.csv"));
  // Leaving out overwrite makes this run append, and tol adds a column the first run did not have.
  runList("", "tol=\"true\"");
  EXPECT_EQ(zamtest::readFile(temp_.file("out.csv")), fixture("two_models_append.csv"));
}

}  // namespace
