// End to end through the host program: a list makes layers in a part with the rules of a
// template part in a folder of its own, and fills component parameters of an assembly
// from the first constraints' references; the saved files hold both, the template's file
// is untouched and no copy is left in the temporary folder.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using nlohmann::json;

TEST(ZamhostLayerTemplate, LayersFromATemplateAndComponentParametersAreSaved) {
  const zamtest::ZamhostSession session;
  const std::string templates = session.root + "templates";
  const std::string list = zamtest::actionList(
      "<a type=\"addLayerFromTemplate\" version=\"3\" forPRT=\"true\" forASM=\"false\" rowc=\"2\" name_0=\"DATUMS\" "
      "name_1=\"NOTES\" view=\"" + templates + "/layers.prt\" assoc=\"true\"/>"
      "<a type=\"fillComponentParametersByReference\" version=\"3\" forASM=\"true\" forPRT=\"false\" rule=\"@para@\" "
      "name=\"REF\"/>");
  session.writePackage({{"layers.xml", list}});
  sys::createDirectory(templates);
  host::ModelBuilder(u"layers", host::kPart)
      .content("layers", json::parse(R"([{"id":1,"name":"DATUMS","items":[],"rules":{"features":"DTM*"}}])"))
      .writeFile(templates);
  const std::string templateBytes = zamtest::readFile(templates + "/layers.prt.1");
  host::ModelBuilder(u"bolt", host::kPart).writeFile(session.work);
  host::ModelBuilder(u"frame", host::kAssembly)
      .feature(1, 923, u"ASM_FRONT")
      .component(7, u"BOLT", host::kPart)
      .writeFile(session.work);
  // The component's constraint, as a user writes it into the file.
  json file = json::parse(zamtest::readFile(session.work + "/frame.asm.1"));
  for (auto& f : file["features"])
    if (f.value("id", 0) == 7) f["data"]["constraints"] = json::parse(R"([{"type":"mate","asmReference":"ASM_FRONT"}])");
  sys::writeWholeFileAtomically(session.work + "/frame.asm.1", file.dump(1));

  const zamtest::HostRun run = session.run(
      "--run std.zpk layers.xml --tick frame.asm --tick bolt.prt --save frame.asm --save bolt.prt"
      " --list-files " + templates + " --list-files " + session.root + "tmp");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string log = zamtest::zamhostRunLogs(session.dir);
  EXPECT_EQ(log.find("(ERR)"), std::string::npos) << log;

  json bolt = json::parse(zamtest::readFile(session.work + "/bolt.prt.2"))["content"];
  ASSERT_EQ(bolt["layers"].size(), 2u) << run.output;
  EXPECT_EQ(bolt["layers"][0]["name"], "DATUMS");
  EXPECT_EQ(bolt["layers"][0]["rules"], json::parse(R"({"features":"DTM*"})")) << "the template's rules";
  EXPECT_EQ(bolt["layers"][0]["defaultLayerModel"], session.root + "tmp/layers");
  EXPECT_FALSE(bolt["layers"][1].contains("rules"));

  json assembly = json::parse(zamtest::readFile(session.work + "/frame.asm.2"));
  json parameters;
  for (const auto& f : assembly["features"])
    if (f.value("id", 0) == 7) parameters = f["data"]["parameters"];
  ASSERT_EQ(parameters.size(), 1u) << run.output;
  EXPECT_EQ(parameters[0]["name"], "REF");
  EXPECT_EQ(parameters[0]["value"], "ASM_FRONT");

  EXPECT_EQ(zamtest::readFile(templates + "/layers.prt.1"), templateBytes) << "the template is untouched";
  EXPECT_NE(run.output.find("zamhost: files written under " + templates + ": 0\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(session.root + "tmp/layers.prt"), std::string::npos)
      << "no copy left behind\n" << run.output;
  EXPECT_NE(run.output.find("`node0:DATUMS`"), std::string::npos) << "the rule option was set in the dialog";
}

}  // namespace
