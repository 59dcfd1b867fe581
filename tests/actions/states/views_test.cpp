// Named views stored by addEditViews, views made current by setView, stored views renamed
// by renameView, and the animation options both set to "0" while they work.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/action_run.h"
#include "session/builder.h"
#include "support/model_handle.h"
#include "support/state_log.h"
#include "support/wide_text.h"

namespace {

using nlohmann::json;
using zamtest::handle;
using zamtest::infoLines;
using zamtest::logHas;
using zamtest::runAction;

using zamtest::wide;

// The matrix of the front view, and the start from which the expected turns in this file are
// counted.
const json kIdentity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// The views a model keeps, name to matrix.
std::map<std::string, json> views(const host::Model& m) {
  // The map holds one entry per name, so two views with the same name would count as one here, and
  // the later matrix would win.
  std::map<std::string, json> out;
  for (const auto& v : m.content.value("savedViews", json::array())) out[v.value("name", "")] = v.value("matrix", json());
  return out;
}

// "(none)" stands for an option that is absent, so that it can be told from one that is present
// with an empty value. SetViewTest depends on this difference.
std::u16string optionValue(const char16_t* name) {
  const auto it = host::session().configOptions.find(name);
  return it == host::session().configOptions.end() ? u"(none)" : it->second.value;
}

// What ProViewReset leaves: the orientation every run of addEditViews ends in.
json defaultOrientation() {
  // A model of its own is reset, so that asking for the expected orientation does not change the
  // view of the model under test.
  host::Model& probe = host::ModelBuilder(u"PROBE", host::kPart).add();
  ProViewReset(handle(probe), nullptr);
  return probe.content["viewMatrix"];
}

// addEditViews changes two session options while it works and leaves the model in the default
// orientation. The tests therefore check more than the stored views: the options must have their
// former values again and the view matrix must be the default one, also when a store or a
// retrieval failed.
class AddEditViewsTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    // Neither value is "0", the value in force during the action, so an option that was not put
    // back can't pass as restored.
    host::session().configOptions[u"max_animation_time"] = host::ConfigOption{u"2.5", true};
    host::session().configOptions[u"min_animation_steps"] = host::ConfigOption{u"12", true};
  }
  // Every view attribute is written, empty unless `attributes` gives it.
  int run(host::Model& m, const std::string& attributes, const std::string& version = "4") {
    // FIXED and the three cus angles are not in the list below. They are in the element just when
    // a test gives them.
    std::string all = attributes;
    for (const char* name : {"THREED", "FRONT", "LEFT", "BACK", "RIGHT", "TOP", "BOTTOM", "cusname"})
      if (attributes.find(std::string(name) + "=") == std::string::npos) all += std::string(" ") + name + "=\"\"";
    return runAction(wide("<a type=\"addEditViews\" version=\"" + version +
                          "\" forPRT=\"true\" forASM=\"true\" " + all + "/>"),
                     handle(m));
  }
  // Both options are compared, since restoring one and forgetting the other would change how the
  // session animates afterwards.
  void expectOptionsRestored(const std::string& what) {
    EXPECT_EQ(optionValue(u"max_animation_time"), u"2.5") << what;
    EXPECT_EQ(optionValue(u"min_animation_steps"), u"12") << what;
  }
};

TEST_F(AddEditViewsTest, OnlyFrontAndTopStoreTwoViewsWithAnimationOffMeanwhile) {
  host::Model& m = host::ModelBuilder(u"BLOCK", host::kPart).add();
  // The view name reads both options while the action works.
  ASSERT_EQ(run(m, R"(FRONT="F%conf:max_animation_time%%conf:min_animation_steps%" TOP="T")"), 0);
  // Four quarter turns about Y, then one about X: the model's y axis towards the viewer.
  const json top = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}};
  // The name is "F" followed by the two option values as they were during the action, "0" and "0",
  // which makes "F00". Had the options kept their values, it would be "F2.512".
  EXPECT_EQ(views(m), (std::map<std::string, json>{{"F00", kIdentity}, {"T", top}}));
  EXPECT_EQ(infoLines(), (std::vector<std::string>{"0 Add views", "Filter", "Set front", "Set top"}));
  EXPECT_EQ(m.content["viewMatrix"], defaultOrientation()) << "left in the default orientation";
  expectOptionsRestored("after success");

  host::Model& other = host::ModelBuilder(u"OTHER", host::kPart).add();
  // With version 3 the action answers 1 and does no work.
  EXPECT_EQ(run(other, R"(FRONT="F" TOP="T")", "3"), 1);
  EXPECT_FALSE(other.content.contains("savedViews")) << "another version stores nothing";
}

