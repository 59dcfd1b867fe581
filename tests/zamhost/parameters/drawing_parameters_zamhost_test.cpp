// End to end through the host program: a list copies parameters of the model a drawing
// names into the drawing, and a second drawing whose format tables name two models gets
// "-" and a warning; read back from the saved drawings and the run log.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/model_content.h"
#include "support/package_session.h"
#include "support/parameter_json.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using nlohmann::json;
using zamtest::param;
using zamtest::parameterValues;

// Makes a table of one cell that holds the given text. It serves both as input and as the expected
// result, so a run that alters any key of the table fails the comparison. json::array is spelled
// out for the nested lists because bare braces around pairs that begin with a text turn into an
// object.
json formatTable(int id, int sheet, const char* text) {
  return {{"id", id},
          {"fromFormat", true},
          {"displayed", true},
          {"segments", json::array({{{"sheet", sheet}, {"origin", {300.0, 10.0, 0.0}}}})},
          {"columns", {40}},
          {"rows", {8}},
          {"cells", json::array({json::array({text})})}};
}

// Two drawings go through the same action by different ways. plan names its model in the MODEL
// parameter, so that model is used. layout has "-" there, so the search goes on to its format
// tables, which disagree.
TEST(ZamhostDrawingParameters, TheNamedModelIsCopiedAndConflictingFormatTablesGiveADash) {
  const zamtest::ZamhostSession session;
  // name_0 is the parameter read from the model and newname_0 the one written in the drawing:
  // MATERIAL goes to MAT and COUNT to QTY. MODEL is the drawing parameter that holds the model's
  // name.
  const std::string list = zamtest::actionList(
      "<a type=\"editDrawingParameterFromModel\" version=\"3\" forDRW=\"true\" mdlNameParameter=\"MODEL\" "
      "multiModelSelection=\"3\" name_0=\"MATERIAL\" newname_0=\"MAT\" name_1=\"COUNT\" newname_1=\"QTY\" "
      "errOrWar=\"1\"/>");
  session.writePackage({{"copy.xml", list}});
  // The parts have the same parameters with different values, so BRASS and 8 in a drawing can only
  // have come from nut.
  host::ModelBuilder(u"bolt", host::kPart)
      .content("parameters", {param("MATERIAL", "string", "STEEL"), param("COUNT", "integer", 4)})
      .writeFile(session.work);
  host::ModelBuilder(u"nut", host::kPart)
      .content("parameters", {param("MATERIAL", "string", "BRASS"), param("COUNT", "integer", 8)})
      .writeFile(session.work);
  const json models = json::parse(R"([{"name": "BOLT", "type": "part"}, {"name": "NUT", "type": "part"}])");
  const json sheets = json::parse(R"([{"size": "A3"}, {"size": "A3"}])");
  // The name is written in mixed case on purpose for the lookup: nut.PRT has to find the part and
  // is saved back as NUT.prt.
  host::ModelBuilder(u"plan", host::kDrawing)
      .content("sheets", sheets)
      .content("models", models)
      .content("parameters", {param("MODEL", "string", "nut.PRT"), param("MAT", "string", "-"),
                              param("QTY", "integer", 0)})
      .writeFile(session.work);
  // Each sheet has a format table with a different model reference, which makes the choice
  // ambiguous. The current sheet is 2, so a search that visits sheet 1 and does not return would
  // be seen in the saved file.
  host::ModelBuilder(u"layout", host::kDrawing)
      .content("sheets", sheets)
      .content("currentSheet", 2)
      .content("models", models)
      .content("parameters", {param("MODEL", "string", "-"), param("MAT", "string", "-"),
                              param("QTY", "integer", 0)})
      .content("tables", json::array({formatTable(1, 1, "{0:@model_name:2}"),
                                      formatTable(2, 2, "{0:@model_name:3}")}))
      .writeFile(session.work);

  // Both parts are opened before the list runs, while only the drawings are ticked and saved.
  const zamtest::HostRun run = session.run(
      "--open bolt.prt --open nut.prt --run std.zpk copy.xml --tick plan.drw "
      "--tick layout.drw --save plan.drw --save layout.drw");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const json plan = json::parse(zamtest::readFile(session.work + "/plan.drw.2"))["content"];
  EXPECT_EQ(parameterValues(plan), json::parse(R"({"MODEL": "NUT.prt", "MAT": "BRASS", "QTY": 8})"))
      << run.output;
  const json layout = json::parse(zamtest::readFile(session.work + "/layout.drw.2"))["content"];
  // These are the values layout started with, so nothing was copied from bolt or nut. That the
  // search took place is shown by the log lines further down.
  EXPECT_EQ(parameterValues(layout), json::parse(R"({"MODEL": "-", "MAT": "-", "QTY": 0})")) << run.output;
  // Only the two format tables: no temporary table was left behind, and the current
  // sheet is the one the drawing had.
  EXPECT_EQ(layout["tables"], json::array({formatTable(1, 1, "{0:@model_name:2}"),
                                           formatTable(2, 2, "{0:@model_name:3}")}));
  EXPECT_EQ(layout["currentSheet"], 2);

  const std::string log = zamtest::zamhostRunLogs(session.dir);
  // The first message belongs to plan, whose parameter led straight to the model; the others
  // belong to layout and its search through the format tables.
  for (const char* line : {"Found model 'NUT.prt' with parameter check", "- search in frames",
                           "(WAR) ", "Found multiple possible models"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  // With errOrWar="1" the conflict is logged as a warning, so the log must hold no error.
  EXPECT_EQ(log.find("(ERR)"), std::string::npos) << log;
}

}  // namespace
