// The demo as `make demo` runs it, on a copy of the example session: the main dialog's run
// covers every ticked model of the assembly and the save fires the before-save trigger.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/command_runner.h"
#include "support/test_support.h"
#include "system/files.h"

namespace {

std::string outputOf(const std::string& command) { return zamtest::runCommand(command).output; }

TEST(Demo, TheDialogRunCoversEveryTickedModelAndTheSaveFiresTheTrigger) {
  zamtest::TempDir dir;
  const std::string source = zamtest::sourceDir();
  const std::string work = dir.path() + "/work";
  sys::createDirectory(work);
  for (const auto& name : sys::listDirectory(source + "/examples/models/"))
    dir.write("work/" + name, zamtest::readFile(source + "/examples/models/" + name));
  const std::string tmp = dir.path() + "/build/demo-tmp";
  const std::string out = outputOf(
      "ZAM_CONF_DIR='" + source + "/examples/' ZAM_DEMO_ROOT='" + dir.path() +
      "' ZAM_DEMO_PACKAGES='" + zamtest::binaryDir() + "/packages/' " + zamtest::binaryDir() +
      "/bin/zamhost --workdir '" + work + "' --script '" + source +
      "/examples/demo.zhs' --save bolt.prt --list-files '" + tmp + "' --list-files '" + work + "'");
  EXPECT_NE(out.find("zamhost: saved bolt.prt\ncan't read name\n<ZAM> start trigger before save"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("<ZAM> end trigger before save"), std::string::npos);
  EXPECT_NE(out.find(work + "/demo-report.csv\n"), std::string::npos) << out;
  EXPECT_NE(out.find(work + "/saved-models.csv\n"), std::string::npos) << out;

  // The log of the dialog's run names every model of the table.
  bool found = false;
  for (const auto& name : sys::listDirectory(tmp + "/")) {
    if (name.rfind("zam_log - ", 0) != 0) continue;
    const std::string log = zamtest::readFile(tmp + "/" + name);
    if (log.find("work now on STAND.ASM") == std::string::npos) continue;
    found = true;
    for (const char* row : {"BOLT.PRT", "BRACKET.PRT", "NUT.PRT", "WASHER.PRT", "FASTENER.ASM"})
      EXPECT_NE(log.find(std::string("work now on ") + row), std::string::npos) << row;
    EXPECT_NE(log.find("Run finished"), std::string::npos);
  }
  EXPECT_TRUE(found) << out;
  EXPECT_NE(zamtest::readFile(work + "/STAND.stp").find("ISO-10303-21"), std::string::npos);
}

}  // namespace
