// End to end: zamhost runs addTable, moveTable and deleteTable on a drawing through the
// exported runFunction, one action per call, and saves the drawing.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/test_support.h"

namespace {

using zamtest::HostRun;
using zamtest::runZamhost;

std::string tableAction(const std::string& attributes) {
  return "<list><action version=\"3\" forDRW=\"true\" " + attributes + "/></list>";
}

TEST(ZamhostDrawingTables, PlaceMoveAndDeleteTablesAndSaveTheDrawing) {
  zamtest::TempDir dir;
  host::ModelBuilder(u"plan", host::kDrawing)
      .content("sheets", nlohmann::json::parse(R"([{"size": "A3"}, {"size": "A4"}, {"size": "A3"}])"))
      .writeFile(dir.path());
  dir.write("tables/title.tbl", R"({"format": "zam-table", "columns": [20, 60], "rows": [8],
    "cells": [["POS", "NAME"]]})");
  // Only in the working directory: found by the second addTable only when the first
  // one went back there.
  dir.write("revisions.tbl", R"({"format": "zam-table", "columns": [40], "rows": [8, 8],
    "cells": [["REV"], ["A FIRST ISSUE"]]})");

  const std::string steps[] = {
      tableAction("type=\"addTable\" tablename=\"title\" tablepath=\"" + dir.path() + "/tables\" "
             "posx_0=\"10\" posy_0=\"10\" fn_0=\"\" posx_1=\"-20\" posy_1=\"-20\" fn_1=\"\""),
      tableAction("type=\"addTable\" tablename=\"revisions\" tablepath=\"\" posx_0=\"200\" posy_0=\"150\" "
             "fn_0=\"no_format\" sheet_0=\"1\""),
      // By position on sheet 2 only: the table at -20, -20 of the A4 sheet.
      tableAction("type=\"moveTable\" posx_0=\"-20\" posy_0=\"-20\" sheet_0=\"2\" nposx_0=\"100\" nposy_0=\"90\""),
      // By cell text.
      tableAction("type=\"moveTable\" text_0=\"A FIRST*\" textr_0=\"2\" nposx_0=\"-50\" nposy_0=\"-40\""),
      tableAction("type=\"deleteTable\" posx_0=\"12\" posy_0=\"8\" sheet_0=\"3\""),
      tableAction("type=\"deleteTable\" text_0=\"NAME\" textc_0=\"2\" textr_0=\"1\" sheet_0=\"1\" "
             "posx_1=\"400\" posy_1=\"277\" sheet_1=\"3\""),
  };
  std::string calls;
  for (size_t i = 0; i < std::size(steps); ++i) {
    const std::string xml = dir.write("step" + std::to_string(i) + ".xml", steps[i]);
    calls += " --call runFunction MDL_NAME=plan MDL_TYPE=DRW XML=@" + xml + " --";
  }
  const HostRun run = runZamhost("--batch --workdir " + dir.path() + " --open plan.drw" + calls +
                                 " --save plan.drw");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  size_t answered = 0;
  for (size_t at = 0; (at = run.output.find("zamhost: runFunction answered 0\n", at)) != std::string::npos; ++at)
    ++answered;
  EXPECT_EQ(answered, std::size(steps)) << run.output;
  ASSERT_NE(run.output.find("zamhost: saved plan.drw"), std::string::npos) << run.output;

  const auto saved = nlohmann::json::parse(zamtest::readFile(dir.file("plan.drw.2")));
  std::vector<std::tuple<std::string, int, double, double>> tables;
  for (const auto& t : saved["content"]["tables"]) {
    EXPECT_TRUE(t["displayed"].get<bool>());
    const auto& segment = t["segments"][0];
    tables.emplace_back(t["file"], segment["sheet"], segment["origin"][0], segment["origin"][1]);
  }
  using T = std::tuple<std::string, int, double, double>;
  EXPECT_EQ(tables, (std::vector<T>{
                        // Six placed (slot 0 on sheets 1 to 3, then slot 1): both of sheet 1
                        // went by their text, both of sheet 3 by position.
                        {"title.tbl", 2, 10, 10},
                        {"title.tbl", 2, 100, 90},  // moved by position
                        {"revisions.tbl", 1, 370, 257},  // moved by text
                    }))
      << saved.dump(1);
}

}  // namespace
