// End to end through the host program: groups over a drawing's sheets (a nested group
// edits and saves the model each sheet shows), over an assembly's components, and over
// an assembly's combined states, whose annotations are as before once it is saved.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/text/text.h"
#include "session/builder.h"
#include "session/model_files.h"
#include "support/command_runner.h"
#include "support/model_content.h"
#include "support/package_session.h"
#include "support/run_log_reader.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using nlohmann::json;
using zamtest::labelOf;

// Packs three groups into one action list, builds the models they need in the session's work
// folder, runs the host once over FRAME.ASM and PLAN.DRW, then checks the run log and after it the
// saved files. The helpers return JSON in the shape model content uses, so a fixture and its later
// expectation can be the same value. All checks rest on that single run: FRAME.ASM is worked on
// first and writes version 2 of the parts, and PLAN.DRW then adds a version to those its sheets
// show.
json labelAndFileParameters(const std::string& file) {
  return json::array({{{"name", "LABEL"}, {"type", "string"}, {"value", "old"}},
                      {{"name", "FILE"}, {"type", "string"}, {"value", file}}});
}

// A table with a single cell, marked as coming from the format and lying on one sheet. Its text
// ties the sheet to a model: {0:@model_name:2} on sheet 2 goes with NUT, the second entry of the
// drawing's models.
json originFormatTable(int id, int sheet, const char* text) {
  return {{"id", id},
          {"fromFormat", true},
          {"segments", json::array({{{"sheet", sheet}, {"origin", {0.0, 0.0, 0.0}}}})},
          {"columns", {20}},
          {"rows", {8}},
          {"cells", json::array({json::array({text})})}};
}

json notes(std::initializer_list<int> ids) {
  json list = json::array();
  for (int id : ids) list.push_back({{"type", 30}, {"id", id}});
  return list;
}

