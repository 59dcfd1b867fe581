// End to end through the host program: a list that sets accuracy, tolerance and units and
// regenerates an assembly of two parts, read back from the saved files and the run log.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/model_content.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using zamtest::savedContent;

// Only the assembly is ticked and the actions are for assemblies, so what happens to the density
// of a part comes by way of frame.asm. The two parts differ in one point, whether they have a
// density, which gives one case for the default and one for leaving the value alone.
TEST(ZamhostModelSettings, AccuracyToleranceUnitsAndDensitiesAreSaved) {
  const zamtest::ZamhostSession session;
  // The leading space is needed: the text is joined directly behind the closing quote of the type
  // attribute.
  const std::string every = " forASM=\"true\" version=\"3\"";
  const std::string list = zamtest::actionList(
      "<a type=\"setAccuracy\"" + every + " absolute=\"0.02\"/>"
      "<a type=\"setTolerance\"" + every + " tol=\"3\"/>"
      "<a type=\"setUnits\"" + every + " art=\"1\" conversion=\"1\"/>"
      "<a type=\"regenerateModel\"" + every + " maxTimes=\"1\" forceRegen=\"true\" updateModelTree=\"true\"/>");
  session.writePackage({{"settings.xml", list}});
  // Built without a density, so the run has to report it and set 1.0.
  host::ModelBuilder(u"bolt", host::kPart).writeFile(session.work);
  host::ModelBuilder(u"plate", host::kPart).content("density", 7.85).writeFile(session.work);
  host::ModelBuilder(u"frame", host::kAssembly)
      .component(1, u"BOLT", host::kPart)
      .component(2, u"PLATE", host::kPart)
      .writeFile(session.work);

  // The parts are saved by name as well, since their densities are stored in their own files and
  // not in that of the assembly.
  const zamtest::HostRun run = session.run(
      "--run std.zpk settings.xml --tick frame.asm --save frame.asm --save bolt.prt "
      "--save plate.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const nlohmann::json frame = savedContent(session.work + "/frame.asm.2");
  EXPECT_EQ(frame["accuracy"]["type"], "absolute") << run.output;
  // The value went through text and back; this comparison allows for rounding in the last places,
  // as 0.02 has no exact binary form.
  EXPECT_DOUBLE_EQ(frame["accuracy"]["value"].get<double>(), 0.02);
  // The whole object is compared, so tol="3" has to give exactly this standard and class and no
  // further key.
  EXPECT_EQ(frame["tolerance"], (nlohmann::json{{"standard", "ISO"}, {"class", "coarse"}}));
  EXPECT_EQ(frame["unitSystem"]["name"], "Meter Kilogram Second (MKS)");
  EXPECT_EQ(savedContent(session.work + "/bolt.prt.2")["density"], 1.0) << run.output;
  // A density that is already there is neither replaced by the default nor rescaled when the units
  // change.
  EXPECT_EQ(savedContent(session.work + "/plate.prt.2")["density"], 7.85);

  const std::string log = zamtest::zamhostRunLogs(session.dir);
  // Looks for each message by itself, so their order in the log does not matter.
  for (const char* line : {"Density not found at BOLT, set Density to 1.0", "New value is set",
                           "New unitsystem is set", "Refresh the model tree", "Model is regenerated"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_EQ(log.find("Density not found at PLATE"), std::string::npos) << log;
  EXPECT_EQ(log.find("2(ERR)"), std::string::npos) << log;
}

}  // namespace