TEST_F(AddEditViewsTest, EveryNamedViewHasItsOrientation) {
  host::Model& m = host::ModelBuilder(u"BLOCK", host::kPart).add();
  ASSERT_EQ(run(m, R"(THREED="ISO" FRONT="V_FRONT" LEFT="V_LEFT" BACK="V_BACK" RIGHT="V_RIGHT" TOP="V_TOP" )"
                   R"(BOTTOM="V_BOTTOM" cusname="ISO_45" cusx="45" cusy="-30" cusz="0")"),
            0);
  // Custom: a turn about X by 45, then about Y by -30 (cos 30 = 0.8660..., sin 45 = 0.7071...).
  const json custom = {{0.8660254037844387, 0, 0.5, 0},
                       {-0.3535533905932738, 0.7071067811865476, 0.6123724356957946, 0},
                       {-0.3535533905932738, -0.7071067811865476, 0.6123724356957946, 0},
                       {0, 0, 0, 1}};
  struct Case {
    const char* view;
    json matrix;
  };
  // Left and right are quarter turns in opposite directions and differ in two signs, as do top and
  // bottom. A direction mixed up in one of them shows as a wrong matrix.
  const std::vector<Case> cases = {
      {"ISO", defaultOrientation()},
      {"V_FRONT", kIdentity},
      {"V_LEFT", {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 1}}},
      {"V_BACK", {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}}},
      {"V_RIGHT", {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}},
      {"V_TOP", {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}},
      {"V_BOTTOM", {{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}},
  };
  const auto stored = views(m);
  // One more than the table, because ISO_45 is compared apart from the others.
  EXPECT_EQ(stored.size(), cases.size() + 1);
  // The quarter turns are compared exactly. The JSON library compares numbers by value, so the
  // integers written here can equal stored floating-point numbers.
  for (const auto& c : cases) EXPECT_EQ(stored.at(c.view), c.matrix) << c.view;
  // Sines and cosines of 45 and 30 degrees are not exact, hence the tolerance. As an example, row
  // 1 column 0 is -(sin 45 * sin 30) = -0.7071 * 0.5 = -0.3536. Turning about Y first would give
  // another matrix.
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = 0; j < 4; ++j)
      EXPECT_NEAR(stored.at("ISO_45")[i][j].get<double>(), custom[i][j].get<double>(), 1e-12) << i << j;
  // The left view is announced as the right one and the other way round.
  EXPECT_EQ(infoLines(), (std::vector<std::string>{"0 Add views", "Filter", "Set 3D view", "Set front", "Set right",
                                                   "Set back", "Set left", "Set top", "Set bottom", "Set custom"}));
}

TEST_F(AddEditViewsTest, AFailedStoreIsAnErrorAndTheOthersAreStored) {
  host::Model& m = host::ModelBuilder(u"BLOCK", host::kPart).add();
  // The failure hits one call, and the front view is the first to be stored. The back view after
  // it goes through.
  host::injectFailure("ProViewStore", PRO_TK_GENERAL_ERROR);
  ASSERT_EQ(run(m, R"(FRONT="F" BACK="B" cusname="C" cusx="ninety")"), 0);
  EXPECT_TRUE(logHas("Failure while store view"));
  EXPECT_TRUE(logHas("Can't read the angle 'ninety' of cusx"));
  EXPECT_EQ(views(m).size(), 1u) << "front failed, the custom view has no angle";
  EXPECT_TRUE(views(m).count("B"));
  // The options have to be put back on this path too, or one failed view would leave the animation
  // off for the session.
  expectOptionsRestored("after failures");
}

