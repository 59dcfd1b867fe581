// The parameter, family-table, material and layer reports, read from the report's row.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "foundation/messages/runlog.h"
#include "support/model_handle.h"
#include "support/report_test_support.h"
#include "session/builder.h"

namespace {

using Cell = std::optional<std::u16string>;
using Keys = std::vector<std::u16string>;
using json = nlohmann::json;
using zamtest::handle;
using zamtest::logHas;

// Runs four report actions on models built in memory and checks column keys, titles, cell texts
// and the log. Each test builds its models, calls action() with the action type and its switches,
// and reads the current row through cell(). The tables of cases call fresh() for every case so
// that columns of one do not show up in the next. The log is not restarted by fresh(), so error
// counts run on through a test and have to be compared with that in mind.
class ReportColumnsTest : public zamtest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    fresh();
  }
  // Swaps the report alone: models in the session stay, so a test may run several reports on one
  // model.
  void fresh() { report_ = &freshReport(); }
  // Parts and assemblies pass the filter, drawings are not named in it. Type and attributes are
  // pasted in as they are and must already be valid XML.
  int action(const std::u16string& type, ProMdl model, const std::u16string& attributes) {
    return run(u"<a type=\"" + type + u"\" version=\"3\" reporter=\"R\" forPRT=\"true\" forASM=\"true\" " +
                   attributes + u"/>",
               model);
  }
  Cell cell(std::u16string_view key) const { return report_->cell(report_->currentRow(), key); }
  zam::CsvReport* report_ = nullptr;
};

// --- writeParameters -------------------------------------------------------------------

host::Model& parameterPart() {
  // The order of the parameters matters, because patterns list their matches in it. The gaps
  // matter too: LENGTH has no restriction, MASS no driver and DATE no unit, and the cases below
  // expect empty cells there.
  return host::ModelBuilder(u"box", host::kPart)
      .content("parameters",
               json::array({
                   {{"name", "DESC"}, {"type", "string"}, {"value", "Box"}, {"designated", true},
                    {"enumeration", {"Box", "Lid"}}},
                   {{"name", "MASS"}, {"type", "real"}, {"value", 2.5}, {"unit", "kg"},
                    {"description", "Mass of the box"}, {"range", {{"min", 0.0}, {"max", 10.0}}}},
                   {{"name", "LENGTH"}, {"type", "integer"}, {"value", 5}},
                   {{"name", "DATE"}, {"type", "string"}, {"value", "2026"}, {"driver", "relation"}},
               }))
      .add();
}

