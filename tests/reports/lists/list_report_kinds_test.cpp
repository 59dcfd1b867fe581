// The sheet, model and instance list reports, read from the files they write.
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

// Compares the text of the sheet, drawing-model and family-table reports with expected files, and
// checks the helpers for paper sizes and parameter lists. Each test builds models in the session
// and passes a handle to the inherited list(), where sel picks the report: 8 for sheets, 11 for
// the models of a drawing, 7 for instances. The instance tests have a fixture of their own that
// adds a bolt with a family table on top of this one. Failure cases follow the same path, with a
// named call made to fail before list() runs.
class ListReportKindsTest : public zamtest::ListReportTest {};

// --- sheets ---------------------------------------------------------------------------

TEST_F(ListReportKindsTest, PaperSizeTexts) {
  // The cases sit on both sides of the accepted codes: 98 and 101 are "other" while 99 and 100 are
  // both "variable", and a negative code also falls to "other" instead of failing.
  struct Case {
    int code;
    const char16_t* text;
  } cases[] = {{0, u"A"},  {4, u"E"},  {5, u"A4"},  {6, u"A3"},       {9, u"A0"},       {10, u"F"},
               {11, u"other"}, {-1, u"other"}, {98, u"other"}, {99, u"variable"}, {100, u"variable"}, {101, u"other"}};
  for (const auto& c : cases) EXPECT_EQ(zam::paperSizeText(c.code), c.text) << c.code;
}

TEST_F(ListReportKindsTest, OneRowPerSheet) {
  // The format has to be in the session before the list runs, or sheets 1 and 4 would lose their
  // format cell as sheet 3 does. It is added in lower case and still found as A3_FORM.
  host::ModelBuilder(u"a3_form", host::kFormat).add();
  host::Model& d = host::ModelBuilder(u"set", host::kDrawing)
                       .content("sheets", json::array({{{"size", "A3"}, {"format", "A3_FORM"}},
                                                       {{"size", "variable"}, {"width", 20.0}, {"height", 12.0}},
                                                       {{"format", "MISSING"}},
                                                       {{"size", "A4"}, {"format", "A3_FORM"}}}))
                       .add();
  // The third sheet's format is not in session and its size is not given: the format
  // and size reads fail, and its row stays without them.
  EXPECT_EQ(list(u"sel=\"8\"", handle(d)),
            "\"File name\",\"Sheet\",\"Formats\",\"Sizes\"\r\n"
            "\"SET.drw\",\"1\",\"A3_FORM\",\"A3\"\r\n"
            "\"SET.drw\",\"2\",\"\",\"variable\"\r\n"
            "\"SET.drw\",\"3\",\"\",\"\"\r\n"
            "\"SET.drw\",\"4\",\"A3_FORM\",\"A4\"\r\n");
}

TEST_F(ListReportKindsTest, DrawingListsOnAPartWriteNothing) {
  host::Model& part = host::ModelBuilder(u"plate", host::kPart).add();
  // The model kind is checked before the header is written, so the file holds only a line break.
  for (const char16_t* sel : {u"sel=\"8\"", u"sel=\"11\""}) EXPECT_EQ(list(sel, handle(part)), "\r\n");
}

// --- models of a drawing ----------------------------------------------------------------

TEST_F(ListReportKindsTest, ModelsOfADrawing) {
  // The shaft is added first but listed second: rows follow the drawing's own models list, not the
  // order in the session.
  host::ModelBuilder(u"shaft", host::kPart).add().originFolder = "/m/parts";
  host::ModelBuilder(u"gear", host::kAssembly).add().originFolder = "/m/asm";
  host::Model& d = host::ModelBuilder(u"set", host::kDrawing)
                       .content("models", json::array({{{"name", "gear"}, {"type", "assembly"}},
                                                       {{"name", "shaft"}, {"type", "part"}}}))
                       .add();
  d.originFolder = "/m/drw";
  const std::string header = "\"Drawing name\",\"Drawing path\",\"Model name\",\"Model path\"\r\n";
  // The drawing's name is written in capitals, while the model names keep their lower case.
  EXPECT_EQ(list(u"sel=\"11\"", handle(d)),
            header + "\"SET.drw\",\"/m/drw/\",\"gear.asm\",\"/m/asm/\"\r\n"
                     "\"SET.drw\",\"/m/drw/\",\"shaft.prt\",\"/m/parts/\"\r\n");
  // A failure while the second model's path is read (the drawing's is read first) ends
  // the list; the cells of that row set before it stay.
  host::injectFailure("pfcModel::GetDescr", -1, 1, 2);
  EXPECT_EQ(list(u"sel=\"11\"", handle(d)), header + "\"SET.drw\",\"/m/drw/\",\"gear.asm\",\"/m/asm/\"\r\n"
                                                      "\"SET.drw\",\"/m/drw/\",\"shaft.prt\",\"\"\r\n");
  host::injectFailure("pfcModel2D::ListModels", -1);
  // With no models to list, the header is still written.
  EXPECT_EQ(list(u"sel=\"11\"", handle(d)), header);
}

