// Deleting, renaming, grouping layers, changing their status, and the layer states.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/action_run.h"
#include "session/builder.h"
#include "session/session.h"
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

// Builds a layer in the form in which the host keeps it in the model's content. Tests may add
// further keys, such as deletable.
json layer(int id, const std::string& name, json items = json::array()) {
  return {{"id", id}, {"name", name}, {"items", std::move(items)}};
}
// An item of a kind the host does not check, so it needs no feature in the model.
json feature(int id) { return {{"type", 949}, {"id", id}}; }
// Type 43 with a layer's id makes that layer a member of another one.
json layerItem(int id) { return {{"type", 43}, {"id", id}}; }

// Layer name -> ids of its items, in the content's order.
std::map<std::string, std::vector<int>> layers(const host::Model& m) {
  // Being a map, this loses the order of the layers, and two layers of one name would share an
  // entry. Tests that care about either use layerNames.
  std::map<std::string, std::vector<int>> out;
  for (const auto& e : m.content.value("layers", json::array())) {
    // Indexing creates the entry even when the layer has no items, so an empty layer shows up with
    // an empty list and not as missing.
    auto& ids = out[e.value("name", "")];
    for (const auto& item : e.value("items", json::array())) ids.push_back(item.value("id", 0));
  }
  return out;
}

// Keeps the order of the content and any repeated names.
std::vector<std::string> layerNames(const host::Model& m) {
  std::vector<std::string> out;
  for (const auto& e : m.content.value("layers", json::array())) out.push_back(e.value("name", ""));
  return out;
}

// The fixture builds a model from a plain list of layers and runs one action on it. Several runs
// on the same model build on each other, so many tests go through a layer's history step by step.
class LayerActionsTest : public zamtest::LoggedTest {
 protected:
  // The default name suits tests with one model. A second model in the same session is given its
  // own name and type.
  host::Model& model(json layerList, host::ModelTypeCode type = host::kAssembly, const char16_t* name = u"ASM") {
    return host::ModelBuilder(name, type).content("layers", std::move(layerList)).add();
  }
  int run(host::Model* m, const std::string& type, const std::string& attributes) {
    // Clearing first makes logHas, logCount and infoLines speak of the latest run alone, so a
    // check for a missing line is meaningful.
    zamtest::clearRunLog();
    // Both model types are switched on, so the filter lets parts and assemblies through. A null
    // model is passed on as a null handle.
    return runAction(wide("<a type=\"" + type + "\" version=\"3\" forASM=\"true\" forPRT=\"true\" " + attributes + "/>"),
                     m ? reinterpret_cast<ProMdl>(m) : nullptr);
  }
};

// --- deleteLayer ----------------------------------------------------------------------

TEST_F(LayerActionsTest, DeleteEveryLayerMovingTheirItemsToTheKeptOne) {
  host::Model& m = model(json::array({layer(1, "A", {feature(10)}), layer(2, "KEEP", {feature(11)}),
                                      layer(3, "B", {feature(12), feature(10)})}));
  // The pattern fits KEEP as well, but the layer that receives the items is spared.
  EXPECT_EQ(run(&m, "deleteLayer", R"(name_0="*" copyTo="KEEP")"), 0);
  // KEEP starts with 11, gets 10 from A and 12 from B. The second 10, also from B, is already
  // there and is not added again.
  EXPECT_EQ(layers(m), (std::map<std::string, std::vector<int>>{{"KEEP", {11, 10, 12}}}))
      << "the receiving layer stays and holds every item once";
  // Comparing the complete list fixes the order too: a layer's items are copied before that layer
  // is deleted.
  EXPECT_EQ(infoLines(), (std::vector<std::string>{"0 Delete Layers", "Filter", "Copy Items to: KEEP", "Delete:: A",
                                                   "Copy Items to: KEEP", "Delete:: B"}));
  // After the deletion the layer tree is addressed by a macro, and which one depends on where the
  // tree is shown.
  EXPECT_EQ(host::session().executedMacros.back(), u"~ Select `main_dlg_cur` `PHTLeft.PHLayerUI.AssyTree` 1 `node0`;");

  // With the floating tree switched on, the last macro closes the separate layer window instead of
  // selecting in the main window.
  host::session().configOptions[u"floating_layer_tree"] = {u"YES", true};
  host::Model& n = model(json::array({layer(1, "A"), layer(2, "B")}), host::kPart, u"PRT");
  EXPECT_EQ(run(&n, "deleteLayer", R"(name_0="*")"), 0);
  EXPECT_TRUE(layers(n).empty());
  EXPECT_EQ(host::session().executedMacros.back(), u"~ Close `layer_dlg_cur` `layer_dlg_cur`;");
}

