// End to end: zamhost runs a packaged list over a part and an assembly (the model table
// lists the part first) that writes a report of geometry, dependency and relation columns
// and a feature-parameter file; both files are compared with fixtures, and the layout the
// dependency columns loaded is still in session afterwards (zamhost can save it).
#include <gtest/gtest.h>

#include <filesystem>

#include "session/builder.h"
#include "session/model.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/parameter_json.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using nlohmann::json;

using zamtest::param;

std::string fixture(const std::string& name) {
  return zamtest::readFile(zamtest::sourceDir() + "/tests/fixtures/feature_parameters/" + name);
}

TEST(ZamhostGeometryReports, AnAssemblyAndAPart) {
  const zamtest::ZamhostSession session;
  const std::string out = session.root + "out";
  std::filesystem::create_directories(out);
  const std::string list =
      "<?xml version=\"1.0\"?>\n<list>\n <head>\n"
      "  <a type=\"openCSVReport\" version=\"3\" file=\"" + out + "/geometry.csv\" name=\"R\" "
      "overwrite=\"true\" fnfirst=\"true\"/>\n"
      " </head>\n <body>\n"
      "  <a type=\"reportGeometryProperties\" version=\"3\" reporter=\"R\" forPRT=\"true\" forASM=\"true\" "
      "mass=\"true\" boundingbox=\"true\"/>\n"
      "  <a type=\"reportDependencies\" version=\"3\" reporter=\"R\" forPRT=\"true\" forASM=\"true\" "
      "all=\"true\" layouts=\"true\" missing=\"true\" supfeat=\"true\"/>\n"
      "  <a type=\"reportRelations\" version=\"3\" reporter=\"R\" forPRT=\"true\" forASM=\"true\" "
      "relations=\"true\" cf1=\"true\" linefilter=\"*\"/>\n"
      "  <a type=\"reportFeatureParameter\" version=\"3\" forPRT=\"true\" forASM=\"false\" csvFileName=\"" +
      out + "/features.csv\" filterFeatureName=\"*\" filterReportParameter=\"*\" sep=\";\"/>\n"
      " </body>\n <filter/>\n <foot/>\n</list>\n";
  session.writePackage({{"geometry.xml", list}});

  host::ModelBuilder(u"bolt", host::kPart).writeFile(session.work);
  host::ModelBuilder(u"plan", host::kLayout).writeFile(session.work);
  // The nut has no file: the assembly needs it, and it cannot be loaded.
  host::ModelBuilder(u"frame", host::kAssembly)
      .component(2, u"bolt", host::kPart)
      .component(3, u"nut", host::kPart)
      .feature(5, 917, u"CUT_1", 1)
      .content("outline", {{"min", {0, 0, 0}}, {"max", {100, 50, 20}}})
      .content("relations", json::array({"LENGTH = 100", "D1 = 5"}))
      .writeFile(session.work);
  host::ModelBuilder plateBuilder(u"plate", host::kPart);
  plateBuilder.feature(10, 917, u"HOLE_1").feature(11, 917, u"")
      .content("outline", {{"min", {-5, 0, 0}}, {"max", {5, 20, 30}}})
      .content("density", 2.0)
      .content("layouts", json::array({"plan"}));
  host::Model plate = plateBuilder.model();
  plate.features[0].data = {{"parameters", json::array({param("SIZE", "integer", 12)})}};
  plate.features[1].data = {{"parameters", json::array({param("DIA", "real", 6.5)})}};
  plate.version = 1;
  ASSERT_TRUE(sys::writeWholeFileAtomically(session.work + "/plate.prt.1", host::modelToJson(plate).dump(2)));

  const zamtest::HostRun run =
      session.run("--run std.zpk geometry.xml --tick frame.asm --tick plate.prt --save plan.lay");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(zamtest::readFile(out + "/geometry.csv"), fixture("zamhost_report.csv")) << run.output;
  EXPECT_EQ(zamtest::readFile(out + "/features.csv"), fixture("zamhost_features.csv")) << run.output;
  // The missing-dependency column loaded the part's layout, and it stayed: zamhost saved
  // it from the session as its next version. The nut never came.
  EXPECT_NE(run.output.find("zamhost: saved plan.lay"), std::string::npos) << run.output;
  EXPECT_TRUE(std::filesystem::exists(session.work + "/plan.lay.2"));
  EXPECT_FALSE(std::filesystem::exists(session.work + "/nut.prt.1"));
}

}  // namespace
