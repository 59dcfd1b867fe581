// End to end: zamhost runs a packaged list whose file-writing action carries a filter
// group over a feature, a layer's item count and a cross section; only the parts that
// pass all three get their file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "foundation/text/text.h"
#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/run_log_reader.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using nlohmann::json;

TEST(ZamhostFeatureFilters, OnlyPartsWithTheFeatureALayerItemAndTheSectionGetTheirFile) {
  const zamtest::ZamhostSession session;
  const std::string out = session.root + "out";
  std::filesystem::create_directories(out);
  const std::string list = zamtest::actionList(
      "  <a type=\"writeToFile\" version=\"3\" forPRT=\"true\" forEF=\"true\" file=\"" + out +
      "/@mdln@.txt\" text=\"@mdln@ passed\">\n"
      "   <filter>\n"
      "    <c type=\"keExists\" ke=\"HOLE*\" filtertype=\"true\" opand=\"true\"/>\n"
      "    <c type=\"layer\" currmat=\"DATUMS\" aomisign=\"&gt;\" aomitf=\"0\" filtertype=\"true\" "
      "opand=\"true\"/>\n"
      "    <c type=\"xsecexists\" xsecname=\"XSEC_*\" filtertype=\"true\"/>\n"
      "   </filter>\n"
      "  </a>\n");
  session.writePackage({{"check.xml", list}});

  const json datums = json::array({{{"name", "DATUMS"}, {"items", json::array({{{"type", 1}, {"id", 1}}})}}});
  const json emptyDatums = json::array({{{"name", "DATUMS"}, {"items", json::array()}}});
  const json section = json::array({{{"name", "XSEC_A"}, {"id", 4}}});
  // All three hold: the one model that gets its file.
  host::ModelBuilder(u"plate", host::kPart)
      .feature(1, 917, u"HOLE_1")
      .content("layers", datums)
      .content("crossSections", section)
      .writeFile(session.work);
  // Its hole is suppressed by the model's program: no longer in the model.
  host::ModelBuilder(u"cover", host::kPart)
      .feature(1, 917, u"HOLE_1", 2)
      .content("layers", datums)
      .content("crossSections", section)
      .writeFile(session.work);
  // The layer is there, without items.
  host::ModelBuilder(u"flange", host::kPart)
      .feature(1, 917, u"HOLE_1")
      .content("layers", emptyDatums)
      .content("crossSections", section)
      .writeFile(session.work);

  const zamtest::HostRun run = session.run(
      "--run std.zpk check.xml --tick plate.prt --tick cover.prt --tick flange.prt"
      " --list-files " + out);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("files written under " + out + ": 1\n  " + out + "/PLATE.txt\n"), std::string::npos)
      << run.output;
  EXPECT_EQ(zamtest::readFile(out + "/PLATE.txt"), "PLATE passed");

  const std::string logName = session.runLogName();
  ASSERT_FALSE(logName.empty()) << run.output;
  const std::string log = zamtest::readFile(session.root + "tmp/" + logName);
  // Per model in the order ticked: the written text, or the filter's refusal.
  std::vector<std::string> seen;
  for (const auto& line : zamtest::textLines(log))
    if (line.find("work now on") != std::string::npos || line.find("Text written to file") != std::string::npos ||
        line.find("Action canceled") != std::string::npos || line.find("(ERR)") != std::string::npos)
      seen.push_back(line);
  const std::vector<std::string> expected = {
      "9 work now on PLATE.PRT",
      "0     Text written to file",
      "9 work now on COVER.PRT",
      "1(WAR) B0 Write to file - COVER.PRT - Action canceled, because filter returns false",
      "9 work now on FLANGE.PRT",
      "1(WAR) B0 Write to file - FLANGE.PRT - Action canceled, because filter returns false",
  };
  EXPECT_EQ(seen, expected) << log;
}

}  // namespace
