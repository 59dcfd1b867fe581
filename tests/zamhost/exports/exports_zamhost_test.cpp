// End to end: the host program runs export actions of the real plug-in on a part and
// the files are read as a user's tools would read them.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/zip_builder.h"
#include "support/test_support.h"

namespace {

using zamtest::HostRun;
using zamtest::runCommand;

// An ASCII STL file read by its grammar: "solid", then facets of a normal and a loop of
// three vertices, then "endsolid". Answers the number of facets, -1 when it does not parse.
int stlFacets(const std::string& text) {
  std::istringstream in(text);
  std::string word, name;
  // Reads one word and skips white space, so line breaks and indentation do not count. A failed
  // read or another word answers false, and the caller gives up at once.
  auto expect = [&](const char* w) { return in >> word && word == w; };
  auto numbers = [&](int n) {
    for (double v; n > 0; --n)
      if (!(in >> v)) return false;
    return true;
  };
  // The rest of the first line is the name, which may hold blanks or be empty, so it is taken as a
  // line and not as a word.
  if (!expect("solid") || !std::getline(in, name)) return -1;
  int facets = 0;
  // The loop stops at the first word other than facet. When the text breaks off after a facet,
  // word still holds endfacet, so the test for endsolid below answers -1 instead of a count.
  while (in >> word && word == "facet") {
    if (!expect("normal") || !numbers(3) || !expect("outer") || !expect("loop")) return -1;
    for (int v = 0; v < 3; ++v)
      if (!expect("vertex") || !numbers(3)) return -1;
    if (!expect("endloop") || !expect("endfacet")) return -1;
    ++facets;
  }
  if (word != "endsolid") return -1;
  return facets;
}

using zamtest::occurrences;

// SetUp gives each test its own folder with work, out and a box as the model. exportAll can be
// called again on the same folder: the files and logs of the earlier call are still there, which
// the overwrite check depends on.
class ZamhostExports : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = dir.path();
    // The run log stays where the test can read it.
    dir.write("conf/zam_main.cfg", "zam_temp_path=" + dir_ + "/tmp/\nzam_delete_log_files=0\n");
    std::filesystem::create_directories(dir_ + "/work");
    std::filesystem::create_directories(dir_ + "/out");
    // A plain box, so the counts below follow from its shape: six faces in the STEP file and, at
    // two triangles a face, twelve STL facets.
    host::ModelBuilder(u"block", host::kPart)
        .content("outline", {{"min", {0, 0, 0}}, {"max", {60, 30, 15}}})
        .writeFile(dir_ + "/work");
  }

  // One action per call of runFunction, as another application calls the plug-in.
  HostRun exportAll(const std::string& overwrite) {
    const std::string out = dir_ + "/out";
    // folderFromModel sends the STEP file to the work folder; the other three name out. @mdln@
    // gives the model name in capitals, BLOCK.stp, while a literal name keeps its case, block.igs.
    // overwrite is pasted behind the last attribute, so it must be empty or begin with a blank.
    const std::string actions[] = {
        "<action type=\"exportStep\" version=\"4\" forPRT=\"true\" folderFromModel=\"true\" "
        "file=\"@mdln@\"" + overwrite + "/>",
        "<action type=\"exportiges\" version=\"3\" forPRT=\"true\" folder=\"" + out +
            "\" file=\"block\" solids=\"true\" assemblyConfig=\"single file\"" + overwrite + "/>",
        "<action type=\"exportStl\" version=\"4\" forPRT=\"true\" folder=\"" + out +
            "\" file=\"block.stl\" ascii=\"1\"" + overwrite + "/>",
        "<action type=\"exportjpg\" version=\"3\" forPRT=\"true\" folder=\"" + out +
            "\" exportname=\"block\" width=\"400\" height=\"300\"" + overwrite + "/>",
    };
    std::string calls;
    int n = 0;
    for (const auto& action : actions) {
      const std::string xml = dir.write("action" + std::to_string(n++) + ".xml",
                                        "<list>" + action + "</list>");
      calls += " --call runFunction MDL_NAME=block MDL_TYPE=PRT XML=@" + xml + " --";
    }
    return runCommand("ZAM_CONF_DIR=" + dir_ + "/ " + zamtest::binaryDir() +
                      "/bin/zamhost --workdir " + dir_ + "/work --open block.prt" + calls);
  }

  // Joins the logs of all runs so far, as nothing is cleared between calls. Directory order is
  // unspecified, so callers should count messages and not rely on their sequence.
  std::string runLog() {
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ + "/tmp"))
      if (entry.path().filename().string().rfind("zam_log - ", 0) == 0)
        all += zamtest::readFile(entry.path().string());
    return all;
  }

  zamtest::TempDir dir;
  std::string dir_;
};

