// The model check, the dimension bounds and the embedding action.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "system/files.h"

namespace {

using zamtest::handle;
using zamtest::logHas;
using zamtest::runAction;

// The check result is planted in the model's content and the action reports it. What a run leaves
// behind is read from the log, the settings and the session's list of runs.
class ModelCheckTest : public zamtest::LoggedTest {
 protected:
  host::Model& part(nlohmann::json check) {
    host::Model& m = host::ModelBuilder(u"bolt", host::kPart).content("modelCheck", check).add();
    // The model gets a folder to be saved in, so the check that saves writes its file into the
    // temporary directory.
    m.originFolder = temp_.path();
    return m;
  }
};

TEST_F(ModelCheckTest, CountsChooseTheLineType) {
  // Errors outrank warnings: 2 errors with 3 warnings give an ERR line, 3 warnings alone a WAR
  // line. With both at zero the text depends on the save flag alone.
  const struct {
    nlohmann::json result;
    std::string line;
  } cases[] = {
      {{{"errors", 0}, {"warnings", 0}}, "0 errors and 0 warnings, the model is not saved"},
      {{{"errors", 0}, {"warnings", 3}}, "1(WAR)"},
      {{{"errors", 2}, {"warnings", 3}}, "2(ERR)"},
      {{{"errors", 0}, {"warnings", 0}, {"save", true}}, "the model is saved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result.dump());
    host::resetSession();
    zam::resetRunLog();
    // The log file is deleted for each row, since a line left from an earlier row would satisfy
    // the search in a later one.
    sys::removeFile(zam::toUtf8(zam::getSettings().logFileName));
    host::Model& m = part(c.result);
    EXPECT_EQ(runAction(u"<a type=\"runModelCheck\" version=\"3\" forPRT=\"true\" confpath=\"\"/>",
                        handle(m)),
              0);
    EXPECT_TRUE(logHas(c.line));
    EXPECT_TRUE(logHas("runs with standard configuration"));
  }
  // The check that saves the model really wrote it.
  EXPECT_TRUE(sys::fileExists(temp_.path() + "/bolt.prt.1"));
}

TEST_F(ModelCheckTest, UserInterfaceQueuesTheLevelAnswerAndMarksTheRun) {
  host::Model& m = part({});
  // Asking for submodels without the user interface queues no answer and leaves the mark unset,
  // yet the check still runs; it is the first of the two runs counted below.
  runAction(u"<a type=\"runModelCheck\" version=\"3\" forPRT=\"true\" showUI=\"false\" "
            u"submodels=\"true\" confpath=\"\"/>",
            handle(m));
  EXPECT_TRUE(host::session().macroQueue.empty());
  EXPECT_FALSE(zam::getSettings().modelCheckRan);
  runAction(u"<a type=\"runModelCheck\" version=\"3\" forPRT=\"true\" showUI=\"true\" "
            u"submodels=\"true\" confpath=\"" + zam::fromUtf8(temp_.path()) + u"\"/>",
            handle(m));
  // The queued macro answers the question about the levels, which comes up only when the interface
  // is shown.
  EXPECT_EQ(host::session().macroQueue, (std::vector<std::u16string>{u"y;#ALL LEVELS;"}));
  EXPECT_TRUE(zam::getSettings().modelCheckRan);
  // The size is asserted before index 1 is read, as a missing run would put that access out of
  // range.
  ASSERT_EQ(host::session().modelCheckRuns.size(), 2u);
  EXPECT_TRUE(host::session().modelCheckRuns[1].showUI);
  EXPECT_EQ(host::session().modelCheckRuns[1].configFolder, temp_.path());
  EXPECT_TRUE(logHas("Run with another configuration from: " + temp_.path()));
}

TEST_F(ModelCheckTest, Failures) {
  host::Model& m = part({});
  runAction(u"<a type=\"runModelCheck\" version=\"3\" forPRT=\"true\" confpath=\"/no/such/folder\"/>",
            handle(m));
  EXPECT_TRUE(logHas("The configuration path can't be found"));
  // The licence is taken away after the first failure, so the two causes are tested apart. The
  // empty path here would otherwise lead to a normal run.
  host::session().modelCheckLicense = false;
  runAction(u"<a type=\"runModelCheck\" version=\"3\" forPRT=\"true\" confpath=\"\"/>", handle(m));
  EXPECT_TRUE(logHas("No free PTC Model Check License found"));
  // This covers both calls: neither the missing folder nor the missing licence lets a check start.
  EXPECT_TRUE(host::session().modelCheckRuns.empty());
}

TEST_F(ModelCheckTest, DimensionBoundsReachEveryDimension) {
  // d2 is a reference dimension and has to be reached as well as the ordinary d1.
  host::Model& m = host::ModelBuilder(u"bolt", host::kPart)
                       .content("dimensions", {{{"id", 1}, {"name", "d1"}, {"value", 5.0}},
                                               {{"id", 2}, {"name", "d2"}, {"reference", true}}})
                       .add();
  EXPECT_EQ(runAction(u"<a type=\"setAllDimensionBounds\" version=\"3\" forPRT=\"true\" bound=\"2\"/>",
                      handle(m)),
            0);
  // The default of -1 tells a bound that was never set from any code used here.
  EXPECT_EQ(m.content["dimensions"][0].value("bound", -1), 2);
  EXPECT_EQ(m.content["dimensions"][1].value("bound", -1), 2);
  EXPECT_TRUE(logHas("finished without failures"));
  // An unknown code is refused per dimension and named.
  runAction(u"<a type=\"setAllDimensionBounds\" version=\"3\" forPRT=\"true\" bound=\"9\"/>", handle(m));
  // Both names must appear, which shows that a refusal at d1 does not end the visit.
  EXPECT_TRUE(logHas("Can't set for dimension: d1"));
  EXPECT_TRUE(logHas("Can't set for dimension: d2"));
}

TEST_F(ModelCheckTest, DimensionBoundsWithoutReferenceDimensionsAndAFailingVisit) {
  host::Model& m = host::ModelBuilder(u"bolt", host::kPart)
                       .content("dimensions", {{{"id", 1}, {"name", "d1"}}})
                       .add();
  runAction(u"<a type=\"setAllDimensionBounds\" version=\"3\" forPRT=\"true\" bound=\"1\"/>", handle(m));
  EXPECT_EQ(m.content["dimensions"][0].value("bound", -1), 1);
  // The first call has stored bound 1. With the visit failing, the request for 3 must leave that 1
  // in place.
  host::injectFailure("ProSolidDimensionVisit", PRO_TK_GENERAL_ERROR);
  runAction(u"<a type=\"setAllDimensionBounds\" version=\"3\" forPRT=\"true\" bound=\"3\"/>", handle(m));
  EXPECT_TRUE(logHas("Failure while rework dimensions"));
  EXPECT_EQ(m.content["dimensions"][0].value("bound", -1), 1);
}

TEST_F(ModelCheckTest, EmbedModelsOnlyExplains) {
  host::Model& m = part({});
  // The count is taken before the call because the action must not add to it: it explains itself
  // and does no work.
  const int before = zam::getExecutedActionCount();
  // Also when the action's filter would refuse the model.
  EXPECT_EQ(runAction(u"<a type=\"embedModels\" version=\"3\" forPRT=\"false\"/>", handle(m)), 0);
  EXPECT_TRUE(logHas("This task is only possible with Creo 8.0 or newer."));
  EXPECT_EQ(zam::getExecutedActionCount(), before);
  // A version other than the supported 3 gives status 1, whereas the filter above, which excludes
  // parts, still gave 0.
  EXPECT_EQ(runAction(u"<a type=\"embedModels\" version=\"4\"/>", handle(m)), 1);
}

}  // namespace
