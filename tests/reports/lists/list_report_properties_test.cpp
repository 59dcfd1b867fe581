// The layer, parameter and dependency list reports, read from the files they write.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/model_handle.h"
#include "support/report_test_support.h"
#include "reports/lists/list_report.h"
#include "session/builder.h"
#include "support/test_support.h"

namespace {

using nlohmann::json;
using zamtest::handle;

// Fixture for the layer tests, and the base from which the parameter and dependency fixtures below
// derive. It adds no state; what it hands on is the inherited list(), which runs the list report
// with the given attributes on one model and returns the text of the written file. A test
// therefore builds a model, may arm a failure, and compares whole files, so cell order, quoting
// and line ends count as well as the values.
class ListReportPropertiesTest : public zamtest::ListReportTest {};

// --- layers -----------------------------------------------------------------------------

const std::string kLayersHeader = "\"File name\",\"File path\",\"Layer\",\"Status\"\r\n";

// Codes outside the known ones fall back to NORMAL: -1 and 6 give the same text as 1, so an
// unexpected status from the host still fills the cell.
TEST_F(ListReportPropertiesTest, LayerStatusTexts) {
  struct Case {
    int code;
    const char16_t* text;
  } cases[] = {{1, u"NORMAL"}, {2, u"DISPLAY"}, {3, u"BLANK"}, {5, u"HIDDEN"}, {-1, u"NORMAL"}, {6, u"NORMAL"}};
  // The code is streamed into the message because the rows of the table share one line; without it
  // a failure would not tell which status broke.
  for (const auto& c : cases) EXPECT_EQ(zam::layerStatusListText(c.code), c.text) << c.code;
}

// Runs the same part three times: once without trouble, once with a status that fails midway, and
// once without a descriptor. AXES has no status in its data and is expected as NORMAL, so an unset
// status still gives a full row.
TEST_F(ListReportPropertiesTest, OneRowPerLayer) {
  host::Model& part = host::ModelBuilder(u"plate", host::kPart)
                          .content("layers", json::array({{{"id", 1}, {"name", "DATUMS"}, {"status", "hidden"}},
                                                          {{"id", 2}, {"name", "AXES"}},
                                                          {{"id", 3}, {"name", "HOLES"}, {"status", "blank"}},
                                                          {{"id", 4}, {"name", "SHOWN"}, {"status", "display"}}}))
                          .add();
  // The folder is stored without a closing slash, while the path cell ends in one: "/m/parts"
  // becomes "/m/parts/".
  part.originFolder = "/m/parts";
  EXPECT_EQ(list(u"sel=\"16\"", handle(part)),
            kLayersHeader + "\"PLATE.prt\",\"/m/parts/\",\"DATUMS\",\"HIDDEN\"\r\n"
                            "\"PLATE.prt\",\"/m/parts/\",\"AXES\",\"NORMAL\"\r\n"
                            "\"PLATE.prt\",\"/m/parts/\",\"HOLES\",\"BLANK\"\r\n"
                            "\"PLATE.prt\",\"/m/parts/\",\"SHOWN\",\"DISPLAY\"\r\n");
  // A layer whose status cannot be read ends the list; the rows before it stay.
  host::injectFailure("ProLayerDisplaystatusGet", PRO_TK_GENERAL_ERROR, 1, 2);
  // The last argument of the failure lets two calls pass, so DATUMS and AXES are written and the
  // third call, for HOLES, fails. SHOWN is missing too, although its own status could be read,
  // which proves that the list stops instead of skipping one layer.
  EXPECT_EQ(list(u"sel=\"16\"", handle(part)),
            kLayersHeader + "\"PLATE.prt\",\"/m/parts/\",\"DATUMS\",\"HIDDEN\"\r\n"
                            "\"PLATE.prt\",\"/m/parts/\",\"AXES\",\"NORMAL\"\r\n");
  // Without the model's descriptor there is no row at all.
  host::injectFailure("pfcModel::GetDescr", -1);
  // The header does not depend on the descriptor, so the file still holds its column line.
  EXPECT_EQ(list(u"sel=\"16\"", handle(part)), kLayersHeader);
}

// Tells two kinds of empty result apart. A model type that the layer list covers gives the header
// without rows, while a type it does not cover gives a file holding one bare line end.
TEST_F(ListReportPropertiesTest, LayersOfAnAssemblyWithoutLayersAndOfADrawing) {
  host::Model& assembly = host::ModelBuilder(u"frame", host::kAssembly).add();
  EXPECT_EQ(list(u"sel=\"16\"", handle(assembly)), kLayersHeader);
  host::Model& drawing = host::ModelBuilder(u"set", host::kDrawing)
                             .content("layers", json::array({{{"id", 1}, {"name", "NOTES"}}}))
                             .add();
  // The drawing does own a layer, so the missing header comes from the model type and not from a
  // lack of layers.
  EXPECT_EQ(list(u"sel=\"16\"", handle(drawing)), "\r\n");
}

// --- parameters -------------------------------------------------------------------------

const std::string kParametersHeader =
    "\"File name\",\"Parameter\",\"Type\",\"Value\",\"Description\",\"Is designated\",\"Is relation driven\","
    "\"Restriction type\"\r\n";

// Parameter fixture with one part whose six parameters differ in type and in the extra cells they
// fill. The failure test picks a parameter by counting host calls, so the order of the parameters
// is part of the fixture.
class ListReportParametersTest : public ListReportPropertiesTest {
 protected:
  // GRADE is the only parameter driven by a relation and the only one with a range, FINISH the
  // only one with an enumeration, and COATED the only designated one. Each flag or restriction in
  // the expected rows can thus be traced to one entry. A new parameter placed before these would
  // shift the call counts in FailuresEndTheirScope.
  void SetUp() override {
    // This override replaces the inherited set-up, so the base version runs only because it is
    // called here.
    ListReportPropertiesTest::SetUp();
    part_ = handle(
        host::ModelBuilder(u"bolt", host::kPart)
            .content("parameters",
                     json::array({{{"name", "LENGTH"}, {"type", "real"}, {"value", 2.5}, {"description", "Shaft length"}},
                                  {{"name", "COATED"}, {"type", "boolean"}, {"value", true}, {"designated", true}},
                                  {{"name", "HOLLOW"}, {"type", "boolean"}, {"value", false}},
                                  {{"name", "GRADE"}, {"type", "integer"}, {"value", 8}, {"driver", "relation"},
                                   {"range", {{"min", 1}, {"max", 12}}}},
                                  {{"name", "FINISH"}, {"type", "string"}, {"value", "zinc"},
                                   {"enumeration", json::array({"zinc", "black"})}},
                                  {{"name", "REMARK"}, {"type", "note"}, {"value", 3}}}))
            .add());
  }
  // Handle of the part, set anew for each test. The fixture never releases it.
  ProMdl part_ = nullptr;
};

// Expected rows in the order of the fixture's array. A "real" parameter is reported with the type
// text "double" and six decimals, so 2.5 becomes "2.500000", while integers and notes are printed
// without decimals. The last cell names the kind of restriction, not its limits or its values.
const std::string kBoltRows =
    "\"BOLT.prt\",\"LENGTH\",\"double\",\"2.500000\",\"Shaft length\",\"false\",\"false\",\"\"\r\n"
    "\"BOLT.prt\",\"COATED\",\"boolean\",\"true\",\"\",\"true\",\"false\",\"\"\r\n"
    "\"BOLT.prt\",\"HOLLOW\",\"boolean\",\"false\",\"\",\"false\",\"false\",\"\"\r\n"
    "\"BOLT.prt\",\"GRADE\",\"integer\",\"8\",\"\",\"false\",\"true\",\"range\"\r\n"
    "\"BOLT.prt\",\"FINISH\",\"string\",\"zinc\",\"\",\"false\",\"false\",\"enumeration\"\r\n"
    "\"BOLT.prt\",\"REMARK\",\"note\",\"3\",\"\",\"false\",\"false\",\"\"\r\n";

// The undisturbed result, against which the shortened lists of the failure test can be read.
TEST_F(ListReportParametersTest, OneRowPerParameter) {
  EXPECT_EQ(list(u"sel=\"9\"", part_), kParametersHeader + kBoltRows);
}

// Unlike the layer list, this one takes drawings too. The drawing gives a full row, and an
// assembly without parameters gives the header alone.
TEST_F(ListReportParametersTest, AnyModelTypeListsItsParameters) {
  host::Model& drawing =
      host::ModelBuilder(u"set", host::kDrawing)
          .content("parameters", json::array({{{"name", "DRAWN_BY"}, {"type", "string"}, {"value", "AB"}}}))
          .add();
  EXPECT_EQ(list(u"sel=\"9\"", handle(drawing)),
            kParametersHeader + "\"SET.drw\",\"DRAWN_BY\",\"string\",\"AB\",\"\",\"false\",\"false\",\"\"\r\n");
  host::Model& empty = host::ModelBuilder(u"frame", host::kAssembly).add();
  EXPECT_EQ(list(u"sel=\"9\"", handle(empty)), kParametersHeader);
}

// Covers three reaches of a failure: one cell, the rest of the list, and all rows. Each failure is
// armed right before the run it should hit.
TEST_F(ListReportParametersTest, FailuresEndTheirScope) {
  // The relation-driven flag and the restriction each lose only their cell.
  host::injectFailure("pfcParameter::GetIsRelationDriven", -1, 1, 3);
  // Both failures act in the same run. Three passing calls put the first on the fourth parameter,
  // GRADE, and four passing calls put the second on the fifth, FINISH. GRADE keeps "range" beside
  // its empty flag, and FINISH loses only "enumeration".
  host::injectFailure("pfcParameter::GetRestriction", -1, 1, 4);
  EXPECT_EQ(list(u"sel=\"9\"", part_),
            kParametersHeader +
                "\"BOLT.prt\",\"LENGTH\",\"double\",\"2.500000\",\"Shaft length\",\"false\",\"false\",\"\"\r\n"
                "\"BOLT.prt\",\"COATED\",\"boolean\",\"true\",\"\",\"true\",\"false\",\"\"\r\n"
                "\"BOLT.prt\",\"HOLLOW\",\"boolean\",\"false\",\"\",\"false\",\"false\",\"\"\r\n"
                "\"BOLT.prt\",\"GRADE\",\"integer\",\"8\",\"\",\"false\",\"\",\"range\"\r\n"
                "\"BOLT.prt\",\"FINISH\",\"string\",\"zinc\",\"\",\"false\",\"false\",\"\"\r\n"
                "\"BOLT.prt\",\"REMARK\",\"note\",\"3\",\"\",\"false\",\"false\",\"\"\r\n");
  // Any other failure ends the list: the cells of the second row set before it stay.
  host::injectFailure("pfcParameter::GetDescription", -1, 1, 1);
  // One passing call means the failure hits COATED. Its name, type and value are already in the
  // row and stay, while the description and the cells after it remain empty. The order in which
  // the report fills its cells is therefore fixed by this expectation.
  EXPECT_EQ(list(u"sel=\"9\"", part_),
            kParametersHeader +
                "\"BOLT.prt\",\"LENGTH\",\"double\",\"2.500000\",\"Shaft length\",\"false\",\"false\",\"\"\r\n"
                "\"BOLT.prt\",\"COATED\",\"boolean\",\"true\",\"\",\"\",\"\",\"\"\r\n");
  // Here the parameters cannot be fetched at all, so no row is begun and only the header is left.
  host::injectFailure("pfcParameterOwner::ListParams", -1);
  EXPECT_EQ(list(u"sel=\"9\"", part_), kParametersHeader);
}

// Calls the text conversion directly on a small report of two columns, which reaches values that
// the part in the fixture does not hold: negative numbers, an empty string and a value of void
// type.
TEST_F(ListReportParametersTest, TypeAndValueTexts) {
  zam::CsvReport report(u"t");
  // The key serves as the title as well, since only the cells are read here.
  for (const char16_t* key : {u"type", u"value"}) report.addColumn(key, key);
  // An empty string stays an empty text, while a void value gives "-" for both type and value, so
  // the two remain distinguishable in the list.
  const struct {
    pfcParamValue_ptr value;
    const char16_t* type;
    const char16_t* text;
  } cases[] = {
      {pfcParamValue::CreateDoubleParamValue(-0.125), u"double", u"-0.125000"},
      {pfcParamValue::CreateIntParamValue(-7), u"integer", u"-7"},
      {pfcParamValue::CreateStringParamValue(u""), u"string", u""},
      {std::make_shared<pfcParamValue>(pfcPARAM_VOID), u"-", u"-"},
  };
  for (const auto& c : cases) {
    zam::setParameterTypeAndValue(report, *c.value);
    // The row number is taken before newRow moves on; the checks below have to read the row that
    // was just filled.
    const int row = report.currentRow();
    EXPECT_EQ(report.cell(row, u"type"), c.type);
    EXPECT_EQ(report.cell(row, u"value"), c.text);
    report.newRow();
  }
}

// --- dependencies -----------------------------------------------------------------------

const std::string kDependenciesHeader =
    "\"File name\",\"File path\",\"Dependend file name\",\"Dependend file path\",\"Quantity in modeltree\"\r\n";

// Dependency fixture around one assembly that uses the same instance several times with uneven
// data about its generic, so that grouping and counting can be tested apart from the plain
// listing.
class ListReportDependenciesTest : public ListReportPropertiesTest {
 protected:
  // BOLT and FRAME are added with folders, so the report can find a path for them. BOLT_M8 is not
  // added, which is why its path cell is empty in the expected rows.
  void SetUp() override {
    ListReportPropertiesTest::SetUp();
    host::ModelBuilder(u"bolt", host::kPart).add().originFolder = "/m/parts";
    host::ModelBuilder(u"frame", host::kAssembly).add().originFolder = "/m/asm";
    // Three components use the instance BOLT_M8: two say which generic it comes from,
    // one does not. The instance itself is not in session.
    host::Model& a = host::ModelBuilder(u"top", host::kAssembly)
                         .component(10, u"BOLT_M8", host::kPart)
                         .component(11, u"FRAME", host::kAssembly)
                         .component(12, u"BOLT_M8", host::kPart)
                         .component(13, u"BOLT", host::kPart)
                         .component(14, u"BOLT_M8", host::kPart)
                         .add();
    a.originFolder = "/m/asm";
    // Features 10 and 14 receive the generic name and feature 12 is left out. The defaults given
    // to value() cover entries that lack a key, which would otherwise throw.
    for (auto& entry : a.content["components"])
      if (entry.value("feature", 0) != 12 && entry.value("model", std::string()) == "BOLT_M8") entry["generic"] = "BOLT";
    top_ = handle(a);
  }
  ProMdl top_ = nullptr;
};

// Features 10, 12 and 14 form one row with quantity 3, although feature 12 names no generic: uses
// are matched by the name without its generic part. Rows follow the first use of each model, so
// BOLT_M8 comes before FRAME and BOLT.
TEST_F(ListReportDependenciesTest, OneRowPerModelWithItsUses) {
  EXPECT_EQ(list(u"sel=\"18\"", top_),
            kDependenciesHeader + "\"TOP.asm\",\"/m/asm/\",\"BOLT_M8<BOLT>.prt\",\"\",\"3\"\r\n"
                                  "\"TOP.asm\",\"/m/asm/\",\"FRAME.asm\",\"/m/asm/\",\"1\"\r\n"
                                  "\"TOP.asm\",\"/m/asm/\",\"BOLT.prt\",\"/m/parts/\",\"1\"\r\n");
}

// The cut runs from the first "<" to the last ">", so "A<B>C<D>.prt" loses "<B>C<D>" and becomes
// "A.prt". A name with only one of the signs, or with ">" before "<", is returned unchanged, and a
// name made up of the generic part alone becomes empty.
TEST_F(ListReportDependenciesTest, GenericNamesAreLeftOutOfTheComparison) {
  struct Case {
    const char16_t* name;
    const char16_t* without;
  } cases[] = {{u"BOLT_M8<BOLT>.prt", u"BOLT_M8.prt"},
               {u"BOLT.prt", u"BOLT.prt"},
               {u"A<B>C<D>.prt", u"A.prt"},
               {u"A<B.prt", u"A<B.prt"},
               {u"A>B<C.prt", u"A>B<C.prt"},
               {u"<GENERIC>", u""}};
  for (const auto& c : cases) EXPECT_EQ(zam::withoutGenericName(c.name), c.without) << zam::toUtf8(c.name);
  pfcModelDescriptor instance(u"BOLT_M8", pfcMDL_PART, u"BOLT");
  // The extension is set in capitals but appears as ".prt" in the file name. The assembly below
  // sets none and still ends in ".asm", which then follows from its type.
  instance.SetExtension(u"PRT");
  EXPECT_EQ(zam::dependencyFileNameText(instance), u"BOLT_M8<BOLT>.prt");
  const pfcModelDescriptor component(u"FRAME", pfcMDL_ASSEMBLY);
  EXPECT_EQ(zam::dependencyFileNameText(component), u"FRAME.asm");
}

// A part is accepted but has no dependencies here, so the header stands alone. The drawing refers
// to a model and still gets one bare line end, because the dependency list does not cover
// drawings.
TEST_F(ListReportDependenciesTest, PartsHaveNoQuantityDrawingsNoRows) {
  host::Model& part = host::ModelBuilder(u"plate", host::kPart).add();
  EXPECT_EQ(list(u"sel=\"18\"", handle(part)), kDependenciesHeader);
  host::Model& drawing = host::ModelBuilder(u"set", host::kDrawing)
                             .content("models", json::array({{{"name", "bolt"}}}))
                             .add();
  EXPECT_EQ(list(u"sel=\"18\"", handle(drawing)), "\r\n");
}

// Counting the uses and fetching the dependencies fail separately: the first costs one quantity
// cell, the second costs all rows.
TEST_F(ListReportDependenciesTest, FailuresEndTheirScope) {
  // A component that cannot be read while the second dependency is counted: that row
  // keeps its other cells, the next dependency is handled.
  host::injectFailure("pfcModel::ListItems", -1, 1, 1);
  // One call passes for BOLT_M8, and the next, for FRAME, fails. Its quantity is left empty
  // instead of showing 0 or a partial count, and BOLT is still counted afterwards.
  EXPECT_EQ(list(u"sel=\"18\"", top_),
            kDependenciesHeader + "\"TOP.asm\",\"/m/asm/\",\"BOLT_M8<BOLT>.prt\",\"\",\"3\"\r\n"
                                  "\"TOP.asm\",\"/m/asm/\",\"FRAME.asm\",\"/m/asm/\",\"\"\r\n"
                                  "\"TOP.asm\",\"/m/asm/\",\"BOLT.prt\",\"/m/parts/\",\"1\"\r\n");
  host::injectFailure("pfcModel::ListDependencies", -1);
  EXPECT_EQ(list(u"sel=\"18\"", top_), kDependenciesHeader);
}

}  // namespace
