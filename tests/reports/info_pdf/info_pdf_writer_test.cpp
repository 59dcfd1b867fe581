// The page layer of the information PDF through the recording seam: where a line lands
// (page breaks), which colour a new page starts in, the library's error lines, the
// picture of the window and pictures that do not load.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/action_run.h"
#include "foundation/settings/settings.h"
#include "reports/info_pdf/info_pdf_writer.h"
#include "support/pdf_recorder.h"
#include "session/builder.h"
#include "session/session.h"
#include "support/run_log_reader.h"
#include "support/test_support.h"
#include "system/files.h"
#include "toolkit/session/session.h"

namespace {

using zamtest::PdfMark;

// libharu's default page, A4 in whole points.
constexpr float kA4Height = 841;

class InfoPdfWriterTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    zam::infoPdfState() = {};
    zam::getSettings().tempFolder = temp_.path() + "/";
  }
  void TearDown() override {
    zam::freePdfDocument();
    zam::infoPdfState() = {};
    LoggedTest::TearDown();
  }

  // A document with its first page and the tool folder's font, as an action opens it.
  HPDF_Font open() {
    EXPECT_TRUE(zam::createPdfDocument());
    zam::addPdfPage();
    zam::PdfLibrary& pdf = zam::pdfLibrary();
    HPDF_Doc doc = zam::infoPdfState().document;
    pdf.useUtfEncodings(doc);
    pdf.setCurrentEncoder(doc, "UTF-8");
    const std::string font = zamtest::binaryDir() + "/bin/FreeSans.ttf";
    const char* name = pdf.loadTrueTypeFont(doc, font.c_str(), true);
    EXPECT_NE(name, nullptr) << font;
    HPDF_Font loaded = name ? pdf.getFont(doc, name, "UTF-8") : nullptr;
    EXPECT_TRUE(pdf.useIdentityToUnicode(loaded));
    return loaded;
  }

  // The model in a window of its own, made current as the host does on opening it.
  static void show() {
    host::ModelBuilder(u"block", host::kPart).add();
    int window = -1;
    ASSERT_EQ(ProObjectwindowMdlnameCreate(u"BLOCK", PRO_MDL_PART, &window), PRO_TK_NO_ERROR);
    host::session().currentWindow = window;
  }

  // Pixels of page `page` rendered by pdftoppm at 72 dots per inch that are clearly blue.
  int bluePixels(const std::string& pdf, int page) const {
    const std::string prefix = temp_.file("render");
    const std::string command = "pdftoppm -r 72 -f " + std::to_string(page) + " -l " +
                                std::to_string(page) + " -singlefile '" + pdf + "' '" + prefix + "'";
    if (std::system(command.c_str()) != 0) return -1;
    const std::string bytes = zamtest::readFile(prefix + ".ppm");
    int width = 0, height = 0, maxval = 0, consumed = 0;
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &width, &height, &maxval, &consumed) != 3)
      return -1;
    int blue = 0;
    for (size_t at = static_cast<size_t>(consumed) + 1; at + 2 < bytes.size(); at += 3) {
      const auto r = static_cast<unsigned char>(bytes[at]);
      const auto b = static_cast<unsigned char>(bytes[at + 2]);
      if (b > 150 && r < 100) ++blue;
    }
    return blue;
  }

  zamtest::PdfRecorder pdf_;
};

TEST_F(InfoPdfWriterTest, LowLinesStartANewPageAtItsTopAndRulesNeverDo) {
  const struct {
    float y, size;
    int page;
    float writtenAt;
  } cases[] = {
      {60, 20, 2, kA4Height - 50},  // a heading in the lowest 100 points
      {60, 10, 1, 60},              // an ordinary line there stays
      {49, 10, 2, kA4Height - 50},  // an ordinary line in the lowest 50 points
      {50, 10, 1, 50},
      {99, 16, 2, kA4Height - 50},
      {99, 15, 1, 99},              // 15 is no heading size
      {100, 20, 1, 100},
  };
  for (const auto& c : cases) {
    HPDF_Font font = open();
    pdf_.marks.clear();
    zam::writePdfText("line", c.size, font, 70, c.y);
    ASSERT_EQ(pdf_.texts().size(), 1u);
    const PdfMark mark = pdf_.texts()[0];
    EXPECT_EQ(mark.page, c.page) << "y " << c.y << " size " << c.size;
    EXPECT_FLOAT_EQ(mark.y, c.writtenAt) << "y " << c.y << " size " << c.size;
    EXPECT_FLOAT_EQ(mark.x, 70);
    EXPECT_FLOAT_EQ(mark.size, c.size);
    if (c.page == 2) {
      EXPECT_FLOAT_EQ(zam::infoPdfState().y, kA4Height - 50);
    }
    zam::freePdfDocument();
  }

  open();
  pdf_.marks.clear();
  zam::drawPdfRule(-5, 50, 545);
  ASSERT_EQ(pdf_.marks.size(), 1u);
  EXPECT_EQ(pdf_.marks[0].kind, PdfMark::kRule);
  EXPECT_EQ(pdf_.marks[0].page, 1);
  EXPECT_FLOAT_EQ(pdf_.marks[0].y, -5);
  EXPECT_FLOAT_EQ(pdf_.marks[0].size, 2);
  EXPECT_EQ(pdf_.pages(), 1);
}

