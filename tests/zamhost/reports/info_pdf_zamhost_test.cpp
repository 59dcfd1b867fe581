// End to end through the host program: a list writes the information PDF of a part with
// parameters and two materials; a PDF reader finds its texts in order, and page 1
// rendered shows the picture of the window where the header puts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text/text.h"
#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zip_builder.h"
#include "system/files.h"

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

// A packaged list over a part, run by zamhost with its own configuration; the folders
// are those writeZamhostConfiguration names.
struct PackagedRun {
  zamtest::TempDir dir;
  std::string root = dir.path() + "/";
  std::string work = root + "work";
  std::string environment = zamtest::writeZamhostConfiguration(dir);

  zamtest::HostRun run(const std::string& body, const std::string& steps) {
    const std::string list = "<?xml version=\"1.0\"?>\n<list>\n <head/>\n <body>" + body +
                             "</body>\n <filter/>\n <foot/>\n</list>\n";
    zamtest::writeZip(root + "zpk/std.zpk", zamtest::packageEntries({{"sheet.xml", list}}));
    return zamtest::runZamhost("--workdir " + work + " --run std.zpk sheet.xml " + steps, environment);
  }
};

// A font file that is no font ended the host (and the rest of the run) inside the PDF
// library; now it is an error line naming the font, the sheet of an earlier run stays,
// and the next action runs.
TEST(ZamhostInfoPdf, AFontThatIsNoFontIsAnErrorAndTheRunGoesOn) {
  PackagedRun r;
  host::ModelBuilder(u"plate", host::kPart).writeFile(r.work);
  r.dir.write("work/fonts/bad.ttf", "not a font");
  r.dir.write("work/x.pdf", "the earlier sheet");
  const zamtest::HostRun run = r.run(
      "<a type=\"writeInformationPDF\" version=\"3\" forPRT=\"true\" folder=\"@curworkdir@\" file=\"x\" "
      "font=\"fonts/bad.ttf\" units=\"true\"/>"
      "<a type=\"writeToFile\" version=\"3\" forPRT=\"true\" file=\"" + r.root + "next.txt\" text=\"@mdln@ went on\"/>",
      "--tick plate.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("zamhost: run std.zpk sheet.xml: 0"), std::string::npos) << run.output;
  const std::string log = zamtest::zamhostRunLogs(r.dir);
  EXPECT_NE(log.find("The font fonts/bad.ttf cannot be loaded: it is shorter than a font's header"),
            std::string::npos)
      << log;
  EXPECT_EQ(zamtest::readFile(r.work + "/x.pdf"), "the earlier sheet");
  EXPECT_EQ(zamtest::readFile(r.root + "next.txt"), "PLATE went on");
}

// Every section of the sheet is followed by its trace line, switched on or not, and the
// save by its own.
TEST(ZamhostInfoPdf, EachSectionIsFollowedByItsTraceLine) {
  PackagedRun r;
  r.dir.write("conf/zam_main.cfg", zamtest::readFile(r.root + "conf/zam_main.cfg") + "zam_show_no_debug_in_log=0\n");
  host::ModelBuilder(u"plate", host::kPart)
      .feature(1, 917, u"EXTRUDE_1")
      .content("relations", nlohmann::json::array({"D1 = 5"}))
      .writeFile(r.work);
  const zamtest::HostRun run = r.run(
      "<a type=\"writeInformationPDF\" version=\"3\" forPRT=\"true\" folder=\"@curworkdir@\" file=\"sheet\" "
      "units=\"true\" parameter=\"true\" rels=\"true\" layers=\"true\" firstKEs=\"true\" xKEs=\"1\" famtab=\"true\"/>",
      "--tick plate.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(sys::fileExists(r.work + "/sheet.pdf")) << run.output;
  std::vector<std::string> traces;
  const std::string log = zamtest::zamhostRunLogs(r.dir);
  for (const std::string_view line : zam::splitLines(log))
    if (line.rfind("8(DBG) Check ", 0) == 0) traces.emplace_back(line.substr(7));
  EXPECT_EQ(traces, (std::vector<std::string>{"Check Ctext", "Check Materials", "Check Params", "Check KE Params",
                                              "Check Rels", "Check Views", "Check Layers", "Check first x Kes",
                                              "Check first x Annotations", "Check Deps", "Check Reps",
                                              "Check Interfaces", "Check FamTab", "Check Save"}));
}

// What PDF readers print on their error stream about a file: every line that is a
// syntax warning or error.
std::string readerComplaints(const std::string& output) {
  std::string complaints;
  for (const std::string_view line : zam::splitLines(output))
    if (line.find("Syntax Warning") != std::string::npos || line.find("Syntax Error") != std::string::npos ||
        line.find("Internal Error") != std::string::npos)
      complaints += std::string(line) + "\n";
  return complaints;
}

// The information sheet and a drawing's PDF read without a warning: the readers find
// every text through the sheet font's character map.
TEST(ZamhostInfoPdf, ThePdfFilesReadWithoutSyntaxWarnings) {
  PackagedRun r;
  host::ModelBuilder(u"plate", host::kPart)
      .content("parameters", {{{"name", "MAKER"}, {"type", "string"}, {"value", "Müller & Søn"}}})
      .writeFile(r.work);
  host::ModelBuilder(u"plan", host::kDrawing)
      .content("sheets", nlohmann::json::array({{{"size", "A4"}}}))
      .content("models", nlohmann::json::array({{{"name", "plate"}, {"type", "part"}}}))
      .writeFile(r.work);
  const zamtest::HostRun run = r.run(
      "<a type=\"writeInformationPDF\" version=\"3\" forPRT=\"true\" folder=\"@curworkdir@\" file=\"@mdln@_info\" "
      "units=\"true\" parameter=\"true\"/>"
      "<a type=\"exportpdf2d\" version=\"3\" forDRW=\"true\" folder=\"@curworkdir@\" file=\"@mdln@\"/>",
      "--tick plate.prt --tick plan.drw");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* file : {"/PLATE_info.pdf", "/PLAN.pdf"}) {
    SCOPED_TRACE(file);
    const std::string path = r.work + file;
    ASSERT_TRUE(sys::fileExists(path)) << run.output << zamtest::zamhostRunLogs(r.dir);
    const zamtest::HostRun text = zamtest::runCommand("pdftotext '" + path + "' -");
    EXPECT_EQ(text.exitCode, 0) << text.output;
    EXPECT_EQ(readerComplaints(text.output), "") << text.output;
    const zamtest::HostRun pages = zamtest::runCommand("pdftoppm -r 20 '" + path + "' '" + r.root + "page'");
    EXPECT_EQ(pages.exitCode, 0) << pages.output;
    EXPECT_EQ(readerComplaints(pages.output), "") << pages.output;
  }
  const std::string sheet = zamtest::runCommand("pdftotext '" + r.work + "/PLATE_info.pdf' -").output;
  for (const char* part : {"PLATE", "Length:", "MAKER", "Müller & Søn"})
    EXPECT_NE(sheet.find(part), std::string::npos) << part << "\n" << sheet;
}

}  // namespace
