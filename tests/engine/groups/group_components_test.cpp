// Action groups over the components of an assembly: each component's model once, a
// sub-assembly's own components before it on request, suppressed and missing ones left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/groups/group_modes.h"
#include "support/group_fixture.h"

namespace {

using namespace grouptest;

// A holds P1 twice, S, a suppressed P3 and a component of a model not in session;
// S holds P1 and P2.
class ComponentGroupTest : public GroupActionsTest {
 protected:
  void SetUp() override {
    GroupActionsTest::SetUp();
    for (const char16_t* p : {u"p1", u"p2", u"p3"}) host::ModelBuilder(p, host::kPart).add();
    host::ModelBuilder(u"s", host::kAssembly)
        .component(1, u"p1", host::kPart)
        .component(2, u"p2", host::kPart)
        .add();
    a_ = &host::ModelBuilder(u"a", host::kAssembly)
              .component(1, u"p1", host::kPart)
              .feature(2, 917, u"DTM1")
              .component(3, u"p1", host::kPart)
              .component(4, u"s", host::kAssembly)
              .component(5, u"p3", host::kPart)
              .component(6, u"gone", host::kPart)
              .add();
    a_->features[4].status = 1;  // P3 suppressed
  }
  host::Model* a_ = nullptr;
};

TEST_F(ComponentGroupTest, EachModelOnceAndASubAssemblyAfterItsParts) {
  const struct {
    const char16_t* attributes;
    std::vector<std::string> models;
  } cases[] = {
      {u"recsel=\"true\"", {"P1", "P2", "S"}},
      // Without the recursive flag only A's own components.
      {u"", {"P1", "S"}},
      {u"curmod=\"true\"", {"A", "P1", "S"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    taskCalls().clear();
    EXPECT_EQ(run(group(u"reworkMode=\"8\" " + std::u16string(c.attributes), rec()), handle(*a_)), 0);
    EXPECT_EQ(modelsOf(), c.models);
    for (const TaskCall& call : taskCalls()) {
      if (call.model == "A") continue;
      EXPECT_EQ(call.name, call.model);
      EXPECT_EQ(call.type, call.model == "S" ? ".ASM" : ".PRT");
    }
    EXPECT_TRUE(logHas("already visited, no second visit"));
    EXPECT_TRUE(logHas("The model of component 6 is not in session : GONE: skipped"));
    EXPECT_TRUE(logHas("Clean up memory and reshow first model"));
  }
}

TEST_F(ComponentGroupTest, TheSuppressedKindsAreSkipped) {
  // The model file's statuses: 0 active, 1 suppressed, 2 by a program, 3 by the family
  // table, 4 inactive, 5 not regenerated.
  const struct {
    int status;
    bool runs;
  } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {4, true}, {5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    taskCalls().clear();
    a_->features[4].status = c.status;
    EXPECT_EQ(run(group(u"reworkMode=\"8\"", rec()), handle(*a_)), 0);
    const std::vector<std::string> models = modelsOf();
    EXPECT_EQ(std::count(models.begin(), models.end(), "P3"), c.runs ? 1 : 0);
  }
}

TEST_F(ComponentGroupTest, ANestedGroupHasItsOwnVisitedModels) {
  const std::u16string inner = u"<task type=\"groupActions\" version=\"3\" reworkMode=\"8\"><subtasks>" +
                              rec(u"tag=\"inner\"") + u"</subtasks></task>";
  EXPECT_EQ(run(group(u"reworkMode=\"8\" recsel=\"true\"", rec(u"tag=\"outer\"") + inner), handle(*a_)), 0);
  EXPECT_EQ(modelsOf("outer"), (std::vector<std::string>{"P1", "P2", "S"}));
  // On S the inner group walks P1 and P2 again, though the outer one saw them.
  EXPECT_EQ(modelsOf("inner"), (std::vector<std::string>{"P1", "P2"}));
}

TEST_F(ComponentGroupTest, AComponentWhoseFileCannotBeReadIsSkipped) {
  host::injectFailure("ProMdlFiletypeGet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(group(u"reworkMode=\"8\"", rec()), handle(*a_)), 0);
  // The first P1 is skipped, its second placement runs.
  EXPECT_EQ(modelsOf(), (std::vector<std::string>{"P1", "S"}));
  EXPECT_FALSE(logHas("already visited"));
}

}  // namespace
