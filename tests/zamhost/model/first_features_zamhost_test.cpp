// End to end through the host program: first features, feature renames and suppression
// on a part and on an assembly that begins with a skeleton, read back from the saved files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"

namespace {

using zamtest::runFunctionCall;

// "NAME:status" of every feature of a saved model file, in order.
std::vector<std::string> savedFeatures(const std::string& path) {
  // The status is kept as a number next to the name, so one comparison covers order, names and
  // suppression: "CUT_1:1" is a suppressed feature and "HOLE_A_M6:0" an active one.
  std::vector<std::string> out;
  const nlohmann::json model = nlohmann::json::parse(zamtest::readFile(path));
  for (const auto& f : model["features"])
    out.push_back(f["name"].get<std::string>() + ":" + std::to_string(f["status"].get<int>()));
  return out;
}

// Both models get the same attributes, so their results differ only in where the new features are
// placed.
const std::string kFirst =
    "coord=\"true\" coordname=\"CSYS_0\" datum=\"true\" datum1name=\"DTM_A\" "
    "datum2name=\"DTM_B\" datum3name=\"DTM_C\" axis=\"true\" axis1name=\"AX_1\" "
    "axis2name=\"AX_2\" axis3name=\"AX_3\"";

// Runs one action per call on models that stay in session, and saves each model with a last call
// of its own. The checks then read version 2, as version 1 is the built file.
TEST(ZamhostFeatureActions, FirstFeaturesRenamesAndSuppressionAreSaved) {
  zamtest::TempDir dir;
  host::ModelBuilder(u"block", host::kPart)
      .feature(1, 917, u"EXTRUDE_1")
      .feature(2, 917, u"HOLE_A")
      .feature(3, 917, u"CUT_1")
      .writeFile(dir.path());
  host::ModelBuilder(u"skel", host::kPart).content("skeleton", true).writeFile(dir.path());
  // The component is a feature as well and is listed first as SKEL, so the new features have
  // something they must come after.
  host::ModelBuilder(u"frame", host::kAssembly)
      .component(1, u"SKEL", host::kPart)
      .feature(2, 917, u"A")
      .writeFile(dir.path());
  // The calls build on each other. The pattern HOLE* finds HOLE_A, and @feat@ stands for the old
  // name, which gives HOLE_A_M6. A saveModel placed earlier would miss the changes that follow it.
  const std::string arguments =
      "--batch --workdir " + dir.path() + " --open block.prt --open skel.prt --open frame.asm" +
      runFunctionCall(dir, "p1.xml", "block", "PRT",
                      "<a type=\"addFirstKEs\" version=\"3\" forPRT=\"true\" " + kFirst + "/>") +
      runFunctionCall(dir, "p2.xml", "block", "PRT",
                      "<a type=\"renameFeature\" version=\"3\" forPRT=\"true\" name_0=\"HOLE*\" "
                      "newname_0=\"@feat@_M6\"/>") +
      runFunctionCall(dir, "p3.xml", "block", "PRT",
                      "<a type=\"suppressFeature\" version=\"3\" forPRT=\"true\" featname=\"CUT*\"/>") +
      runFunctionCall(dir, "p4.xml", "block", "PRT", "<a type=\"saveModel\" version=\"3\" forPRT=\"true\"/>") +
      runFunctionCall(dir, "a1.xml", "frame", "ASM",
                      "<a type=\"addFirstKEs\" version=\"3\" forASM=\"true\" " + kFirst + "/>") +
      runFunctionCall(dir, "a2.xml", "frame", "ASM", "<a type=\"saveModel\" version=\"3\" forASM=\"true\"/>");
  const zamtest::HostRun run = zamtest::runZamhost(arguments);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The new features stand before EXTRUDE_1 although they were added later: coordinate system,
  // planes, then axes.
  EXPECT_EQ(savedFeatures(dir.file("block.prt.2")),
            (std::vector<std::string>{"CSYS_0:0", "DTM_A:0", "DTM_B:0", "DTM_C:0", "AX_1:0",
                                      "AX_2:0", "AX_3:0", "EXTRUDE_1:0", "HOLE_A_M6:0", "CUT_1:1"}))
      << run.output;
  // In the assembly they follow the skeleton but still come before the feature A that was there
  // already.
  EXPECT_EQ(savedFeatures(dir.file("frame.asm.2")),
            (std::vector<std::string>{"SKEL:0", "CSYS_0:0", "DTM_A:0", "DTM_B:0", "DTM_C:0",
                                      "AX_1:0", "AX_2:0", "AX_3:0", "A:0"}))
      << run.output;
}

}  // namespace
