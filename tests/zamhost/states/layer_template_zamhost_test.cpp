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
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using nlohmann::json;

TEST(ZamhostLayerTemplate, LayersFromATemplateAndComponentParametersAreSaved) {
  zamtest::TempDir dir;
  const std::string root = dir.path() + "/";
  const std::string environment = zamtest::writeZamhostConfiguration(dir);
  const std::string templates = root + "templates";
  const std::string list =
      "<?xml version=\"1.0\"?>\n<list>\n <head/>\n <body>"
      "<a type=\"addLayerFromTemplate\" version=\"3\" forPRT=\"true\" forASM=\"false\" rowc=\"2\" name_0=\"DATUMS\" "
      "name_1=\"NOTES\" view=\"" + templates + "/layers.prt\" assoc=\"true\"/>"
      "<a type=\"fillComponentParametersByReference\" version=\"3\" forASM=\"true\" forPRT=\"false\" rule=\"@para@\" "
      "name=\"REF\"/>"
      "</body>\n <filter/>\n <foot/>\n</list>\n";
  zamtest::writeZip(root + "zpk/std.zpk", zamtest::packageEntries({{"layers.xml", list}}));
  const std::string work = root + "work";
  sys::createDirectory(templates);
  host::ModelBuilder(u"layers", host::kPart)
      .content("layers", json::parse(R"([{"id":1,"name":"DATUMS","items":[],"rules":{"features":"DTM*"}}])"))
      .writeFile(templates);
  const std::string templateBytes = zamtest::readFile(templates + "/layers.prt.1");
  host::ModelBuilder(u"bolt", host::kPart).writeFile(work);
  host::ModelBuilder(u"frame", host::kAssembly)
      .feature(1, 923, u"ASM_FRONT")
      .component(7, u"BOLT", host::kPart)
      .writeFile(work);
  // The component's constraint, as a user writes it into the file.
  json file = json::parse(zamtest::readFile(work + "/frame.asm.1"));
  for (auto& f : file["features"])
    if (f.value("id", 0) == 7) f["data"]["constraints"] = json::parse(R"([{"type":"mate","asmReference":"ASM_FRONT"}])");
  sys::writeWholeFileAtomically(work + "/frame.asm.1", file.dump(1));

  const zamtest::HostRun run = zamtest::runZamhost(
      "--workdir " + work + " --run std.zpk layers.xml --tick frame.asm --tick bolt.prt --save frame.asm --save bolt.prt"
      " --list-files " + templates + " --list-files " + root + "tmp",
      environment);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string log;
  for (const auto& name : sys::listDirectory(root + "tmp"))
    if (name.rfind("zam_log", 0) == 0) log += zamtest::readFile(root + "tmp/" + name);
  EXPECT_EQ(log.find("(ERR)"), std::string::npos) << log;

  json bolt = json::parse(zamtest::readFile(work + "/bolt.prt.2"))["content"];
  ASSERT_EQ(bolt["layers"].size(), 2u) << run.output;
  EXPECT_EQ(bolt["layers"][0]["name"], "DATUMS");
  EXPECT_EQ(bolt["layers"][0]["rules"], json::parse(R"({"features":"DTM*"})")) << "the template's rules";
  EXPECT_EQ(bolt["layers"][0]["defaultLayerModel"], root + "tmp/layers");
  EXPECT_FALSE(bolt["layers"][1].contains("rules"));

  json assembly = json::parse(zamtest::readFile(work + "/frame.asm.2"));
  json parameters;
  for (const auto& f : assembly["features"])
    if (f.value("id", 0) == 7) parameters = f["data"]["parameters"];
  ASSERT_EQ(parameters.size(), 1u) << run.output;
  EXPECT_EQ(parameters[0]["name"], "REF");
  EXPECT_EQ(parameters[0]["value"], "ASM_FRONT");

  EXPECT_EQ(zamtest::readFile(templates + "/layers.prt.1"), templateBytes) << "the template is untouched";
  EXPECT_NE(run.output.find("zamhost: files written under " + templates + ": 0\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(root + "tmp/layers.prt"), std::string::npos) << "no copy left behind\n" << run.output;
  EXPECT_NE(run.output.find("`node0:DATUMS`"), std::string::npos) << "the rule option was set in the dialog";
}

}  // namespace
