// The examples of docs/action-lists.md as a user meets them: the worked example's shell
// block run as the guide prints it, from an empty folder to the run, and the showcase
// package run as `make demo` runs it, with the outputs the guide lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command_runner.h"
#include "support/test_support.h"
#include "system/files.h"

namespace {

// The fenced block that follows the marker line of the guide; empty when there is none.
std::string guideBlock(const std::string& guide, const std::string& marker) {
  const size_t at = guide.find(marker);
  if (at == std::string::npos) return {};
  const size_t open = guide.find("```sh\n", at);
  if (open == std::string::npos) return {};
  const size_t start = open + 6;
  const size_t close = guide.find("\n```", start);
  if (close == std::string::npos) return {};
  return guide.substr(start, close - start + 1);
}

// The run logs of a temporary folder, joined.
std::string runLogs(const std::string& folder) {
  std::string logs;
  for (const auto& name : sys::listDirectory(folder + "/"))
    if (name.rfind("zam_log - ", 0) == 0) logs += zamtest::readFile(folder + "/" + name);
  return logs;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Examples, TheWorkedExampleRunsAsTheGuideWritesIt) {
  zamtest::TempDir dir;
  const std::string source = zamtest::sourceDir();
  const std::string block =
      guideBlock(zamtest::readFile(source + "/docs/action-lists.md"), "<!-- worked example:");
  ASSERT_FALSE(block.empty()) << "the guide's worked example has no shell block";
  const std::string script = dir.write("worked-example.sh", block);
  const std::string first = dir.path() + "/zam-first";
  const zamtest::HostRun run = zamtest::runCommand("REPO='" + source + "' BUILD='" + zamtest::binaryDir() +
                                                   "' FIRST='" + first + "' bash -euo pipefail '" + script + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "zamhost: run First.zpk CheckParts.xml: 0")) << run.output;

  // The package the guide makes is the one examples/ holds, file by file.
  const std::string example = source + "/examples/packages-src/First";
  for (const std::string folder : {"actionlists", "system", "filters", "models", "reports", "checklist"}) {
    const std::vector<std::string> names = sys::listDirectory(example + "/" + folder + "/");
    EXPECT_FALSE(names.empty()) << folder;
    for (const auto& name : names)
      EXPECT_EQ(zamtest::readFile(first + "/First/" + folder + "/" + name),
                zamtest::readFile(example + "/" + folder + "/" + name))
          << folder << "/" << name;
  }

  // What the guide says the run leaves.
  const std::string work = first + "/work/";
  EXPECT_EQ(zamtest::readFile(work + "checked.csv"),
            "\"Model name\";\"CHECKED Value\"\r\n\"BOLT\";\"yes\"\r\n\"NUT\";\"yes\"\r\n");
  for (const char* saved : {"bolt.prt.2", "nut.prt.2"})
    EXPECT_TRUE(contains(zamtest::readFile(work + saved), "\"CHECKED\"")) << saved;
  EXPECT_EQ(zamtest::readFile(work + "first-done.txt").rfind("Parts checked on ", 0), 0u);
  const std::string log = runLogs(first + "/tmp");
  for (const char* line : {"work now on BOLT.PRT", "work now on NUT.PRT", "B0 Add model parameter",
                           "Parameter created", "F0 Write to file"})
    EXPECT_TRUE(contains(log, line)) << line << "\n" << log;
  EXPECT_FALSE(contains(log, "(ERR)")) << log;
  // Comments and tags over several lines are read as written: no warning for them.
  EXPECT_FALSE(contains(log, "XML problem")) << log;
}

