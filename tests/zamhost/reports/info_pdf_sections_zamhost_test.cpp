// End to end through the host program: a list writes the information PDF of the example
// assembly with every section switched on, and of a part whose feature holds relations in
// itself and in its sketch; a PDF reader finds the headings in their order and the
// relation lines, and every page renders.
#include <gtest/gtest.h>

#include <string>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/test_support.h"
#include "system/files.h"

namespace {

using nlohmann::json;

// Two runs of zamhost apply one list action to two models, and Poppler's command-line tools then
// check each PDF. The test copies the example models to a temporary folder and rewrites the
// bracket there before the first run, because both runs open their model from that folder. The
// switches below are pasted into the action, so the assembly and the part are asked for the same
// sections. Each PDF then goes through pdftotext for its wording and order, and through pdfinfo
// and pdftoppm for its pages.
constexpr const char* kEverySection =
    "units=\"true\" accuracy=\"true\" customText=\"true\" custextc=\"1\" custext_0=\"Checked @mdln@\" "
    "actMaterials=\"true\" materialsInModel=\"true\" parameter=\"true\" keParameter=\"true\" "
    "rels=\"true\" postrel=\"true\" kerel=\"true\" views=\"true\" layers=\"true\" firstKEs=\"true\" "
    "xKEs=\"3\" firstNotes=\"true\" xNotes=\"3\" dependen=\"true\" simreps=\"true\" intrfcs=\"true\" "
    "famtab=\"true\" famtab_amount=\"true\"";

// Each search starts where the last match ended, so a part listed twice must occur twice, while
// other text may stand between parts. The match is case-sensitive: "Pre regeneration relations"
// does not satisfy a following "Relations". A miss ends only this helper; the calling test goes
// on.
void expectInOrder(const std::string& text, std::initializer_list<const char*> parts) {
  size_t at = 0;
  for (const char* part : parts) {
    const size_t found = text.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << "\n" << text;
    at = found + std::string(part).size();
  }
}

// Every page renders, as many as the reader counts.
void expectEveryPageRenders(const std::string& pdf, const std::string& prefix) {
  const zamtest::HostRun info = zamtest::runCommand("pdfinfo '" + pdf + "'");
  ASSERT_EQ(info.exitCode, 0) << info.output;
  const size_t at = info.output.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info.output;
  // The label has six characters, so the rest starts with blanks, which stoi skips before it stops
  // at the line end: "Pages:   3" gives 3.
  const int pages = std::stoi(info.output.substr(at + 6));
  ASSERT_GE(pages, 1);
  const zamtest::HostRun render = zamtest::runCommand("pdftoppm -r 36 '" + pdf + "' '" + prefix + "'");
  ASSERT_EQ(render.exitCode, 0) << render.output;
  for (int page = 1; page <= pages; ++page) {
    std::string name = prefix + "-" + std::to_string(page) + ".ppm";
    // pdftoppm pads page numbers to the width of the last one: page 1 of 3 is "-1.ppm", page 1 of
    // 12 is "-01.ppm". One zero is enough up to 99 pages.
    if (!sys::fileExists(name)) name = prefix + "-0" + std::to_string(page) + ".ppm";
    EXPECT_GT(zamtest::readFile(name).size(), 1000u) << name;
  }
}

TEST(ZamhostInfoPdf, EverySectionOfTheExampleAssemblyAndAPartsRelations) {
  zamtest::TempDir dir;
  const std::string source = zamtest::sourceDir() + "/examples/models/";
  for (const auto& name : sys::listDirectory(source)) dir.write(name, zamtest::readFile(source + name));
  json bracket = json::parse(zamtest::readFile(source + "bracket.prt.1"));
  // Only feature 5 is changed; without it the "PROTRUSION - Id: 5" check below would fail. In
  // these initializers a list of key-value pairs becomes an object and a list of strings an array,
  // so the extra braces around a section, layer or note keep it an array of one object.
  for (auto& feature : bracket["features"])
    if (feature["id"] == 5)
      feature["data"] = {{"relations", {"d7 = d6 / 2"}},
                         {"sections", {{{"name", "S2D0001"}, {"relations", {"sd4 = sd3 * 2", "sd5 = 12"}}}}}};
  bracket["content"]["relations"] = {"d6 = 40"};
  bracket["content"]["layers"] = {{{"name", "DATUMS"}, {"status", "hidden"}}};
  bracket["content"]["notes"] = {{{"id", 1}, {"lines", {"Deburr all edges"}}}};
  dir.write("bracket.prt.1", bracket.dump());

  const std::string out = dir.file("reports");
  zamtest::runCommand("mkdir -p '" + out + "'");
  const std::string list = dir.write(
      "sheet.xml", "<list><a type=\"writeInformationPDF\" version=\"3\" forPRT=\"true\" forASM=\"true\" folder=\"" +
                       out + "\" file=\"@mdln@_info\" " + kEverySection + "/></list>");
  for (const char* model : {"stand ASM", "bracket PRT"}) {
    // The first space splits the entry: for "stand ASM" it is at 5, so name is "stand", type
    // starts at 6 as "ASM", and the model opened is stand.asm.
    const std::string name(model, std::string(model).find(' '));
    const std::string type(std::string(model).substr(name.size() + 1));
    const zamtest::HostRun run = zamtest::runZamhost(
        "--batch --workdir " + dir.path() + " --open " + name + "." + (type == "ASM" ? "asm" : "prt") +
        " --call runFunction MDL_NAME=" + name + " MDL_TYPE=" + type + " XML=@" + list + " --");
    ASSERT_EQ(run.exitCode, 0) << run.output;
  }

  const std::string stand = out + "/STAND_info.pdf";
  const zamtest::HostRun text = zamtest::runCommand("pdftotext -layout '" + stand + "' -");
  ASSERT_EQ(text.exitCode, 0) << text.output;
  // "Relations" and "BRACKET" each stand twice because they must appear in two sections. The
  // family table section is expected even though the assembly has none, with a count of 0.
  expectInOrder(text.output, {"stand", "Length:", "User customized text", "Checked STAND", "Parameters",
                              "Feature parameters", "Relations", "Pre regeneration relations", "Relations",
                              "Feature relations", "Views", "Layers", "First 3 features", "BRACKET", "FASTENER",
                              "First 3 Annotations", "External dependencies", "BRACKET", "Simplified representations",
                              "Interfaces", "Family table", "No family table found", "Amount of variants: 0"});
  expectEveryPageRenders(stand, dir.file("stand"));

  const std::string part = out + "/BRACKET_info.pdf";
  const zamtest::HostRun partText = zamtest::runCommand("pdftotext -layout '" + part + "' -");
  ASSERT_EQ(partText.exitCode, 0) << partText.output;
  expectInOrder(partText.output, {"Relations", "d6 = 40", "Feature relations", "PROTRUSION - Id: 5", "d7 = d6 / 2",
                                  "S2D0001 - at Id: 5", "sd4 = sd3 * 2", "sd5 = 12", "Layers", "DATUMS", "HIDDEN",
                                  "First 3 Annotations", "Deburr all edges"});
  expectEveryPageRenders(part, dir.file("bracket"));
}

}  // namespace
