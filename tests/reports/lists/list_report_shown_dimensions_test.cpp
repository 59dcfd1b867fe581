// The list of the dimensions a drawing shows, read from the file it writes.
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

// Fixture for the list of shown dimensions: a drawing that shows two parts, whose dimensions cover
// references, relations, tolerances, texts and missing associativity. list() writes the report to
// a fresh file and returns its text, which the tests compare with rows put together from the
// constants below. Tests may change the drawing through drawingModel_ between two runs, since each
// run collects the dimensions again.
class ListReportShownDimensionsTest : public zamtest::ReportTest {
 protected:
  // In the plate's data the reference dimension 9 stands fourth, between ordinary ones, so its
  // place at the top of the list can only come from the report's own order. The two parts lie in
  // different folders, which makes a mixed-up model path visible.
  void SetUp() override {
    ReportTest::SetUp();
    host::Model& plate =
        host::ModelBuilder(u"plate", host::kPart)
            .content("dimensions",
                     json::array({{{"id", 1}, {"value", 12.34567}, {"text", "A\nB"}},
                                  {{"id", 2}, {"name", "WIDTH"}, {"value", 40}, {"driver", "relation"},
                                   {"tolerance", {{"upper", 0.1}, {"lower", 0.2}}}},
                                  {{"id", 3}, {"value", 2}, {"associative", false}},
                                  {{"id", 9}, {"value", 7.5}, {"reference", true}},
                                  {{"id", 4}, {"value", 1}}}))
            .add();
    plate.originFolder = "/m";
    host::Model& nut = host::ModelBuilder(u"nut", host::kPart)
                           .content("dimensions", json::array({{{"id", 1}, {"value", 5}, {"name", "d1"}},
                                                               {{"id", 2}, {"value", 6}}}))
                           .add();
    nut.originFolder = "/n";
    host::Model& drawing =
        host::ModelBuilder(u"set", host::kDrawing)
            .content("models", json::array({{{"name", "plate"}}, {{"name", "nut"}}}))
            .add();
    drawing.originFolder = "/d";
    drawing_ = handle(drawing);
    // Kept beside the handle because the tests edit the drawing's data directly. The fixture does
    // not own the model.
    drawingModel_ = &drawing;
  }
  // Both the report and its side file are deleted first, so the returned text can only stem from
  // this run. The status is checked with EXPECT, since the ASSERT forms of gtest need a function
  // that returns void.
  std::string list(ProMdl model) {
    std::filesystem::remove(temp_.file("out.csv"));
    std::filesystem::remove(temp_.file("out.csvheader"));
    EXPECT_EQ(run(u"<a type=\"writeListReport\" version=\"3\" overwrite=\"true\" sel=\"15\" file=\"" +
                      path("out.csv") + u"\"/>",
                  model),
              0);
    return zamtest::readFile(temp_.file("out.csv"));
  }
  ProMdl drawing_ = nullptr;
  host::Model* drawingModel_ = nullptr;
};

// Thirteen columns: four name the drawing and the model, nine describe the dimension. The row
// constants below are split at the same point.
const std::string kShownHeader =
    "\"File name\",\"File path\",\"Model name\",\"Model path\",\"Dimension id\",\"Dimension name\","
    "\"Dimension is associative\",\"Dimension is reference\",\"Dimension is relation driven\","
    "\"Dimension value\",\"Dimension value interpreted\",\"Dimension tolerance\",\"Dimension text\"\r\n";
// The four leading cells, with a closing comma so that the dimension cells can be appended. The
// row constants below are built from these prefixes, and constants of one file are initialised in
// the order they are written, so the prefixes have to stay above them.
const std::string kPlate = "\"SET.drw\",\"/d/\",\"plate.prt\",\"/m/\",";
const std::string kNut = "\"SET.drw\",\"/d/\",\"nut.prt\",\"/n/\",";
// The reference dimension of the plate comes first; a reference answers as an ordinary
// dimension where the host can tell.
const std::string kReference = kPlate + "\"9\",\"d9\",\"X\",\"X\",\"-\",\"7.500000\",\"7.500000\",\"NULL\",\"\"\r\n";
// The value appears twice: 12.34567 is printed as "12.345670", and rounded to four decimals as
// "12.345700". The line break in "A\nB" disappears, which keeps the row on one line of the file.
const std::string kFirstShown =
    kPlate + "\"1\",\"d1\",\"X\",\"-\",\"-\",\"12.345670\",\"12.345700\",\"NULL\",\"AB\"\r\n";
