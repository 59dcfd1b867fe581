// End to end through the host program: a family table broken up, with and without an
// active PDM server, and the models checked in to the server's workspace.
#include <gtest/gtest.h>

#include <string>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/model_content.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "system/files.h"

namespace {

using zamtest::savedContent;

// Every call runs on a part.
std::string call(const zamtest::TempDir& dir, const std::string& file, const std::string& model,
                 const std::string& xml) {
  // The result is a piece of the host's command line, so the callers append it to their arguments,
  // and the calls stand there in the order they are to run.
  return zamtest::runFunctionCall(dir, file, model, "PRT", xml);
}

void writeGeneric(const std::string& folder) {
  // The common names of the instances differ from their model names, so the second test can tell
  // whether they reached the copies.
  host::ModelBuilder(u"bolt", host::kPart)
      .content("commonName", "bolt")
      .content("familyTable", {{"instances", {{{"name", "M8"}, {"commonName", "bolt M8"}},
                                              {{"name", "M10"}, {"commonName", "bolt M10"}}}}})
      .writeFile(folder);
}

// With a server active, the break-up must leave three independent models, each of which can be
// checked in by its own name.
TEST(ZamhostFamilyWorkspace, BreakUpInPdmModeAndCheckInTheModels) {
  zamtest::TempDir dir;
  const std::string work = dir.path() + "/work";
  sys::createDirectory(work);
  writeGeneric(work);
  const std::string checkin = "<a type=\"checkinModel\" version=\"3\" forPRT=\"true\" forASM=\"true\" path=\"/Products/@mdln@\"/>";
  // The break-up has to come before the check-ins, because m8 and m10 are only rows of the family
  // table until then.
  const std::string arguments =
      "--batch --server plm ws1 --workdir " + work + " --open bolt.prt" +
      call(dir, "b.xml", "bolt", "<a type=\"breakUpFamilytable\" version=\"3\" forPRT=\"true\" forASM=\"true\"/>") +
      call(dir, "bolt.xml", "bolt", checkin) + call(dir, "m8.xml", "m8", checkin) + call(dir, "m10.xml", "m10", checkin) + " --list-files " + work;
  const zamtest::HostRun run = zamtest::runZamhost(arguments);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string& out = run.output;
  // No --save is given here, so version 2 of the generic and both instance files must come from
  // the calls themselves. The listing is sorted as text, which puts m10 before m8.
  EXPECT_NE(out.find("files written under " + work + ": 3\n  " + work + "/bolt.prt.2\n  " + work +
                     "/m10.prt.1\n  " + work + "/m8.prt.1\n"),
            std::string::npos)
      << out;
  EXPECT_FALSE(savedContent(work + "/bolt.prt.2").contains("familyTable"));
  // Without a genericName the former instance no longer depends on BOLT.
  EXPECT_FALSE(savedContent(work + "/m8.prt.1").contains("genericName"));
  // Each location ends in the upper-case model name that @mdln@ gives, while the files are listed
  // in lower case.
  EXPECT_NE(out.find("zamhost: workspace plm/ws1: 3\n"
                     "  bolt.prt location=/Products/BOLT\n"
                     "  m10.prt location=/Products/M10\n"
                     "  m8.prt location=/Products/M8\n"),
            std::string::npos)
      << out;
}

// The same break-up without --server, where each instance ends up with two versions on disk.
TEST(ZamhostFamilyWorkspace, BreakUpOutsidePdmModeWritesCopiesWithTheirCommonNames) {
  zamtest::TempDir dir;
  const std::string work = dir.path() + "/work";
  sys::createDirectory(work);
  writeGeneric(work);
  const std::string arguments =
      "--batch --workdir " + work + " --open bolt.prt" +
      call(dir, "b.xml", "bolt", "<a type=\"breakUpFamilytable\" version=\"3\" forPRT=\"true\" forASM=\"true\"/>") + " --save bolt.prt" +
      " --list-files " + work;
  const zamtest::HostRun run = zamtest::runZamhost(arguments);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Version 1 of the generic is the built file. Only bolt.prt is named for saving, yet both copies
  // must also reach version 2.
  EXPECT_EQ(sys::listDirectory(work),
            (std::vector<std::string>{"bolt.prt.1", "bolt.prt.2", "m10.prt.1", "m10.prt.2", "m8.prt.1",
                                      "m8.prt.2"}))
      << run.output;
  EXPECT_FALSE(savedContent(work + "/bolt.prt.2").contains("familyTable"));
  // The common name is read from version 2, the newest file of the copy.
  EXPECT_EQ(savedContent(work + "/m8.prt.2")["commonName"], "bolt M8");
  EXPECT_EQ(savedContent(work + "/m10.prt.2")["commonName"], "bolt M10");
  // Without a server the host must not print a workspace listing at all.
  EXPECT_EQ(run.output.find("workspace"), std::string::npos);
}

}  // namespace
