// End to end through the host program: a list removes INPUT declarations and an IF block
// from a part's program, the saved file holds the new program, the working directory
// is where it was, and a second run re-imports the program unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using Lines = std::vector<std::string>;
using zamtest::runFunctionCalls;

// Drives two runs with identical arguments over one working folder. The first must change the
// program and save it as block.prt.2; the second finds nothing left to remove and must save the
// same program as block.prt.3.
TEST(ZamhostProgram, ListRemovesInputNamesAndABlockAndASecondRunChangesNothing) {
  const zamtest::ZamhostSession session;
  // LEN_A is followed by its prompt line "Length A", and LEN_A, LEN_B and WIDTH are all declared,
  // so the result shows that the removal takes the named declarations and leaves the lines around
  // them.
  const Lines program = {"VERSION 1", "INPUT", " LEN_A NUMBER", " \"Length A\"", " LEN_B NUMBER", " WIDTH NUMBER",
                         "END INPUT", "RELATIONS", "IF LEN_A > 1", "  WIDTH = 2", "ENDIF", "D1 = WIDTH",
                         "END RELATIONS"};
  host::ModelBuilder(u"block", host::kPart).content("program", program).writeFile(session.work);
  // Gives the script a model to open; the lists do not touch it.
  host::ModelBuilder(u"other", host::kPart).writeFile(session.work);
  // The second name is written len_b while the program declares LEN_B, so the names must match
  // whatever their case. The block action starts at the line that fits IF LEN_A* and runs to its
  // ENDIF; with excl_start_end="false" those two lines go as well.
  const std::vector<std::string> list = {
      "<a type=\"deleteModelProProgramInputLines\" version=\"3\" forPRT=\"true\" name_0=\"LEN_A\" name_1=\"len_b\"/>",
      "<a type=\"deleteModelProProgramLines\" version=\"3\" forPRT=\"true\" startline=\"IF LEN_A*\" endif=\"true\" "
      "excl_start_end=\"false\"/>"};
  // The script opens a model by a name relative to the working directory: it is found
  // only when the actions gave the working directory back.
  const std::string script = session.dir.write("open.txt", "open other.prt\n");
  // The order carries the test: the part is opened, the lists change it, the script then opens
  // other.prt by its relative name, and the save comes last.
  const std::string arguments = "--batch --open block.prt" +
                                runFunctionCalls(session.dir, "list", "block", "PRT", list) + " --script " + script +
                                " --save block.prt";

  const zamtest::HostRun first = session.run(arguments);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  // LEN_A and LEN_B are gone, while the prompt of LEN_A stays because it is a line of its own. The
  // three lines from IF to ENDIF are gone too, and D1 = WIDTH behind them is kept.
  const Lines expected = {"VERSION 1", "INPUT", " \"Length A\"", " WIDTH NUMBER", "END INPUT", "RELATIONS",
                          "D1 = WIDTH", "END RELATIONS"};
  const nlohmann::json saved = nlohmann::json::parse(zamtest::readFile(session.work + "/block.prt.2"));
  EXPECT_EQ(saved["content"]["program"].get<Lines>(), expected) << first.output;

  const zamtest::HostRun second = session.run(arguments);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const nlohmann::json again = nlohmann::json::parse(zamtest::readFile(session.work + "/block.prt.3"));
  // Compared with the first result instead of the list above, so this checks that nothing changed
  // between the runs even if the first comparison has failed.
  EXPECT_EQ(again["content"]["program"], saved["content"]["program"]) << second.output;
  // Checked after both runs: no entry with proProgram in its name may be left in tmp.
  for (const auto& name : sys::listDirectory(session.root + "tmp"))
    EXPECT_EQ(name.find("proProgram"), std::string::npos) << name;
}

}  // namespace

