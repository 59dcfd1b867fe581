// The host's drawing, PDF and viewer writers: what they refuse, and what the files say.
#include <gtest/gtest.h>

#include <cmath>

#include "session/builder.h"
#include "support/test_support.h"
#include "system/codepage.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace {

// The fixture has a part, a two-sheet drawing that shows it, and a new folder as the working
// directory, so the files found there come from the test's own exports.
class DrawingExportHostTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    part_ = reinterpret_cast<ProMdl>(&host::ModelBuilder(u"block", host::kPart)
                                          .content("outline", {{"min", {0, 0, 0}}, {"max", {40, 20, 10}}})
                                          .add());
    drawing_ = reinterpret_cast<ProMdl>(
        &host::ModelBuilder(u"plan", host::kDrawing)
             .content("sheets", nlohmann::json::array({{{"size", "A4"}}, {{"size", "A3"}}}))
             .content("models", nlohmann::json::array({{{"name", "block"}, {"type", "part"}}}))
             .add());
    out_ = temp_.file("out");
    ASSERT_TRUE(sys::createDirectory(out_));
    // The buffer starts zeroed and the copy adds no terminator of its own, so the path ends
    // correctly as long as it is shorter than the buffer.
    ProPath folder{};
    const std::u16string w = sys::utf8ToUtf16(out_);
    std::copy(w.begin(), w.end(), folder);
    ASSERT_EQ(ProDirectoryChange(folder), PRO_TK_NO_ERROR);
  }

  ProMdl part_ = nullptr, drawing_ = nullptr;
  std::string out_;
};

TEST_F(DrawingExportHostTest, TwoDimensionalExportsWriteTheSheetsAskedIntoTheWorkingDirectory) {
  Pro2dExportdata data = nullptr;
  ASSERT_EQ(Pro2dExportdataAlloc(&data), PRO_TK_NO_ERROR);
  // Each row breaks one rule: a model that is no drawing, an empty name, a name with a folder in
  // it by either slash, and an export type the host does not take.
  const struct {
    Pro2dExportType type;
    const char16_t* name;
    ProMdl* model;
    ProError status;
  } refusals[] = {
      {PRO_2D_EXPORT_DXF, u"a", &part_, PRO_TK_BAD_INPUTS},
      {PRO_2D_EXPORT_DXF, u"", &drawing_, PRO_TK_BAD_INPUTS},
      {PRO_2D_EXPORT_DXF, u"sub/a", &drawing_, PRO_TK_BAD_INPUTS},
      {PRO_2D_EXPORT_DWG, u"sub\\a", &drawing_, PRO_TK_BAD_INPUTS},
      {static_cast<Pro2dExportType>(5), u"a", &drawing_, PRO_TK_BAD_INPUTS},
  };
  for (const auto& r : refusals) EXPECT_EQ(Pro2dExport(r.type, r.name, *r.model, data), r.status);
  // This refused option must leave data at its default, which the first export below relies on.
  EXPECT_EQ(Pro2dExportdataSheetoptionSet(data, static_cast<Pro2dExportSheetOption>(3)), PRO_TK_BAD_INPUTS);
  // The refused calls may not leave even an empty file behind.
  EXPECT_TRUE(sys::listDirectory(out_).empty());

  // No option has been accepted yet, so this export shows the default: the current sheet alone.
  // The next one asks for all sheets with the same data.
  ASSERT_EQ(Pro2dExport(PRO_2D_EXPORT_DWG, u"one", drawing_, data), PRO_TK_NO_ERROR);
  ASSERT_EQ(Pro2dExportdataSheetoptionSet(data, PRO_2D_EXPORT_ALL_SHEETS), PRO_TK_NO_ERROR);
  ASSERT_EQ(Pro2dExport(PRO_2D_EXPORT_DWG, u"all", drawing_, data), PRO_TK_NO_ERROR);
  // The name is given without an extension and the host adds ".dwg". Lengths are in millimetres:
  // the A4 width of 11.69 inches is written as 11.69 x 25.4 = 296.926.
  const std::string one = zamtest::readFile(out_ + "/one.dwg");
  const std::string all = zamtest::readFile(out_ + "/all.dwg");
  EXPECT_EQ(one.rfind("ZAMDWG 1\n", 0), 0u);
  // Counts the records that begin a line. The newline in the search text keeps "LINE " inside
  // another record from counting; the file's first line is the header, so nothing is missed there.
  auto records = [](const std::string& text) {
    size_t n = 0;
    for (size_t at = text.find("\nLINE "); at != std::string::npos; at = text.find("\nLINE ", at + 1)) ++n;
    return n;
  };
  // Each of the two sheets gives 8 line records, so the export of all sheets has 16.
  EXPECT_EQ(records(one), 8u);
  EXPECT_EQ(records(all), 16u);
  // The current sheet (A4, 11.69 inches wide) starts at the origin; the frame comes first.
  EXPECT_NE(one.find("LINE 0.000000 0.000000 296.926000 0.000000\n"), std::string::npos) << one;
  EXPECT_EQ(all.substr(all.size() - 4), "END\n");
  EXPECT_EQ(Pro2dExportdataFree(data), PRO_TK_NO_ERROR);
  // The handle is passed by value and keeps its old value after the free, so the host itself has
  // to know that it is no longer live.
  EXPECT_EQ(Pro2dExportdataFree(data), PRO_TK_BAD_INPUTS);
}