TEST_F(AddEditViewsTest, TheFixedViewIsSquareToTheFirstSheetMetalSurfaceOfASheetMetalPartOnly) {
  const json kMinusHalfTurnY = {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}};
  // A row describes a model by type, subtype and surfaces, with the matrix expected for FIXED. A
  // null matrix means that no view may be stored.
  struct Case {
    const char* what;
    int type;
    int subtype;
    json surfaces;
    json fixed;  // null: no view FIXED
  };
  // A null normal leaves out all three direction vectors, and the result is then that of a normal
  // of (0, 0, 1).
  auto surface = [](int id, int smtType, json normal) {
    json s = {{"id", id}, {"type", 34}, {"smtType", smtType}};
    if (!normal.is_null()) s.update({{"e1", {0, 0, 1}}, {"e2", {0, 1, 0}}, {"e3", normal}});
    return s;
  };
  // In the first row, surface 11 has the smtType 1 and is passed over, and 12 is the first with 2.
  // Surface 13 has 2 as well, but its normal (0, 1, 0) would give the matrix of the third row, so
  // the choice of the first one is visible. The solid part and the assembly own a fitting surface
  // and still get no view.
  const std::vector<Case> cases = {
      {"normal (0, 0, 1): two zero turns, then -180 about Y", host::kPart, 4,
       json::array({surface(11, 1, {1, 0, 0}), surface(12, 2, nullptr), surface(13, 2, {0, 1, 0})}),
       kMinusHalfTurnY},
      {"normal (1, 0, 0): -90 about Y", host::kPart, 4, json::array({surface(12, 2, {1, 0, 0})}),
       {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 1}}},
      {"normal (0, 1, 0): -90 about X", host::kPart, 4, json::array({surface(12, 2, {0, 1, 0})}),
       {{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}},
      {"a solid part", host::kPart, 0, json::array({surface(12, 2, nullptr)}), nullptr},
      {"an assembly", host::kAssembly, 4, json::array({surface(12, 2, nullptr)}), nullptr},
      {"a sheet-metal part without such a surface", host::kPart, 4, json::array({surface(12, 1, nullptr)}), nullptr},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The models stay in the session together, so each gets a name of its own, from M1 to M6.
    host::Model& m = host::ModelBuilder(wide("M" + std::to_string(++n)), c.type)
                         .content("subtype", c.subtype)
                         .content("surfaces", c.surfaces)
                         .add();
    ASSERT_EQ(run(m, R"(FIXED="FLAT_VIEW")"), 0) << c.what;
    const auto stored = views(m);
    // The action has answered 0 in this case as well. That no view was made is seen in the model
    // alone.
    if (c.fixed.is_null()) {
      EXPECT_TRUE(stored.empty()) << c.what;
    } else {
      ASSERT_EQ(stored.size(), 1u) << c.what;
      EXPECT_EQ(stored.at("FLAT_VIEW"), c.fixed) << c.what;
    }
  }
  EXPECT_TRUE(logHas("Found no sheet metal surface for the view FLAT_VIEW"));
}

TEST_F(AddEditViewsTest, TheFixedViewIsFoundInTheActiveRepresentationAndARetrievalFailureAnswersDone) {
  // The return type is written out because a lambda would otherwise deduce a plain Model and
  // return a copy. The action must work on the model that the session holds.
  auto sheetMetal = [](const char16_t* name) -> host::Model& {
    return host::ModelBuilder(name, host::kPart)
        .content("subtype", 4)
        .content("surfaces", json::array({{{"id", 12}, {"type", 34}, {"smtType", 2}}}))
        .content("simplifiedReps", json::array({{{"name", "FLAT"}}}))
        .content("activeSimplifiedRep", "FLAT")
        .add();
  };
  host::Model& m = sheetMetal(u"SHEET");
  ASSERT_EQ(run(m, R"(FIXED="FLAT_VIEW")"), 0);
  // The third line is the name of the active representation, which is looked up for the fixed
  // view.
  EXPECT_EQ(infoLines(), (std::vector<std::string>{"0 Add views", "Filter", "FLAT"}));
  EXPECT_EQ(views(m).size(), 1u);

  zamtest::clearRunLog();
  // A second model is used, so that the views counted below are those of the failing run.
  host::Model& failing = sheetMetal(u"SHEET2");
  host::injectFailure("ProSimprepMdlnameRetrieve", PRO_TK_GENERAL_ERROR);
  // The retrieval is needed for the fixed view only. The front view is stored regardless, and the
  // orientation and the options are put back as after a success.
  EXPECT_EQ(run(failing, R"(FRONT="F" FIXED="FLAT_VIEW")"), 0) << "never 1, the version mismatch";
  EXPECT_TRUE(logHas("Can't retrieve mdl"));
  EXPECT_EQ(views(failing).size(), 1u) << "the front view only";
  EXPECT_EQ(failing.content["viewMatrix"], defaultOrientation());
  expectOptionsRestored("after the retrieval failure");
}

