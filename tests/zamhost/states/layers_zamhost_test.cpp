// End to end through the host program: a list groups and renames layers, changes a
// status, builds a layer state over them and sets it, then a combined state over the layer
// state and a saved view, and sets that; the saved assembly holds them.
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

// The nine actions work on one assembly in turn, and later ones rely on what earlier ones left:
// DATUMS exists from the rename on, and the combined state needs the layer state CLEAN_FRAME. The
// expected values are the sum of the whole list, so moving an action changes them.
TEST(ZamhostLayers, LayersAndLayerStatesAreBuiltAndSaved) {
  const zamtest::ZamhostSession session;
  // Begins with a blank because it is put straight after the closing quote of the type attribute.
  const std::string every = " forASM=\"true\" version=\"3\"";
  // DATUM* fits two layers, so the rename also has to merge: the second layer meets the name
  // DATUMS that the first one has just taken, which ifLayExists allows.
  const std::string list = zamtest::actionList(
      "<a type=\"renameLayer\"" + every + " namef_0=\"DATUM*\" namet_0=\"DATUMS\" ifLayExists=\"true\"/>"
      "<a type=\"groupLayer\"" + every + " name_0=\"DATUMS\" copyTo=\"ALL_*\"/>"
      "<a type=\"changeLayerStatus\"" + every + " name_0=\"DATUMS\" value_0=\"blank\"/>"
      "<a type=\"addLayerState\"" + every + " statename=\"CLEAN_@mdln@\" name_0=\"DATUMS\" value_0=\"blank\"/>"
      "<a type=\"addLayerState\"" + every + " statename=\"FULL\" name_0=\"*\" value_0=\"display\"/>"
      "<a type=\"setLayerState\"" + every + " statename=\"CLEAN*\"/>"
      "<a type=\"deleteLayer\"" + every + " name_0=\"OLD\"/>"
      "<a type=\"addCombState\"" + every + " statename=\"CLEAN_FRONT\" orientationname=\"FRONT\" layerstatename=\"CLEAN*\"/>"
      "<a type=\"setCombState\"" + every + " statename=\"CLEAN_*\"/>");
  session.writePackage({{"layers.xml", list}});
  host::ModelBuilder(u"bolt", host::kPart).writeFile(session.work);
  // The two DATUM layers hold one feature each, 1 and 3, so the items of the merged layer show
  // that both were taken over.
  host::ModelBuilder(u"frame", host::kAssembly)
      .feature(1, 923, u"ASM_RIGHT")
      .feature(3, 923, u"ASM_FRONT")
      .component(7, u"BOLT", host::kPart)
      .content("savedViews", json::parse(R"([{"name":"TOP"},{"name":"FRONT"}])"))
      .content("layers", json::parse(R"([
          {"id":1,"name":"DATUM_PLANES","items":[{"type":1,"id":1}]},
          {"id":2,"name":"DATUM_FRONT","items":[{"type":1,"id":3}]},
          {"id":3,"name":"ALL_FRAME","items":[]},
          {"id":4,"name":"OLD","items":[]}])"))
      .writeFile(session.work);

  const zamtest::HostRun run = session.run("--run std.zpk layers.xml --tick frame.asm --save frame.asm");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const json frame = json::parse(zamtest::readFile(session.work + "/frame.asm.2"))["content"];
  // Layer 1 keeps its id and gains feature 3 from layer 2, which is gone, as is OLD with id 4. The
  // grouping shows as an item of type 43 whose id is that of the layer DATUMS. The status "blank"
  // of the list is stored as 3.
  EXPECT_EQ(frame["layers"], json::parse(R"([
      {"id":1,"name":"DATUMS","items":[{"type":1,"id":1},{"type":1,"id":3}],"status":3,"savedStatus":1},
      {"id":3,"name":"ALL_FRAME","items":[{"type":43,"id":1}]}])"))
      << run.output;
  // The pattern * of FULL takes in layers 1 and 3, each with 2 for "display". OLD still exists
  // when FULL is built and is deleted afterwards, so this also demands that no entry for id 4
  // stays in the state.
  EXPECT_EQ(frame["layerStates"], json::parse(R"([
      {"id":1,"name":"CLEAN_FRAME","layers":[{"id":1,"status":3}],"active":true},
      {"id":2,"name":"FULL","layers":[{"id":1,"status":2},{"id":3,"status":2}],"active":false}])"));

  // The view is referred to by its place in the saved views, counted from 1: FRONT stands second
  // and gets id 2. The pattern CLEAN* is resolved, and the full name of the layer state is stored.
  EXPECT_EQ(frame["combinedStates"], json::parse(R"([{"id":1,"name":"CLEAN_FRONT","references":[
      {"kind":"view","id":2,"name":"FRONT"},{"kind":"layerState","id":1,"name":"CLEAN_FRAME"}],
      "crossSectionVisibility":0,"exploded":false}])"));
  EXPECT_EQ(frame["activeCombinedState"], "CLEAN_FRONT");

  // An exit code of 0 does not prove that the actions did their work, as the refused rename in the
  // next test shows, so the log is searched too.
  const std::string log = zamtest::zamhostRunLogs(session.dir);
  EXPECT_EQ(log.find("(ERR)"), std::string::npos) << log;
  EXPECT_EQ(log.find("(WAR)"), std::string::npos) << log;
}