TEST_F(DrawingExportHostTest, PdfAndViewerExportsRefuseWhatTheyCannotWrite) {
  ProPDFOptions options = nullptr;
  ASSERT_EQ(ProPDFoptionsAlloc(&options), PRO_TK_NO_ERROR);
  EXPECT_EQ(ProPDFExport(part_, u"", options), PRO_TK_BAD_INPUTS);
  // The folder "none" does not exist. The export fails to write and does not create it, while a
  // missing profile below is "not found".
  EXPECT_EQ(ProPDFExport(part_, sys::utf8ToUtf16(out_ + "/none/a.pdf").c_str(), options), PRO_TK_CANT_WRITE);
  EXPECT_EQ(ProPDFWithProfileExport(part_, sys::utf8ToUtf16(out_ + "/a.pdf").c_str(),
                                    sys::utf8ToUtf16(out_ + "/gone.dep").c_str()),
            PRO_TK_E_NOT_FOUND);
  ASSERT_EQ(ProPDFExport(part_, sys::utf8ToUtf16(out_ + "/a.pdf").c_str(), options), PRO_TK_NO_ERROR);
  const std::string pdf = zamtest::readFile(out_ + "/a.pdf");
  EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
  EXPECT_EQ(ProPDFoptionsFree(options), PRO_TK_NO_ERROR);
  // The path is good, so the refusal can come only from the freed options.
  EXPECT_EQ(ProPDFExport(part_, sys::utf8ToUtf16(out_ + "/b.pdf").c_str(), options), PRO_TK_BAD_INPUTS);

  ProProductviewExportOptions viewer = nullptr;
  ASSERT_EQ(ProProductviewexportoptsAlloc(&viewer), PRO_TK_NO_ERROR);
  // The refused format leaves the default in force, which the "pvz" file below shows.
  EXPECT_EQ(ProProductviewexportoptsFormatSet(viewer, static_cast<ProProductviewFormat>(0)), PRO_TK_BAD_INPUTS);
  const std::u16string folder = sys::utf8ToUtf16(out_);
  EXPECT_EQ(ProProductviewFormattedMdlnameExport(part_, folder.c_str(), u"", viewer), PRO_TK_BAD_INPUTS);
  // Folder and name are passed apart, and the host joins them and adds the extension: "v" becomes
  // v.pvz in the folder.
  ASSERT_EQ(ProProductviewFormattedMdlnameExport(part_, folder.c_str(), u"v", viewer), PRO_TK_NO_ERROR);
  // parse throws on text that is not JSON, so a malformed file fails the test here.
  const auto file = nlohmann::json::parse(zamtest::readFile(out_ + "/v.pvz"));
  EXPECT_EQ(file["format"], "pvz");
  EXPECT_EQ(file["model"], "BLOCK");
  EXPECT_EQ(ProProductviewexportoptsFree(viewer), PRO_TK_NO_ERROR);
}

TEST_F(DrawingExportHostTest, TheViewMatrixIsTheShownModelsOwn) {
  ProMatrix m{};
  // No model is passed and none is current, so there is no view to ask for.
  EXPECT_EQ(ProViewMatrixGet(nullptr, nullptr, m), PRO_TK_E_NOT_FOUND);
  host::Model* block = reinterpret_cast<host::Model*>(part_);
  // From here on a null model means this one, which the first and the last calls below use.
  host::session().currentModel = block;
  ASSERT_EQ(ProViewMatrixGet(nullptr, nullptr, m), PRO_TK_NO_ERROR);
  // The part holds no view matrix yet; the two entries read are those of an identity.
  EXPECT_EQ(m[2][2], 1.0);
  EXPECT_EQ(m[0][1], 0.0);
  // A quarter turn with an offset in the last row. It is not symmetric, so a transposed read would
  // show: m[0][1] would be -1 and not 1, and m[3][2] would be 0 and not 7.
  block->content["viewMatrix"] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}};
  ASSERT_EQ(ProViewMatrixGet(part_, nullptr, m), PRO_TK_NO_ERROR);
  EXPECT_EQ(m[0][1], 1.0);
  EXPECT_EQ(m[3][2], 7.0);
  // The stored matrix is broken in three ways: three rows of three, no array at all, and the right
  // shape with a text among the numbers. The call's arguments are fine, so the answer is a general
  // error and not a bad input.
  for (const nlohmann::json& broken :
       {nlohmann::json({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), nlohmann::json("x"),
        nlohmann::json({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, "a", 1}})}) {
    block->content["viewMatrix"] = broken;
    EXPECT_EQ(ProViewMatrixGet(nullptr, nullptr, m), PRO_TK_GENERAL_ERROR) << broken.dump();
  }
}

}  // namespace