TEST_F(LayerActionsTest, AllEmptyLayersGoInPassesUntilNoneIsLeft) {
  // OUTER holds only INNER: once INNER is gone OUTER is empty too.
  host::Model& m = model(json::array({layer(1, "OUTER", {layerItem(2)}), layer(2, "INNER"),
                                      layer(3, "FULL", {feature(5)}), layer(4, "STALE", {{{"type", PRO_FEATURE}, {"id", 99}}})}));
  // The first pass can take INNER and STALE, the second takes OUTER, which has lost its member,
  // and the third finds nothing and ends the loop. That gives the three log lines counted below.
  EXPECT_EQ(run(&m, "deleteLayer", R"(delallempty="true")"), 0);
  EXPECT_EQ(layerNames(m), (std::vector<std::string>{"FULL"})) << "an item naming a missing feature is no member";
  EXPECT_EQ(logCount("Delete all empty"), 3u);
}

TEST_F(LayerActionsTest, ALayerTheHostKeepsIsOneErrorAndTheOthersStillGo) {
  json kept = layer(1, "KEPT");
  // This makes the host refuse the deletion whenever it is asked.
  kept["deletable"] = false;
  host::Model& m = model(json::array({kept, layer(2, "A"), layer(3, "B")}));
  // KEPT is reached in two ways, by the name pattern and as an empty layer, so a layer refused
  // once has to be remembered across both.
  EXPECT_EQ(run(&m, "deleteLayer", R"(name_0="*" delallempty="true")"), 0);
  EXPECT_EQ(layerNames(m), (std::vector<std::string>{"KEPT"}));
  EXPECT_EQ(logCount("There occured an Error while delete a layer"), 1u)
      << "refused once, never tried again by the name passes nor the empty-layer passes";
  EXPECT_EQ(logCount("Delete:: KEPT"), 1u);
}

// --- renameLayer ----------------------------------------------------------------------

TEST_F(LayerActionsTest, RenameMergesIntoAnExistingLayerOnlyWhenAsked) {
  host::Model& m = model(json::array({layer(1, "L1", {feature(1)}), layer(2, "L_ALL", {feature(2)}),
                                      layer(3, "L2", {feature(3), feature(1)}), layer(4, "OTHER")}));
  // L* also fits L_ALL, but that layer already has the new name. Just L1 and L2 are refused, hence
  // two messages.
  EXPECT_EQ(run(&m, "renameLayer", R"(namef_0="L*" namet_0="L_ALL")"), 0);
  EXPECT_EQ(logCount("Can't rename the layer, because another one with same name exists"), 2u);
  EXPECT_TRUE(logHas("L1 - Can't rename the layer"));
  EXPECT_EQ(layerNames(m), (std::vector<std::string>{"L1", "L_ALL", "L2", "OTHER"}));

  EXPECT_EQ(run(&m, "renameLayer", R"(namef_0="L*" namet_0="L_ALL" ifLayExists="true")"), 0);
  // L_ALL holds 2, takes 1 from L1 and then 3 from L2, whose own 1 is already present. The two
  // emptied sources are gone, and OTHER was not matched.
  EXPECT_EQ(layers(m), (std::map<std::string, std::vector<int>>{{"L_ALL", {2, 1, 3}}, {"OTHER", {}}}));
  EXPECT_TRUE(logHas("Layer elements are copied from: L1 to: L_ALL"));
  EXPECT_TRUE(logHas("Layer elements are copied from: L2 to: L_ALL"));

  // The pairs are numbered 0 and 3, so a gap in the numbers does not end the list. They are worked
  // off in order: OTHER becomes FRESH, then FRESH becomes NEWER.
  EXPECT_EQ(run(&m, "renameLayer", R"(namef_0="OTHER" namet_0="FRESH" namef_3="FRESH" namet_3="NEWER")"), 0);
  EXPECT_EQ(layerNames(m), (std::vector<std::string>{"L_ALL", "NEWER"})) << "the second pair sees the first's name";
  EXPECT_TRUE(logHas("Layer renamed from: OTHER to: FRESH"));
}