// The remaining plate rows followed by the nut's rows. Only dimension 2 has tolerance limits and
// gives "PLUS/MINUS"; the others give "NULL". Dimensions without a name are listed as "d" plus
// their id, as in "d3".
const std::string kOthers =
    kPlate + "\"2\",\"WIDTH\",\"X\",\"-\",\"X\",\"40.000000\",\"40.000000\",\"PLUS/MINUS\",\"\"\r\n" + kPlate +
    "\"3\",\"d3\",\"-\",\"-\",\"-\",\"2.000000\",\"2.000000\",\"NULL\",\"\"\r\n" + kPlate +
    "\"4\",\"d4\",\"X\",\"-\",\"-\",\"1.000000\",\"1.000000\",\"NULL\",\"\"\r\n" + kNut +
    "\"1\",\"d1\",\"X\",\"-\",\"-\",\"5.000000\",\"5.000000\",\"NULL\",\"\"\r\n" + kNut +
    "\"2\",\"d2\",\"X\",\"-\",\"-\",\"6.000000\",\"6.000000\",\"NULL\",\"\"\r\n";

// The second part erases dimension 2 of the nut on the drawing and runs the report again on the
// changed data.
TEST_F(ListReportShownDimensionsTest, RowsPerModelReferencesFirst) {
  EXPECT_EQ(list(drawing_), kShownHeader + kReference + kFirstShown + kOthers);
  // A dimension erased from the drawing is not shown.
  drawingModel_->content["erasedDimensions"] = json::array({{{"model", "NUT"}, {"type", "part"}, {"id", 2}}});
  const std::string all = list(drawing_);
  // The search text begins with the model cells, so the plate's own dimension 2 cannot match. The
  // check after it makes sure that the nut is still listed and has lost just this one row.
  EXPECT_EQ(all.find("\"nut.prt\",\"/n/\",\"2\""), std::string::npos);
  EXPECT_NE(all.find("\"nut.prt\",\"/n/\",\"1\""), std::string::npos);
}