TEST_F(ReportColumnsTest, ParameterColumnsByNameAndPattern) {
  struct Case {
    const char* what;
    bool bare;  // the model has no parameters at all
    std::u16string attributes;
    // Compared as a whole, so both the set of columns and their order count.
    Keys keys;
    // Cells to compare; a key missing here is not checked for its value, as with
    // paramName_DATE_Descr.
    std::map<std::u16string, Cell> cells;
  };
  // An exact name makes its columns even if the model lacks the parameter, with the cells left
  // empty. Columns follow the order of the entries, so MASS comes before DESC although the model
  // has DESC first, and all columns of one parameter stand together. A parameter picked by two
  // entries, MASS and M*, gets one column. A switch spelled True makes none.
  const Case cases[] = {
      {"MASS present", false, u"paramName_0=\"MASS\" value=\"true\" art=\"true\"",
       {u"paramName_MASS_V", u"paramName_MASS_T"},
       {{u"paramName_MASS_V", u"2.500000"}, {u"paramName_MASS_T", u"Double"}}},
      {"MASS absent", true, u"paramName_0=\"MASS\" value=\"true\" art=\"true\"",
       {u"paramName_MASS_V", u"paramName_MASS_T"},
       {{u"paramName_MASS_V", std::nullopt}, {u"paramName_MASS_T", std::nullopt}}},
      {"D* in visit order", false, u"paramName_0=\"D*\" art=\"true\"",
       {u"paramName_DESC_T", u"paramName_DATE_T"},
       {{u"paramName_DESC_T", u"String"}, {u"paramName_DATE_T", u"String"}}},
      {"one parameter by two entries", false, u"paramName_0=\"MASS\" paramName_99=\"M*\" art=\"true\"",
       {u"paramName_MASS_T"}, {{u"paramName_MASS_T", u"Double"}}},
      {"designation", false, u"paramName_0=\"MASS\" paramName_1=\"DESC\" designated=\"true\"",
       {u"paramName_MASS_Desig", u"paramName_DESC_Desig"},
       {{u"paramName_MASS_Desig", u"false"}, {u"paramName_DESC_Desig", u"true"}}},
      {"restrictions", false,
       u"paramName_0=\"MASS\" paramName_1=\"DESC\" paramName_2=\"LENGTH\" restric=\"true\"",
       {u"paramName_MASS_Res", u"paramName_DESC_Res", u"paramName_LENGTH_Res"},
       {{u"paramName_MASS_Res", u"Range"},
        {u"paramName_DESC_Res", u"Enumeration"},
        {u"paramName_LENGTH_Res", std::nullopt}}},
      {"description, driver and unit", false,
       u"paramName_0=\"MASS\" paramName_1=\"DATE\" paraDescription=\"true\" isRelated=\"true\" "
       u"units=\"true\"",
       {u"paramName_MASS_Descr", u"paramName_MASS_Rel", u"paramName_MASS_U", u"paramName_DATE_Descr",
        u"paramName_DATE_Rel", u"paramName_DATE_U"},
       {{u"paramName_MASS_Descr", u"Mass of the box"},
        {u"paramName_MASS_Rel", std::nullopt},
        {u"paramName_MASS_U", u"kg"},
        {u"paramName_DATE_Rel", u"Relation"},
        {u"paramName_DATE_U", std::nullopt}}},
      {"switch not exactly true", false, u"paramName_0=\"MASS\" value=\"True\"", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The session is emptied before the model is built, since parameterPart() uses the name box in
    // every round.
    host::resetSession();
    fresh();
    // Both branches give a reference, so m is the model in the session and not a copy.
    host::Model& m = c.bare ? host::ModelBuilder(u"bare", host::kPart).add() : parameterPart();
    ASSERT_EQ(action(u"writeParameters", handle(m), c.attributes), 0);
    EXPECT_EQ(report_->columnKeys(), c.keys);
    for (const auto& [key, value] : c.cells) EXPECT_EQ(cell(key), value) << zam::toUtf8(key);
  }
  // Absent parameters, values that do not exist and the ignored switch are all ordinary results
  // and log no error.
  EXPECT_EQ(errorLines(), 0u);
}

TEST_F(ReportColumnsTest, ParameterTitlesAndGroupPrefix) {
  host::Model& m = parameterPart();
  zam::pushIndent(u"- G0 ");
  // The entry number may start at 3: the numbers need not begin at 0 or be without gaps.
  ASSERT_EQ(action(u"writeParameters", handle(m), u"paramName_3=\"LENGTH\" value=\"true\" art=\"true\""), 0);
  zam::popIndent(u"- G0 ");
  // The group text goes into the keys but not into the titles.
  EXPECT_EQ(report_->columnKeys(), (Keys{u"- G0 paramName_LENGTH_V", u"- G0 paramName_LENGTH_T"}));
  EXPECT_EQ(report_->columnTitles(), (Keys{u"LENGTH Value", u"LENGTH Type"}));
  EXPECT_EQ(cell(u"- G0 paramName_LENGTH_V"), u"5");
  EXPECT_EQ(cell(u"- G0 paramName_LENGTH_T"), u"Integer");
}

TEST_F(ReportColumnsTest, BadParameterEntriesAreNamedInTheLog) {
  host::Model& m = parameterPart();
  // An invalid expression still selects every parameter, with one error line naming it.
  ASSERT_EQ(action(u"writeParameters", handle(m), u"paramName_0=\"/[/\" art=\"true\""), 0);
  EXPECT_EQ(report_->columnKeys(), (Keys{u"paramName_DESC_T", u"paramName_MASS_T", u"paramName_LENGTH_T",
                                         u"paramName_DATE_T"}));
  EXPECT_EQ(errorLines(), 1u);
  EXPECT_TRUE(logHas("/[/"));

  // A name of 500 characters names no parameter; cut to 31 it could name another one.
  fresh();
  // 4 + 496 = 500 characters. The name starts with MASS so that a match on its beginning alone
  // would show up as a column.
  const std::u16string longName = u"MASS" + std::u16string(496, u'X');
  ASSERT_EQ(action(u"writeParameters", handle(m), u"paramName_0=\"" + longName + u"\" art=\"true\""), 0);
  EXPECT_TRUE(report_->columnKeys().empty());
  // The count still holds the line of the invalid expression, so 2 means one new error for the
  // long name.
  EXPECT_EQ(errorLines(), 2u);
}

TEST_F(ReportColumnsTest, PrefixedNamesAndAModelThatIsNoItem) {
  host::Model& m = parameterPart();
  // "dubase:MASS" is no parameter, but its placeholder form has a value.
  ASSERT_EQ(action(u"writeParameters", handle(m), u"paramName_0=\"dubase:MASS\" value=\"true\" art=\"true\""), 0);
  EXPECT_EQ(report_->columnKeys(), (Keys{u"paramName_dubase:MASS_V", u"paramName_dubase:MASS_T"}));
  // The same 2.5 reads 2.500000 when MASS is asked for directly; through the placeholder it comes
  // in exponent form.
  EXPECT_EQ(cell(u"paramName_dubase:MASS_V"), u"2.500000e+00");
  // There is no parameter behind the name to take a type from, so the column stays empty.
  EXPECT_EQ(cell(u"paramName_dubase:MASS_T"), std::nullopt);

  fresh();
  // Without the conversion no parameter can be looked up. The action still answers 0, but it makes
  // no columns at all, unlike an absent parameter, which gets empty ones.
  host::injectFailure("ProMdlToModelitem", PRO_TK_GENERAL_ERROR);
  ASSERT_EQ(action(u"writeParameters", handle(m), u"paramName_0=\"MASS\" value=\"true\""), 0);
  EXPECT_TRUE(logHas("Can't convert mdl to mi"));
  EXPECT_TRUE(report_->columnKeys().empty());
}

// --- reportFamilietable ----------------------------------------------------------------

host::Model& boltFamily() {
  json rows = json::array();
  for (const char* name : {"BOLT_A", "BOLT_B", "BOLT_C", "BOLT_D", "BOLT_E"})
    rows.push_back({{"name", name}, {"verified", true}});
  // Rows count from 0: BOLT_B and BOLT_D are locked and BOLT_C is not verified. That gives the 2
  // locked and 1 unregenerated instances expected later.
  rows[1]["locked"] = true;
  rows[3]["locked"] = true;
  rows[2]["verified"] = false;
  return host::ModelBuilder(u"bolt", host::kPart)
      .content("familyTable", {{"columns", json::array()}, {"instances", rows}})
      .add();
}

TEST_F(ReportColumnsTest, FamilyTableCountsAndFirstInstances) {
  struct Case {
    const char* x;
    const char16_t* title;
    Cell names;
  };
  // x is read as a leading number: "2abc" gives 2, "abc" gives 0, and a number too large for an
  // int is held at 2147483647. The title repeats the number read, even if it exceeds the five
  // instances, while the names stop at the end of the table. With 0 the column stays but has no
  // value.
  const Case cases[] = {
      {"3", u"First 3 instances", u"BOLT_A\nBOLT_B\nBOLT_C"},
      {"10", u"First 10 instances", u"BOLT_A\nBOLT_B\nBOLT_C\nBOLT_D\nBOLT_E"},
      {"0", u"First 0 instances", std::nullopt},
      {"abc", u"First 0 instances", std::nullopt},
      {"2abc", u"First 2 instances", u"BOLT_A\nBOLT_B"},
      {"99999999999999999999", u"First 2147483647 instances", u"BOLT_A\nBOLT_B\nBOLT_C\nBOLT_D\nBOLT_E"},
  };
  // One family serves all cases, so the report must leave it unchanged for the counts to hold each
  // time.
  host::Model& bolt = boltFamily();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    fresh();
    ASSERT_EQ(action(u"reportFamilietable", handle(bolt),
                     u"amount=\"true\" amountlocked=\"true\" unregenInstances=\"true\" "
                     u"firstInstances=\"true\" x=\"" + zam::fromUtf8(c.x) + u"\""),
              0);
    EXPECT_EQ(report_->columnTitles(), (Keys{u"No. instances", u"No. locked instances",
                                             u"No. unregenerated instances", c.title}));
    EXPECT_EQ(cell(u"amount"), u"5");
    EXPECT_EQ(cell(u"amountlocked"), u"2");
    EXPECT_EQ(cell(u"unregenInstances"), u"1");
    EXPECT_EQ(cell(u"firstInstances"), c.names);
  }
  EXPECT_FALSE(logHas("no famtable"));
}