namespace {

// Links the dimension LEN of a flexible component to the parameter LEN_A and checks that the link,
// the parameter and the macro behind it all show up after the save.
TEST(ZamhostFlexible, AssociativeParameterReachesTheSavedAssembly) {
  const zamtest::ZamhostSession session;
  // Two dimensions, so that the test can tell whether the action picked the one it was given by
  // name.
  host::ModelBuilder(u"spring", host::kPart)
      .content("dimensions", {{{"id", 7}, {"name", "d7"}, {"value", 4.5}}, {{"id", 8}, {"name", "LEN"}, {"value", 20.0}}})
      .writeFile(session.work);
  host::ModelBuilder frame(u"frame", host::kAssembly);
  frame.component(12, u"SPRING", host::kPart);
  // The assembly is built first and then edited as JSON, which adds the flexible mark and the
  // varied items to its one component.
  nlohmann::json file = host::modelToJson(frame.model());
  file["content"]["components"][0]["flexible"] = true;
  // The order matters for the checks below: id 7 (d7) is item 0 and id 8 (LEN) is item 1.
  file["content"]["components"][0]["variedItems"] = {{{"type", 10}, {"id", 7}}, {{"type", 10}, {"id", 8}}};
  // Written as version 1, so the save at the end of the command produces frame.asm.2.
  session.dir.write("work/frame.asm.1", file.dump());
  // The head sets visible_mapkeys to yes, the option that the action in the body reads.
  const std::string list =
      "<?xml version=\"1.0\"?>\n<list>\n <head>\n"
      "  <a type=\"setConfigOption\" version=\"3\"><o name_0=\"visible_mapkeys\" value_0=\"yes\"/></a>\n"
      " </head>\n <body>\n"
      "  <a type=\"addassociativeparametertoflexibledimension\" version=\"3\" forASM=\"true\" "
      "parameter=\"LEN_A\" dimension=\"LEN\"/>\n"
      " </body>\n <filter/>\n <foot/>\n</list>\n";
  session.writePackage({{"flex.xml", list}});
  const zamtest::HostRun run = session.run("--run std.zpk flex.xml --tick frame.asm --save frame.asm");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Not const on purpose of the lookups below: on a non-const value the JSON library turns a
  // missing key into null, and the comparison then fails in the normal way.
  nlohmann::json saved = nlohmann::json::parse(zamtest::readFile(session.work + "/frame.asm.2"));
  EXPECT_EQ(saved["content"]["components"][0]["variedItems"][1]["assocParam"], "LEN_A") << run.output;
  // Item 0 is d7, which the list does not name, so it must stay without a link.
  EXPECT_FALSE(saved["content"]["components"][0]["variedItems"][0].contains("assocParam"));
  // The link holds just a name; the parameter LEN_A itself has to be saved too, here in the data
  // of the first feature.
  EXPECT_EQ(saved["features"][0]["data"]["parameters"][0]["name"], "LEN_A");
  EXPECT_NE(run.output.find("zamhost: executed macro: ~ Activate `main_dlg_cur`"), std::string::npos) << run.output;
}

// A fresh session gives the options the actions read their host defaults: the flexible
// dimension's parameter needs visible_mapkeys, which no list or file set here.
TEST(ZamhostFlexible, AFreshSessionHasTheOptionTheActionReads) {
  zamtest::TempDir dir;
  const std::string root = dir.path() + "/";
  const std::string environment = zamtest::writeZamhostConfiguration(dir);
  host::ModelBuilder(u"spring", host::kPart)
      .content("dimensions", {{{"id", 8}, {"name", "LEN"}, {"value", 20.0}}})
      .writeFile(root + "work");
  host::ModelBuilder frame(u"frame", host::kAssembly);
  frame.component(12, u"SPRING", host::kPart);
  nlohmann::json file = host::modelToJson(frame.model());
  file["content"]["components"][0]["flexible"] = true;
  // A single varied item this time, so LEN is item 0 here and the last check looks there.
  file["content"]["components"][0]["variedItems"] = {{{"type", 10}, {"id", 8}}};
  dir.write("work/frame.asm.1", file.dump());
  // The empty head is the point of this list: no action sets visible_mapkeys before the body runs.
  const std::string list =
      "<?xml version=\"1.0\"?>\n<list>\n <head/>\n <body>\n"
      "  <a type=\"addassociativeparametertoflexibledimension\" version=\"3\" forASM=\"true\" "
      "parameter=\"LEN_A\" dimension=\"LEN\"/>\n"
      " </body>\n <filter/>\n <foot/>\n</list>\n";
  zamtest::writeZip(root + "zpk/std.zpk", zamtest::packageEntries({{"flex.xml", list}}));
  const zamtest::HostRun run = zamtest::runZamhost(
      "--workdir " + root + "work --run std.zpk flex.xml --tick frame.asm --save frame.asm", environment);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string log = zamtest::zamhostRunLogs(dir);
  // Searches the log as well as the exit code, so a failure that is merely logged also fails the
  // test.
  EXPECT_EQ(log.find("Failure while run"), std::string::npos) << log;
  nlohmann::json saved = nlohmann::json::parse(zamtest::readFile(root + "work/frame.asm.2"));
  EXPECT_EQ(saved["content"]["components"][0]["variedItems"][0]["assocParam"], "LEN_A") << run.output;
}

}  // namespace