// The fifth decimal decides: 0.00004 drops to 0, while 0.00005 rises to 0.0001. Negative values
// round by their size as well, so -2.71828 gives -2.7183.
TEST_F(ListReportShownDimensionsTest, RoundedValues) {
  const struct {
    double value;
    double rounded;
  } cases[] = {{12.34567, 12.3457}, {0.00004, 0.0}, {0.00005, 0.0001}, {-2.71828, -2.7183}, {3, 3}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(zam::roundedToFourDecimals(c.value), c.rounded) << c.value;
}

// Each case breaks one host call and expects one empty cell, with the rest of that row and all
// other rows intact. A new column with a host call of its own would need a case here.
TEST_F(ListReportShownDimensionsTest, EachCellHasAScopeOfItsOwn) {
  // The first row is the reference dimension; the failure hits the plate's dimension 1
  // (the second call), the cell alone goes.
  const struct {
    const char* call;
    // Number of calls let through before the failure. Most cells need one call per row, so 1 skips
    // the reference row. GetDimValue is called twice per row, once for each value column: 2 hits
    // the plain value of the second row and 3 its rounded value.
    int passing;
    std::string row;
  } cases[] = {
      {"pfcModelItem::GetName", 1, "\"1\",\"\",\"X\",\"-\",\"-\",\"12.345670\",\"12.345700\",\"NULL\",\"AB\""},
      {"wfcAnnotation::IsAssociative", 1, "\"1\",\"d1\",\"\",\"-\",\"-\",\"12.345670\",\"12.345700\",\"NULL\",\"AB\""},
      {"pfcDimension::IsReference", 1, "\"1\",\"d1\",\"X\",\"\",\"-\",\"12.345670\",\"12.345700\",\"NULL\",\"AB\""},
      {"pfcBaseDimension::GetIsRelationDriven", 1,
       "\"1\",\"d1\",\"X\",\"-\",\"\",\"12.345670\",\"12.345700\",\"NULL\",\"AB\""},
      {"pfcBaseDimension::GetDimValue", 2, "\"1\",\"d1\",\"X\",\"-\",\"-\",\"\",\"12.345700\",\"NULL\",\"AB\""},
      {"pfcBaseDimension::GetDimValue", 3, "\"1\",\"d1\",\"X\",\"-\",\"-\",\"12.345670\",\"\",\"NULL\",\"AB\""},
      {"pfcDimension::GetTolerance", 1, "\"1\",\"d1\",\"X\",\"-\",\"-\",\"12.345670\",\"12.345700\",\"\",\"AB\""},
      {"pfcBaseDimension::GetTexts", 1, "\"1\",\"d1\",\"X\",\"-\",\"-\",\"12.345670\",\"12.345700\",\"NULL\",\"\""},
  };
  for (const auto& c : cases) {
    // The number is part of the trace because GetDimValue occurs in two cases, which the name
    // alone would not tell apart.
    SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.passing));
    // The failure is limited to one call, so it is used up within this run and does not reach the
    // next case.
    host::injectFailure(c.call, -1, 1, c.passing);
    EXPECT_EQ(list(drawing_), kShownHeader + kReference + kPlate + c.row + "\r\n" + kOthers);
  }
}

// Failures while collecting dimensions or models are not tied to a cell. They end the report at
// that point, but the rows already made are still written.
TEST_F(ListReportShownDimensionsTest, FailuresOutsideTheCellsEndTheReport) {
  // The nut's dimensions cannot be collected: the plate's rows stay.
  host::injectFailure("pfcModel2D::CollectShownDimensions", -1, 1, 1);
  // Cutting the expected text at the first nut row leaves the plate's dimensions 2, 3 and 4. This
  // relies on kOthers listing the plate before the nut.
  EXPECT_EQ(list(drawing_), kShownHeader + kReference + kFirstShown +
                                kOthers.substr(0, kOthers.find(kNut)));
  host::injectFailure("pfcModel2D::ListModels", -1);
  EXPECT_EQ(list(drawing_), kShownHeader);
}

// A part is no subject for this list and gives one bare line end. A drawing without models is one,
// and keeps its header.
TEST_F(ListReportShownDimensionsTest, OtherModelsAndEmptyDrawings) {
  host::Model& part = host::ModelBuilder(u"solo", host::kPart).add();
  EXPECT_EQ(list(handle(part)), "\r\n");
  host::Model& empty = host::ModelBuilder(u"blank", host::kDrawing).add();
  EXPECT_EQ(list(handle(empty)), kShownHeader);
}

// A text of 2000 characters has to arrive complete in the last cell, without being cut to a buffer
// length.
TEST_F(ListReportShownDimensionsTest, LongTexts) {
  const std::string text(2000, 't');
  drawingModel_->content["erasedDimensions"] = json::array();
  // The pointer is used without a check because the set-up always adds this part. It was built as
  // "nut" and is looked up in capitals.
  host::Model& nut = *host::session().findModel(u"NUT", host::kPart);
  // Replaces all dimensions of the nut, so the expected row is its only one. It carries no name
  // and is therefore listed as "d1".
  nut.content["dimensions"] = json::array({{{"id", 1}, {"value", 5}, {"text", text}}});
  const std::string report = list(drawing_);
  EXPECT_NE(report.find(kNut + "\"1\",\"d1\",\"X\",\"-\",\"-\",\"5.000000\",\"5.000000\",\"NULL\",\"" + text +
                        "\"\r\n"),
            std::string::npos);
}

}  // namespace
