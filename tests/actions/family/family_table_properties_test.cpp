// Alternative mass properties as family-table columns, added by the host's family-table
// dialog that a macro drives.
#include <gtest/gtest.h>

#include <functional>

#include "support/action_run.h"
#include "session/builder.h"
#include "session/session.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using zamtest::logHas;
using zamtest::logText;
using zamtest::runAction;

// Adds mass-property columns to a part's family table by running host macros, and checks the
// resulting columns, the log and the list of executed macros. SetUp builds a part with an empty
// column list and one instance, and makes it the session's current model. Several tests call SetUp
// again halfway to start over with a fresh session, so nothing read from the session before that
// call may be used after it unless it was copied.
class PropertyColumnTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    host::Model& m = host::ModelBuilder(u"bolt", host::kPart)
                         .content("familyTable", {{"columns", json::array()},
                                                  {"instances", {{{"name", "BOLT_A"}}}}})
                         .add();
    // The macro acts on the current model, not on a handle passed to it. Without this line no
    // column would reach the part.
    host::session().currentModel = &m;
    part_ = &m;
    model_ = reinterpret_cast<ProMdl>(&m);
  }
  // forPRT is fixed to true here, so a test that needs the part filter closed has to write its own
  // action.
  int run(const std::u16string& attributes) {
    return runAction(u"<a type=\"addModelParameterToFamilyTable\" version=\"3\" forPRT=\"true\" " +
                         attributes + u"/>",
                     model_);
  }
  // Names come in the order in which the table holds them, so a comparison checks order as well as
  // presence.
  std::vector<std::string> columns() const {
    std::vector<std::string> names;
    for (const auto& c : part_->content["familyTable"]["columns"]) names.push_back(c["name"]);
    return names;
  }
  host::Model* part_ = nullptr;
  ProMdl model_ = nullptr;
};

TEST_F(PropertyColumnTest, ColumnsInTheOrderOfTheirAttributes) {
  // The attributes are given as ixy, mass, source, but the columns come out as source, mass, ixy:
  // the action follows its own fixed order. volume="TRUE" adds nothing because the value has to be
  // lower-case "true", which leaves three columns and three macros.
  EXPECT_EQ(run(u"ixy=\"true\" mass=\"true\" source=\"true\" volume=\"TRUE\""), 0);
  EXPECT_EQ(columns(), (std::vector<std::string>{"PRO_MP_SOURCE", "PRO_MP_ALT_MASS",
                                                 "PRO_MP_ALT_IXY"}))
      << logText();
  EXPECT_TRUE(logHas("Parameter 'PRO_MP_ALT_MASS' added to family table"));
  EXPECT_EQ(host::session().executedMacros.size(), 3u);
  // A column stands for a parameter of the generic.
  EXPECT_EQ(part_->content["parameters"].size(), 3u);
}

TEST_F(PropertyColumnTest, AColumnThatIsThereRunsNoMacro) {
  ASSERT_EQ(run(u"mass=\"true\""), 0);
  // The count is copied before SetUp clears the session. It shows that the same call does run a
  // macro when the column is missing.
  const size_t macros = host::session().executedMacros.size();
  SetUp();
  // The column is written straight into the content, so its presence in the table alone must keep
  // the macro from running.
  part_->content["familyTable"]["columns"] = {{{"name", "PRO_MP_ALT_MASS"}}};
  EXPECT_EQ(run(u"mass=\"true\""), 0);
  EXPECT_TRUE(logHas("Parameter 'PRO_MP_ALT_MASS' is already in the family table"));
  EXPECT_EQ(host::session().executedMacros.size(), 0u);
  EXPECT_EQ(macros, 1u);
}

TEST_F(PropertyColumnTest, AMacroWithoutEffectIsAFailure) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"another model is current", [] { host::session().currentModel = nullptr; }},
      {"the macro is not run",
       [] { host::injectFailure("ProMacroExecute", PRO_TK_GENERAL_ERROR); }},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.what);
    // The fault is arranged after SetUp, which would otherwise make the part current again.
    c.arrange();
    // The action still returns 0, so a failure shows in the log and in the missing column, not in
    // the result.
    EXPECT_EQ(run(u"area=\"true\""), 0);
    EXPECT_TRUE(columns().empty());
    EXPECT_TRUE(logHas("A failure occured while add 'PRO_MP_ALT_AREA' to the family table"))
        << logText();
  }
}

TEST_F(PropertyColumnTest, NoTableNoInstance) {
  part_->content.erase("familyTable");
  EXPECT_EQ(run(u"mass=\"true\""), 0);
  EXPECT_TRUE(logHas("No family table found"));
  EXPECT_TRUE(host::session().executedMacros.empty());

  SetUp();
  // The generic's name turns the part into an instance. It still has the table from SetUp, so the
  // refusal cannot come from a missing table.
  part_->content["genericName"] = "GENERIC";
  host::ModelBuilder(u"generic", host::kPart)
      .content("familyTable", {{"columns", json::array()}, {"instances", {{{"name", "BOLT"}}}}})
      .add();
  // With forPRT="false" the filter would refuse the part too. That just the instance message
  // appears shows that this check comes before the filter.
  EXPECT_EQ(runAction(u"<a type=\"addModelParameterToFamilyTable\" version=\"3\" "
                      u"forPRT=\"false\" mass=\"true\"/>",
                      model_),
            0);
  EXPECT_TRUE(logHas("Model is a instance, action is canceled")) << logText();
  EXPECT_FALSE(logHas("Action canceled, because filter returns false"));
  EXPECT_TRUE(columns().empty());
}

}  // namespace
