// Adding, deleting and activating explode states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/action_run.h"
#include "support/model_content.h"
#include "support/state_log.h"
#include "session/builder.h"
#include "support/wide_text.h"

namespace {

using nlohmann::json;
using zamtest::logHas;
using zamtest::infoLines;
using zamtest::runAction;

using zamtest::wide;

// Gives the name of the first entry flagged active, or "" when none is. An entry without the flag
// counts as inactive.
std::string active(const host::Model& m) {
  for (const auto& e : m.content.value("explodeStates", json::array()))
    if (e.value("active", false)) return e.value("name", "");
  return "";
}

// A test builds an assembly with named states, runs one action after another on it through run(),
// and reads the result from the JSON content and from the log. Several tests compare the complete
// list of info lines, so the order in which states are visited is part of what is checked.
class ExplodeStatesTest : public zamtest::LoggedTest {
 protected:
  // The entries carry a name and no active flag, so active() answers "" until a setExplodeState
  // has worked.
  host::Model& assembly(std::initializer_list<const char*> names) {
    json list = json::array();
    for (const char* n : names) list.push_back({{"name", n}});
    return host::ModelBuilder(u"ASM", host::kAssembly).content("explodeStates", list).add();
  }
  int run(host::Model* m, const std::string& type, const std::string& attributes) {
    return runAction(wide("<a type=\"" + type + "\" version=\"3\" forASM=\"true\" " + attributes + "/>"),
                     m ? reinterpret_cast<ProMdl>(m) : nullptr);
  }
};

TEST_F(ExplodeStatesTest, AddRefusesADuplicate) {
  host::Model& a = assembly({"OPEN"});
  EXPECT_EQ(run(&a, "addExplodeState", R"(statename="SHUT")"), 0);
  EXPECT_TRUE(logHas("Explode state created"));
  // "open" is refused because of "OPEN": names are compared without regard to case.
  EXPECT_EQ(run(&a, "addExplodeState", R"(statename="open")"), 0);
  EXPECT_TRUE(logHas("Failure while create explode state. (Could be that there is already one with the same name)"));
  EXPECT_EQ(zamtest::entryNames(a, "explodeStates"), (std::vector<std::string>{"OPEN", "SHUT"}));
  EXPECT_EQ(run(&a, "addExplodeState", ""), 0) << "no name: the empty text";
  EXPECT_EQ(run(&a, "addExplodeState", R"(statename="A_NAME_OF_THIRTY_FIVE_CHARACTERS__")"), 0);
  EXPECT_TRUE(logHas("The name 'A_NAME_OF_THIRTY_FIVE_CHARACTERS__' is longer than 31 characters"));
  // The count is still 2 after both runs above, so neither the empty name nor the one that is too
  // long made a state.
  EXPECT_EQ(zamtest::entryNames(a, "explodeStates").size(), 2u);
}

TEST_F(ExplodeStatesTest, DeleteEveryMatchOfEveryPattern) {
  host::Model& a = assembly({"A", "B", "C"});
  // Here "*" removes every match, where deleteXsec would take the first one. By the time name_5 is
  // looked at, B is already gone.
  EXPECT_EQ(run(&a, "deleteExplodeState", R"(name_0="*" name_5="B")"), 0);
  EXPECT_TRUE(zamtest::entryNames(a, "explodeStates").empty());
  EXPECT_EQ(infoLines(), (std::vector<std::string>{"0 Delete explode state", "Filter", "A", "B", "C"}))
      << "the second pattern finds nothing and writes nothing";

  host::Model& b = host::ModelBuilder(u"B", host::kAssembly)
                       .content("explodeStates", json::array({{{"name", "X1"}}, {{"name", "Y"}}, {{"name", "X2"}}}))
                       .add();
  // The failure hits one call. X1 is kept and reported, the visit goes on, and X2 is deleted,
  // which leaves X1 and Y.
  host::injectFailure("ProExpldstateDelete", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(&b, "deleteExplodeState", R"(name_2="X*" name_3="/(/")"), 0);
  EXPECT_TRUE(logHas("Can't delete X1"));
  EXPECT_TRUE(logHas("Invalid name pattern '/(/'"));
  EXPECT_EQ(zamtest::entryNames(b, "explodeStates"), (std::vector<std::string>{"X1", "Y"}));

  // infoLines() is compared as a whole below, so the lines of the run before have to go first.
  // Without any name attribute just the two opening lines are written.
  zamtest::clearRunLog();
  EXPECT_EQ(run(&b, "deleteExplodeState", ""), 0);
  EXPECT_EQ(infoLines(), (std::vector<std::string>{"0 Delete explode state", "Filter"}));
}

TEST_F(ExplodeStatesTest, SetActivatesTheFirstMatchAndLogsTheNamesBeforeIt) {
  host::Model& a = assembly({"DEFAULT", "OPEN_1", "OPEN_2"});
  EXPECT_EQ(run(&a, "setExplodeState", R"(statename="OPEN*")"), 0);
  EXPECT_EQ(active(a), "OPEN_1");
  // DEFAULT is logged although it does not fit, because names are written as they are visited.
  // OPEN_2 is absent, so the visit ended at the match.
  EXPECT_EQ(infoLines(), (std::vector<std::string>{"0 Set explode state", "Filter", "DEFAULT", "OPEN_1"}));

  zamtest::clearRunLog();
  EXPECT_EQ(run(&a, "setExplodeState", R"(statename="NONE")"), 0);
  EXPECT_EQ(infoLines(), (std::vector<std::string>{"0 Set explode state", "Filter", "DEFAULT", "OPEN_1", "OPEN_2"}));
  EXPECT_TRUE(logHas("Can't found the explosion state"));
  EXPECT_EQ(active(a), "OPEN_1");

  // With the activation refused, the flag must not move: OPEN_1, set by the first run, is still
  // the active state.
  host::injectFailure("ProExpldstateActivate", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(&a, "setExplodeState", R"(statename="DEFAULT")"), 0);
  EXPECT_TRUE(logHas("Can't activate the explosion state DEFAULT"));
  EXPECT_EQ(active(a), "OPEN_1");
}

TEST_F(ExplodeStatesTest, AnAssemblyWithoutStatesOrWithoutAModelFindsNone) {
  host::Model& a = assembly({});
  EXPECT_EQ(run(&a, "setExplodeState", R"(statename="*")"), 0);
  EXPECT_TRUE(logHas("Can't found the explosion state"));
  // Both runs write the same "Can't found" line. Without clearing, the line of the first would
  // satisfy the check for the second.
  zamtest::clearRunLog();
  EXPECT_EQ(run(nullptr, "setExplodeState", R"(statename="*")"), 0);
  EXPECT_TRUE(logHas("This function need a model to get worked on it"));
  EXPECT_TRUE(logHas("Can't found the explosion state"));
  EXPECT_EQ(run(nullptr, "addExplodeState", R"(statename="X")"), 0);
  EXPECT_EQ(run(nullptr, "deleteExplodeState", R"(name_0="*")"), 0);
}

}  // namespace