TEST_F(ReportColumnsTest, MultiLevelTableLeavesTheSessionAsItWas) {
  host::Model& bolt = boltFamily();
  // A reference into the model, so edits of rows here and further down change what the next run
  // sees.
  json& rows = bolt.content["familyTable"]["instances"];
  // BOLT_D gets a table of its own, which is what makes the family multi-level.
  rows[3]["familyTable"] = {{"instances", json::array({{{"name", "BOLT_D_LONG"}}})}};
  // One instance is in session before: it stays.
  host::ModelBuilder(u"bolt_b", host::kPart).content("genericName", "BOLT").add();
  // To look for nested tables the report has to retrieve instances into the session, and it must
  // take out again those it brought in.
  ASSERT_EQ(action(u"reportFamilietable", handle(bolt), u"mlft=\"true\""), 0);
  EXPECT_EQ(cell(u"mlft"), u"true");
  // BOLT_B was there before the run, so clearing away every instance would be wrong.
  EXPECT_NE(host::session().findModel(u"BOLT_B", host::kPart), nullptr);
  for (const char16_t* gone : {u"BOLT_A", u"BOLT_C", u"BOLT_D", u"BOLT_E"})
    EXPECT_EQ(host::session().findModel(gone, host::kPart), nullptr) << zam::toUtf8(gone);

  // Without the nested table: "false"; an instance whose file is missing is logged
  // and counts as having no table.
  rows[3].erase("familyTable");
  // BOLT_A is the first row, so the search has to go on past an instance it cannot retrieve.
  rows[0]["fileMissing"] = true;
  fresh();
  ASSERT_EQ(action(u"reportFamilietable", handle(bolt), u"mlft=\"true\""), 0);
  EXPECT_EQ(cell(u"mlft"), u"false");
  EXPECT_TRUE(logHas("Can't retrieve an instance"));
  // The clean-up holds for a search that finds nothing, too.
  EXPECT_EQ(host::session().findModel(u"BOLT_C", host::kPart), nullptr);
}