// A section keeps its colour across a page break: the new page starts in the colour set
// last, blue for a heading that breaks, black for the lines after it.
TEST_F(InfoPdfWriterTest, NewPagesStartInTheColourSetLast) {
  HPDF_Font font = open();
  zam::setPdfFill(0, 0, 1);
  zam::writePdfText("Heading", 20, font, 50, 80);
  zam::setPdfFill(0, 0, 0);
  zam::writePdfText("first", 10, font, 50, 400);
  zam::writePdfText("second", 10, font, 50, 40);
  const PdfMark heading = pdf_.text("Heading");
  EXPECT_EQ(heading.page, 2);
  EXPECT_FLOAT_EQ(heading.blue, 1);
  const PdfMark second = pdf_.text("second");
  EXPECT_EQ(second.page, 3);
  EXPECT_FLOAT_EQ(second.blue, 0);
  EXPECT_FLOAT_EQ(zam::infoPdfState().fill.blue, 0);

  // What a reader renders: blue ink on page 2, none on page 3.
  const std::string out = temp_.file("colours.pdf");
  ASSERT_TRUE(zam::savePdfDocument(out));
  EXPECT_GT(bluePixels(out, 2), 0);
  EXPECT_EQ(bluePixels(out, 3), 0);

  // The colour outlives the document: the next one starts in it.
  zam::setPdfFill(0, 0, 1);
  zam::freePdfDocument();
  font = open();
  pdf_.marks.clear();
  zam::writePdfText("carried", 10, font, 50, 300);
  EXPECT_FLOAT_EQ(pdf_.text("carried").blue, 1);
}

TEST_F(InfoPdfWriterTest, LibraryErrorsAreWarningsWithTheirNumbers) {
  zam::pdfErrorHandler(0x0A1B, 3, nullptr);
  zam::pdfErrorHandler(0x1017, 0, nullptr);
  EXPECT_TRUE(zamtest::logHas("Status: 0A1B : 3")) << zamtest::logText();
  EXPECT_TRUE(zamtest::logHas("Status: 1017 : 0")) << zamtest::logText();
  EXPECT_EQ(zamtest::logText().find("(ERR)"), std::string::npos);
}

TEST_F(InfoPdfWriterTest, AScreenshotOfTheCurrentWindowLeavesItsPictureAndTheOption) {
  show();
  ASSERT_EQ(ProConfigoptSet(u"skip_small_surfaces", u"yes"), PRO_TK_NO_ERROR);

  const std::string path = zam::takePdfScreenshot();
  EXPECT_EQ(path, temp_.path() + "/pdf_image.jpg");
  const std::string bytes = zamtest::readFile(path);
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
  ASSERT_FALSE(host::session().exports.empty());
  EXPECT_EQ(host::session().exports.back().options["dpi"], 600);
  ProPath value{};
  ASSERT_EQ(ProConfigoptionGet(u"skip_small_surfaces", value), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(value), u"yes");
  EXPECT_TRUE(zamtest::logHas("Export completed")) << zamtest::logText();

  // A picture that cannot be written leaves no file, and the earlier one is gone.
  host::injectFailure("ProRasterFileWrite", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(zam::takePdfScreenshot(), "");
  EXPECT_FALSE(sys::fileExists(path));
  EXPECT_TRUE(zamtest::logHas("Fehler occured while export as jpg")) << zamtest::logText();
  ASSERT_EQ(ProConfigoptionGet(u"skip_small_surfaces", value), PRO_TK_NO_ERROR);
  EXPECT_EQ(std::u16string(value), u"yes");
}

TEST_F(InfoPdfWriterTest, WithoutAWindowThereIsNoPicture) {
  EXPECT_EQ(zam::takePdfScreenshot(), "");
  EXPECT_TRUE(zamtest::logHas("Fehler occured while export as jpg")) << zamtest::logText();
}

TEST_F(InfoPdfWriterTest, APictureIsEmbeddedBelowItsTopEdgeAndItsFileDeleted) {
  open();
  show();
  const std::string path = zam::takePdfScreenshot();
  ASSERT_FALSE(path.empty());
  zam::drawPdfImage(path, 385, 771);
  const auto images = pdf_.of(PdfMark::kImage);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_FLOAT_EQ(images[0].x, 385);
  EXPECT_FLOAT_EQ(images[0].y, 651);
  EXPECT_FLOAT_EQ(images[0].width, 160);
  EXPECT_FLOAT_EQ(images[0].height, 120);
  EXPECT_FALSE(sys::fileExists(path));
}

// A file that is no JPEG keeps, the warning says so, and the document can still be
// saved: the failed load must not leave the document refusing every later call.
TEST_F(InfoPdfWriterTest, APictureThatDoesNotLoadKeepsItsFileAndTheDocumentSaves) {
  HPDF_Font font = open();
  const std::string path = temp_.write("broken.jpg", "no picture here");
  zam::drawPdfImage(path, 385, 771);
  EXPECT_TRUE(pdf_.of(PdfMark::kImage).empty());
  EXPECT_TRUE(sys::fileExists(path));
  EXPECT_TRUE(zamtest::logHas("Cannot create image")) << zamtest::logText();
  zam::writePdfText("after", 10, font, 50, 500);
  const std::string out = temp_.file("after.pdf");
  EXPECT_TRUE(zam::savePdfDocument(out)) << zamtest::logText();
  EXPECT_EQ(zamtest::readFile(out).substr(0, 5), "%PDF-");
}

TEST_F(InfoPdfWriterTest, WithoutADocumentMessage151IsAnError) {
  pdf_.refuseDocument = true;
  EXPECT_FALSE(zam::createPdfDocument());
  EXPECT_TRUE(zamtest::logHas("Cannot create PDF object")) << zamtest::logText();
}

}  // namespace
