// End to end through the host program: a list writes the information PDF of a part with
// parameters and two materials; a PDF reader finds its texts in order, and page 1
// rendered shows the picture of the window where the header puts it.
#include <gtest/gtest.h>

#include <string>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/test_support.h"

namespace {

struct Pixmap {
  int width = 0, height = 0;
  std::string rgb;
  bool white(int x, int y) const {
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return static_cast<unsigned char>(rgb[at]) > 245 && static_cast<unsigned char>(rgb[at + 1]) > 245 &&
           static_cast<unsigned char>(rgb[at + 2]) > 245;
  }
};

// A binary PPM (P6, maxval 255) as pdftoppm writes it.
Pixmap readPpm(const std::string& bytes) {
  Pixmap p;
  int maxval = 0;
  int consumed = 0;
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &maxval, &consumed) != 3 ||
      maxval != 255)
    return {};
  p.rgb = bytes.substr(static_cast<size_t>(consumed) + 1);
  if (p.rgb.size() < static_cast<size_t>(p.width) * p.height * 3) return {};
  return p;
}

TEST(ZamhostInfoPdf, AListWritesTheSheetOfAPartWithItsPicture) {
  zamtest::TempDir dir;
  host::ModelBuilder(u"bracket", host::kPart)
      .feature(1, 917, u"EXTRUDE_1")
      .content("parameters", {{{"name", "LENGTH"}, {"type", "real"}, {"value", 42.0}, {"unit", "mm"}},
                              {{"name", "SUPPLIER"}, {"type", "string"}, {"value", "Acme"}}})
      .content("materials", {{{"name", "STEEL"}}, {{"name", "BRASS"}}})
      .content("currentMaterial", "BRASS")
      .content("outline", {{"min", {0, 0, 0}}, {"max", {80, 40, 20}}})
      .writeFile(dir.path());
  const std::string out = dir.file("reports");
  const std::string list = dir.write(
      "sheet.xml",
      "<list><a type=\"writeInformationPDF\" version=\"3\" forPRT=\"true\" folder=\"" + out +
          "\" file=\"@mdln@_info\" image=\"true\" units=\"true\" accuracy=\"true\" "
          "actMaterials=\"true\" materialsInModel=\"true\" parameter=\"true\"/></list>");
  zamtest::runCommand("mkdir -p '" + out + "'");
  const zamtest::HostRun run = zamtest::runZamhost(
      "--batch --workdir " + dir.path() + " --open bracket.prt --call runFunction MDL_NAME=bracket "
      "MDL_TYPE=PRT XML=@" + list + " --");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string pdf = out + "/BRACKET_info.pdf";

  const zamtest::HostRun text = zamtest::runCommand("pdftotext -layout '" + pdf + "' -");
  ASSERT_EQ(text.exitCode, 0) << text.output << run.output;
  size_t at = 0;
  for (const char* part : {"bracket", "Length:", "mm", "Accuracy type: relative",
                                  "Materials", "Active", "BRASS", "All in model", "STEEL", "BRASS",
                                  "Parameters", "LENGTH", "DOUB", "42.0000", "SUPPLIER", "STR",
                                  "Acme"}) {
    const size_t found = text.output.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << "\n" << text.output;
    at = found + std::string(part).size();
  }

  // At 72 dots per inch a pixel is a point: the picture spans x W-210..W-50 and lies
  // 70 to 190 points below the top edge.
  const std::string prefix = dir.file("page");
  const zamtest::HostRun render =
      zamtest::runCommand("pdftoppm -r 72 -f 1 -l 1 '" + pdf + "' '" + prefix + "'");
  ASSERT_EQ(render.exitCode, 0) << render.output;
  const Pixmap page = readPpm(zamtest::readFile(prefix + "-1.ppm"));
  ASSERT_GT(page.width, 500) << "no page rendered";
  int inked = 0, inside = 0;
  for (int y = 75; y < 185; ++y)
    for (int x = page.width - 205; x < page.width - 55; ++x, ++inside)
      if (!page.white(x, y)) ++inked;
  EXPECT_GT(inked, inside * 9 / 10) << inked << " of " << inside;
  // Left of it, beside the title, the page stays white.
  int stray = 0;
  for (int y = 110; y < 180; ++y)
    for (int x = 300; x < 360; ++x)
      if (!page.white(x, y)) ++stray;
  EXPECT_EQ(stray, 0);
}

}  // namespace