TEST_F(ReportColumnsTest, ModelWithoutFamilyTable) {
  host::Model& plain = host::ModelBuilder(u"plain", host::kPart).add();
  ASSERT_EQ(action(u"reportFamilietable", handle(plain),
                   u"amount=\"true\" amountlocked=\"true\" unregenInstances=\"true\" firstInstances=\"true\" "
                   u"x=\"3\" mlft=\"true\""),
            0);
  EXPECT_TRUE(logHas("Model has no famtable, or there are errors while read em."));
  // Counts are written as a real 0 and mlft as false, whereas the list of names has no value.
  EXPECT_EQ(cell(u"amount"), u"0");
  EXPECT_EQ(cell(u"amountlocked"), u"0");
  EXPECT_EQ(cell(u"unregenInstances"), u"0");
  EXPECT_EQ(cell(u"firstInstances"), std::nullopt);
  EXPECT_EQ(cell(u"mlft"), u"false");
  // Six attributes but five columns: x is the limit for firstInstances and makes no column itself.
  EXPECT_EQ(report_->columnKeys().size(), 5u);
}

// --- reportLayer and reportMaterials ---------------------------------------------------

TEST_F(ReportColumnsTest, LayerTitlesAndLines) {
  struct Case {
    const char* what;
    std::u16string attributes;
    // The filter is put before the title, except when it is empty or a plain *.
    std::u16string title;
    Cell text;
    size_t errors;
  };
  // Matching ignores case: DIM* finds dim_2 as well. A layer with nothing readable to show still
  // takes its line, which is why the texts of the status and count cases end in a line break. With
  // the name shown, dim_2 keeps one separator after it. An expression that is not valid selects
  // all layers and logs one error.
  const Case cases[] = {
      {"all switches, no filter", u"name=\"true\" status=\"true\" noOfElements=\"true\"",
       u"Layer - Status - Number of Elements",
       u"A - display - 3\nB - blank - 0\nDIM_1 - hidden - 1\ndim_2 - ", 0},
      {"DIM* by name", u"name=\"true\" layerFilter=\"DIM*\"", u"DIM* - Layer", u"DIM_1\ndim_2", 0},
      {"* with status only", u"status=\"true\" layerFilter=\"*\"", u"Layer - Status",
       u"display\nblank\nhidden\n", 0},
      {"empty filter, count only", u"noOfElements=\"true\" layerFilter=\"\"", u"Layer - Number of Elements",
       u"3\n0\n1\n", 0},
      {"invalid expression keeps every layer", u"name=\"true\" layerFilter=\"/[/\"", u"/[/ - Layer",
       u"A\nB\nDIM_1\ndim_2", 1},
  };
  // Status and items have the wrong JSON types, a number each, so neither can be read. B in the
  // list below differs: it has no items entry and counts as 0.
  json unreadable = {{"id", 4}, {"name", "dim_2"}, {"status", 4}, {"items", 7}};
  host::Model& m =
      host::ModelBuilder(u"layered", host::kPart)
          .content("layers", json::array({
                                 {{"id", 1}, {"name", "A"}, {"status", "display"},
                                  {"items", json::array({{{"type", 99}, {"id", 1}},
                                                         {{"type", 99}, {"id", 2}},
                                                         {{"type", 99}, {"id", 3}}})}},
                                 {{"id", 2}, {"name", "B"}, {"status", "blank"}},
                                 {{"id", 3}, {"name", "DIM_1"}, {"status", "hidden"},
                                  {"items", json::array({{{"type", 99}, {"id", 1}}})}},
                                 unreadable,
                             }))
          .add();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    // Errors add up over the cases, so each is judged by the difference from this count.
    const size_t before = errorLines();
    ASSERT_EQ(action(u"reportLayer", handle(m), c.attributes), 0);
    // However many switches are on, their values share a single column.
    EXPECT_EQ(report_->columnKeys(), (Keys{u"layer"}));
    EXPECT_EQ(report_->columnTitles(), (Keys{c.title}));
    EXPECT_EQ(cell(u"layer"), c.text);
    EXPECT_EQ(errorLines() - before, c.errors);
  }

  // A status that cannot be read leaves its word and its separator out; the count stays.
  fresh();
  host::injectFailure("ProLayerDisplaystatusGet", PRO_TK_GENERAL_ERROR);
  ASSERT_EQ(action(u"reportLayer", handle(m), u"name=\"true\" status=\"true\" noOfElements=\"true\" "
                                              u"layerFilter=\"A\""),
            0);
  // With a readable status this line would be "A - display - 3".
  EXPECT_EQ(cell(u"layer"), u"A - 3");

  host::Model& bare = host::ModelBuilder(u"bare", host::kPart).add();
  fresh();
  ASSERT_EQ(action(u"reportLayer", handle(bare), u"name=\"true\""), 0);
  EXPECT_EQ(report_->columnKeys(), (Keys{u"layer"}));
  // No layers means no text, but the column is made.
  EXPECT_EQ(cell(u"layer"), std::nullopt);
}

