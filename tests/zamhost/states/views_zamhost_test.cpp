// End to end through the host program: a list stores named views in a part and sets one,
// halves the component offsets of an assembly and shades the views of a drawing; the
// saved files hold the matrices, the offsets and the display styles.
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

// One list serves three model types: the forPRT, forASM and forDRW attributes decide which action
// works on which ticked model. The part that cannot be retrieved is ticked first, so the results
// of the others also prove that the run continued after it.
TEST(ZamhostViews, ViewsPositionsAndDisplayStylesAreSaved) {
  const zamtest::ZamhostSession session;
  // The views must be stored before setView looks for V_B*, because the part starts without saved
  // views.
  const std::string list = zamtest::actionList(
      "<a type=\"addEditViews\" version=\"4\" forPRT=\"true\" THREED=\"\" FRONT=\"V_FRONT\" LEFT=\"\" BACK=\"\" "
      "RIGHT=\"\" TOP=\"V_@mdln@\" BOTTOM=\"\" cusname=\"\"/>"
      "<a type=\"setView\" version=\"3\" forPRT=\"true\" setStdView=\"false\" view=\"V_B*\"/>"
      "<a type=\"rescaleASMPosition\" version=\"3\" forASM=\"true\" facmin=\"1\" facmax=\"2\"/>"
      "<a type=\"replaceViewModelDisplay\" version=\"3\" forDRW=\"true\" from=\"0\" to=\"5\"/>");
  session.writePackage({{"views.xml", list}});
  host::ModelBuilder(u"block", host::kPart).writeFile(session.work);
  // A view matrix of two rows: the model is never retrieved, and the run goes on.
  host::ModelBuilder(u"bent", host::kPart)
      .content("savedViews", json::parse(R"([{"name": "V", "matrix": [[1, 0, 0, 0], [0, 1, 0, 0]]}])"))
      .writeFile(session.work);
  host::ModelBuilder(u"bolt", host::kPart).writeFile(session.work);
  // Both components are the same model with different offsets, so each placement has to be scaled
  // by itself. The values include a negative number, a zero and a fraction.
  host::ModelBuilder(u"frame", host::kAssembly)
      .component(7, u"BOLT", host::kPart, {10, -20, 30})
      .component(8, u"BOLT", host::kPart, {4, 0, 0.5})
      .writeFile(session.work);
  // The second view has no display value at all, to show that the replacement also reaches views
  // without a stored style.
  host::ModelBuilder(u"plan", host::kDrawing)
      .content("views", json::array({{{"id", 1}, {"name", "FRONT"}, {"display", 2}}, {{"id", 2}, {"name", "TOP"}}}))
      .writeFile(session.work);

  const zamtest::HostRun run = session.run(
      "--open bolt.prt --run std.zpk views.xml --tick bent.prt --tick block.prt --tick frame.asm "
      "--tick plan.drw --save block.prt --save frame.asm --save plan.drw");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const json block = json::parse(zamtest::readFile(session.work + "/block.prt.2"))["content"];
  // V_FRONT is the identity. V_@mdln@ becomes V_BLOCK, and its matrix is a quarter turn about the
  // x axis: the y row is (0,0,1) and the z row is (0,-1,0).
  EXPECT_EQ(block["savedViews"], json::parse(R"([
      {"name": "V_FRONT", "matrix": [[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]]},
      {"name": "V_BLOCK", "matrix": [[1,0,0,0],[0,0,1,0],[0,-1,0,0],[0,0,0,1]]}])"))
      << run.output;
  // V_B* passes over V_FRONT and finds V_BLOCK, whose full name is stored.
  EXPECT_EQ(block["currentView"], "V_BLOCK");
  EXPECT_NE(run.output.find("the matrix of the saved view \"V\" is not four rows of four numbers"), std::string::npos)
      << run.output;
  // No --save names this part, and the run must not write a new version of it by another way
  // either.
  EXPECT_FALSE(sys::fileExists(session.work + "/bent.prt.2"));
  // Index 1 is V_BLOCK, so setting a view has to take over its matrix as well as its name.
  EXPECT_EQ(block["viewMatrix"], block["savedViews"][1]["matrix"]);

  const json frame = json::parse(zamtest::readFile(session.work + "/frame.asm.2"))["content"];
  // The first nine numbers are the rotation, which stays the identity, and the last three are the
  // offset. The factor is facmin / facmax = 1 / 2, so 10, -20, 30 becomes 5, -10, 15. Halves are
  // exact in binary, so comparing for equality works, and the JSON library compares whole and
  // floating numbers by value.
  EXPECT_EQ(frame["components"][0]["placement"], json({1, 0, 0, 0, 1, 0, 0, 0, 1, 5, -10, 15}));
  EXPECT_EQ(frame["components"][1]["placement"], json({1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 0.25}));

  const json plan = json::parse(zamtest::readFile(session.work + "/plan.drw.2"))["content"];
  // The stored number is one below that of the list: to="5" is saved as 4. from="0" takes in both
  // the view with display 2 and the one without a value.
  EXPECT_EQ(plan["views"][0]["display"], 4);
  EXPECT_EQ(plan["views"][1]["display"], 4);

  const std::string log = zamtest::zamhostRunLogs(session.dir);
  EXPECT_NE(log.find("old z: 30.000000"), std::string::npos) << log;
  EXPECT_NE(log.find("new z: 15.000000"), std::string::npos) << log;
  EXPECT_NE(log.find("replaced through shaded"), std::string::npos) << log;
}