TEST(Examples, TheShowcaseWritesTheOutputsTheGuideLists) {
  zamtest::TempDir dir;
  const std::string source = zamtest::sourceDir();
  const std::string work = dir.path() + "/work";
  sys::createDirectory(work);
  for (const auto& name : sys::listDirectory(source + "/examples/models/"))
    dir.write("work/" + name, zamtest::readFile(source + "/examples/models/" + name));
  // As scripts/run-demo runs it.
  const zamtest::HostRun run = zamtest::runCommand(
      "ZAM_CONF_DIR='" + source + "/examples/showcase/' ZAM_DEMO_ROOT='" + dir.path() + "' ZAM_DEMO_PACKAGES='" +
      zamtest::binaryDir() + "/packages/' " + zamtest::binaryDir() + "/bin/zamhost --workdir '" + work +
      "' --run Showcase.zpk Showcase.xml --tick bolt.prt --tick bracket.prt --tick nut.prt --tick washer.prt "
      "--tick fastener.asm --tick stand.asm --tick stand.drw");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "zamhost: run Showcase.zpk Showcase.xml: 0")) << run.output;

  const std::string report = zamtest::readFile(work + "/showcase-report.csv");
  for (const char* row : {"\"BOLT.prt\";\"BOLT\";\"P-4711\";\"released\"",
                          "\"BRACKET.prt\";\"BRACKET\";\"P-4711\";\"released\"",
                          "\"NUT.prt\";\"NUT\";\"P-4711\";\"in work\"", "\"WASHER.prt\";\"WASHER\";\"P-4711\";\"in work\"",
                          "\"FASTENER.asm\";\"FASTENER\";\"P-4711\";\"in work\"",
                          "\"STAND.asm\";\"STAND\";\"P-4711\";\"in work\"", "\"STAND.drw\";\"STAND\""})
    EXPECT_TRUE(contains(report, row)) << row << "\n" << report;
  for (const char* model : {"BOLT", "BRACKET", "NUT", "WASHER", "FASTENER", "STAND"}) {
    EXPECT_TRUE(contains(zamtest::readFile(work + "/" + model + ".stp"), "ISO-10303-21")) << model;
    EXPECT_EQ(zamtest::readFile(work + "/" + model + "-info.pdf").rfind("%PDF", 0), 0u) << model;
  }
  EXPECT_EQ(zamtest::readFile(work + "/STAND.pdf").rfind("%PDF", 0), 0u);
  EXPECT_TRUE(contains(zamtest::readFile(work + "/stand.drw.2"), "QR_STAND"));
  EXPECT_TRUE(contains(zamtest::readFile(work + "/bolt.prt.2"), "\"released\""));
  EXPECT_TRUE(contains(zamtest::readFile(work + "/nut.prt.2"), "\"in work\""));
  EXPECT_EQ(zamtest::readFile(work + "/showcase-done.txt").rfind("Showcase run on ", 0), 0u);
  const std::string log = runLogs(dir.path() + "/build/showcase-tmp");
  EXPECT_TRUE(contains(log, "Symbol definition QR_STAND holds")) << log;
  EXPECT_FALSE(contains(log, "(ERR)")) << log;
  // Comments and tags over several lines are read as written: no warning for them.
  EXPECT_FALSE(contains(log, "XML problem")) << log;
}

// The tour package run with its command and its script as docs/action-lists.md gives them.
struct TourRun {
  zamtest::TempDir dir;
  std::string source = zamtest::sourceDir();
  std::string work = dir.path() + "/work";

  TourRun() {
    sys::createDirectory(work);
    for (const auto& name : sys::listDirectory(source + "/examples/models/"))
      dir.write("work/" + name, zamtest::readFile(source + "/examples/models/" + name));
  }

  zamtest::HostRun zamhost(const std::string& arguments) {
    return zamtest::runCommand("ZAM_CONF_DIR='" + source + "/examples/tour/' ZAM_DEMO_ROOT='" + dir.path() +
                               "' ZAM_DEMO_PACKAGES='" + zamtest::binaryDir() + "/packages/' " +
                               zamtest::binaryDir() + "/bin/zamhost --workdir '" + work + "' " + arguments);
  }
};

