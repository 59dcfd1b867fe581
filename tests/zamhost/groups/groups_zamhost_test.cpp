// End to end through the host program: a packaged list whose groups edit and save every
// part of an assembly once, depth first, and every instance of a generic.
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

using zamtest::labelOf;

// Runs two groups with the same tasks but different rework modes over an assembly and a family
// table generic, and checks both the log and the files. The log shows the order of the visits and
// the version numbers show how often each model was saved. BOLT is placed twice in the assembly,
// which makes it the case for visiting a part only once. Every model starts at version 1, so one
// save gives version 2.
TEST(ZamhostGroups, GroupsEditEachPartOfAnAssemblyOnceAndEveryInstance) {
  const zamtest::ZamhostSession session;
  // @mdln@ is replaced by the name of the model being worked on, so each part and instance gets a
  // value of its own, such as "new PIN_A".
  const std::string tasks =
      "<subtasks>"
      "<task type=\"editModelParameter\" version=\"3\" forPRT=\"true\" name=\"LABEL\" "
      "searchin=\"1\" totype=\"0\" value=\"new @mdln@\"/>"
      "<task type=\"saveModel\" version=\"3\" forPRT=\"true\"/>"
      "</subtasks>";
  const std::string list = zamtest::actionList(
      "  <a type=\"groupActions\" version=\"3\" reworkMode=\"3\">" + tasks + "</a>\n"
      "  <a type=\"groupActions\" version=\"3\" reworkMode=\"1\">" + tasks + "</a>\n");
  session.writePackage({{"groups.xml", list}});

  const nlohmann::json label = {{{"name", "LABEL"}, {"type", "string"}, {"value", "old"}}};
  // FRAME holds BOLT, NUT and SUB; SUB holds BOLT again and WASHER.
  host::ModelBuilder(u"sub", host::kAssembly)
      .component(1, u"bolt", host::kPart)
      .component(2, u"washer", host::kPart)
      .writeFile(session.work);
  host::ModelBuilder(u"frame", host::kAssembly)
      .component(1, u"bolt", host::kPart)
      .component(2, u"nut", host::kPart)
      .component(3, u"sub", host::kAssembly)
      .writeFile(session.work);
  for (const char16_t* part : {u"bolt", u"nut", u"washer"})
    host::ModelBuilder(part, host::kPart).content("parameters", label).writeFile(session.work);
  // Only the generic is written as a file. PIN_A and PIN_B exist as rows of its family table until
  // the group saves them.
  host::ModelBuilder(u"pin", host::kPart)
      .content("parameters", label)
      .content("familyTable", {{"instances", {{{"name", "PIN_A"}}, {{"name", "PIN_B"}}}}})
      .writeFile(session.work);

  // The ticks are not in the order of the work: FRAME is ticked first, yet the log below must show
  // PIN.PRT before FRAME.ASM.
  const zamtest::HostRun run = session.run("--run std.zpk groups.xml --tick frame.asm --tick pin.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const std::string logName = session.runLogName();
  ASSERT_FALSE(logName.empty()) << run.output;
  const std::string log = zamtest::readFile(session.root + "tmp/" + logName);
  const std::vector<std::string> lines = zamtest::textLines(log);
  // Each part once, depth first: SUB's own parts before SUB, which gets no part task.
  const std::vector<std::string> expected = {
      "9 work now on PIN.PRT", "GROUP ACTION", "PIN_A", "- G0 Edit model parameter",
      "set 'LABEL' value to 'new PIN_A'", "- G1 Save model", "PIN_B",
      "set 'LABEL' value to 'new PIN_B'", "9 work now on FRAME.ASM", "GROUP ACTION",
      "set 'LABEL' value to 'new BOLT'", "set 'LABEL' value to 'new NUT'", "SUB",
      "already visited, no second visit", "set 'LABEL' value to 'new WASHER'",
      "Clean up memory and reshow first model", "9 Run finished"};
  ASSERT_EQ(zamtest::firstMissingInOrder(lines, expected), "") << "missing in order\n" << log;
  // The ordered list names BOLT's edit once. Counting over the whole log makes sure that the
  // second placement, inside SUB, adds no further edit.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("value to 'new BOLT'") != std::string::npos; }),
            1)
      << log;

  for (const auto& [stem, value] :
       {std::pair{"bolt.prt", "new BOLT"}, std::pair{"nut.prt", "new NUT"},
        std::pair{"washer.prt", "new WASHER"}}) {
    SCOPED_TRACE(stem);
    // The built file is version 1 and the group's save is version 2. A part saved again on a
    // second visit would be at 3.
    EXPECT_EQ(host::newestVersion(session.work, stem), 2) << "saved once";
    const auto model = host::loadModelFile(session.work, stem, nullptr);
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(labelOf(*model), value);
  }
  // The instances were saved as files of their own; the generic keeps its value.
  for (const auto& [stem, value] : {std::pair{"pin_a.prt", "new PIN_A"}, std::pair{"pin_b.prt", "new PIN_B"}}) {
    SCOPED_TRACE(stem);
    const auto model = host::loadModelFile(session.work, stem, nullptr);
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(labelOf(*model), value);
  }
  // Saving an instance must not write the generic, so the built file stays the newest one.
  EXPECT_EQ(host::newestVersion(session.work, "pin.prt"), 1);
}

}  // namespace
