// Conditions on the named states of a model, its cross sections, saved views and layers.
#include <gtest/gtest.h>

#include "foundation/text/text.h"
#include "support/condition_fixture.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

// Checks the conditions that look up a named state, cross section, view or layer in a model. The
// lists are given to ModelBuilder as JSON under content keys such as layerStates, and evaluate
// answers 1, 0 or 3 for found, not found or not applicable. The first tests cover matching and the
// gate on the model type; the later ones break single entries or whole lists and expect an answer
// without a match. An injected failure hits one toolkit call, so it is set again before each
// evaluation that needs it.
class StateConditionTest : public zamtest::ConditionFixture {};

// Turns pairs into the list form the model content uses: {1, "MASTER"} becomes an object with id 1
// and name MASTER. Starting from json::array() keeps an empty input an empty array; a default json
// would be null.
json named(std::initializer_list<std::pair<int, const char*>> entries) {
  json list = json::array();
  for (const auto& [id, name] : entries) list.push_back({{"id", id}, {"name", name}});
  return list;
}

TEST_F(StateConditionTest, StatesByName) {
  // The ZERO entries exist by name but carry the id 0, and they stand before a usable entry. A
  // lookup by EXPL* must therefore get past them.
  host::Model& part = host::ModelBuilder(u"p", host::kPart)
                          .content("simplifiedReps", named({{1, "MASTER"}, {2, "LIGHT"}}))
                          .content("combinedStates", named({{1, "CS_FRONT"}}))
                          .content("layerStates", named({{1, "LS_ALL"}}))
                          .content("styleStates", named({{0, "ZERO"}, {4, "SHADED"}}))
                          .content("explodeStates", named({{0, "ZERO"}, {6, "EXPL1"}}))
                          .content("crossSections", named({{0, "ZERO"}, {3, "XSEC_A"}}))
                          .content("savedViews", json::array({{{"name", "FRONT"}, {"alternativeName", "Vorne"}}}))
                          .add();
  // Besides exact names, the rows cover patterns and case: cs_front finds CS_FRONT, and vorne
  // finds the view FRONT through its alternative name Vorne.
  const struct {
    std::u16string attributes;
    int answer;
  } cases[] = {
      {u"type='simpRepExists' simpRepName='LIGHT'", 1},
      {u"type='simpRepExists' simpRepName='HEAVY'", 0},
      {u"type='combinedState' csname='CS_*'", 1},
      {u"type='combinedState' csname='OTHER'", 0},
      {u"type='combstateexists' statename='cs_front'", 1},
      {u"type='layerstateexists' statename='LS_ALL'", 1},
      {u"type='layerstateexists' statename='LS_NONE'", 0},
      {u"type='stylestateexists' stylename='SHADED'", 1},
      {u"type='stylestateexists' stylename='ZERO'", 0},  // an id of 0 is "not found"
      {u"type='explodestateexists' expldname='EXPL*'", 1},
      {u"type='explodestateexists' expldname='ZERO'", 0},
      {u"type='xsecexists' xsecname='XSEC_A'", 1},
      {u"type='xsecexists' xsecname='ZERO'", 0},
      {u"type='xsecexists' xsecname='B'", 0},
      {u"type='viewexists' viewname='FRONT'", 1},
      {u"type='viewexists' viewname='vorne'", 1},
      {u"type='viewexists' viewname='TOP'", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    EXPECT_EQ(evaluate(c.attributes, part), c.answer);
  }
  // A name that is not found is an ordinary 0 and leaves no error line.
  EXPECT_EQ(logged("(ERR)"), 0);
  // Each visited name is shown as a detail line.
  EXPECT_EQ(evaluate(u"type='explodestateexists' expldname='EXPL1'", part), 1);
  const auto lines = zamtest::runLogLines();
  // The size is unsigned, so with fewer than two lines size() - 2 would wrap around and index far
  // outside the vector.
  ASSERT_GE(lines.size(), 2u);
  // ZERO is listed though it does not match, so lines are written for visited states and not just
  // for hits. The leading 0 is not the id, which is 6 for EXPL1.
  EXPECT_EQ(lines[lines.size() - 2], "0     ZERO");
  EXPECT_EQ(lines.back(), "0     EXPL1");
}

TEST_F(StateConditionTest, ACrossSectionWithoutItemIsPassedOver) {
  host::Model& part = host::ModelBuilder(u"p", host::kPart)
                          .content("crossSections", named({{3, "XSEC_A"}, {5, "XSEC_B"}}))
                          .add();
  // The failure hits the first section visited, XSEC_A. Both names fit the pattern, so XSEC_B can
  // still give the answer 1.
  host::injectFailure("ProXsecAsModelitemGet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(evaluate(u"type='xsecexists' xsecname='XSEC_*'", part), 1) << "the visit goes on to XSEC_B";
  EXPECT_EQ(logged("Can't get the feature id from the cross section"), 1);
  host::injectFailure("ProXsecAsModelitemGet", PRO_TK_GENERAL_ERROR);
  // Now the name fits XSEC_A alone. That section is passed over and XSEC_B does not match, so the
  // answer is 0 although a section of this name exists.
  EXPECT_EQ(evaluate(u"type='xsecexists' xsecname='XSEC_A'", part), 0);
  EXPECT_EQ(logged("Can't get the feature id from the cross section"), 1);
}

TEST_F(StateConditionTest, TypeGatingPerCondition) {
  host::Model& part = host::ModelBuilder(u"p", host::kPart).add();
  host::Model& assembly = host::ModelBuilder(u"a", host::kAssembly).add();
  // The drawing really has a view SHEET and a layer L. The layer row still expects 3, which shows
  // that the type check comes before the search, while the view row finds SHEET.
  host::Model& drawing = host::ModelBuilder(u"d", host::kDrawing)
                             .content("savedViews", json::array({{{"name", "SHEET"}}}))
                             .content("layers", named({{1, "L"}}))
                             .add();
  host::Model& layout = host::ModelBuilder(u"l", host::kLayout).add();
  // The column noType is for a null model. The two conditions on combined states differ on a
  // layout: combinedState answers 3, combstateexists answers 0.
  const struct {
    const char16_t* attributes;
    int part, assembly, drawing, layout, noType;
  } rows[] = {
      {u"type='simpRepExists' simpRepName='*'", 0, 0, 3, 0, 3},
      {u"type='combinedState' csname='*'", 0, 0, 3, 3, 3},
      {u"type='combstateexists' statename='*'", 0, 0, 3, 0, 3},
      {u"type='layerstateexists' statename='*'", 0, 0, 3, 0, 3},
      {u"type='stylestateexists' stylename='*'", 0, 0, 3, 0, 3},
      {u"type='xsecexists' xsecname='*'", 0, 0, 3, 0, 3},
      {u"type='explodestateexists' expldname='*'", 0, 0, 3, 0, 3},
      {u"type='viewexists' viewname='SHEET'", 0, 0, 1, 0, 0},  // no type check at all
      {u"type='layer' currmat='L' aomi='false'", 0, 0, 3, 0, 3},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(zam::toUtf8(r.attributes));
    EXPECT_EQ(evaluate(r.attributes, part), r.part);
    EXPECT_EQ(evaluate(r.attributes, assembly), r.assembly);
    EXPECT_EQ(evaluate(r.attributes, drawing), r.drawing);
    EXPECT_EQ(evaluate(r.attributes, layout), r.layout);
    EXPECT_EQ(evaluate(r.attributes, nullptr), r.noType);
  }
}

TEST_F(StateConditionTest, LayersByNameAndItemCount) {
  // Refers to feature 1, which the part has. Layers ONE and TWO share it; TWO adds feature 2.
  const json item{{"type", PRO_FEATURE}, {"id", 1}};
  host::Model& part =
      host::ModelBuilder(u"p", host::kPart)
          .feature(1, 917, u"E")
          .feature(2, 917, u"F")
          .content("layers",
                   json::array({{{"name", "ONE"}, {"items", json::array({item})}},
                                {{"name", "TWO"}, {"items", json::array({item, {{"type", PRO_FEATURE}, {"id", 2}}})}},
                                {{"name", "NONE"}},
                                // an item the model lacks is not counted
                                {{"name", "GONE"}, {"items", json::array({{{"type", PRO_FEATURE}, {"id", 9}}})}}}))
          .add();
  // The item count stands left of the sign: TWO has 2 items, so T* with > and 1 asks 2 > 1 and
  // gives 1. NONE has no item list and counts as 0, so 0 < 1 holds. An unknown sign such as x
  // gives 0. With aomi='false' the count is ignored and the layer only has to exist.
  const struct {
    const char16_t* attributes;
    int answer;
  } cases[] = {
      {u"currmat='ONE' aomisign='>' aomitf='0'", 1},
      {u"currmat='TWO' aomisign='=' aomitf='2'", 1},
      {u"currmat='NONE' aomisign='<' aomitf='1'", 1},
      {u"currmat='GONE' aomisign='<' aomitf='1'", 1},
      {u"currmat='ONE' aomisign='x' aomitf='1'", 0},
      {u"currmat='ONE' aomisign='=' aomitf='2'", 0},
      {u"currmat='T*' aomisign='>' aomitf='1'", 1},
      {u"currmat='MISSING' aomi='false'", 0},
      {u"currmat='NONE' aomi='false'", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    EXPECT_EQ(evaluate(u"type='layer' " + std::u16string(c.attributes), part), c.answer);
  }
  EXPECT_EQ(logged("(ERR)"), 0);
}

TEST_F(StateConditionTest, LayerItemsThatCannotBeReadMatchNoCount) {
  // The items of BROKEN are a string instead of a list, so reading them fails. EMPTY has no items
  // at all, which is a readable count of 0.
  host::Model& part =
      host::ModelBuilder(u"p", host::kPart)
          .content("layers", json::array({{{"name", "BROKEN"}, {"items", "everything"}}, {{"name", "EMPTY"}}}))
          .add();
  EXPECT_EQ(evaluate(u"type='layer' currmat='*' aomisign='<' aomitf='5'", part), 1) << "EMPTY still counts";
  EXPECT_EQ(logged("Layer items could not be read"), 1);
  host::injectFailure("ProLayerItemsGet", PRO_TK_GENERAL_ERROR);
  // EMPTY would pass with 0 < 5. The answer 0 shows that a failed read is not taken for an empty
  // layer.
  EXPECT_EQ(evaluate(u"type='layer' currmat='EMPTY' aomisign='<' aomitf='5'", part), 0);
  EXPECT_EQ(logged("Layer items could not be read"), 1);
}

TEST_F(StateConditionTest, StatesWithoutNamesAndFailingLists) {
  // The entries lack a name, and the style state lacks an id as well. Even the pattern *, which
  // fits any name, must not match them.
  host::Model& assembly = host::ModelBuilder(u"a", host::kAssembly)
                              .content("layerStates", json::array({{{"id", 2}}}))
                              .content("styleStates", json::array({json::object()}))
                              .content("combinedStates", json::array({{{"id", 4}}}))
                              .add();
  EXPECT_EQ(evaluate(u"type='layerstateexists' statename='*'", assembly), 0);
  EXPECT_EQ(evaluate(u"type='stylestateexists' stylename='*'", assembly), 0);
  EXPECT_EQ(evaluate(u"type='combstateexists' statename='*'", assembly), 0);
  // When the list itself cannot be read, the answer is 0 and not 3, because the condition does
  // apply to an assembly.
  host::injectFailure("ProMdlCombstatesGet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(evaluate(u"type='combinedState' csname='*'", assembly), 0);
  host::injectFailure("ProViewNamesGet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(evaluate(u"type='viewexists' viewname='*'", assembly), 0);
}

}  // namespace
