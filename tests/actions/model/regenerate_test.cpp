// Regenerating models and computing their mass properties.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "support/fresh_case.h"
#include "session/builder.h"
#include "support/model_handle.h"

namespace {

using zamtest::handle;
using zamtest::logHas;
using zamtest::runAction;

// Each test prepares the simulated host through model content or an injected failure, runs one
// action from its XML text, and then compares the run log with the calls the host session
// recorded. The action is expected to return 0 even where the regeneration or the mass computation
// fails, so a failure can be told only from the log and the recorded calls.
class RegenerateTest : public zamtest::LoggedTest {
 protected:
  // The caller's attributes go in just before the closing bracket. The three "for" flags stay
  // fixed, so the same text serves the part cases and the drawing case.
  int run(host::Model& m, const std::u16string& attributes) {
    return runAction(u"<a type=\"regenerateModel\" version=\"3\" forPRT=\"true\" forASM=\"true\" forDRW=\"true\" " + attributes + u"/>", handle(m));
  }
  // The flags come back in call order, so one vector comparison checks both the number of calls
  // and the flag of each: {16, 16} means exactly two calls, both forced.
  std::vector<int> flags() const {
    std::vector<int> out;
    for (const auto& r : host::session().regenerations) out.push_back(r.flags);
    return out;
  }
};

TEST_F(RegenerateTest, PassesAndTheirResults) {
  struct Case {
    const char* what;
    std::u16string attributes;
    // One answer is taken per call. With maxTimes 1 and {-56, 0, -56}, the first call gets -56,
    // the one repeat gets 0, and the third answer stays unused.
    nlohmann::json results;  // scripted answers of the host, null: none
    std::vector<int> flags;  // of every regeneration call
    bool regenerated;        // message 127 and the model marked changed
    const char* line;        // a further line, or nullptr
  };
  // An unreadable count and an empty one differ: "x" and 99999999999 log the cast failure and fall
  // back to three passes, while "" makes no call at all and logs no regeneration. In the last case
  // the first pass answers -1 and logs its failure, yet the second answers 0, so the failure line
  // and the success line both stand in the log.
  const std::vector<Case> cases = {
      {"regenerate again is answered by exactly one more call", u"maxTimes=\"1\"", {-56, 0, -56}, {0, 0}, true,
       nullptr},
      {"two passes, forced", u"maxTimes=\"2\" forceRegen=\"true\"", nullptr, {16, 16}, true, nullptr},
      {"forceRegen other than true", u"maxTimes=\"1\" forceRegen=\"TRUE\"", nullptr, {0}, true, nullptr},
      {"no passes still reports the model regenerated", u"maxTimes=\"0\"", nullptr, {}, true, nullptr},
      {"a count out of range makes three passes", u"maxTimes=\"99999999999\"", nullptr, {0, 0, 0}, true,
       "Failure can't cast integer value"},
      {"a count that is no number makes three passes", u"maxTimes=\"x\"", nullptr, {0, 0, 0}, true,
       "Failure can't cast integer value"},
      {"an empty count ends the action", u"maxTimes=\"\"", nullptr, {}, false, nullptr},
      {"unattached features are a warning", u"maxTimes=\"1\"", {-55}, {0}, false,
       "1(WAR)"},
      {"a failure is an error", u"maxTimes=\"1\"", {-1}, {0}, false, "Failure while regenerate model"},
      {"regenerate again twice is a failure", u"maxTimes=\"1\"", {-56, -56}, {0, 0}, false,
       "Failure while regenerate model"},
      {"any other failing status is an error too", u"maxTimes=\"1\"", {-2}, {0}, false,
       "Failure while regenerate model"},
      {"only the last pass counts", u"maxTimes=\"2\"", {-1, 0}, {0, 0}, true, "Failure while regenerate model"},
  };
  for (const auto& c : cases) {
    // Without a new start, flags() would also return the calls of the earlier cases, and logHas
    // could find their lines.
    zamtest::freshCase();
    host::Model& m = host::ModelBuilder(u"plate", host::kPart).content("density", 2.0).add();
    // A null leaves the entry out, so the host gives its own answer, which these cases expect to
    // be success.
    if (!c.results.is_null()) m.content["regenerationResults"] = c.results;
    EXPECT_EQ(run(m, c.attributes), 0) << c.what;
    EXPECT_EQ(flags(), c.flags) << c.what;
    EXPECT_EQ(logHas("Model is regenerated"), c.regenerated) << c.what;
    if (c.line) {
      EXPECT_TRUE(logHas(c.line)) << c.what;
    }
    // The null check comes first because a std::string must not be built from a null pointer.
    // "1(WAR)" proves only the severity, so the text of the warning is checked separately.
    if (std::string(c.line ? c.line : "") == "1(WAR)") {
      EXPECT_TRUE(logHas("Unattached features detected, but no error occured")) << c.what;
    }
  }
}

// The two passes are answered 0 and then -1, so the last one decides: the drawing's failure line
// is logged and the success line is not. The part is built without a density and must still have
// none afterwards.
TEST_F(RegenerateTest, ADrawingIsRegeneratedThroughItsDraftWithoutDensityRepair) {
  host::ModelBuilder(u"plate", host::kPart).add();
  host::Model& drawing = host::ModelBuilder(u"plate", host::kDrawing)
                             .content("models", {{{"name", "PLATE"}, {"type", "part"}}})
                             .content("regenerationResults", {0, -1})
                             .add();
  EXPECT_EQ(run(drawing, u"maxTimes=\"2\""), 0);
  // An assertion, because the next line reads element 0 and must not run on an empty list.
  ASSERT_EQ(host::session().regenerations.size(), 2u);
  EXPECT_EQ(host::session().regenerations[0].type, host::kDrawing);
  EXPECT_TRUE(logHas("Failure while regenerate drawing"));
  EXPECT_FALSE(logHas("Model is regenerated"));
  EXPECT_FALSE(logHas("looked on the temporary density"));
  EXPECT_FALSE(host::session().findModel(u"PLATE", host::kPart)->content.contains("density"));
}

// The refresh runs whatever the regeneration answered, and a failing refresh adds only its own
// line. The last case shows the first half: the regeneration answers -1, and both refreshes are
// still recorded.
TEST_F(RegenerateTest, TheTreeRefreshDoesNotDecideTheOutcome) {
  struct Case {
    const char* what;
    const char* failing;  // a refresh call that fails, or nullptr
    int regeneration;
    bool regenerated;
  };
  const std::vector<Case> cases = {
      {"all refreshed", nullptr, 0, true},
      {"a failing window refresh after a good regeneration", "ProWindowRefresh", 0, true},
      {"a failing model tree refresh after a good regeneration", "ProTreetoolRefresh", 0, true},
      {"a good refresh after a failed regeneration", nullptr, -1, false},
  };
  for (const auto& c : cases) {
    zamtest::freshCase();
    host::Model& m = host::ModelBuilder(u"plate", host::kPart).content("density", 2.0).add();
    m.content["regenerationResults"] = {c.regeneration};
    int window = 0;
    // The window has to exist and be current before the action runs, because its refresh count is
    // read from windows[0] below.
    ASSERT_EQ(ProObjectwindowMdlnameCreate(u"PLATE", PRO_MDL_PART, &window), PRO_TK_NO_ERROR);
    ASSERT_EQ(ProWindowCurrentSet(window), PRO_TK_NO_ERROR);
    if (c.failing) host::injectFailure(c.failing, PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(run(m, u"maxTimes=\"1\" updateModelTree=\"true\""), 0) << c.what;
    EXPECT_TRUE(logHas("Refresh the model tree")) << c.what;
    EXPECT_EQ(logHas("Model is regenerated"), c.regenerated) << c.what;
    EXPECT_EQ(logHas("Failure while refresh the model tree"), c.failing != nullptr) << c.what;
    // The tree refresh is recorded in the failing cases too, so an error in one refresh step does
    // not keep the tree from being reached.
    EXPECT_EQ(host::session().detailTreeRefreshes, std::vector<std::u16string>{u"PLATE"}) << c.what;
    // Only a failing ProWindowRefresh leaves the count at 0; with a failing ProTreetoolRefresh the
    // window is still refreshed once. The null check guards the string built from c.failing.
    EXPECT_EQ(host::session().windows[0].refreshes, c.failing && std::string(c.failing) == "ProWindowRefresh" ? 0 : 1)
        << c.what;
  }
}

// An empty name computes without looking for a coordinate system, "cs_top" finds CS_TOP in spite
// of its case, and an unknown name ends the action before any computation.
TEST_F(RegenerateTest, MassPropertiesInACoordinateSystem) {
  struct Case {
    std::u16string cs;
    const char* line;
    size_t computations;
  };
  const std::vector<Case> cases = {
      {u"", "Mass compution solved", 1},
      {u"cs_top", "Mass compution solved", 1},
      {u"CS_NONE", "Coordinate system not found", 0},
  };
  for (const auto& c : cases) {
    zamtest::freshCase();
    host::Model& m = host::ModelBuilder(u"plate", host::kPart)
                         .content("coordinateSystems", {{{"name", "CS_TOP"}, {"origin", {0, 0, 100}}}})
                         .add();
    EXPECT_EQ(runAction(u"<a type=\"regenerateMass\" version=\"3\" forPRT=\"true\" forASM=\"true\" forDRW=\"true\" cs=\"" + c.cs + u"\"/>", handle(m)), 0);
    EXPECT_TRUE(logHas(c.line)) << c.line;
    ASSERT_EQ(host::session().massComputations.size(), c.computations);
    // With no computation there is no element 0 to read. The recorded name is the spelling from
    // the action, "cs_top", not the model's CS_TOP.
    if (c.computations) {
      EXPECT_EQ(host::session().massComputations[0].coordinateSystem, c.cs);
    }
    EXPECT_EQ(m.modified, false) << "the computed properties are not kept";
  }
  // The empty name rules out a failed lookup, so the error line can only come from the injected
  // failure of the computation.
  zamtest::freshCase();
  host::Model& m = host::ModelBuilder(u"plate", host::kPart).add();
  host::injectFailure("ProSolidMassPropertyGet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(runAction(u"<a type=\"regenerateMass\" version=\"3\" forPRT=\"true\" forASM=\"true\" forDRW=\"true\" cs=\"\"/>", handle(m)), 0);
  EXPECT_TRUE(logHas("Failure occured while compute mass"));
}

}  // namespace
