// End to end: zamhost runs a packaged list that assigns materials from a table and then
// replaces one of them, over the parts of an assembly; the package holds the material files
// and the table, and the saved parts hold the materials expected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/builder.h"
#include "session/model_files.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"

namespace {

using nlohmann::json;

// Lists the material names of a saved part in stored order, or nothing if it has none. The test
// packs a table, three material files and a list of two actions, runs them over two parts and
// compares these names and the current material. BOLT goes through both actions, NUT only through
// the table, which shows that the replacement leaves other materials alone.
std::vector<std::string> materialNames(const host::Model& m) {
  std::vector<std::string> out;
  for (const auto& e : m.content.value("materials", json::array())) out.push_back(e["name"]);
  return out;
}

TEST(ZamhostMaterials, ATableAndAReplacementSetThePartsMaterials) {
  const zamtest::ZamhostSession session;
  // The order matters: the table gives BOLT the material STEEL, and only then is there a STEEL for
  // the second action to replace.
  const std::string list = zamtest::actionList(
      "  <a type=\"editMaterialFromFile\" version=\"3\" forPRT=\"true\" path=\"@project_dir@materials.csv\" sep=\"semi\" "
      "matpath=\"@project_dir@\"/>\n"
      "  <a type=\"replaceMaterial\" version=\"3\" forPRT=\"true\" path=\"@project_dir@\" namef_0=\"STEEL.mtl\" "
      "namet_0=\"STEEL_S235.mtl\" delreplaced=\"true\" autoUpdate=\"false\"/>\n");
  zamtest::ZipEntries entries = zamtest::packageEntries({{"materials.xml", list}});
  // The separator matches sep="semi". The row "bolt*" is a pattern, while "nut" is a plain name.
  entries.emplace_back("reports/materials.csv", "file name;current material\r\nbolt*;STEEL\r\nnut;ALU\r\n");
  entries.emplace_back("materials/STEEL.mtl", R"({"name": "STEEL"})");
  // The file name is in lower case although the action asks for STEEL_S235.mtl, so the lookup must
  // not depend on case.
  entries.emplace_back("materials/steel_s235.mtl",
                       R"({"name": "STEEL_S235", "parameters": [{"name": "GRADE", "type": "string", "value": "S235"}]})");
  entries.emplace_back("materials/ALU.mat", R"({"name": "ALU"})");
  zamtest::writeZip(session.root + "zpk/std.zpk", entries);

  host::ModelBuilder(u"frame", host::kAssembly)
      .component(7, u"bolt", host::kPart)
      .component(8, u"nut", host::kPart)
      .writeFile(session.work);
  for (const char16_t* name : {u"bolt", u"nut"})
    host::ModelBuilder(name, host::kPart)
        .content("materials", json::array({{{"name", "PTC_SYSTEM_MTRL_PROPS"}}, {{"name", "OLD"}}}))
        .content("currentMaterial", "OLD")
        .writeFile(session.work);

  // Neither action saves, so the --save options write the parts that are read back below.
  const zamtest::HostRun run = session.run(
      "--run std.zpk materials.xml --tick frame.asm --tick bolt.prt "
      "--tick nut.prt --save bolt.prt --save nut.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const auto bolt = host::loadModelFile(session.work, "bolt.prt", nullptr);
  const auto nut = host::loadModelFile(session.work, "nut.prt", nullptr);
  ASSERT_TRUE(bolt.has_value() && nut.has_value());
  // STEEL is gone because of delreplaced="true". OLD stays, since it was current before but was
  // not the material replaced.
  EXPECT_EQ(materialNames(*bolt), (std::vector<std::string>{"PTC_SYSTEM_MTRL_PROPS", "OLD", "STEEL_S235"}))
      << run.output;
  EXPECT_EQ(bolt->content["currentMaterial"], "STEEL_S235");
  // Stops the test before index 2 is read from a list that may be shorter.
  ASSERT_EQ(materialNames(*bolt).size(), 3u);
  // The grade shows that the material was loaded with its parameters from the packaged file and
  // not just added by name.
  EXPECT_EQ(bolt->content["materials"][2]["parameters"][0]["value"], "S235");
  EXPECT_EQ(materialNames(*nut), (std::vector<std::string>{"PTC_SYSTEM_MTRL_PROPS", "OLD", "ALU"}));
  EXPECT_EQ(nut->content["currentMaterial"], "ALU");
}

}  // namespace
