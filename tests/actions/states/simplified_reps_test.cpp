// Creating, renaming, deleting, activating and rebuilding simplified representations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/action_run.h"
#include "support/model_handle.h"
#include "support/state_log.h"
#include "session/builder.h"
#include "support/wide_text.h"
#include "system/codepage.h"

namespace {

using nlohmann::json;
using zamtest::handle;
using zamtest::logHas;
using zamtest::runAction;

using zamtest::wide;

// Makes entries that hold a name and nothing else, in the given order. The order matters, as
// several tests depend on which representation is met first.
json reps(std::initializer_list<const char*> names) {
  json list = json::array();
  for (const char* n : names) list.push_back({{"name", n}});
  return list;
}

// Lists the names in stored order, and gives an empty vector when the model has no
// "simplifiedReps" at all.
std::vector<std::string> repNames(const host::Model& m) {
  std::vector<std::string> out;
  for (const auto& e : m.content.value("simplifiedReps", json::array())) out.push_back(e.value("name", ""));
  return out;
}

// The tests change an assembly through run() and then read its JSON content: "simplifiedReps" for
// the stored ones, "activeSimplifiedRep" for a named one in use, and "activeStandardRep" for a
// standard one. Refusals answer 0 like successes, so the log is what tells them apart.
class SimplifiedRepsTest : public zamtest::LoggedTest {
 protected:
  // The default list puts two names that fit "FAST*" before one that does not. It is built anew
  // for each call, so moving it away is fine.
  host::Model& assembly(json list = reps({"FAST_A", "FAST_B", "SLOW"})) {
    return host::ModelBuilder(u"ASM", host::kAssembly).content("simplifiedReps", std::move(list)).add();
  }
  // The element is marked for parts and for assemblies, so the same helper serves both. The
  // version is a parameter because editSimpRep works with "4", while the other actions here are
  // run with "3".
  int run(host::Model* m, const std::string& type, const std::string& attributes, const char* version = "3") {
    return runAction(wide("<a type=\"" + type + "\" version=\"" + version +
                          "\" forPRT=\"true\" forASM=\"true\" " + attributes + "/>"),
                     m ? handle(*m) : nullptr);
  }
};

TEST_F(SimplifiedRepsTest, CreateTakesTheRuleOfType2AndWarnsOnATakenName) {
  // From "1" to "6" the rule is the digit plus one, so "4" gives 5. "7" gives 0 and "8" gives 9.
  // Anything else falls back to 1, also "07", which shows that the text is compared and not its
  // number.
  struct Case {
    const char* type2;
    int rule;
  } cases[] = {{"1", 2}, {"2", 3}, {"3", 4}, {"4", 5}, {"5", 6}, {"6", 7}, {"7", 0}, {"8", 9}, {"9", 1}, {"", 1}, {"07", 1}};
  host::Model& a = assembly(json::array());
  int n = 0;
  for (const Case& c : cases) {
    // The names run from REP1 to REP11, so no case is refused for a name that an earlier case has
    // taken.
    const std::string name = "REP" + std::to_string(++n);
    EXPECT_EQ(run(&a, "createSimpRep", "view=\"" + name + "\" type2=\"" + c.type2 + "\""), 0);
    ASSERT_EQ(a.content["simplifiedReps"].back()["name"], name);
    EXPECT_EQ(a.content["simplifiedReps"].back()["defaultRule"], c.rule) << c.type2;
  }
  EXPECT_TRUE(logHas("'REP1' created"));
  // "rep1" clashes with "REP1" because case is ignored. The count below stays at 11, one for each
  // row of the table, so nothing was added or replaced.
  EXPECT_EQ(run(&a, "createSimpRep", R"(view="rep1" type2="7")"), 0);
  EXPECT_TRUE(logHas("(WAR)")) << zamtest::logText();
  EXPECT_TRUE(logHas("'rep1' exists already"));
  EXPECT_EQ(a.content["simplifiedReps"].size(), 11u);
}

TEST_F(SimplifiedRepsTest, CreateSaysWhyOtherRefusalsHappen) {
  host::Model& a = assembly(json::array());
  // A status other than the one for a taken name is printed as a number. PRO_TK_GENERAL_ERROR is
  // -1, hence "(status -1)".
  host::injectFailure("ProSimprepCreate", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(&a, "createSimpRep", R"(view="REP1" type2="1")"), 0);
  EXPECT_TRUE(logHas("Can't create simplified representation 'REP1' (status -1)"));
  EXPECT_FALSE(logHas("exists already"));
  // An empty name already fails when the data for the representation is allocated, a step before
  // the create call, and so has its own message.
  EXPECT_EQ(run(&a, "createSimpRep", R"(view="" type2="1")"), 0);
  EXPECT_TRUE(logHas("Can't allocate simprepdata"));
  // A name over 31 characters does not fit: its stand-in "FAILURE" names nothing.
  EXPECT_EQ(run(&a, "createSimpRep", R"(view="A_NAME_OF_THIRTY_FIVE_CHARACTERS__" type2="1")"), 0);
  EXPECT_TRUE(repNames(a).empty());
}

TEST_F(SimplifiedRepsTest, RenameComparesTheNamesReadBeforeAnyRename) {
  host::Model& a = assembly(reps({"A", "X", "C"}));
  // The names read are A, X and C. A fits name_0 and becomes B. name_1 looks for B, which is not
  // among the names read. X fits name_2, but "c" is taken by C.
  EXPECT_EQ(run(&a, "renameSimpRep", R"(name_0="A" newname_0="B" name_1="B" newname_1="C" name_2="X" newname_2="c")"), 0);
  // A became B and was not carried on to C; X can't take C's name.
  EXPECT_EQ(repNames(a), (std::vector<std::string>{"B", "X", "C"}));
  EXPECT_TRUE(logHas("rename A to B"));
  EXPECT_FALSE(logHas("rename B to C"));
  // The line is written before the host is asked, so it appears for the refused rename too. The
  // count below is what shows that exactly one rename failed.
  EXPECT_TRUE(logHas("rename X to c"));
  EXPECT_EQ(zamtest::logCount("Can't rename the simp rep"), 1u);
}

TEST_F(SimplifiedRepsTest, RenameWithoutRepresentationsSaysSo) {
  host::Model& a = assembly(json::array());
  EXPECT_EQ(run(&a, "renameSimpRep", R"(name_0="*" newname_0="B")"), 0);
  EXPECT_TRUE(logHas("No simplified representations found"));
}

TEST_F(SimplifiedRepsTest, DeleteTakesOneRepresentationPerVisit) {
  // One pattern empties the whole list here, because the list is visited again after a deletion
  // until nothing fits any more.
  host::Model& a = assembly();
  EXPECT_EQ(run(&a, "deleteSimpRep", R"(name_0="*")"), 0);
  EXPECT_TRUE(repNames(a).empty());
  for (const char* name : {"FAST_A", "FAST_B", "SLOW"})
    EXPECT_TRUE(logHas(std::string("Delete simplified representation'") + name + "'"));

  host::Model& b = host::ModelBuilder(u"B", host::kAssembly).content("simplifiedReps", reps({"FAST_A", "FAST_B", "SLOW"})).add();
  // The failure hits the first call, which is the one for FAST_A. A later visit meets FAST_A again
  // and deletes it, so it is missing from the final list although the log says that it can't be
  // deleted.
  host::injectFailure("ProSimprepDelete", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(&b, "deleteSimpRep", R"(name_3="FAST*" name_7="/[/")"), 0);
  EXPECT_TRUE(logHas("Can't delete simplified representation'FAST_A'"));
  EXPECT_TRUE(logHas("Invalid name pattern '/[/'"));
  EXPECT_EQ(repNames(b), (std::vector<std::string>{"SLOW"}));
}

TEST_F(SimplifiedRepsTest, DeleteStopsAfterAHundredVisits) {
  json many = json::array();
  // One visit removes one representation, so 100 visits take R0 to R99 and 105 - 100 = 5 are left.
  // The limit also ends the work when a deletion keeps failing.
  for (int i = 0; i < 105; ++i) many.push_back({{"name", "R" + std::to_string(i)}});
  host::Model& a = assembly(many);
  EXPECT_EQ(run(&a, "deleteSimpRep", R"(name_0="*")"), 0);
  EXPECT_EQ(repNames(a), (std::vector<std::string>{"R100", "R101", "R102", "R103", "R104"}));
}

TEST_F(SimplifiedRepsTest, SetByExactNameBeforePatternAndBackAgain) {
  // "FAST*" is the full name of the second entry and also a pattern that fits the first. If
  // patterns were tried first, FAST_A would become active.
  host::Model& a = assembly(reps({"FAST_A", "FAST*", "SLOW"}));
  a.content["activeSimplifiedRep"] = "SLOW";
  EXPECT_EQ(run(&a, "setSimpRep", R"(simprepc="0" simprep="FAST*" simprepr="false")"), 0);
  EXPECT_EQ(a.content["activeSimplifiedRep"], "FAST*");
  EXPECT_TRUE(logHas("Simp rep found (by init)"));
  EXPECT_TRUE(logHas("Simp rep set"));

  // No entry is named exactly "FAST*" here, so the text is used as a pattern. SLOW is passed over
  // and FAST_A is the first that fits.
  host::Model& b = host::ModelBuilder(u"B", host::kAssembly).content("simplifiedReps", reps({"SLOW", "FAST_A", "FAST_B"})).add();
  b.content["activeSimplifiedRep"] = "SLOW";
  EXPECT_EQ(run(&b, "setSimpRep", R"(simprepc="0" simprep="FAST*" simprepr="false")"), 0);
  EXPECT_EQ(b.content["activeSimplifiedRep"], "FAST_A");
  EXPECT_TRUE(logHas("Simp rep found"));
  // simprepr="true" asks for the representation from before the action to be restored at the end.
  // FAST_A was left active by the run above, so it is what comes back.
  EXPECT_EQ(run(&b, "setSimpRep", R"(simprepc="0" simprep="FAST_B" simprepr="true")"), 0);
  EXPECT_EQ(b.content["activeSimplifiedRep"], "FAST_A") << "switched back at the end";
  EXPECT_TRUE(logHas("reset simp rep"));
}

TEST_F(SimplifiedRepsTest, SetWithoutAMatchSaysSoAlsoOnAModelWithoutRepresentations) {
  host::Model& some = assembly(reps({"SLOW"}));
  // This model has no "simplifiedReps" key, which is a different state from an empty list. Both
  // models must give the message once, not once per search.
  host::Model& none = host::ModelBuilder(u"NONE", host::kAssembly).add();
  for (host::Model* m : {&some, &none}) {
    zamtest::clearRunLog();
    EXPECT_EQ(run(m, "setSimpRep", R"(simprepc="0" simprep="FAST*" simprepr="false")"), 0);
    EXPECT_EQ(zamtest::logCount("Can't find the specified simp rep"), 1u) << sys::utf16ToUtf8(m->name);
  }
}

TEST_F(SimplifiedRepsTest, StandardRepresentationsOnAnAssemblyButNotOnAPart) {
  // "9" gives geometry just like "3". The master is not stored under a name: neither of the two
  // active keys is present then, and "-" is the default that value() returns for it.
  struct Case {
    const char* simprepc;
    const char* standard;  // "-" the master
  } cases[] = {{"1", "-"}, {"2", "graphics"}, {"3", "geometry"}, {"9", "geometry"}};
  host::Model& a = assembly();
  // Starting from a named representation shows that switching to a standard one also removes the
  // name of the old one.
  a.content["activeSimplifiedRep"] = "SLOW";
  for (const Case& c : cases) {
    EXPECT_EQ(run(&a, "setSimpRep", std::string("simprepc=\"") + c.simprepc + "\" simprepr=\"false\""), 0);
    EXPECT_FALSE(a.content.contains("activeSimplifiedRep")) << c.simprepc;
    EXPECT_EQ(a.content.value("activeStandardRep", "-"), c.standard) << c.simprepc;
  }
  EXPECT_EQ(run(&a, "setSimpRep", R"(simprepc="2" simprepr="true")"), 0);
  EXPECT_EQ(a.content.value("activeStandardRep", "-"), "-") << "the master active before is active again";

  // For a part the values "1" to "3" are refused before anything is switched. So nothing is
  // restored either, although simprepr="true" asks for it.
  host::Model& part = host::ModelBuilder(u"P", host::kPart).content("simplifiedReps", reps({"SLOW"})).add();
  for (const char* simprepc : {"1", "2", "3"}) {
    zamtest::clearRunLog();
    EXPECT_EQ(run(&part, "setSimpRep", std::string("simprepc=\"") + simprepc + "\" simprepr=\"true\""), 0);
    EXPECT_TRUE(logHas("This action is not allowed for parts, you can only set usernamed simpreps"));
    EXPECT_FALSE(logHas("reset simp rep"));
  }
  EXPECT_FALSE(part.content.contains("activeStandardRep"));
}

TEST_F(SimplifiedRepsTest, HandlersWithoutAModelGetTheHostsRefusals) {
  // The handlers are still called after the notice about the missing model, and the line column
  // holds what they add to it. An empty line means that the notice is all that is expected.
  // createSimpRep shows the status -2 that its create call returned.
  const struct {
    const char* type;
    const char* attributes;
    const char* version;
    const char* line;
  } cases[] = {
      {"createSimpRep", R"(view="R" type2="1")", "3", "Can't create simplified representation 'R' (status -2)"},
      {"renameSimpRep", R"(name_0="*" newname_0="B")", "3", ""},
      {"deleteSimpRep", R"(name_0="*")", "3", ""},
      {"setSimpRep", R"(simprepc="0" simprep="R" simprepr="true")", "3", "can't reset simp rep"},
      {"setSimpRep", R"(simprepc="1" simprepr="false")", "3", "Can't retrieve the model in the representation"},
      {"editSimpRep", R"(nameOne="*" jc="1")", "4", ""},
  };
  for (const auto& c : cases) {
    zamtest::clearRunLog();
    EXPECT_EQ(run(nullptr, c.type, c.attributes, c.version), 0) << c.type;
    EXPECT_TRUE(logHas("This function need a model to get worked on it")) << c.type;
    EXPECT_TRUE(logHas(c.line)) << c.type << "\n" << zamtest::logText();
  }
}

// --- editSimpRep ---------------------------------------------------------------------

class EditSimpRepTest : public SimplifiedRepsTest {
 protected:
  // These are the models that the components of top() refer to by name. BOLT and SUB own a
  // representation LIGHT, NUT owns none, and SKEL is flagged as a skeleton, so the edit tests can
  // tell apart the ways a component is treated.
  void SetUp() override {
    SimplifiedRepsTest::SetUp();
    host::ModelBuilder(u"BOLT", host::kPart).content("simplifiedReps", reps({"LIGHT"})).add();
    host::ModelBuilder(u"SKEL", host::kPart).content("skeleton", true).add();
    host::ModelBuilder(u"SUB", host::kAssembly).content("simplifiedReps", reps({"LIGHT"})).add();
    host::ModelBuilder(u"NUT", host::kPart).add();
  }
  // REP_A starts with an item for feature 1 with rule 2. A test can therefore see whether an edit
  // replaced the old items, kept them or added to them. OTHER has none and shows whether a pattern
  // reached too far.
  host::Model& top() {
    return host::ModelBuilder(u"TOP", host::kAssembly)
        .feature(1, 923, u"DTM1")
        .component(10, u"BOLT", host::kPart)
        .component(11, u"SKEL", host::kPart)
        .component(12, u"SUB", host::kAssembly)
        .component(13, u"NUT", host::kPart)
        .content("simplifiedReps", json::parse(R"([{"name":"REP_A","defaultRule":6,"items":[{"featureId":1,"path":[1],"rule":2}]},
                                                  {"name":"OTHER"}])"))
        .add();
  }
  // Reduces the items of one representation to pairs of feature id and rule, in stored order. The
  // index is 0 for REP_A and 1 for OTHER.
  static std::vector<std::pair<int, int>> items(const host::Model& m, size_t rep = 0) {
    std::vector<std::pair<int, int>> out;
    for (const auto& i : m.content["simplifiedReps"][rep].value("items", json::array()))
      out.push_back({i["featureId"], i["rule"]});
    return out;
  }
};

TEST_F(EditSimpRepTest, JcRulesGiveTheItemsOfEveryFeatureButSkeletons) {
  // "9" and the empty text leave no items, and even the one that REP_A began with is gone. "7" is
  // not in the table because it needs a second name, which the next test covers.
  struct Case {
    const char* jc;
    int rule;  // -1 no item
  } cases[] = {{"0", 6}, {"1", 3}, {"2", 5}, {"3", 6}, {"4", 2}, {"5", 0}, {"6", 7}, {"8", 9}, {"9", -1}, {"", -1}};
  for (const Case& c : cases) {
    // Every case needs a TOP with its original items. The one from the case before was already
    // edited, so it is taken out of the session before top() adds a new one.
    if (host::Model* old = host::session().findModel(u"TOP", host::kAssembly)) host::session().removeModel(old);
    host::Model& m = top();
    EXPECT_EQ(run(&m, "editSimpRep", std::string("nameOne=\"REP*\" jc=\"") + c.jc + "\"", "4"), 0);
    std::vector<std::pair<int, int>> want;
    // Feature 11 is the skeleton and gets no item. Feature 1 appears once with the new rule, so
    // its old item with rule 2 was replaced and not kept beside the new one.
    if (c.rule >= 0) want = {{1, c.rule}, {10, c.rule}, {12, c.rule}, {13, c.rule}};
    EXPECT_EQ(items(m), want) << c.jc;
    EXPECT_TRUE(items(m, 1).empty()) << "OTHER is left alone";
    EXPECT_EQ(m.content["simplifiedReps"][0]["defaultRule"], 6);
    EXPECT_FALSE(m.content["simplifiedReps"][0].contains("temporary")) << "still saved with the model";
  }
  EXPECT_TRUE(logHas("Simplified representation redefinition completed"));
}

TEST_F(EditSimpRepTest, SubstitutionsByKindForPartsAndAssemblies) {
  host::Model& m = top();
  // jc="7" puts a representation of the component's own model in its place, here the one that fits
  // nameTwo. "light" finds LIGHT, as case is ignored.
  EXPECT_EQ(run(&m, "editSimpRep", R"(nameOne="REP_A" jc="7" nameTwo="light")", "4"), 0);
  const json& list = m.content["simplifiedReps"][0]["items"];
  // Two of the five features are left: 1 is no component, 11 is the skeleton, and 13 is NUT, which
  // fails. The check is an ASSERT because the lines below index the list.
  ASSERT_EQ(list.size(), 2u) << list.dump();
  EXPECT_EQ(list[0]["featureId"], 10);
  EXPECT_EQ(list[0]["rule"], 4);
  EXPECT_EQ(list[0]["substitution"], json::parse(R"({"kind":2,"model":"BOLT","type":2,"rep":"LIGHT"})"));
  EXPECT_EQ(list[1]["featureId"], 12);
  // A part is substituted with kind 2 and type 2, an assembly with kind 3 and type 1. Mixing up
  // the two would show in these objects.
  EXPECT_EQ(list[1]["substitution"], json::parse(R"({"kind":3,"model":"SUB","type":1,"rep":"LIGHT"})"));
  EXPECT_TRUE(logHas("Failure while set SimpRep for prt")) << "NUT has no LIGHT";
  EXPECT_TRUE(logHas("Failure occured while create Simprep action"));
}

TEST_F(EditSimpRepTest, TypeNameAndInsideFiltersChooseTheFeatures) {
  host::Model& m = top();
  // Index 28 is the component type; the inside filter refuses assemblies.
  EXPECT_EQ(runAction(wide(R"(<a type="editSimpRep" version="4" forASM="true" nameOne="REP_A" jc="1" filter_type="true"
                                 filter_type_sel="28" filter_name="true" filter_name_text="/^[BS]/">
                                <insideFilter forPRT="true" forASM="false"/></a>)"),
                      handle(m)),
            0);
  // The type filter leaves 10 to 13, and the name filter leaves BOLT, SKEL and SUB. The skeleton
  // gets no item and the assembly SUB is refused, so 10 remains with rule 3 for jc="1".
  EXPECT_EQ(items(m), (std::vector<std::pair<int, int>>{{10, 3}}));
}

TEST_F(EditSimpRepTest, RefusalsAndFailures) {
  host::Model& m = top();
  // A version other than "4" answers 1 and changes nothing, unlike the failures below, which
  // answer 0.
  EXPECT_EQ(run(&m, "editSimpRep", R"(nameOne="REP_A" jc="1")", "3"), 1);
  EXPECT_EQ(items(m), (std::vector<std::pair<int, int>>{{1, 2}}));

  // The new items are gathered apart from the model and written by this call. When it fails, the
  // representation keeps the item it had.
  host::injectFailure("ProSimprepdataSet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(&m, "editSimpRep", R"(nameOne="REP_A" jc="1")", "4"), 0);
  EXPECT_TRUE(logHas("Failure occured while recreationg the simplified representation"));
  EXPECT_EQ(items(m), (std::vector<std::pair<int, int>>{{1, 2}}));

  host::injectFailure("ProSimprepdataitemAdd", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(&m, "editSimpRep", R"(nameOne="REP_A" jc="1")", "4"), 0);
  EXPECT_TRUE(logHas("Failure occured while ProSimprepdataitemAdd"));
  // One of the four items could not be added, and the other three are still written. A single
  // failure does not undo the edit.
  EXPECT_EQ(items(m).size(), 3u);

  EXPECT_EQ(run(&m, "editSimpRep", R"(nameOne="/(/" jc="1")", "4"), 0);
  EXPECT_TRUE(logHas("Invalid name pattern '/(/'"));
}

}  // namespace
