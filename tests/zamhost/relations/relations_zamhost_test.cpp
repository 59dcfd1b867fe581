// End to end through the host program: lists add, edit and comment out relation lines of
// a part and of its feature, switch unit sensitivity, and save; a change that does not
// regenerate leaves the saved relations as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/command_runner.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"

namespace {

using Lines = std::vector<std::string>;
using zamtest::runFunctionCalls;

// Fixes version 3 and forPRT, which suit each action used in this file. The attributes are pasted
// in as they are, so the caller writes the quotes; an empty text, as for saveModel, leaves just a
// blank before the end of the tag.
std::string action(const std::string& type, const std::string& attributes) {
  return "<a type=\"" + type + "\" version=\"3\" forPRT=\"true\" " + attributes + "/>";
}

// A part written by hand, as a user would write one.
const char kPart[] = R"({
  "format": "zam-model", "formatVersion": 1, "name": "BLOCK", "type": "part",
  "features": [
    {"id": 1, "type": 917, "name": "EXTRUDE_1", "status": 0},
    {"id": 5, "type": 917, "name": "CUT_1", "status": 0, "data": {"relations": ["DEPTH = 4", "OLD = 1"]}}
  ],
  "content": {"relations": ["D1 = 5", "LEN = D1 * 2", "IF LEN > 8", "WIDE = 1", "ENDIF"]}
})";

// Runs two lists on one part in a single host process. The first makes valid changes and saves
// block.prt.2; the second makes changes that cannot hold and saves block.prt.3, which must carry
// the same relations.
TEST(ZamhostRelations, ListsChangeRelationLinesAndABrokenChangeIsNotSaved) {
  zamtest::TempDir dir;
  dir.write("block.prt.1", kPart);
  // The actions build on one another in this order, and saveModel has to be last to catch them
  // all. The edit turns LEN = D1 * 2 into LEN = D1 * 3 and puts D2 = 7 behind the line that fits
  // D1*.
  const std::vector<std::string> changes = {
      action("addModelRelationLines",
             "onEnd=\"true\" relationlinec=\"2\" relationline0=\"/* added\" relationline1=\"H = D1 + 1\" "
             "postlinec=\"1\" postline0=\"P = 1\""),
      action("editModelRelationLines",
             "rel=\"true\" editlinec=\"1\" editline0=\"LEN*\" replWord=\"2\" through=\"3\" locline=\"D1*\" "
             "location=\"0\" addTextc=\"1\" addText0=\"D2 = 7\""),
      action("deleteModelRelationLines", "rel=\"true\" comment_out=\"true\" startline=\"IF*\" endif=\"true\""),
      action("addFeatureRelationLines", "featname=\"CUT_1\" relationlinec=\"1\" relationline0=\"TOP = 0\""),
      action("editFeatureRelationLines",
             "featname=\"CUT_1\" editlinec=\"1\" editline0=\"DEPTH*\" replWord=\"4\" through=\"6\""),
      action("deleteFeatureRelationLines",
             "featname=\"CUT*\" comment_out=\"true\" dellinec=\"1\" delline0=\"OLD*\""),
      action("setRelationUnitSensitive", "rel=\"true\" unitsensitive=\"true\""), action("saveModel", "")};
  // Three changes that must be refused: a line that is no relation, H = D1 + 1 turned into H == D1
  // + 1, and an ELSE without an IF. The saveModel at the end still writes a file, which gives the
  // test something to compare.
  const std::vector<std::string> broken = {
      action("addModelRelationLines", "relationlinec=\"1\" relationline0=\"NOT A RELATION\""),
      action("editModelRelationLines", "rel=\"true\" editlinec=\"1\" editline0=\"H*\" replWord=\"=\" through=\"==\""),
      action("addFeatureRelationLines", "featname=\"CUT_1\" relationlinec=\"1\" relationline0=\"ELSE\""),
      action("saveModel", "")};
  // The changes come before the broken list, whose edit looks for the H line that the first list
  // added.
  const zamtest::HostRun run =
      zamtest::runZamhost("--batch --workdir " + dir.path() + " --open block.prt" +
                          runFunctionCalls(dir, "changes", "block", "PRT", changes) +
                          runFunctionCalls(dir, "broken", "block", "PRT", broken));
  // Refused changes do not turn into a failing exit code, so the saved files have to show the
  // outcome.
  EXPECT_EQ(run.exitCode, 0) << run.output;

  const nlohmann::json first = nlohmann::json::parse(zamtest::readFile(dir.file("block.prt.2")));
  // The block from IF to ENDIF is kept as comments, and the lines added with onEnd="true" stand
  // behind it.
  const Lines relations = {"D1 = 5",   "D2 = 7",        "LEN = D1 * 3", "/* IF LEN > 8", "/* WIDE = 1",
                           "/* ENDIF", "/* added",      "H = D1 + 1"};
  EXPECT_EQ(first["content"]["relations"].get<Lines>(), relations) << run.output;
  EXPECT_EQ(first["content"]["postRelations"].get<Lines>(), Lines{"P = 1"});
  EXPECT_EQ(first["content"]["relationsUnitSensitive"], true);
  // Index 1 is CUT_1. TOP = 0 was added without onEnd and therefore stands in front of the older
  // lines.
  EXPECT_EQ(first["features"][1]["data"]["relations"].get<Lines>(), (Lines{"TOP = 0", "DEPTH = 6", "/* OLD = 1"}));

  const nlohmann::json second = nlohmann::json::parse(zamtest::readFile(dir.file("block.prt.3")));
  EXPECT_EQ(second["content"]["relations"], first["content"]["relations"]) << run.output;
  EXPECT_EQ(second["features"][1]["data"]["relations"], first["features"][1]["data"]["relations"]);
}

}  // namespace