TEST_F(ZamhostExports, APartGoesToStepIgesStlAndJpegAndAKeptFileStaysUntouched) {
  const HostRun first = exportAll("");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(occurrences(first.output, "zamhost: runFunction answered 0\n"), 4u) << first.output;

  const std::vector<std::string> files = {dir_ + "/work/BLOCK.stp", dir_ + "/out/block.igs",
                                          dir_ + "/out/block.stl", dir_ + "/out/block.jpg"};
  for (const auto& f : files) ASSERT_TRUE(std::filesystem::exists(f)) << f << "\n" << first.output;

  const std::string step = zamtest::readFile(files[0]);
  EXPECT_EQ(step.rfind("ISO-10303-21;\n", 0), 0u);
  EXPECT_EQ(occurrences(step, "=ADVANCED_FACE("), 6u);
  const std::string iges = zamtest::readFile(files[1]);
  EXPECT_EQ(iges.size() % 81, 0u) << "IGES lines are 80 columns and a line feed";
  EXPECT_EQ(stlFacets(zamtest::readFile(files[2])), 12);
  const HostRun kind = runCommand("file -b " + files[3]);
  EXPECT_NE(kind.output.find("JPEG image data"), std::string::npos) << kind.output;
  EXPECT_EQ(occurrences(runLog(), "Export completed"), 4u) << runLog();

  // Marked with an old time, the files show whether anything wrote them again.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  std::vector<std::string> contents;
  for (const auto& f : files) {
    // The time alone catches a rewrite with the same bytes; reading the file afterwards leaves its
    // modification time as set.
    std::filesystem::last_write_time(f, old);
    contents.push_back(zamtest::readFile(f));
  }
  const HostRun second = exportAll(" overwriteExisting=\"false\"");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  // Keeping a file counts as success: the call still answers 0, and the log tells the difference.
  EXPECT_EQ(occurrences(second.output, "zamhost: runFunction answered 0\n"), 4u) << second.output;
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    EXPECT_EQ(std::filesystem::last_write_time(files[i]), old);
    EXPECT_EQ(zamtest::readFile(files[i]), contents[i]);
  }
  EXPECT_EQ(occurrences(runLog(), "File already exists, no new image taken"), 4u) << runLog();
  // Still the four from the first run, because runLog covers both; 8 would mean that the second
  // run exported again.
  EXPECT_EQ(occurrences(runLog(), "Export completed"), 4u);
}

// An export without a folder writes where the frame starts, the model's folder; one
// whose name comes out empty is refused. Neither writes into the file-system root.
TEST(ZamhostExportTargets, WithoutAFolderTheFileGoesBesideTheModel) {
  zamtest::TempDir dir;
  const std::string root = dir.path() + "/";
  const std::string environment = zamtest::writeZamhostConfiguration(dir);
  const std::string work = root + "work";
  host::ModelBuilder(u"rootless_plate", host::kPart)
      .content("parameters", nlohmann::json::array({{{"name", "NONE"}, {"type", "string"}, {"value", ""}}}))
      .writeFile(work);
  // Six actions, and the log counts below add up to six: one completed, one without a file name,
  // two that could not be built, and two reports turned away. %NONE% stands for the part's
  // parameter NONE.
  const std::string list =
      "<?xml version=\"1.0\"?>\n<list>\n <head/>\n <body>"
      "<a type=\"exportStep\" version=\"4\" forPRT=\"true\" file=\"@mdln@\"/>"
      "<a type=\"exportStep\" version=\"4\" forPRT=\"true\"/>"
      "<a type=\"exportStl\" version=\"4\" forPRT=\"true\" folder=\"%NONE%\" file=\"@mdln@.stl\"/>"
      "<a type=\"writeInformationPDF\" version=\"3\" forPRT=\"true\" file=\"%NONE%\"/>"
      // Reports name their file in one path: a folder or a name that comes out empty.
      "<a type=\"writeListReport\" version=\"3\" forPRT=\"true\" sel=\"9\" overwrite=\"true\" "
      "file=\"%NONE%/ROOTLESS_list.csv\"/>"
      "<a type=\"reportFeatureParameter\" version=\"3\" forPRT=\"true\" csvFileName=\"" + work + "/%NONE%\"/>"
      "</body>\n <filter/>\n <foot/>\n</list>\n";
  zamtest::writeZip(root + "zpk/std.zpk", zamtest::packageEntries({{"export.xml", list}}));
  const HostRun run = zamtest::runZamhost(
      "--workdir " + work + " --run std.zpk export.xml --tick rootless_plate.prt --list-files " + work,
      environment);
  // What joining an empty folder or name with a slash would give, for example
  // "/ROOTLESS_PLATE.stp". These are real paths in the root and the loop removes them, so the
  // model name has to stay one that no other file there would bear.
  const std::vector<std::string> stray = {"/ROOTLESS_PLATE.stp", "/.stp", "/ROOTLESS_PLATE.stl", "/.pdf",
                                          "/ROOTLESS_list.csv", "/ROOTLESS_list.csvheader"};
  // Runs before the exit code is asserted, and uses EXPECT, so that the remaining paths are
  // checked and removed even after a failure.
  for (const auto& file : stray) {
    EXPECT_FALSE(std::filesystem::exists(file)) << file;
    std::filesystem::remove(file);  // so that a failing run leaves nothing behind
  }
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(std::filesystem::exists(work + "/ROOTLESS_PLATE.stp")) << run.output;
  const std::string log = zamtest::zamhostRunLogs(dir);
  EXPECT_EQ(occurrences(log, "Export completed"), 1u) << log;
  EXPECT_EQ(occurrences(log, "The export has no file name"), 1u) << log;
  EXPECT_EQ(occurrences(log, "could not be built"), 2u) << log;
  EXPECT_EQ(occurrences(log, "ROOTLESS_list.csv is empty once substituted: /ROOTLESS_list.csv"), 1u) << log;
  // The line end is part of the search: it shows that nothing follows the slash where the name
  // should be.
  EXPECT_EQ(occurrences(log, "names no file once substituted: " + work + "/\r\n"), 1u) << log;
  // Case tells the two apart: lower case for the versions of the model file, capitals for the
  // export.
  for (const auto& entry : std::filesystem::directory_iterator(work)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.rfind("rootless_plate.prt.", 0) == 0 || name.rfind("ROOTLESS_PLATE.", 0) == 0) << name;
  }
}

}  // namespace
