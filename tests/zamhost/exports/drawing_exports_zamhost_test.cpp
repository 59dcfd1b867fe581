// End to end: the host program runs a list that exports a two-sheet drawing to one DXF
// file per sheet and to a PDF, and the files are read as a user's tools would read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "system/files.h"

namespace {

using zamtest::HostRun;
using zamtest::runCommand;

// An ASCII DXF file read as pairs of a group code and a value: its ENTITIES section
// must hold only LINE entities, each with both end points. Answers the number of lines,
// -1 when the file does not parse.
int dxfLines(const std::string& text) {
  std::istringstream in(text);
  std::string code, value;
  bool inEntities = false, sawEof = false;
  int lines = 0, points = 0;
  auto closeLine = [&] {
    if (points != 0 && points != 4) return false;
    points = 0;
    return true;
  };
  while (std::getline(in, code) && std::getline(in, value)) {
    int group = 0;
    try {
      size_t used = 0;
      group = std::stoi(code, &used);
      if (used != code.size()) return -1;
    } catch (const std::exception&) {
      return -1;
    }
    if (group == 0) {
      if (!closeLine()) return -1;
      if (value == "EOF") sawEof = true;
      if (value == "ENDSEC") inEntities = false;
      if (inEntities && value != "LINE") return -1;
      if (inEntities) ++lines;
    } else if (group == 2 && value == "ENTITIES") {
      inEntities = true;
    } else if (inEntities && (group == 10 || group == 20 || group == 11 || group == 21)) {
      try {
        std::stod(value);
      } catch (const std::exception&) {
        return -1;
      }
      ++points;
    }
  }
  return sawEof ? lines : -1;
}

TEST(ZamhostDrawingExports, AListExportsATwoSheetDrawingToDxfPerSheetAndToPdf) {
  const zamtest::ZamhostSession session;
  const std::string out = session.root + "out";
  std::filesystem::create_directories(out);
  host::ModelBuilder(u"block", host::kPart)
      .content("outline", {{"min", {0, 0, 0}}, {"max", {60, 30, 15}}})
      .writeFile(session.work);
  host::ModelBuilder(u"plan", host::kDrawing)
      .content("sheets", nlohmann::json::array({{{"size", "A3"}}, {{"size", "A4"}}}))
      .content("models", nlohmann::json::array({{{"name", "block"}, {"type", "part"}}}))
      .writeFile(session.work);
  const std::string list = zamtest::actionList(
      "<action type=\"exportdxf\" version=\"3\" forDRW=\"true\" folder=\"" + out +
      "\" file=\"@mdln@\" sheetoption=\"2\"/>\n"
      "<action type=\"exportpdf2d\" version=\"3\" forDRW=\"true\" folder=\"" + out +
      "\" file=\"@mdln@\"/>\n");
  session.writePackage({{"run.xml", list}});
  const HostRun run = session.run("--open block.prt --run std.zpk run.xml --tick plan.drw");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string log = zamtest::zamhostRunLogs(session.dir);

  for (const char* sheet : {"/PLAN_1.dxf", "/PLAN_2.dxf"}) {
    SCOPED_TRACE(sheet);
    ASSERT_TRUE(std::filesystem::exists(out + sheet)) << run.output << log;
    // The sheet's frame and the part's outline, four lines each.
    EXPECT_EQ(dxfLines(zamtest::readFile(out + sheet)), 8);
  }
  const std::string pdf = out + "/PLAN.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf)) << log;
  const HostRun info = runCommand("pdfinfo " + pdf);
  ASSERT_EQ(info.exitCode, 0) << info.output;
  EXPECT_NE(info.output.find("Pages:           2\n"), std::string::npos) << info.output;
  // The session's working directory is its own again: nothing went there.
  for (const auto& name : sys::listDirectory(session.work))
    EXPECT_EQ(name.find(".dxf"), std::string::npos) << name;
}

}  // namespace