// setView is checked by the current view and matrix in the model's content, by the refits the
// session records, and by the two animation options. One option starts with a value and the other
// is absent, so both ways of putting an option back are covered.
class SetViewTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    host::session().configOptions[u"max_animation_time"] = host::ConfigOption{u"1", true};
    // An option without any value, not even the host's default.
    host::session().configOptions.erase(u"min_animation_steps");
  }
  // The refits belong to the session and not to a model, so they are cleared here and refitted()
  // reports what was done since the latest model was made. SIDE fits "*ISO*" through its
  // alternative name alone.
  host::Model& model(bool withDefault = false) {
    host::session().viewRefits.clear();
    json list = json::array({{{"name", "ISO_1"}, {"matrix", kIdentity}},
                             {{"name", "SIDE"}, {"alternativeName", "ISO_SIDE"},
                              {"matrix", {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 1}}}},
                             {{"name", "TOP"}, {"matrix", {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}}}});
    if (withDefault) list.push_back({{"name", "DEFAULT"}, {"matrix", kIdentity}});
    // The counter gives the models different names, so several of them can be in the session
    // during one test.
    return host::ModelBuilder(u"BLOCK" + wide(std::to_string(++models_)), host::kPart).content("savedViews", list).add();
  }
  int run(host::Model& m, const std::string& attributes) {
    return runAction(wide("<a type=\"setView\" version=\"3\" forPRT=\"true\" " + attributes + "/>"), handle(m));
  }
  int models_ = 0;
  // Keeps the view names and drops the models, so a caller can't see from the result which model
  // was refitted.
  static std::vector<std::u16string> refitted() {
    std::vector<std::u16string> out;
    for (const auto& [model, view] : host::session().viewRefits) out.push_back(view);
    return out;
  }
};

TEST_F(SetViewTest, EveryViewMatchedByNameOrAlternativeNameIsSetInTurn) {
  // Without the attribute the views are refitted. If it is given, just the exact text "true" does
  // so: "TRUE" has the same effect as "false".
  struct Case {
    const char* refit;  // nullptr: absent
    std::vector<std::u16string> refitted;
  };
  const std::vector<Case> cases = {
      {nullptr, {u"ISO_1", u"SIDE"}},
      {"true", {u"ISO_1", u"SIDE"}},
      {"false", {}},
      {"TRUE", {}},
  };
  for (const auto& c : cases) {
    const std::string what = c.refit ? c.refit : "absent";
    zamtest::clearRunLog();
    host::Model& m = model();
    ASSERT_EQ(run(m, std::string(R"(setStdView="false" view="*ISO*")") + (c.refit ? std::string(" refit=\"") + c.refit + "\"" : "")), 0)
        << what;
    EXPECT_EQ(m.content["currentView"], "SIDE") << what << ": the last match stays current";
    // Index 1 is SIDE, the later of the two matches. Its matrix differs from that of ISO_1, so it
    // can't be mistaken for the first one.
    EXPECT_EQ(m.content["viewMatrix"], m.content["savedViews"][1]["matrix"]) << what;
    EXPECT_EQ(infoLines(), (std::vector<std::string>{"0 Set view", "Filter", "view is set", "view is set"})) << what;
    EXPECT_EQ(refitted(), c.refitted) << what;
  }
}

