// Action groups over combined states: published ones or all, each state's annotations in
// the fixed state while its tasks run, and everything given back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/groups/group_modes.h"
#include "support/group_fixture.h"
#include "toolkit/states/combined_state_annotations.h"

namespace {

using namespace grouptest;
using nlohmann::json;

// Builds the annotation list as the model content holds it. The order of the ids is kept, so S3
// has to show 3 before 1.
json notes(std::initializer_list<int> ids) {
  json list = json::array();
  for (int id : ids) list.push_back({{"type", 30}, {"id", id}});
  return list;
}

// Assembly A: S1 (published, note 1), S2 (not published, note 2, active), S3 (published,
// notes 3 and 1); the fixed state shows note 9; elements 1 and 2 hold notes 1 and 3,
// element 3 none.
class CombstateGroupTest : public GroupActionsTest {
 protected:
  void SetUp() override {
    GroupActionsTest::SetUp();
    // S2 has no published entry at all, which counts as not published. It is also the active
    // state, so a walk over S1 and S3 has to come back to a state it never visited.
    a_ = &host::ModelBuilder(u"a", host::kAssembly)
              .content("combinedStates",
                       json::array({{{"name", "S1"}, {"published", true}, {"annotationItems", notes({1})}},
                                    {{"name", "S2"}, {"annotationItems", notes({2})}},
                                    {{"name", "S3"}, {"published", true}, {"annotationItems", notes({3, 1})}}}))
              .content("activeCombinedState", "S2")
              .content("fixedStateAnnotations", notes({9}))
              .content("annotationElements",
                       json::array({{{"id", 1}, {"annotation", {{"type", 30}, {"id", 1}}}},
                                    {{"id", 2}, {"annotation", {{"type", 30}, {"id", 3}}}},
                                    {{"id", 3}, {"annotation", nullptr}}}))
              .add();
    // A full copy of the content, taken before any group runs, so what a group changes in the
    // model does not change the values compared against.
    before_ = a_->content;
  }
  void expectAsBefore() {
    EXPECT_EQ(a_->content["activeCombinedState"], "S2");
    EXPECT_EQ(a_->content["fixedStateAnnotations"], before_["fixedStateAnnotations"]);
    EXPECT_EQ(a_->content["annotationElements"], before_["annotationElements"]);
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(a_->content["combinedStates"][i]["annotationItems"], before_["combinedStates"][i]["annotationItems"]);
  }
  host::Model* a_ = nullptr;
  json before_;
};

// Without combstatecopyannot every state's tasks see note 9 in the fixed state. With it the
// state's own notes replace the 9 and are not added to it: S3 gives {3, 1}, not {9, 3, 1}.
TEST_F(CombstateGroupTest, PublishedOrAllStatesWithTheirAnnotationsInTheFixedState) {
  const struct {
    const char16_t* attributes;
    std::vector<std::string> states;
    std::vector<std::vector<int>> fixed;
  } cases[] = {
      {u"", {"S1", "S3"}, {{9}, {9}}},
      {u"combstatepublished=\"false\"", {"S1", "S2", "S3"}, {{9}, {9}, {9}}},
      {u"combstatecopyannot=\"true\"", {"S1", "S3"}, {{1}, {3, 1}}},
      {u"combstatecopyannot=\"true\" combstatepublished=\"false\"", {"S1", "S2", "S3"}, {{1}, {2}, {3, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    taskCalls().clear();
    EXPECT_EQ(run(group(u"reworkMode=\"10\" " + std::u16string(c.attributes), rec()), handle(*a_)), 0);
    std::vector<std::string> states;
    std::vector<std::vector<int>> fixed;
    // The state and the notes were recorded while each task ran. Read from the model now, they
    // would show what the group has already put back.
    for (const TaskCall& call : taskCalls()) {
      states.push_back(call.state);
      fixed.push_back(call.fixed);
    }
    EXPECT_EQ(states, c.states);
    EXPECT_EQ(fixed, c.fixed);
    expectAsBefore();
  }
}

TEST_F(CombstateGroupTest, FailuresOnTheWayLeaveEverythingAsBefore) {
  const struct {
    const char* call;
    // The number of calls that succeed before the failing one. With 1 for ProCombstateActivate, S1
    // is activated and its task runs, then S3 fails.
    int passing;
    size_t tasks;
  } cases[] = {
      {"ProMdlCombstatesGet", 0, 0},
      // S3 cannot be activated: said, its tasks do not run.
      {"ProCombstateActivate", 1, 1},
      // Clearing the second element fails: it keeps its annotation, the first is given back.
      {"ProAnnotationelemAnnotationSet", 1, 2},
      {"ProCombstateAnnotationsAdd", 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    taskCalls().clear();
    // Only one call fails, so the later calls that put things back go through. The group returns 0
    // in every row.
    host::injectFailure(c.call, PRO_TK_GENERAL_ERROR, 1, c.passing);
    EXPECT_EQ(run(group(u"reworkMode=\"10\" combstatecopyannot=\"true\"", rec()), handle(*a_)), 0);
    EXPECT_EQ(taskCalls().size(), c.tasks);
    expectAsBefore();
  }
  EXPECT_TRUE(logHas("Can't activate the combined state S3"));
}

// A part without combined states has nothing to walk, and a drawing is turned away with a message.
// Both end with 0, and the calls are not cleared in between, so the last check covers both runs.
TEST_F(CombstateGroupTest, APartWithoutStatesAndADrawing) {
  host::Model& p = host::ModelBuilder(u"p", host::kPart).add();
  EXPECT_EQ(run(group(u"reworkMode=\"10\" combstatecopyannot=\"true\"", rec()), handle(p)), 0);
  host::Model& d = host::ModelBuilder(u"plan", host::kDrawing).add();
  EXPECT_EQ(run(group(u"reworkMode=\"10\"", rec()), handle(d)), 0);
  EXPECT_TRUE(logHas("Combined states need a part or an assembly"));
  EXPECT_TRUE(taskCalls().empty());
}

}  // namespace