// --- instances --------------------------------------------------------------------------

class ListReportInstancesTest : public ListReportKindsTest {
 protected:
  // LENGTH and COATED are both parameters and table columns, d4 is a column only, and REMARK and
  // GRADE are parameters only. M10 holds a star for LENGTH and has no entry for d4, so the two
  // ways a cell can lack its own value are both covered.
  void SetUp() override {
    ListReportKindsTest::SetUp();
    host::Model& bolt =
        host::ModelBuilder(u"bolt", host::kPart)
            .content("parameters", json::array({{{"name", "LENGTH"}, {"type", "real"}, {"value", 20.5}},
                                                {{"name", "COATED"}, {"type", "boolean"}, {"value", true}},
                                                {{"name", "REMARK"}, {"type", "note"}, {"value", 3}},
                                                {{"name", "GRADE"}, {"type", "integer"}, {"value", 8}}}))
            .content("familyTable",
                     {{"columns", json::array({{{"name", "LENGTH"}}, {{"name", "COATED"}}, {{"name", "d4"}, {"type", "dimension"}}})},
                      {"instances", json::array({{{"name", "M8"}, {"values", {{"LENGTH", 30.0}, {"COATED", false}, {"d4", 2}}}},
                                                 {{"name", "M10"}, {"values", {{"LENGTH", "*"}, {"COATED", true}}}}})}})
            .add();
    bolt.originFolder = "/m";
    bolt_ = handle(bolt);
  }
  ProMdl bolt_ = nullptr;
};

// There is no line end here, because the parameter columns follow on the same line; each expected
// file adds its own CR LF.
const std::string kFixed = "\"File name\",\"File path\",\"Extension\",\"Generic\"";

// A parameter outside the table, such as GRADE, is filled in the generic's row and empty in the
// instance rows; a dimension column such as D4 is the reverse. Names match whatever their case,
// but the heading repeats the spelling in paras. A star is written as it stands, not replaced by
// the generic's 20.5, and Booleans become 1 or 0.
TEST_F(ListReportInstancesTest, GenericAndInstanceRows) {
  struct Case {
    const char* what;
    std::u16string attributes;
    std::string file;
  } cases[] = {
      {"LENGTH", u"paras=\"LENGTH\" generics=\"true\" instances=\"true\"",
       kFixed + ",\"LENGTH VALUE\"\r\n"
                "\"bolt.prt\",\"/m/\",\"prt\",\"\",\"20.500000\"\r\n"
                "\"M8.prt\",\"/m/\",\"prt\",\"bolt.prt\",\"30.000000\"\r\n"
                "\"M10.prt\",\"/m/\",\"prt\",\"bolt.prt\",\"*\"\r\n"},
      {"lower case, as written", u"paras=\"length\" generics=\"true\" instances=\"true\"",
       kFixed + ",\"length VALUE\"\r\n"
                "\"bolt.prt\",\"/m/\",\"prt\",\"\",\"20.500000\"\r\n"
                "\"M8.prt\",\"/m/\",\"prt\",\"bolt.prt\",\"30.000000\"\r\n"
                "\"M10.prt\",\"/m/\",\"prt\",\"bolt.prt\",\"*\"\r\n"},
      {"trailing comma", u"paras=\"LENGTH,\" generics=\"true\"",
       kFixed + ",\"LENGTH VALUE\"\r\n\"bolt.prt\",\"/m/\",\"prt\",\"\",\"20.500000\"\r\n"},
      {"Boolean, note and integer", u"paras=\"COATED,REMARK,GRADE\" generics=\"true\" instances=\"true\"",
       kFixed + ",\"COATED VALUE\",\"REMARK VALUE\",\"GRADE VALUE\"\r\n"
                "\"bolt.prt\",\"/m/\",\"prt\",\"\",\"1\",\"not supported type\",\"8\"\r\n"
                "\"M8.prt\",\"/m/\",\"prt\",\"bolt.prt\",\"0\",\"\",\"\"\r\n"
                "\"M10.prt\",\"/m/\",\"prt\",\"bolt.prt\",\"1\",\"\",\"\"\r\n"},
      {"a dimension column only in instance rows", u"paras=\"D4\" generics=\"true\" instances=\"true\"",
       kFixed + ",\"D4 VALUE\"\r\n"
                "\"bolt.prt\",\"/m/\",\"prt\",\"\",\"\"\r\n"
                "\"M8.prt\",\"/m/\",\"prt\",\"bolt.prt\",\"2.000000\"\r\n"
                "\"M10.prt\",\"/m/\",\"prt\",\"bolt.prt\",\"*\"\r\n"},
      {"instances only", u"paras=\"\" instances=\"true\"",
       kFixed + "\r\n\"M8.prt\",\"/m/\",\"prt\",\"bolt.prt\"\r\n\"M10.prt\",\"/m/\",\"prt\",\"bolt.prt\"\r\n"},
      {"a table needs no model row", u"mwFamtab=\"true\"", kFixed + "\r\n"},
  };
  // The cases share one bolt, so they differ only in the attributes added after sel.
  for (const auto& c : cases) EXPECT_EQ(list(u"sel=\"7\" " + c.attributes, bolt_), c.file) << c.what;
}

