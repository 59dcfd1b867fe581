// Conditions on features: by name and status, by name, number, id and type, flexible
// components, geometry checks, sketch sections and asymmetric tolerances.
#include <gtest/gtest.h>

#include <vector>

#include "engine/filters/conditions_features.h"
#include "foundation/text/text.h"
#include "support/condition_fixture.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using zamtest::handle;

// Builds small models in the host session, hands an attribute string and one of the models to
// evaluate, and compares the returned number: 1 for true, 0 for false, 3 for not applicable. A
// table of cases drives most tests, and SCOPED_TRACE names the row that fails. injectFailure makes
// one later toolkit call fail, so it stands directly before the evaluation that is to meet it. The
// counts expected from logged hold for the lines since its previous call, so the order of evaluate
// and logged matters.
class FeatureConditionTest : public zamtest::ConditionFixture {};

// Feature statuses in the model file: 0 active, 1 suppressed, 2 suppressed by a program,
// 3 suppressed by the family table.
TEST_F(FeatureConditionTest, ExistingAndSuppressedFeaturesByStatus) {
  // One feature for each status, named after it, so a name pattern picks the status under test.
  // The pattern *ED matches SUPPRESSED alone, which is why that row answers 1 for both conditions.
  host::Model& part = host::ModelBuilder(u"p", host::kPart)
                          .feature(1, 917, u"ACTIVE", 0)
                          .feature(2, 917, u"SUPPRESSED", 1)
                          .feature(3, 917, u"PROGRAM", 2)
                          .feature(4, 917, u"FAMILY", 3)
                          .add();
  const struct {
    const char16_t* name;
    int exists;
    int suppressed;
  } rows[] = {
      {u"ACTIVE", 1, 0},
      {u"SUPPRESSED", 1, 1},  // a suppressed feature is still in the model
      {u"PROGRAM", 0, 0},
      {u"FAMILY", 0, 0},
      {u"NONE", 0, 0},
      {u"*ED", 1, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(zam::toUtf8(r.name));
    EXPECT_EQ(evaluate(u"type='keExists' ke='" + std::u16string(r.name) + u"'", part), r.exists);
    EXPECT_EQ(evaluate(u"type='keSuppressed' ke='" + std::u16string(r.name) + u"'", part), r.suppressed);
  }
  // A status that cannot be read counts as existing, and ends the search for a suppressed one.
  host::injectFailure("ProFeatureStatusGet", PRO_TK_GENERAL_ERROR);
  // PROGRAM answered 0 in the table above, so the 1 here comes from the unreadable status alone.
  EXPECT_EQ(evaluate(u"type='keExists' ke='PROGRAM'", part), 1);
  host::injectFailure("ProFeatureStatusGet", PRO_TK_GENERAL_ERROR);
  // The pattern * also covers SUPPRESSED, which would give 1. The failure hits ACTIVE, the first
  // feature visited, and the answer 0 shows that the search stops there instead of going on to the
  // next feature.
  EXPECT_EQ(evaluate(u"type='keSuppressed' ke='*'", part), 0);
  EXPECT_EQ(logged("(ERR)"), 0);
}

TEST_F(FeatureConditionTest, FeaturesByNameNumberIdAndType) {
  // The ids 10, 20 and 30 lie well away from the feature numbers 1 and 2, so a mix-up of id and
  // number would change an answer.
  host::Model& part = host::ModelBuilder(u"p", host::kPart)
                          .feature(10, 917, u"BASE", 1)  // suppressed: it has no number
                          .feature(20, 917, u"BOSS")
                          .feature(30, 1000, u"BOLT")
                          .add();
  host::Model& empty = host::ModelBuilder(u"empty", host::kPart).add();
  // The trailing blank lets a selector be appended directly. Without version 4 the condition
  // answers 3, as the first two rows show.
  const std::u16string v4 = u"type='keFromType' version='4' ";
  // Selectors that are switched on must all hold for the same feature. BOSS with id 30 gives 0,
  // because that id belongs to BOLT. In the last row BO* leaves BOSS and BOLT, number 1 leaves
  // BOSS, and its type agrees, so the answer is 1.
  const struct {
    std::u16string attributes;
    host::Model* model;
    int answer;
  } cases[] = {
      {u"type='keFromType' version='3' featnamesel='true' featname='*'", &part, 3},
      {u"type='keFromType' featnamesel='true' featname='*'", &part, 3},
      {v4, &part, 1},  // every selector off: the first feature is selected
      {v4, &empty, 0},
      {v4 + u"featnamesel='true' featname='BO*'", &part, 1},
      {v4 + u"featnamesel='true' featname='HOLE'", &part, 0},
      {v4 + u"featnumsel='true' featnum='2'", &part, 1},   // BOLT is the second unsuppressed one
      {v4 + u"featnumsel='true' featnum='3'", &part, 0},   // not BASE, which has no number
      {v4 + u"featidsel='true' featid='30'", &part, 1},
      {v4 + u"featidsel='true' featid='31'", &part, 0},
      {v4 + u"feattypesel='true' feattype='28'", &part, 1},  // index 28: component
      {v4 + u"feattypesel='true' feattype='0'", &part, 0},
      {v4 + u"featnamesel='true' featname='BOSS' featidsel='true' featid='30'", &part, 0},
      {v4 + u"featnamesel='true' featname='BO*' featnumsel='true' featnum='1' feattypesel='true' feattype='153'",
       &part, 1},  // BOSS: type 917 at index 153
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    EXPECT_EQ(evaluate(c.attributes, *c.model), c.answer);
  }
  // One message for each of the two rows without version 4; the version 4 rows add none.
  EXPECT_EQ(logged("Please Update the zpk to get a compatible version"), 2);
}

TEST_F(FeatureConditionTest, TypeGatingPerCondition) {
  host::Model& part = host::ModelBuilder(u"p", host::kPart).feature(1, 917, u"A").add();
  host::Model& assembly = host::ModelBuilder(u"a", host::kAssembly).feature(1, 917, u"A").add();
  host::Model& drawing = host::ModelBuilder(u"d", host::kDrawing).add();
  // The expected answers by model type, where 3 means that the condition does not apply.
  // Flexibility applies to assemblies only, and the 0 there comes from an assembly without
  // components. The tolerance condition applies to drawings too, so its 0 means that no asymmetric
  // tolerance was found.
  const struct {
    const char16_t* attributes;
    int part, assembly, drawing;
  } rows[] = {
      {u"type='keExists' ke='A'", 1, 1, 3},
      {u"type='keSuppressed' ke='A'", 0, 0, 3},
      {u"type='keFromType' version='4'", 1, 1, 3},
      {u"type='keIsFlexible' ke='*'", 3, 0, 3},
      {u"type='geomchk'", 0, 0, 3},
      {u"type='sketchhasentities'", 0, 0, 3},
      {u"type='dimensiontolerance' asymmetric='true'", 0, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(zam::toUtf8(r.attributes));
    EXPECT_EQ(evaluate(r.attributes, part), r.part);
    EXPECT_EQ(evaluate(r.attributes, assembly), r.assembly);
    EXPECT_EQ(evaluate(r.attributes, drawing), r.drawing);
    // A type that cannot be read: not applicable, except for the tolerance, which is false.
    EXPECT_EQ(evaluate(r.attributes, nullptr), r.drawing);
    // Exactly one message per row: the three evaluations with a real model add none, and the count
    // starts afresh after each call of logged.
    EXPECT_EQ(logged("Failure while ProMdlTypeGet"), 1);
  }
}

TEST_F(FeatureConditionTest, FlexibleComponentsByTheirModelsName) {
  // These two models are put in the session because a component is matched by the name of its
  // model. No model is added for washer.
  host::ModelBuilder(u"spring", host::kPart).add();
  host::ModelBuilder(u"bolt", host::kPart).add();
  host::Model& assembly = host::ModelBuilder(u"a", host::kAssembly)
                              .feature(1, 917, u"SPRING")  // a feature named like it, no component
                              .component(7, u"bolt", host::kPart)
                              .component(8, u"spring", host::kPart)
                              .component(9, u"washer", host::kPart)  // not in session
                              .add();
  // The index counts components, not features, and starts at 0: entry 1 is the component with id
  // 8, spring. The plain feature SPRING is not in this list.
  assembly.content["components"][1]["flexible"] = true;
  EXPECT_EQ(evaluate(u"type='keIsFlexible' ke='SPR*'", assembly), 1);
  EXPECT_EQ(evaluate(u"type='keIsFlexible' ke='BOLT'", assembly), 0);
  EXPECT_EQ(evaluate(u"type='keIsFlexible' ke='WASHER'", assembly), 0);
  // The pattern * would find the flexible spring, so the 0 is due to the failed visit.
  host::injectFailure("ProSolidFeatVisit", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(evaluate(u"type='keIsFlexible' ke='*'", assembly), 0);

  std::vector<ProFeature> components;
  // The injected failure is used up by now, so this visit succeeds. It returns the three
  // components in model order and leaves out feature 1, including the component whose model is not
  // in session.
  EXPECT_EQ(zam::collectComponentFeatures(handle(assembly), &components), PRO_TK_NO_ERROR);
  // An assertion, since reading components[0] from an empty vector would be undefined behaviour.
  ASSERT_EQ(components.size(), 3u);
  EXPECT_EQ(components[0].id, 7);
  EXPECT_EQ(zam::collectComponentFeatures(handle(assembly), nullptr), PRO_TK_BAD_INPUTS);
  host::Model& bare = host::ModelBuilder(u"bare", host::kAssembly).add();
  // Filled beforehand with two entries, to show that a search without a result also empties the
  // vector and leaves no old features behind.
  components.assign(2, ProFeature{});
  EXPECT_EQ(zam::collectFeatures(handle(bare), nullptr, &components), PRO_TK_E_NOT_FOUND);
  EXPECT_TRUE(components.empty());
}

TEST_F(FeatureConditionTest, GeometryChecksAndSketchEntities) {
  host::Model& none = host::ModelBuilder(u"none", host::kPart).add();
  host::Model& plain = host::ModelBuilder(u"plain", host::kPart).feature(1, 923, u"DTM1").feature(2, 917, u"E").add();
  // Index 1 is the feature with id 2. Its section exists but holds no entities, so the sketch
  // condition must look inside the section and not stop at its presence.
  plain.features[1].data = {{"sections", json::array({{{"entities", json::array()}}})}};  // a sketch with nothing in it
  host::Model& checked = host::ModelBuilder(u"checked", host::kPart).feature(1, 923, u"DTM1").feature(2, 917, u"E").add();
  // Feature 2 gets both a geometry check and a section with two entities, so this one model makes
  // both conditions true. The subtype and the entity ids turn up again in the debug lines checked
  // below.
  checked.features[1].data = {
      {"geomChecks", true},
      {"subtype", "Solid"},
      {"sections", json::array({{{"entities", json::array({{{"id", 3}, {"type", 2}}, {{"id", 5}, {"type", 4}}})}}})}};
  const struct {
    host::Model* model;
    int geomchk, sketch;
  } rows[] = {{&none, 0, 0}, {&plain, 0, 0}, {&checked, 1, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(zam::toUtf8(r.model->name));
    EXPECT_EQ(evaluate(u"type='geomchk'", *r.model), r.geomchk);
    EXPECT_EQ(evaluate(u"type='sketchhasentities'", *r.model), r.sketch);
    EXPECT_EQ(logged("(ERR)"), 0) << "a model without features is no failure";
  }
  // The detail lines of the sketch are debug lines.
  EXPECT_EQ(evaluate(u"type='sketchhasentities'", checked), 1);
  EXPECT_EQ(logged("(DBG) 2 - PROTRUSION - Solid - 1"), 1);
  // Evaluated again because the previous call of logged has already taken the lines of the first
  // run. The expected line shows the second entity, id 5 with type 4.
  EXPECT_EQ(evaluate(u"type='sketchhasentities'", checked), 1);
  EXPECT_EQ(logged("(DBG) 5 - 4"), 1);

  host::injectFailure("ProSolidFeatVisit", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(evaluate(u"type='geomchk'", checked), 0);
  // The number in brackets is the value of PRO_TK_GENERAL_ERROR. The model does have a geometry
  // check, so a failed visit turns a 1 into a 0.
  EXPECT_EQ(logged("Can't visit the features for geometry checks (-1)"), 1);
  host::injectFailure("ProFeatureSectionCopy", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(evaluate(u"type='sketchhasentities'", checked), 0);
}

TEST_F(FeatureConditionTest, AsymmetricTolerancesOnDrawingsAndSolids) {
  // Passing nullptr as the tolerance gives a JSON null, and the key is then left out altogether.
  // That makes a dimension without a tolerance, unlike one whose tolerance lacks a value.
  auto dimension = [](int id, bool reference, json tolerance) {
    json d{{"id", id}, {"reference", reference}};
    if (!tolerance.is_null()) d["tolerance"] = tolerance;
    return d;
  };
  // The sum is not exactly 0.1: doubles near 0.1 lie about 1.4e-17 apart, so adding 1e-17 rounds
  // up to the next one. A comparison with == would call this pair asymmetric.
  const json symmetric{{"upper", 0.1}, {"lower", 0.1 + 1e-17}};  // equal within rounding
  const json asymmetric{{"upper", 0.1}, {"lower", 0.2}};
  const struct {
    const char* label;
    int type;
    json dimensions;
    int answer;
  } cases[] = {
      {"drawing, symmetric", host::kDrawing, {dimension(1, false, symmetric), dimension(2, true, symmetric)}, 0},
      {"drawing, asymmetric dimension", host::kDrawing, {dimension(1, false, asymmetric)}, 1},
      {"drawing, asymmetric reference", host::kDrawing, {dimension(1, false, symmetric), dimension(2, true, asymmetric)},
       1},
      {"part, symmetric", host::kPart, {dimension(1, true, symmetric), dimension(2, false, symmetric)}, 0},
      {"part, asymmetric reference", host::kPart, {dimension(1, true, asymmetric)}, 1},
      {"part, asymmetric dimension", host::kPart, {dimension(1, true, symmetric), dimension(2, false, asymmetric)}, 1},
      {"part, no tolerance", host::kPart, {dimension(1, false, nullptr)}, 0},
      {"part, unreadable tolerance", host::kPart, {dimension(1, false, {{"upper", 0.1}})}, 0},
      {"assembly, none", host::kAssembly, json::array(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    host::Model& m = host::ModelBuilder(u"m", c.type).content("dimensions", c.dimensions).add();
    EXPECT_EQ(evaluate(u"type='dimensiontolerance' asymmetric='true'", m), c.answer);
    // With the attribute false or absent the answer is 0 in each row, also for asymmetric
    // dimensions. The value false does not ask for symmetric tolerances.
    EXPECT_EQ(evaluate(u"type='dimensiontolerance' asymmetric='false'", m), 0);
    EXPECT_EQ(evaluate(u"type='dimensiontolerance'", m), 0);
    // Each round adds a model named m, partly of another type, so the old one leaves the session
    // first. The reference m must not be used after this.
    host::session().removeModel(&m);
  }
}

}  // namespace
