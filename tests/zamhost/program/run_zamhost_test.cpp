// End to end: zamhost unpacks a package the test built, runs one of its lists over
// ticked models of two types and saves them; the run log and the saved models show
// what ran where.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "foundation/text/text.h"
#include "session/builder.h"
#include "session/model_files.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/run_log_reader.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using zamtest::HostRun;

std::string slotText(const host::Model& model, const std::string& slot) {
  const auto& value = model.content["externalData"]["zapslot"][slot]["value"];
  return value.is_string() ? value.get<std::string>() : value.dump();
}

TEST(ZamhostRun, RunsAPackagedListOverTickedModelsAndRecordsTheHistory) {
  // With graphics and in batch mode alike: the host's model windows are a session concept,
  // and the run goes from one to the next through their activations.
  for (const char* mode : {"", "--batch "}) {
    SCOPED_TRACE(*mode ? "batch" : "graphics");
    const zamtest::ZamhostSession session;
    // Actions of types that the dispatcher answers by itself: a retired type writes an
    // error line that names the phase and the action's index, "isInstance" is a filter
    // condition run as an action.
    const std::string list =
        "<?xml version=\"1.0\"?>\n<list>\n"
        " <head><a type=\"openXLSReport\"/></head>\n"
        " <body><a type=\"isInstance\"/><a type=\"openXLSReport\"/></body>\n"
        " <filter/>\n"
        " <foot><a type=\"isInstance\"/><a type=\"openXLSReport\"/></foot>\n"
        "</list>\n";
    session.writePackage({{"run.xml", list}});
    host::ModelBuilder(u"frame", host::kAssembly).writeFile(session.work);
    host::ModelBuilder(u"bolt", host::kPart).writeFile(session.work);
    host::ModelBuilder(u"nut", host::kPart).writeFile(session.work);

    const HostRun run = session.run(mode + std::string("--run std.zpk run.xml --tick frame.asm --tick bolt.prt "
                                                       "--tick nut.prt --save frame.asm --save bolt.prt --save nut.prt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("zamhost: run std.zpk run.xml: 0\n"), std::string::npos) << run.output;
    EXPECT_TRUE(sys::fileExists(session.root + "tmp/open_zpk_std/actionlists/run.xml"));

    const std::string logName = session.runLogName();
    ASSERT_FALSE(logName.empty()) << run.output;
    const auto log = zamtest::textLines(zamtest::readFile(session.root + "tmp/" + logName));
    // Sections in order; parts before the assembly, whatever the table's order.
    const std::vector<std::string> expected = {
        "9 Run Head actions",      "2(ERR) H0 ",           "9 work now on BOLT.PRT", "2(ERR) B1 ",
        "9 work now on NUT.PRT",   "2(ERR) B1 ",           "9 work now on FRAME.ASM", "2(ERR) B1 ",
        "9 Run Foot actions",      "2(ERR) F1 ",           "9 Run finished"};
    ASSERT_EQ(zamtest::firstMissingInOrder(log, expected, zamtest::InLine::kAtStart), "")
        << "missing in order\n" << zamtest::readFile(session.root + "tmp/" + logName);

    for (const auto& [name, type] : {std::pair{"bolt", host::kPart}, {"nut", host::kPart},
                                     {"frame", host::kAssembly}}) {
      SCOPED_TRACE(name);
      const std::string stem = std::string(name) + "." + host::extensionOfType(type);
      EXPECT_EQ(host::newestVersion(session.work, stem), 2);
      const auto model = host::loadModelFile(session.work, stem, nullptr);
      ASSERT_TRUE(model.has_value());
      EXPECT_EQ(slotText(*model, "NrOfLists"), "1");
      EXPECT_EQ(slotText(*model, "ZPKName1"), "std.zpk");
      EXPECT_EQ(slotText(*model, "ListName1"), "run.xml");
      EXPECT_EQ(slotText(*model, "Date1").size(), 19u);
      EXPECT_EQ(slotText(*model, "Mac1").size(), 17u);
      EXPECT_EQ(slotText(*model, "Company1"), "Korvex Solutions");
    }
  }
}

// A run started in the main dialog records its history as one from --run does: the
// table's look at the history for "already reworked" must not leave an empty counter
// behind that the writer cannot read.
TEST(ZamhostRun, ARunFromTheMainDialogRecordsTheFirstHistory) {
  const zamtest::ZamhostSession session;
  session.writePackage({{"run.xml", "<list><head/><body/><foot/></list>"}});
  host::ModelBuilder(u"bolt", host::kPart).writeFile(session.work);
  const std::string script = session.dir.write("run.zhs",
                                       "open bolt.prt\n"
                                       "menu VELMORMenubarMenu pbVisitParameters\n"
                                       "notify 24\n"
                                       "choose velmorrunner velmorZPKChooser std.zpk\n"
                                       "choose velmorrunner velmorActionlistChooser run.xml\n"
                                       "tick velmorrunner BOLT.PRT_cb on\n"
                                       "press velmorrunner velmorStart\n"
                                       "press velmorrunner velmorCancel\n");
  const HostRun run = session.run("--script " + script + " --save bolt.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto model = host::loadModelFile(session.work, "bolt.prt", nullptr);
  ASSERT_TRUE(model.has_value());
  EXPECT_EQ(slotText(*model, "NrOfLists"), "1") << run.output;
  EXPECT_EQ(slotText(*model, "ZPKName1"), "std.zpk");
  EXPECT_EQ(slotText(*model, "ListName1"), "run.xml");
}

// A family-table instance has no file of its own: opening it by name, and an assembly
// that uses it, bring it from its generic's table, and a run works on it.
TEST(ZamhostRun, AnInstanceIsRetrievedByItsNameFromItsGenericsTable) {
  const zamtest::ZamhostSession session;
  session.writePackage({{"run.xml", "<list><head/><body/><foot/></list>"}});
  host::ModelBuilder(u"bolt", host::kPart)
      .content("familyTable", {{"columns", nlohmann::json::array()},
                               {"instances", {{{"name", "BOLT_M8"}}}}})
      .writeFile(session.work);
  host::ModelBuilder(u"frame", host::kAssembly)
      .component(7, u"BOLT_M8", host::kPart)
      .writeFile(session.work);

  const HostRun opened = session.run("--batch --open bolt_m8.prt");
  EXPECT_EQ(opened.exitCode, 0) << opened.output;
  EXPECT_NE(opened.output.find("zamhost: opened bolt_m8.prt\n"), std::string::npos) << opened.output;

  const HostRun run = session.run("--open frame.asm "
                                  "--run std.zpk run.xml --tick frame.asm --tick bolt_m8.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string log;
  for (const auto& name : sys::listDirectory(session.root + "tmp"))
    if (name.find("log") != std::string::npos && name.find(".txt") != std::string::npos)
      log += zamtest::readFile(session.root + "tmp/" + name);
  EXPECT_NE(log.find("work now on BOLT_M8.PRT"), std::string::npos) << log;
  EXPECT_EQ(log.find("Can't retrieve model"), std::string::npos) << log;
}

TEST(ZamhostRun, AnUnknownPackageOrListIsReportedAndRunsNothing) {
  const zamtest::ZamhostSession session;
  session.writePackage({{"run.xml", "<l><h/><b/></l>"}});
  const HostRun noPackage = session.run("--run other.zpk run.xml");
  EXPECT_NE(noPackage.exitCode, 0);
  EXPECT_NE(noPackage.output.find("zamhost: run other.zpk run.xml: 2\n"), std::string::npos)
      << noPackage.output;
  const HostRun noList = session.run("--run std.zpk other.xml");
  EXPECT_NE(noList.exitCode, 0);
  EXPECT_NE(noList.output.find("zamhost: run std.zpk other.xml: 3\n"), std::string::npos)
      << noList.output;
}

}  // namespace