TEST_F(ListReportInstancesTest, ParameterNames) {
  using Names = std::vector<std::u16string>;
  // Empty text gives no names at all, not one empty name.
  EXPECT_EQ(zam::listParameterNames(u""), Names{});
  // Nothing is added for the end of the text after a last comma, which is why "LENGTH," yields one
  // column.
  EXPECT_EQ(zam::listParameterNames(u"A,"), Names{u"A"});
  // An empty piece between commas is kept. The extra parentheses are needed because the macro
  // would otherwise split its arguments at the commas inside the braces.
  EXPECT_EQ(zam::listParameterNames(u"A,,B"), (Names{u"A", u"", u"B"}));
  // Spaces are not trimmed, so " A " stays a different name from "A".
  EXPECT_EQ(zam::listParameterNames(u" A ,B"), (Names{u" A ", u"B"}));
  // The piece before the comma counts and the one after it does not, which leaves one empty name.
  EXPECT_EQ(zam::listParameterNames(u","), Names{u""});
}

TEST_F(ListReportInstancesTest, ModelsWithoutATable) {
  host::Model& plain = host::ModelBuilder(u"plate", host::kPart).add();
  plain.originFolder = "/p";
  host::Model& drawing = host::ModelBuilder(u"set", host::kDrawing).add();
  drawing.originFolder = "/d";
  // mwFamtab lets in models that have no table; their Generic cell is empty.
  EXPECT_EQ(list(u"sel=\"7\" mwFamtab=\"true\" generics=\"true\"", handle(plain)),
            kFixed + "\r\n\"plate.prt\",\"/p/\",\"prt\",\"\"\r\n");
  // With mwFamtab off, generics alone does not list a part without a table.
  EXPECT_EQ(list(u"sel=\"7\" mwFamtab=\"false\" generics=\"true\"", handle(plain)), kFixed + "\r\n");
  // mwFamtab is enough by itself, and drawings are accepted by this report.
  EXPECT_EQ(list(u"sel=\"7\" mwFamtab=\"true\"", handle(drawing)), kFixed + "\r\n\"set.drw\",\"/d/\",\"drw\",\"\"\r\n");
}

TEST_F(ListReportInstancesTest, FailuresEndTheirScopeOnly) {
  // The first parameter of the generic cannot be read: the second still gets its column.
  host::injectFailure("pfcParameter::GetScaledValue", -1);
  // The unreadable parameter loses its heading as well as its value, so GRADE moves up to the
  // first parameter column.
  EXPECT_EQ(list(u"sel=\"7\" paras=\"LENGTH,GRADE\" generics=\"true\"", bolt_),
            kFixed + ",\"GRADE VALUE\"\r\n\"bolt.prt\",\"/m/\",\"prt\",\"\",\"8\"\r\n");
  // A cell of the second instance cannot be read: the list ends there, the cells set
  // in that row stay.
  host::injectFailure("pfcFamilyMember::GetCell", -1, 1, 1);
  // The first cell read, for M8, has already brought in the LENGTH column, so M10's failed cell is
  // empty and not missing.
  EXPECT_EQ(list(u"sel=\"7\" paras=\"LENGTH\" instances=\"true\"", bolt_),
            kFixed + ",\"LENGTH VALUE\"\r\n"
                     "\"M8.prt\",\"/m/\",\"prt\",\"bolt.prt\",\"30.000000\"\r\n"
                     "\"M10.prt\",\"/m/\",\"prt\",\"bolt.prt\",\"\"\r\n");
  host::injectFailure("pfcFamilyMember::ListRows", -1);
  // A failure to read the table's rows is not taken for a model without a table: mwFamtab does not
  // bring the bolt in as a plain model, and its generic row is dropped too.
  EXPECT_EQ(list(u"sel=\"7\" mwFamtab=\"true\" generics=\"true\"", bolt_), kFixed + "\r\n");
}

}  // namespace