// A drawing's saved views are listed and retrieved alike, so renameView finds the view it
// lists and renames it.
TEST(ZamhostViews, ADrawingsSavedViewIsRenamed) {
  // The folder, configuration and package are set up by hand here, and the environment returned
  // with the configuration has to be passed on to the run.
  zamtest::TempDir dir;
  const std::string root = dir.path() + "/";
  const std::string environment = zamtest::writeZamhostConfiguration(dir);
  const std::string work = root + "work";
  // The pattern is in lower case and the view is PLAN_A, so the search must ignore case. @mdln@
  // gives PLAN, which makes the new name PLAN_MAIN.
  const std::string list =
      "<?xml version=\"1.0\"?>\n<list>\n <head/>\n <body>"
      "<a type=\"renameView\" version=\"3\" forDRW=\"true\" view=\"plan_*\" new_name=\"@mdln@_MAIN\"/>"
      "</body>\n <filter/>\n <foot/>\n</list>\n";
  zamtest::writeZip(root + "zpk/std.zpk", zamtest::packageEntries({{"rename.xml", list}}));
  // DETAIL does not fit the pattern and must keep its name, which shows that the rename stops at
  // the views that match.
  host::ModelBuilder(u"plan", host::kDrawing)
      .content("savedViews", json::parse(R"([{"name": "PLAN_A"}, {"name": "DETAIL", "alternativeName": "D1"}])"))
      .writeFile(work);
  const zamtest::HostRun run = zamtest::runZamhost(
      "--workdir " + work + " --run std.zpk rename.xml --tick plan.drw --save plan.drw", environment);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const json plan = json::parse(zamtest::readFile(work + "/plan.drw.2"))["content"];
  EXPECT_EQ(plan["savedViews"][0]["name"], "PLAN_MAIN") << zamtest::zamhostRunLogs(dir);
  EXPECT_EQ(plan["savedViews"][1]["name"], "DETAIL");
  const std::string log = zamtest::zamhostRunLogs(dir);
  // Listing and retrieving are separate steps, so a view that was listed could still fail to be
  // found; this message would show that.
  EXPECT_EQ(log.find("Found no view with this name"), std::string::npos) << log;
  EXPECT_NE(log.find("view is set"), std::string::npos) << log;
}

}  // namespace