// A layer of the new name is found as a plain pattern finds it, without case: "new1" is
// taken by NEW1, so R2 merges into NEW1 when asked, and message 136 says why not otherwise.
TEST_F(LayerActionsTest, ALayerOfTheNewNameInAnotherCaseIsTheExistingLayer) {
  host::Model& m = model(json::array({layer(1, "NEW1", {feature(5)}), layer(2, "R2", {feature(7)})}));
  EXPECT_EQ(run(&m, "renameLayer", R"(namef_0="R2" namet_0="new1")"), 0);
  EXPECT_TRUE(logHas("R2 - Can't rename the layer, because another one with same name exists"));
  // This is the wording for a rename that the host refused. It must not appear, since the taken
  // name is noticed beforehand.
  EXPECT_FALSE(logHas("Can't rename the layer R2 to new1"));
  EXPECT_EQ(logCount("Can't rename the layer"), 1u) << "said once, not in every pass";
  EXPECT_EQ(layerNames(m), (std::vector<std::string>{"NEW1", "R2"}));

  EXPECT_EQ(run(&m, "renameLayer", R"(namef_0="R2" namet_0="new1" ifLayExists="true")"), 0);
  // The items go to the layer as it exists, and it keeps its spelling NEW1.
  EXPECT_EQ(layers(m), (std::map<std::string, std::vector<int>>{{"NEW1", {5, 7}}}));
  // The message gives the name as it was asked for, not as the existing layer spells it.
  EXPECT_TRUE(logHas("Layer elements are copied from: R2 to: new1"));
  EXPECT_FALSE(logHas("Can't rename"));

  // The layer that has the new name in another case is done: nothing renames it again.
  EXPECT_EQ(run(&m, "renameLayer", R"(namef_0="*" namet_0="new1")"), 0);
  // Matching without case means that NEW1 already counts as renamed, so its spelling is not
  // changed to new1.
  EXPECT_EQ(layerNames(m), (std::vector<std::string>{"NEW1"}));
  EXPECT_FALSE(logHas("Layer renamed from"));
}

