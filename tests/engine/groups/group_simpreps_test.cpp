// Action groups over simplified representations: one by name or every one, an assembly's
// representation as a model of its own, and the assembly as the group's model afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/groups/group_modes.h"
#include "support/group_fixture.h"

namespace {

using namespace grouptest;
using nlohmann::json;

// Assembly A with LIGHT, HEAVY and FAST; part P with R1 and R2.
class SimprepGroupTest : public GroupActionsTest {
 protected:
  void SetUp() override {
    GroupActionsTest::SetUp();
    p_ = &host::ModelBuilder(u"p", host::kPart)
              .content("simplifiedReps", json::array({{{"name", "R1"}}, {{"name", "R2"}}}))
              .add();
    a_ = &host::ModelBuilder(u"a", host::kAssembly)
              .component(1, u"p", host::kPart)
              .content("simplifiedReps",
                       json::array({{{"name", "LIGHT"}}, {{"name", "HEAVY"}}, {{"name", "FAST"}}}))
              .add();
  }
  // The group inside an outer group, with a task after it: that task gets the model the
  // group leaves as the group's model.
  static std::u16string withAfter(const std::u16string& attributes) {
    return group(u"", u"<task type=\"groupActions\" version=\"3\" " + attributes + u"><subtasks>" + rec() +
                          u"</subtasks></task>" + rec(u"tag=\"after\""));
  }
  std::vector<std::string> reps(const std::string& tag = "") {
    std::vector<std::string> out;
    for (const TaskCall& call : taskCalls())
      if (call.tag == tag) out.push_back(call.rep);
    return out;
  }
  host::Model* p_ = nullptr;
  host::Model* a_ = nullptr;
};

TEST_F(SimprepGroupTest, OneRepresentationByName) {
  const struct {
    const char16_t* name;
    bool assembly;
    std::vector<std::string> reps;
    const char* line;
  } cases[] = {
      {u"HEAVY", true, {"HEAVY"}, nullptr},
      {u"light", true, {"LIGHT"}, nullptr},
      {u"GONE", true, {}, "Simp rep not found : -4"},
      {u"R2", false, {"R2"}, nullptr},
      {u"R9", false, {}, "Simp rep not found : -4"},
      // An empty name or one that does not fit 31 characters names nothing.
      {u"", true, {}, "No representation name: the tasks do not run"},
      {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", false, {}, "No representation name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.name));
    taskCalls().clear();
    const size_t from = zamtest::runLogLines().size();
    host::Model& m = c.assembly ? *a_ : *p_;
    EXPECT_EQ(run(withAfter(u"reworkMode=\"7\" simprepname=\"" + std::u16string(c.name) + u"\""), handle(m)), 0);
    EXPECT_EQ(reps(), c.reps);
    EXPECT_EQ(contains(zamtest::runLogLinesFrom(from), "(ERR)"), c.line != nullptr);
    if (c.line) {
      EXPECT_TRUE(contains(zamtest::runLogLinesFrom(from), c.line)) << zamtest::logText();
    }
    for (const TaskCall& call : taskCalls()) {
      EXPECT_EQ(call.model, c.assembly ? "A" : "P");
      if (call.tag.empty()) {
        EXPECT_EQ(call.handle != handle(m), c.assembly) << "an assembly's representation has its own handle";
      }
    }
    // What follows the group works on the assembly as retrieved by name, its master.
    ASSERT_EQ(modelsOf("after").size(), 1u);
    EXPECT_EQ(taskCalls().back().handle, handle(m));
    if (c.assembly) {
      EXPECT_EQ(taskCalls().back().rep, "");
    }
  }
}

TEST_F(SimprepGroupTest, EveryRepresentationAndOneThatCannotBeRetrieved) {
  EXPECT_EQ(run(withAfter(u"reworkMode=\"9\""), handle(*a_)), 0);
  EXPECT_EQ(reps(), (std::vector<std::string>{"LIGHT", "HEAVY", "FAST"}));
  EXPECT_EQ(taskCalls().back().handle, handle(*a_));
  EXPECT_EQ(taskCalls()[0].type, "ASM");

  // The second retrieval fails: said, and the third follows.
  taskCalls().clear();
  host::injectFailure("ProAssemblySimprepMdlnameRetrieve", PRO_TK_E_NOT_FOUND, 1, 1);
  EXPECT_EQ(run(withAfter(u"reworkMode=\"9\""), handle(*a_)), 0);
  EXPECT_EQ(reps(), (std::vector<std::string>{"LIGHT", "FAST"}));
  EXPECT_TRUE(logHas("Simp rep not found : -4"));
  // The representations retrieved before are the same models again.
  size_t models = 0;
  for (const auto& m : host::session().models) models += m->name == u"A";
  EXPECT_EQ(models, 4u);

  taskCalls().clear();
  EXPECT_EQ(run(withAfter(u"reworkMode=\"9\""), handle(*p_)), 0);
  EXPECT_EQ(reps(), (std::vector<std::string>{"R1", "R2"}));
  EXPECT_EQ(taskCalls().back().handle, handle(*p_));
}

TEST_F(SimprepGroupTest, ADrawingHasNoRepresentations) {
  host::Model& d = host::ModelBuilder(u"plan", host::kDrawing).add();
  for (const char16_t* mode : {u"7", u"9"}) {
    EXPECT_EQ(run(group(u"reworkMode=\"" + std::u16string(mode) + u"\" simprepname=\"X\"", rec()), handle(d)), 0);
    EXPECT_TRUE(logHas("Simplified representations need a part or an assembly"));
  }
  EXPECT_TRUE(taskCalls().empty());
}

}  // namespace
