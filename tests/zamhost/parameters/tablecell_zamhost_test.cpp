// End to end through the host program: a list writes a drawing table's cell into the
// drawing's model, a symbol's variable text into the drawing, and reports table cells;
// read back from the saved models and the CSV file.
#include <gtest/gtest.h>

#include <filesystem>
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

// A host run over three list actions is checked by what it leaves on disk. The test packs the
// list, writes a part and a drawing with a table and a symbol, runs the list on the drawing and
// saves both models. One action fills the part's parameters from the table, one fills the
// drawing's parameter from the symbol, and two reports share one CSV row. The models have to be
// written before the run, and the saves have to follow it, because the assertions read the second
// saved version of each.
TEST(ZamhostTablecells, TableCellAndSymbolTextIntoParametersAndAReport) {
  const zamtest::ZamhostSession session;
  const std::string out = session.root + "out";
  std::filesystem::create_directories(out);
  // The same table is addressed in two ways: by a known cell, where "2::1::Material" means row 2,
  // column 1 holds that text, and by the position "100!!50". Cell addresses are row:column, so
  // "3:2" is the value beside Count. The second report numbers its cell 2, carrying on from 0 and
  // 1 of the first.
  const std::string list =
      "<?xml version=\"1.0\"?>\n<list>\n <head>\n"
      "  <a type=\"openCSVReport\" version=\"3\" file=\"" + out + "/cells.csv\" name=\"R\" overwrite=\"true\" "
      "fnfirst=\"true\"/>\n"
      " </head>\n <body>\n"
      "  <a type=\"editModelParameterFromTablecell\" version=\"3\" forDRW=\"true\" mdltorework=\"2\" cell_n=\"2\" "
      "cell0_0=\"2::1::Material\" cell1_0=\"2:2\" cell2_0=\"MATERIAL\" "
      "cell0_1=\"100!!50\" cell1_1=\"3:2\" cell2_1=\"COUNT\"/>\n"
      "  <a type=\"editModelParameterFromSymbolText\" version=\"3\" forDRW=\"true\" mdltorework=\"1\" cell_n=\"1\" "
      "cell0_0=\"TITLE\" cell1_0=\"MAT\" cell2_0=\"DMAT\"/>\n"
      "  <a type=\"reportTablecell\" version=\"3\" reporter=\"R\" forDRW=\"true\" nolinebreaks=\"true\" "
      "cell0_0=\"2::1::Material\" cell1_0=\"2:2\" cell2_0=\"Material\" "
      "cell0_1=\"100!!50\" cell1_1=\"1:1\"/>\n"
      "  <a type=\"reportTablecell\" version=\"3\" reporter=\"R\" forDRW=\"true\" ss=\"true\" "
      "cell0_2=\"100!!50\" cell1_2=\"3:2\" cell2_2=\"Count\"/>\n"
      " </body>\n <filter/>\n <foot/>\n</list>\n";
  session.writePackage({{"cells.xml", list}});

  // Both parameters start with values the table does not hold, so the expected ones can come from
  // the run alone.
  host::ModelBuilder(u"bolt", host::kPart)
      .content("parameters", {param("MATERIAL", "string", "-"), param("COUNT", "integer", 0)})
      .writeFile(session.work);
  // The origin 103, 52 is a little off the 100, 50 that the list asks for, so the search by
  // position must accept a near match.
  const json table = json::parse(R"({"id": 1, "displayed": true, "columns": [30, 30], "rows": [8, 8, 8],
      "segments": [{"sheet": 1, "origin": [103.0, 52.0, 0.0]}],
      "cells": [["TITLE", "&model_name"], ["Material", "C45"], ["Count", "12.5"]]})");
  // The text has the name M and the prompt MAT. The list asks for the prompt, while the symbol
  // stores its value under the name, so the lookup goes from MAT to M to S235.
  const json definitions = json::parse(R"([{"id": 1, "name": "TITLE", "path": "", "groups": [],
      "entities": [], "texts": [{"name": "M", "prompt": "MAT"}]}])");
  const json symbols = json::parse(R"([{"id": 1, "definition": 1, "sheet": 1, "displayed": true,
      "attachType": 0, "attachment": {"type": 0, "location": [20.0, 20.0, 0.0]}, "groupOption": 1,
      "groups": [], "values": {"M": "S235"}}])");
  host::ModelBuilder(u"plan", host::kDrawing)
      .content("sheets", json::array({{{"size", "A3"}}}))
      .content("models", json::array({{{"name", "BOLT"}, {"type", "part"}}}))
      .content("parameters", {param("DMAT", "string", "-")})
      .content("tables", json::array({table}))
      .content("symbolDefinitions", definitions)
      .content("symbols", symbols)
      .writeFile(session.work);

  // The drawing is the ticked model, yet the part is saved too, since the first action writes into
  // it.
  const zamtest::HostRun run = session.run(
      "--open bolt.prt --run std.zpk cells.xml --tick plan.drw --save plan.drw --save bolt.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const json bolt = json::parse(zamtest::readFile(session.work + "/bolt.prt.2"))["content"];
  // COUNT is an integer parameter, so the cell's 12.5 arrives as 12.
  EXPECT_EQ(parameterValues(bolt), json::parse(R"({"MATERIAL": "C45", "COUNT": 12})")) << run.output;
  const json plan = json::parse(zamtest::readFile(session.work + "/plan.drw.2"))["content"];
  EXPECT_EQ(parameterValues(plan), json::parse(R"({"DMAT": "S235"})")) << run.output;
  // The table's text as the drawing shows it; line feeds are written as CR LF.
  EXPECT_EQ(zamtest::readFile(out + "/cells.csv"),
            "\"File name\",\"Material\",\"100!!50--1:1\",\"Count\"\r\n"
            "\"PLAN.drw\",\"C45\",\"TITLE\",\"1: 12.5\r\n\"\r\n")
      << run.output;

  const std::string log = zamtest::zamhostRunLogs(session.dir);
  for (const char* line : {"Found a table with colon separated", "Found a table with ! separated",
                           "set 'MATERIAL' value to 'C45'", "set 'COUNT' value to '12'", "set 'DMAT' value to 'S235'"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  // Without --strict, error lines leave the exit status at 0, so the log has to be searched for
  // them as well.
  EXPECT_EQ(log.find("(ERR)"), std::string::npos) << log;
}

}  // namespace
