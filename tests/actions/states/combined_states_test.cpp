// Deleting and activating combined states, and activating style states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/action_run.h"
#include "session/builder.h"
#include "support/model_content.h"
#include "support/state_log.h"
#include "support/wide_text.h"

namespace {

using nlohmann::json;
using zamtest::infoLines;
using zamtest::logCount;
using zamtest::logHas;
using zamtest::runAction;

using zamtest::wide;

// Builds a list of objects that carry just a name, in the given order. The order matters, because
// pattern searches take the first match and the expected ids further down count positions in these
// lists from 1.
json named(std::initializer_list<const char*> names) {
  json list = json::array();
  for (const char* n : names) list.push_back({{"name", n}});
  return list;
}

// Runs the state actions on models whose states are plain JSON content and checks that content
// together with the log. Deleting and activating use assembly(), while the addCombState tests
// start from statesOf() and read the result with references(). Both paths go through run(), whose
// cleared log lets a test state that a message is absent.
class CombinedStatesTest : public zamtest::LoggedTest {
 protected:
  // The style states are the same for all tests here; the combined states come from the caller.
  // With an empty active name the entry is left out, so the model starts with no active combined
  // state.
  host::Model& assembly(json states, const char* active = "") {
    host::ModelBuilder b(u"ASM", host::kAssembly);
    b.content("combinedStates", std::move(states)).content("styleStates", named({"MASTER_STYLE", "SHADED", "SHADOW"}));
    if (*active) b.content("activeCombinedState", active);
    return b.add();
  }
  int run(host::Model* m, const std::string& type, const std::string& attributes) {
    // Clearing first limits the log checks to the latest run, even when several runs share one
    // model.
    zamtest::clearRunLog();
    // Both forASM and forPRT are set, so one helper serves assemblies and parts. A null model is
    // passed on as a null handle, which the actions have to accept.
    return runAction(wide("<a type=\"" + type + "\" version=\"3\" forASM=\"true\" forPRT=\"true\" " + attributes + "/>"),
                     m ? reinterpret_cast<ProMdl>(m) : nullptr);
  }
};

TEST_F(CombinedStatesTest, DeleteEveryDeletableMatchOnceAndKeepTheActiveOne) {
  host::Model& a = assembly(named({"FRONT", "TOP", "FRONT_2", "ISO"}), "TOP");
  // The pattern * reaches all four states. TOP is active and can't be deleted, so it is reported
  // and kept while the search goes on to ISO behind it.
  EXPECT_EQ(run(&a, "deleteCombState", R"(name_0="*" name_1="FRONT*")"), 0);
  EXPECT_EQ(zamtest::entryNames(a, "combinedStates"), (std::vector<std::string>{"TOP"}));
  EXPECT_EQ(logCount("Can't delete the combined state (could be active): TOP"), 1u)
      << "the second pattern does not try the active state again";
  // The exact list shows that the deletions follow the stored order and that FRONT and FRONT_2 are
  // not deleted again for the second pattern.
  EXPECT_EQ(infoLines(), (std::vector<std::string>{"0 delete combined state", "Filter",
                                                   "Delete combined state: FRONT", "Delete combined state: FRONT_2",
                                                   "Delete combined state: ISO"}));
  EXPECT_EQ(run(&a, "deleteCombState", R"(name_0="/(/")"), 0);
  EXPECT_TRUE(logHas("Invalid name pattern '/(/'"));
  EXPECT_EQ(run(nullptr, "deleteCombState", R"(name_0="*")"), 0);
}

TEST_F(CombinedStatesTest, SetActivatesTheFirstMatchAndChecksTheActivation) {
  host::Model& a = assembly(named({"A_1", "A_2"}));
  // Both states match A*, and the first in the list, A_1, is activated.
  EXPECT_EQ(run(&a, "setCombState", R"(statename="A*")"), 0);
  EXPECT_EQ(a.content.value("activeCombinedState", ""), "A_1");
  EXPECT_TRUE(logHas("Set combined state: A_1"));

  EXPECT_EQ(run(&a, "setCombState", R"(statename="B")"), 0);
  EXPECT_TRUE(logHas("Combined state couldn't be found: B"));

  // Forces the activation to fail after the state has been found, which is a different case from a
  // name that doesn't exist.
  host::injectFailure("ProCombstateActivate", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(&a, "setCombState", R"(statename="A_2")"), 0);
  EXPECT_TRUE(logHas("Can't set the combined state: A_2"));
  // A success message here would mean that the result of the activation was not looked at; A_1
  // must also still be active.
  EXPECT_FALSE(logHas("Set combined state"));
  EXPECT_EQ(a.content.value("activeCombinedState", ""), "A_1");
}

TEST_F(CombinedStatesTest, StyleStatesAreSetByPatternAndFailuresSaid) {
  host::Model& a = assembly(json::array());
  // SHADED and SHADOW both match. The log below lists MASTER_STYLE and SHADED but not SHADOW, so
  // the search ends at the first match.
  EXPECT_EQ(run(&a, "setCompDisplay", R"(statename="SHAD*")"), 0);
  EXPECT_EQ(a.content.value("activeStyleState", ""), "SHADED");
  EXPECT_EQ(infoLines(),
            (std::vector<std::string>{"0 Set style", "Filter", "MASTER_STYLE", "SHADED", "The style is set"}));

  EXPECT_EQ(run(&a, "setCompDisplay", R"(statename="NONE")"), 0);
  EXPECT_TRUE(logHas("Style state couldn't be found"));
  host::injectFailure("ProCompdisplayActivate", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(&a, "setCompDisplay", R"(statename="SHADOW")"), 0);
  EXPECT_TRUE(logHas("Can't set the style"));
  EXPECT_FALSE(logHas("The style is set"));
  EXPECT_EQ(a.content.value("activeStyleState", ""), "SHADED");

  // A part without style states gives the same message as a name that isn't found, even with the
  // pattern *.
  host::Model& part = host::ModelBuilder(u"PRT", host::kPart).add();
  EXPECT_EQ(run(&part, "setCompDisplay", R"(statename="*")"), 0);
  EXPECT_TRUE(logHas("Style state couldn't be found"));
}

// --- addCombState ---------------------------------------------------------------------

host::ModelBuilder statesOf(const char16_t* name, int type) {
  host::ModelBuilder b(name, type);
  // ISO also has an alternative name, so a test can match a view by a name other than the one
  // stored in the reference.
  b.content("savedViews", json::parse(R"([{"name":"FRONT"},{"name":"ISO","alternativeName":"ISO_VIEW"}])"))
      .content("layerStates", named({"CLEAN", "FULL"}))
      .content("simplifiedReps", named({"LIGHT", "HEAVY"}))
      .content("activeSimplifiedRep", "HEAVY")
      .content("appearanceStates", named({"RED"}))
      .content("crossSections", named({"XA", "XB"}));
  // Explode and style states are given to assemblies alone, which is the difference the part test
  // relies on.
  if (type == host::kAssembly)
    b.content("explodeStates", named({"OPEN"})).content("styleStates", named({"WIRE", "SHADED"}));
  // Hands back the builder and not a model; the caller still has to call add().
  return b;
}

json references(const host::Model& m, const std::string& state) {
  for (const auto& e : m.content.value("combinedStates", json::array()))
    if (e.value("name", "") == state) return e["references"];
  // A state that doesn't exist gives JSON null, which differs from any expected array and so fails
  // the comparison instead of ending the test with an exception.
  return nullptr;
}

TEST_F(CombinedStatesTest, AddReferencesEveryKindAndLeavesOutWhatIsMissing) {
  host::Model& a = statesOf(u"ASM", host::kAssembly).add();
  // "ISO_V*" fits the alternative name ISO_VIEW and not the name ISO, while the reference below
  // still carries ISO. The other patterns pick entries at different positions, so a wrong index
  // would show.
  const std::string every =
      R"(orientationname="ISO_V*" layerstatename="F*" simprepname="L*" expldname="OPEN" stylename="SH*" )"
      R"(appearancename="RED" xsecname="XB" xsecvisi="2" explshow="true" annotations="true" supplgeom="false")";
  // The placeholder in the state name is replaced before the state is made: "ALL_@mdln@" becomes
  // ALL_ASM.
  EXPECT_EQ(run(&a, "addCombState", R"(statename="ALL_@mdln@" )" + every), 0);
  EXPECT_EQ(references(a, "ALL_ASM"), json::parse(R"([
      {"kind":"view","id":2,"name":"ISO"},{"kind":"layerState","id":2,"name":"FULL"},
      {"kind":"simplifiedRep","id":1,"name":"LIGHT"},{"kind":"explodeState","id":1,"name":"OPEN"},
      {"kind":"styleState","id":2,"name":"SHADED"},{"kind":"appearanceState","id":1,"name":"RED"},
      {"kind":"crossSection","id":2,"name":"XB"}])"));
  // A reference into the stored array, so it is read before the next run adds a state; a growing
  // array may move its elements.
  const json& created = a.content["combinedStates"][0];
  EXPECT_EQ(created["crossSectionVisibility"], 2);
  EXPECT_EQ(created["exploded"], true);
  EXPECT_EQ(created["annotations"], true);
  EXPECT_EQ(created["supplementaryGeometry"], false);
  EXPECT_TRUE(logHas("Options set"));
  EXPECT_EQ(logCount("(ERR)"), 0u) << zamtest::logText();
  EXPECT_EQ(logCount("Appearance state found"), 1u);

  // Missing ones are said, the state is made with the rest.
  EXPECT_EQ(run(&a, "addCombState", R"(statename="SOME" orientationname="TOP" layerstatename="GONE" )"
                                    R"(expldname="SHUT" stylename="NONE" appearancename="BLUE" xsecname="XZ" )"
                                    R"(simprepname="HEAVY" annotations="true")"),
            0);
  for (const char* line : {"Orientation state couldn't be found", "Layer state couldn't be found",
                           "Exploded state couldn't be found", "Style state couldn't be found",
                           "Appearance state couldn't be found", "Cross section couldn't be found"})
    EXPECT_TRUE(logHas(line)) << line;
  // Six of the seven kinds are missing and the state is still made, with HEAVY as its single
  // reference.
  EXPECT_EQ(references(a, "SOME"), json::parse(R"([{"kind":"simplifiedRep","id":2,"name":"HEAVY"}])"));
  // The display options are set as a pair; annotations without supplgeom sets neither.
  EXPECT_FALSE(logHas("Options set")) << "annotations without supplgeom";
  EXPECT_FALSE(a.content["combinedStates"][1].contains("annotations"));

  // "some" differs from the existing SOME just in case and is refused as a duplicate. HEAVY
  // exists, so a lack of references can't be the reason.
  EXPECT_EQ(run(&a, "addCombState", R"(statename="some" simprepname="HEAVY")"), 0);
  EXPECT_TRUE(logHas("Failure while create new state (Name could be existing, or no elements on combined state)"));
  // Here the name is new, but the single reference can't be found, so the state would be empty.
  // The same message covers both reasons.
  EXPECT_EQ(run(&a, "addCombState", R"(statename="EMPTY" layerstatename="GONE")"), 0);
  EXPECT_TRUE(logHas("Failure while create new state (Name could be existing, or no elements on combined state)"));
}

TEST_F(CombinedStatesTest, RepresentationFallbacksAndStateByExactName) {
  host::Model& a = statesOf(u"ASM", host::kAssembly).add();
  // Pairs an attribute with the one reference it must produce and a text the log must contain.
  struct Case {
    const char* attributes;
    const char* reference;
    const char* line;
  } cases[] = {
      {R"(simprepname="MASTER")", R"({"kind":"simplifiedRep","id":-1,"name":"MASTER"})", "Set Master Simp Rep"},
      {R"(simprepname="CURRENT")", R"({"kind":"simplifiedRep","id":2,"name":"HEAVY"})", "Set current Simp Rep"},
      {R"(simprepname="light")", R"({"kind":"simplifiedRep","id":1,"name":"LIGHT"})", "LIGHT"},
      {R"(stylename="wire")", R"({"kind":"styleState","id":1,"name":"WIRE"})", "WIRE"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Yields S0 to S3. The names must differ because a repeated one would be refused.
    const std::string name = "S" + std::to_string(n++);
    EXPECT_EQ(run(&a, "addCombState", "statename=\"" + name + "\" " + std::string(c.attributes)), 0) << c.attributes;
    EXPECT_EQ(references(a, name), json::array({json::parse(c.reference)})) << c.attributes;
    EXPECT_TRUE(logHas(c.line)) << c.attributes;
    EXPECT_FALSE(logHas("(ERR)")) << c.attributes << zamtest::logText();
  }
  EXPECT_EQ(run(&a, "addCombState", R"(statename="X" simprepname="NOPE")"), 0);
  EXPECT_TRUE(logHas("Simplified representation couldn't be found"));
}

TEST_F(CombinedStatesTest, APartTakesNoExplodeOrStyleStatesAndAnInvalidTypeIsSaid) {
  host::Model& p = statesOf(u"PRT", host::kPart).add();
  // The pattern * would match any explode or style state, so the single cross section in the
  // result shows that neither kind was taken for a part.
  EXPECT_EQ(run(&p, "addCombState", R"(statename="P" expldname="*" stylename="*" xsecname="XA")"), 0);
  EXPECT_EQ(references(p, "P"), json::parse(R"([{"kind":"crossSection","id":1,"name":"XA"}])"));
  EXPECT_FALSE(logHas("(ERR)")) << "a part is not asked for them";

  // An invalid type has its own message, which must not be mixed up with the one for duplicates
  // and empty states.
  host::injectFailure("ProMdlCombStateCreate", PRO_TK_INVALID_TYPE);
  EXPECT_EQ(run(&p, "addCombState", R"(statename="Q" xsecname="XB")"), 0);
  EXPECT_TRUE(logHas("Failure while create new state (Name could be already existing) - Invalid type"));
  // Without a model there is nothing to create, and the action still ends with 0.
  EXPECT_EQ(run(nullptr, "addCombState", R"(statename="Q" xsecname="*")"), 0);
}

}  // namespace