// A layer of the new name is found without case, as a plain name pattern compares: R2
// merges into NEW1 when the list allows it, and says why not when it does not.
TEST(ZamhostLayers, RenamingOntoALayerOfTheNewNameInAnotherCaseMergesOrSaysWhy) {
  zamtest::TempDir dir;
  const std::string root = dir.path() + "/";
  const std::string environment = zamtest::writeZamhostConfiguration(dir);
  const std::string work = root + "work";
  // The text of merge goes straight into the tag after namet_0, so an attribute passed in needs a
  // leading blank.
  auto list = [](const std::string& merge) {
    return "<?xml version=\"1.0\"?>\n<list>\n <head/>\n <body>"
           "<a type=\"renameLayer\" version=\"3\" forPRT=\"true\" namef_0=\"R2\" namet_0=\"new1\"" + merge + "/>"
           "</body>\n <filter/>\n <foot/>\n</list>\n";
  };
  zamtest::writeZip(root + "zpk/std.zpk", zamtest::packageEntries({{"refuse.xml", list("")},
                                                                    {"merge.xml", list(" ifLayExists=\"true\"")}}));
  // Each layer holds a different feature, so a merge can be told from a mere loss of R2.
  host::ModelBuilder(u"plate", host::kPart)
      .feature(5, 917, u"EXTRUDE_1")
      .feature(7, 917, u"CUT_1")
      .content("layers", json::parse(R"([
          {"id":1,"name":"NEW1","items":[{"type":1,"id":5}]},
          {"id":2,"name":"R2","items":[{"type":1,"id":7}]}])"))
      .writeFile(work);

  // This run has no --save, so the part on disk keeps both layers and the second run starts from
  // the same state.
  const zamtest::HostRun refused =
      zamtest::runZamhost("--workdir " + work + " --run std.zpk refuse.xml --tick plate.prt", environment);
  ASSERT_EQ(refused.exitCode, 0) << refused.output;
  std::string log = zamtest::zamhostRunLogs(dir);
  EXPECT_NE(log.find("R2 - Can't rename the layer, because another one with same name exists"), std::string::npos)
      << log;
  // The refusal is to be logged with its reason alone, not also with the message that names both
  // layers.
  EXPECT_EQ(log.find("Can't rename the layer R2 to new1"), std::string::npos) << log;

  const zamtest::HostRun merged = zamtest::runZamhost(
      "--workdir " + work + " --run std.zpk merge.xml --tick plate.prt --save plate.prt", environment);
  ASSERT_EQ(merged.exitCode, 0) << merged.output;
  // Version 2 can only come from the merging run, because the first run was not told to save.
  const json plate = json::parse(zamtest::readFile(work + "/plate.prt.2"))["content"];
  // The layer that was there keeps its id and its spelling NEW1, although the list says new1; the
  // item of R2 is added behind its own.
  EXPECT_EQ(plate["layers"], json::parse(R"([{"id":1,"name":"NEW1","items":[{"type":1,"id":5},{"type":1,"id":7}]}])"))
      << merged.output;
  // The logs are read again because the string still holds the text from before the second run.
  // The message uses the spelling of the list, new1.
  log = zamtest::zamhostRunLogs(dir);
  EXPECT_NE(log.find("Layer elements are copied from: R2 to: new1"), std::string::npos) << log;
}

}  // namespace
