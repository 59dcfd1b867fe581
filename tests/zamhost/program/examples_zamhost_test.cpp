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
}

}  // namespace