TEST(ZamhostGroupModes, SheetsComponentsAndCombinedStates) {
  const zamtest::ZamhostSession session;
  // Shared by the component group and the nested sheet group. The value holds the model's own
  // name, so BOLT must end up with "new BOLT", and an edit that lands on the wrong model shows.
  const std::string editAndSave =
      "<subtasks>"
      "<task type=\"editModelParameter\" version=\"3\" forPRT=\"true\" name=\"LABEL\" "
      "searchin=\"1\" totype=\"0\" value=\"new @mdln@\"/>"
      "<task type=\"saveModel\" version=\"3\" forPRT=\"true\"/>"
      "</subtasks>";
  // On each sheet a nested group opens the model the sheet shows, by the file name its
  // parameter FILE gives.
  const std::string sheets =
      "<a type=\"groupActions\" version=\"3\" forDRW=\"true\" forPRT=\"false\" forASM=\"false\" reworkMode=\"6\">"
      "<subtasks>"
      "<task type=\"groupActions\" version=\"3\" reworkMode=\"5\" mdlname=\"%curmod:FILE%\">" + editAndSave +
      "</task></subtasks></a>";
  // The group must reach WASHER, which only SUB holds, so walking the direct components of FRAME
  // is not enough.
  const std::string components =
      "<a type=\"groupActions\" version=\"3\" forDRW=\"false\" forASM=\"true\" forPRT=\"false\" reworkMode=\"8\" "
      "recsel=\"true\">" + editAndSave + "</a>";
  // The save stands outside the group as an action of its own, so FRAME is written after both
  // states have been visited, not once in each state.
  const std::string states =
      "<a type=\"groupActions\" version=\"3\" forDRW=\"false\" forASM=\"true\" forPRT=\"false\" reworkMode=\"10\" "
      "combstatecopyannot=\"true\" combstatepublished=\"false\"><subtasks>"
      "<task type=\"editModelParameter\" version=\"3\" forASM=\"true\" name=\"LABEL\" searchin=\"1\" totype=\"0\" "
      "value=\"in state\"/></subtasks></a>"
      "<a type=\"saveModel\" version=\"3\" forDRW=\"false\" forASM=\"true\" forPRT=\"false\"/>";
  // One list serves both ticked models. The forDRW and forASM flags keep the sheet group off
  // FRAME.ASM and the other actions off PLAN.DRW.
  session.writePackage({{"groups.xml", zamtest::actionList(sheets + components + states + "\n")}});

  for (const char* part : {"bolt", "nut", "washer"})
    host::ModelBuilder(zam::fromUtf8(part), host::kPart)
        .content("parameters", labelAndFileParameters(std::string(part) + ".prt"))
        .writeFile(session.work);
  host::ModelBuilder(u"sub", host::kAssembly)
      .component(1, u"bolt", host::kPart)
      .component(2, u"washer", host::kPart)
      .writeFile(session.work);
  // Each state has a different annotation, so a state that took over the other's items would fail
  // the comparison at the end.
  const json stateList =
      json::array({{{"name", "S1"}, {"published", true}, {"annotationItems", notes({1})}},
                   {{"name", "S2"}, {"annotationItems", notes({2})}}});
  const json elements = json::array({{{"id", 1}, {"annotation", {{"type", 30}, {"id", 1}}}},
                                     {{"id", 2}, {"annotation", {{"type", 30}, {"id", 2}}}}});
  // NUT comes before SUB, which fixes the order in the log: NUT, then SUB's own BOLT and WASHER,
  // then SUB. Annotation 9 belongs to neither state.
  host::ModelBuilder(u"frame", host::kAssembly)
      .component(1, u"nut", host::kPart)
      .component(2, u"sub", host::kAssembly)
      .content("parameters", labelAndFileParameters("frame.asm"))
      .content("combinedStates", stateList)
      .content("activeCombinedState", "S2")
      .content("fixedStateAnnotations", notes({9}))
      .content("annotationElements", elements)
      .writeFile(session.work);
  // Sheets 1 and 2 each have a table naming their model. Sheet 3 has none while the drawing holds
  // two models, which leads to the "Found multiple possible models" and "No model found" lines.
  host::ModelBuilder(u"plan", host::kDrawing)
      .content("sheets", json::array({{{"size", "A3"}}, {{"size", "A3"}}, {{"size", "A3"}}}))
      .content("models", json::array({{{"name", "BOLT"}, {"type", "part"}}, {{"name", "NUT"}, {"type", "part"}}}))
      .content("tables", json::array({originFormatTable(1, 1, "{0:@model_name:1}"), originFormatTable(2, 2, "{0:@model_name:2}")}))
      .content("currentSheet", 2)
      .writeFile(session.work);

  const zamtest::HostRun run = session.run("--run std.zpk groups.xml --tick frame.asm --tick plan.drw");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const std::string logName = session.runLogName();
  ASSERT_FALSE(logName.empty()) << run.output;
  const std::string log = zamtest::readFile(session.root + "tmp/" + logName);
  const std::vector<std::string> lines = zamtest::textLines(log);
  const std::vector<std::string> expected = {
      "9 work now on FRAME.ASM", "GROUP ACTION", "NUT", "set 'LABEL' value to 'new NUT'", "BOLT",
      "set 'LABEL' value to 'new BOLT'", "WASHER", "SUB", "Clean up memory and reshow first model",
      "S1", "set 'LABEL' value to 'in state'", "S2", "9 work now on PLAN.DRW", "Sheet - 1", "BOLT",
      "Sheet - 2", "NUT", "Sheet - 3", "Found multiple possible models", "No model found",
      "9 Run finished"};
  ASSERT_EQ(zamtest::firstMissingInOrder(lines, expected), "") << "missing in order\n" << log;

  // Each part was edited by the component group and once more through its sheet.
  for (const char* stem : {"bolt.prt", "nut.prt", "washer.prt"}) {
    SCOPED_TRACE(stem);
    const auto model = host::loadModelFile(session.work, stem, nullptr);
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(labelOf(*model), "new " + zam::toUtf8(model->name));
  }
  // Version 1 is the file built above, 2 comes from the component group and 3 from the sheet
  // group. WASHER is on no sheet, so it stops at 2.
  EXPECT_EQ(host::newestVersion(session.work, "bolt.prt"), 3);
  EXPECT_EQ(host::newestVersion(session.work, "nut.prt"), 3);
  EXPECT_EQ(host::newestVersion(session.work, "washer.prt"), 2);

  // The saved assembly: its states and annotations as they were, the tasks' value kept.
  const auto frame = host::loadModelFile(session.work, "frame.asm", nullptr);
  ASSERT_TRUE(frame.has_value());
  // Both states set the same text. "new FRAME" here would mean that the part task had also run on
  // the assembly.
  EXPECT_EQ(labelOf(*frame), "in state");
  EXPECT_EQ(frame->content["activeCombinedState"], "S2");
  EXPECT_EQ(frame->content["fixedStateAnnotations"], notes({9}));
  EXPECT_EQ(frame->content["annotationElements"], elements);
  // States are compared by position, so their order must survive the save too.
  for (size_t i = 0; i < stateList.size(); ++i)
    EXPECT_EQ(frame->content["combinedStates"][i]["annotationItems"], stateList[i]["annotationItems"]);
}

}  // namespace