TEST_F(SetViewTest, NoMatchNoDefaultAndBadPatternsAreErrorsThatChangeNothing) {
  struct Case {
    const char* attributes;
    const char* error;
  };
  const std::vector<Case> cases = {
      {R"(setStdView="false" view="NOPE")", "Found no view with this name"},
      {R"(setStdView="true")", "can't retrieve default view"},
      {R"(setStdView="false" view="/(/")", "Invalid name pattern '/(/'"},
  };
  for (const auto& c : cases) {
    zamtest::clearRunLog();
    // A new model has neither "currentView" nor "viewMatrix", so the presence of either key
    // afterwards would mean that the failed action changed the view.
    host::Model& m = model();
    EXPECT_EQ(run(m, c.attributes), 0) << c.attributes;
    EXPECT_TRUE(logHas(c.error)) << c.attributes;
    EXPECT_FALSE(m.content.contains("currentView")) << c.attributes;
    EXPECT_FALSE(m.content.contains("viewMatrix")) << c.attributes;
    EXPECT_FALSE(logHas("view is set")) << c.attributes;
    // The option is back at its value from before, although no view was set.
    EXPECT_EQ(optionValue(u"max_animation_time"), u"1") << c.attributes;
  }
  // This relies on the bad pattern being the last row: the log is cleared at the start of each
  // turn, so it now holds the lines of that row alone.
  EXPECT_FALSE(logHas("Found no view")) << "an invalid pattern is said once, and nothing else";
}

TEST_F(SetViewTest, TheDefaultViewAndAViewThatCannotBeRetrieved) {
  host::Model& m = model(true);
  ASSERT_EQ(run(m, R"(setStdView="true")"), 0);
  EXPECT_EQ(m.content["currentView"], "DEFAULT");
  EXPECT_EQ(refitted(), (std::vector<std::u16string>{u"DEFAULT"}));
  EXPECT_TRUE(logHas("view is set"));

  // A view whose matrix went bad in session is named; the other matches are still set.
  zamtest::clearRunLog();
  // One row is left of the four, so this matrix can't be used. The entry keeps its name and is
  // still matched, and the failure comes when the view is retrieved.
  m.content["savedViews"][0]["matrix"] = {{1, 0, 0, 0}};
  ASSERT_EQ(run(m, R"(setStdView="false" view="*ISO*" refit="false")"), 0);
  EXPECT_TRUE(logHas("Can't retrieve the view ISO_1"));
  EXPECT_EQ(m.content["currentView"], "SIDE");
  EXPECT_EQ(zamtest::logCount("view is set"), 1u);
  EXPECT_EQ(optionValue(u"max_animation_time"), u"1");
  // The option was absent before and is present now with an empty value. optionValue() would say
  // "(none)" if it had been removed again.
  EXPECT_EQ(optionValue(u"min_animation_steps"), u"") << "no value before: the empty value after";
}

// renameView: every stored view whose name or alternative name matches the pattern takes
// the new name.
TEST_F(AddEditViewsTest, RenameViewByNameOrAlternativeName) {
  host::Model& part = host::ModelBuilder(u"BOLT", host::kPart).add();
  // This name hides the function views() inside the test. The function would not help here anyway,
  // since several views called MAIN would fall together in its map.
  const json views = json::array({{{"name", "FRONT"}, {"alternativeName", "VORNE"}},
                                  {{"name", "FRONT_2"}},
                                  {{"name", "TOP"}},
                                  {{"name", "SIDE"}, {"alternativeName", "FRONT_3"}}});
  // "FRONT*" fits two views by name and SIDE by its alternative name FRONT_3, and all three become
  // MAIN, so equal names are accepted. "vorne" fits VORNE, as case is ignored, and renames that
  // one view.
  const struct {
    std::string view;
    std::vector<std::string> names;
    std::string logged;
  } cases[] = {
      {"FRONT*", {"MAIN", "MAIN", "TOP", "MAIN"}, "view is set"},
      {"vorne", {"MAIN", "FRONT_2", "TOP", "SIDE"}, "view is set"},
      {"BACK", {"FRONT", "FRONT_2", "TOP", "SIDE"}, "Found no view with this name"},
  };
  // The fixture's run() always writes an addEditViews element, so this action needs its own call.
  // The new name is MAIN every time.
  const auto rename = [&](const std::string& view) {
    return runAction(wide("<a type=\"renameView\" version=\"3\" forPRT=\"true\" view=\"" + view +
                          "\" new_name=\"MAIN\"/>"),
                     handle(part));
  };
  for (const auto& c : cases) {
    // The stored views are written again for each case, because the one before may have renamed
    // them.
    part.content["savedViews"] = views;
    EXPECT_EQ(rename(c.view), 0);
    std::vector<std::string> names;
    for (const auto& v : part.content["savedViews"]) names.push_back(v["name"]);
    EXPECT_EQ(names, c.names) << c.view;
    EXPECT_TRUE(logHas(c.logged)) << c.view;
  }
  // When the table of names can't be read, the action stops with a message of its own, which
  // differs from the one for a pattern without a match, and still answers 0.
  host::injectFailure("ProViewNamesGet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(rename("*"), 0);
  EXPECT_TRUE(logHas("failure while read the view table"));
}

}  // namespace