TEST(Examples, TheTourWritesTheOutputsTheGuideLists) {
  TourRun tour;
  const zamtest::HostRun run = tour.zamhost(
      "--open bolt.prt --run Tour.zpk Tour.xml --tick bolt.prt --tick bracket.prt --tick nut.prt "
      "--tick washer.prt --tick fastener.asm --tick stand.asm --tick stand.drw");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "zamhost: run Tour.zpk Tour.xml: 0")) << run.output;
  const std::string& work = tour.work;

  // The trigger's list ran for the opened part; the head saw it current and the user variable.
  EXPECT_EQ(zamtest::readFile(work + "/opened-BOLT.txt").rfind("BOLT.prt opened on ", 0), 0u);
  const std::string head = zamtest::readFile(work + "/tour-head.txt");
  EXPECT_TRUE(contains(head, "with BOLT.prt current, project P-4711")) << head;
  EXPECT_EQ(zamtest::readFile(work + "/tour-done.txt").rfind("Tour finished on ", 0), 0u);

  // Parts and assemblies: the renamed layer, blanked, the temporary one gone, and the parameter
  // the filtered action adds once the layer is there.
  for (const char* saved : {"bolt.prt.2", "bracket.prt.2", "nut.prt.2", "washer.prt.2", "fastener.asm.2",
                            "stand.asm.2"}) {
    const std::string model = zamtest::readFile(work + "/" + saved);
    EXPECT_TRUE(contains(model, "\"REFERENCE\"")) << saved;
    EXPECT_FALSE(contains(model, "\"DATUMS\"")) << saved;
    EXPECT_FALSE(contains(model, "TMP_WORK")) << saved;
    EXPECT_TRUE(contains(model, "\"P-4711\"")) << saved;
  }
  // The drawing: the note with its placeholders filled, the table and the placed QR code.
  const std::string drawing = zamtest::readFile(work + "/stand.drw.2");
  for (const char* part : {"Drawing STAND of project P-4711", "model 7 of the run", "\"revisions.tbl\"",
                           "\"First issue\"", "\"QR_STAND\"", "\"symbols\""})
    EXPECT_TRUE(contains(drawing, part)) << part << "\n" << drawing;
  const std::string log = runLogs(tour.dir.path() + "/build/tour-tmp");
  EXPECT_TRUE(contains(log, "Symbol instance is created and displayed")) << log;
  EXPECT_FALSE(contains(log, "(ERR)")) << log;
  // Comments and tags over several lines are read as written: no warning for them.
  EXPECT_FALSE(contains(log, "XML problem")) << log;
}

TEST(Examples, TheToursFilterFileKeepsThePartsInTheModelTableAndFromTheTrigger) {
  TourRun tour;
  const zamtest::HostRun run = tour.zamhost("--script '" + tour.source + "/examples/tour/tour.zhs'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string& out = run.output;
  const size_t filtered = out.find("table LargeTable: 4 rows");
  const size_t chooser = out.find("optionmenu velmorFilterChooser: \"no Filter\" \"parts.xml\"*");
  const size_t all = out.find("table LargeTable: 6 rows");
  ASSERT_NE(filtered, std::string::npos) << out;
  ASSERT_NE(chooser, std::string::npos) << out;
  ASSERT_NE(all, std::string::npos) << out;
  EXPECT_LT(filtered, chooser);
  EXPECT_LT(chooser, all);
  const std::string parts = out.substr(filtered, chooser - filtered);
  for (const char* row : {"BOLT.PRT", "BRACKET.PRT", "NUT.PRT", "WASHER.PRT"})
    EXPECT_TRUE(contains(parts, row)) << row << "\n" << out;
  for (const char* row : {"STAND.ASM", "FASTENER.ASM"}) {
    EXPECT_FALSE(contains(parts, row)) << row << "\n" << out;
    EXPECT_TRUE(contains(out.substr(all), row)) << row << "\n" << out;
  }
  // The opened assembly is no part: the trigger's run leaves it alone.
  EXPECT_FALSE(sys::fileExists(tour.work + "/opened-STAND.txt")) << out;
}

}  // namespace