TEST_F(LayerActionsTest, RenameRefusedByTheHostWritesNoSuccessLine) {
  host::Model& m = model(json::array({layer(1, "A"), layer(2, "b")}));
  // The failure is used up by one call. A second attempt would therefore succeed and leave a layer
  // C, which the name check at the end would show.
  host::injectFailure("ProModelitemNameSet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(&m, "renameLayer", R"(namef_0="A" namet_0="C")"), 0);
  EXPECT_TRUE(logHas("Can't rename the layer A to C"));
  EXPECT_FALSE(logHas("Layer renamed from"));
  EXPECT_EQ(logCount("Can't rename the layer A to C"), 1u) << "not tried again in later passes";
  EXPECT_EQ(layerNames(m), (std::vector<std::string>{"A", "b"}));
}

// --- changeLayerStatus ----------------------------------------------------------------

TEST_F(LayerActionsTest, StatusTextsAreExactAndSavingWithoutChangeWarns) {
  host::Model& m = model(json::array({layer(1, "A"), layer(2, "B")}));
  // The rows run on the same model, one after another. The two misspelt values come first, while
  // the layer still has its initial status, so reading 1 proves that they changed nothing.
  struct Case {
    const char* value;
    int status;
    const char* line;
  } cases[] = {{"Blank", 1, "Unknown layer status 'Blank' (normal, display or blank)"},
               {"NORMAL", 1, "Unknown layer status 'NORMAL'"},
               {"blank", 3, "A - Changed to new status"},
               {"display", 2, "A - Changed to new status"}};
  for (const Case& c : cases) {
    EXPECT_EQ(run(&m, "changeLayerStatus", std::string(R"(name_0="A" value_0=")") + c.value + "\""), 0);
    EXPECT_TRUE(logHas(c.line)) << c.value;
    // The layers start without a status entry, which is read as 1.
    EXPECT_EQ(m.content["layers"][0].value("status", 1), c.status) << c.value;
  }
  // The rows above left unsaved changes, so this first save has something to do. The second
  // follows at once and finds no change.
  EXPECT_EQ(run(&m, "changeLayerStatus", R"(saveLS="true")"), 0);
  EXPECT_FALSE(logHas("No layer have changed the status since last save"));
  EXPECT_EQ(run(&m, "changeLayerStatus", R"(saveLS="true")"), 0);
  EXPECT_TRUE(logHas("Save layer status"));
  EXPECT_TRUE(logHas("No layer have changed the status since last save"));

  // Both failures are set up before one run. The failed change must not keep the action from
  // trying to save, or the second message would be missing.
  host::injectFailure("ProLayerDisplaystatusSet", PRO_TK_GENERAL_ERROR);
  host::injectFailure("ProLayerDisplaystatusSave", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(&m, "changeLayerStatus", R"(name_0="B" value_0="blank" saveLS="true")"), 0);
  EXPECT_TRUE(logHas("B - Failure occured while change status"));
  EXPECT_TRUE(logHas("A failure occured while save layer status"));
}

// --- groupLayer -----------------------------------------------------------------------

TEST_F(LayerActionsTest, GroupNeverPutsALayerIntoItself) {
  host::Model& m = model(json::array({layer(1, "G_A"), layer(2, "G_B"), layer(3, "X")}));
  // G* fits G_A itself and G_B. The layer is left out as its own target, so G_B alone gets the
  // member with id 1.
  EXPECT_EQ(run(&m, "groupLayer", R"(name_0="G_A" copyTo="G*")"), 0);
  EXPECT_EQ(layers(m), (std::map<std::string, std::vector<int>>{{"G_A", {}}, {"G_B", {1}}, {"X", {}}}));
  EXPECT_TRUE(logHas("G_A on G_B - added"));
  EXPECT_EQ(run(&m, "groupLayer", R"(name_0="G_A" copyTo="G_B")"), 0);
  EXPECT_TRUE(logHas("G_A on G_B - failure occured while add the layer")) << "already a member";
  // Text between slashes is taken as a regular expression, and this one has an unclosed bracket.
  // The action reports it and still returns 0.
  EXPECT_EQ(run(&m, "groupLayer", R"(name_0="/(/" copyTo="X")"), 0);
  EXPECT_TRUE(logHas("Invalid name pattern '/(/'"));
}

// --- layer states ---------------------------------------------------------------------

TEST_F(LayerActionsTest, LayerStatesAreMadeFilledDeletedAndSet) {
  host::Model& m = model(json::array({layer(1, "A"), layer(2, "B"), layer(3, "C")}));
  // A is named twice, first on its own and then through the star. The first pair wins, so the
  // state holds A as blank and the other two as display.
  EXPECT_EQ(run(&m, "addLayerState", R"(statename="S1" name_0="A" value_0="blank" name_1="*" value_1="display")"), 0);
  EXPECT_EQ(infoLines(), (std::vector<std::string>{"0 add layer state", "Filter", "Created new state", "A - added",
                                                   "B - added", "C - added"}));
  // The second attempt to add A is reported apart from the information lines, which is why it is
  // absent from the list above.
  EXPECT_EQ(logCount("A - can't add to layer state, could be already inside"), 1u);
  // Status 3 stands for blank and 2 for display, the same values that changeLayerStatus writes.
  EXPECT_EQ(m.content["layerStates"][0]["layers"],
            json::parse(R"([{"id":1,"status":3},{"id":2,"status":2},{"id":3,"status":2}])"));

  // The state S1 exists and names are compared without case, so s1 is taken.
  EXPECT_EQ(run(&m, "addLayerState", R"(statename="s1")"), 0);
  EXPECT_TRUE(logHas("Failure while create new state (Name could be already existing)"));
  EXPECT_EQ(run(&m, "addLayerState", R"(statename="S2")"), 0);
  EXPECT_EQ(run(&m, "addLayerState", R"(statename="X")"), 0);

  // The pattern fits S1 and S2. One state can be set, so the first match becomes active and the
  // second stays inactive.
  EXPECT_EQ(run(&m, "setLayerState", R"(statename="S*")"), 0);
  EXPECT_TRUE(logHas("Set layerstate: S1"));
  EXPECT_EQ(m.content["layerStates"][0].value("active", false), true);
  EXPECT_EQ(m.content["layerStates"][1].value("active", false), false);
  // Layer A had no status of its own until now; the 3 comes from the state.
  EXPECT_EQ(m.content["layers"][0].value("status", 0), 3) << "the state gives its layers their status";

  EXPECT_EQ(run(&m, "setLayerState", R"(statename="NONE")"), 0);
  EXPECT_TRUE(logHas("Layerstate couldn't be found: NONE"));

  // The failure is spent on S1, the first state to be deleted. The matches after it and the next
  // name are still worked off.
  host::injectFailure("ProLayerstateDelete", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(&m, "deleteLayerState", R"(name_0="S*" name_1="X")"), 0);
  EXPECT_TRUE(logHas("Can't delete layerstate: S1"));
  EXPECT_TRUE(logHas("Delete layerstate: S2"));
  EXPECT_TRUE(logHas("Delete layerstate: X"));
  EXPECT_EQ(zamtest::entryNames(m, "layerStates"), (std::vector<std::string>{"S1"}));

  // A deleted layer leaves the state.
  EXPECT_EQ(run(&m, "deleteLayer", R"(name_0="A")"), 0);
  // The state held three layers, so two are left once A is gone.
  EXPECT_EQ(m.content["layerStates"][0]["layers"].size(), 2u);
}

// --- refusals and bad input -----------------------------------------------------------

TEST_F(LayerActionsTest, InstancesAreRefusedAndNoModelChangesNothing) {
  // One attribute string serves all seven types: it holds a usable value for each of them, so a
  // refusal cannot be put down to a missing attribute.
  const char* types[] = {"deleteLayer", "renameLayer", "changeLayerStatus", "groupLayer",
                         "addLayerState", "deleteLayerState", "setLayerState"};
  for (const char* type : types) {
    host::Model& m = host::ModelBuilder(u"INST", host::kPart)
                         .content("genericName", "BOLT")
                         .content("layers", json::array({layer(1, "A")}))
                         .add();
    // The result 2 is the refusal of an instance, as opposed to the 0 that the actions return for
    // ordinary failures such as a name not found.
    EXPECT_EQ(run(&m, type, R"(name_0="*" namef_0="*" namet_0="B" value_0="blank" statename="S" copyTo="*")"), 2)
        << type;
    EXPECT_TRUE(logHas("Model is a instance, action is canceled")) << type;
    EXPECT_EQ(layerNames(m), (std::vector<std::string>{"A"})) << type;
    // The next type builds a model of the same name, so this one has to leave the session first.
    // The reference m must not be used after this.
    host::session().removeModel(&m);
    // A missing model is no refusal: the action has nothing to work on and returns 0.
    EXPECT_EQ(run(nullptr, type, R"(name_0="*" namef_0="*" namet_0="B" value_0="blank" statename="S")"), 0) << type;
  }
}

}  // namespace