TEST_F(ReportColumnsTest, MaterialsOfAPartAndOfAnAssembly) {
  host::Model& part = host::ModelBuilder(u"plate", host::kPart)
                          .content("materials", json::array({{{"name", "STEEL"}}, {{"name", "ALU"}}}))
                          .content("currentMaterial", "ALU")
                          .add();
  host::Model& assembly = host::ModelBuilder(u"frame", host::kAssembly).add();
  host::Model& bare = host::ModelBuilder(u"bare", host::kPart).add();
  struct Case {
    const char* what;
    // A reference, so the action works on the model in the session; the models above must outlive
    // the cases.
    host::Model& model;
    Cell actual;
    Cell all;
  };
  // The list keeps the model's order, STEEL before ALU, though ALU is the current one. An assembly
  // and a part without materials look the same: both columns, no values.
  const Case cases[] = {
      {"part of two materials", part, u"ALU", u"STEEL\nALU"},
      {"assembly", assembly, std::nullopt, std::nullopt},
      {"part without materials", bare, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    ASSERT_EQ(action(u"reportMaterials", handle(c.model), u"actual=\"true\" allInModel=\"true\""), 0);
    EXPECT_EQ(report_->columnTitles(), (Keys{u"Current material", u"All materials in model"}));
    EXPECT_EQ(cell(u"actual"), c.actual);
    EXPECT_EQ(cell(u"allInModel"), c.all);
  }
  // Having no material to report, even on an assembly, is not logged as an error.
  EXPECT_EQ(errorLines(), 0u);
}

}  // namespace
