// End to end: zamhost records the host calls of a session and fails a named call at its
// n-th use, so that a run can be tried with the host failing where no test thought of it.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/text/text.h"
#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "system/files.h"

namespace {

// Each test drives zamhost in batch mode on a fresh folder holding one part, then judges the exit
// status, the output and the versions written. The session writes its configuration and the part
// when constructed, and run() puts the test's options behind the common ones. The tests cover
// options refused at the start, the record of calls, and failures injected into two saves in a
// row. Use numbers count from 1 separately for each call name, which is what ties the record to
// the --fail option.
struct FaultSession {
  zamtest::TempDir dir;
  std::string root = dir.path() + "/";
  // Members are initialised in the order they are declared, so dir has to stay above root and
  // environment, which are both built from it.
  std::string environment = zamtest::writeZamhostConfiguration(dir);

  FaultSession() { host::ModelBuilder(u"bolt", host::kPart).writeFile(root + "work"); }

  zamtest::HostRun run(const std::string& arguments) {
    return zamtest::runZamhost("--batch --workdir " + root + "work " + arguments, environment);
  }

  // Versions are asked for by their full file name, such as bolt.prt.2.
  bool has(const std::string& file) const { return sys::fileExists(root + "work/" + file); }
};

bool says(const zamtest::HostRun& run, const std::string& text) {
  return run.output.find(text) != std::string::npos;
}

TEST(ZamhostFaultOptions, AValueThatNamesNoCallOrNoUseIsRefusedBeforeThePlugInLoads) {
  // Besides malformed values, the cases cover an unknown call name, a number too large to be a
  // use, the same use named twice with different statuses, and options left without a value.
  const struct {
    const char* arguments;
    const char* says;
  } cases[] = {
      {"--fail ProNoSuchCall:1", "zamhost: --fail ProNoSuchCall:1: the host has no call ProNoSuchCall\n"},
      {"--fail ProMdlSave:0", "zamhost: --fail ProMdlSave:0: not NAME:N or NAME:N:STATUS with N from 1\n"},
      {"--fail ProMdlSave:-2:-1", "zamhost: --fail ProMdlSave:-2:-1: not NAME:N or NAME:N:STATUS"},
      {"--fail ProMdlSave:first", "zamhost: --fail ProMdlSave:first: not NAME:N or NAME:N:STATUS"},
      {"--fail ProMdlSave:1:bad", "zamhost: --fail ProMdlSave:1:bad: not NAME:N or NAME:N:STATUS"},
      {"--fail ProMdlSave", "zamhost: --fail ProMdlSave: not NAME:N or NAME:N:STATUS"},
      {"--fail :1", "zamhost: --fail :1: not NAME:N or NAME:N:STATUS"},
      {"--fail ProMdlSave:99999999999", "zamhost: --fail ProMdlSave:99999999999: not NAME:N"},
      {"--fail ProMdlSave:2 --fail ProMdlSave:2:-17",
       "zamhost: --fail ProMdlSave:2:-17: that call fails already (--fail ProMdlSave:2)\n"},
      {"--fail pfcModel::NoSuchMember:1", "the host has no call pfcModel::NoSuchMember\n"},
      {"--record-calls", "zamhost: --record-calls needs a value\n"},
      {"--open bolt.prt --fail", "zamhost: --fail needs a value\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    FaultSession s;
    const zamtest::HostRun run = s.run(c.arguments);
    // Status 2 stands for a refused command line, as opposed to 1 for a save that failed.
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_TRUE(says(run, c.says)) << run.output;
    EXPECT_FALSE(says(run, "zamhost: host ")) << run.output;  // the plug-in was never loaded
  }
}

TEST(ZamhostFaultOptions, TheRecordNamesEveryCallInOrderWithItsUseAndCountsEachName) {
  FaultSession s;
  const std::string record = s.root + "calls.txt";
  // Saving twice makes one call name reach its second use, so the numbering is tested beyond 1.
  const zamtest::HostRun run =
      s.run("--open bolt.prt --save bolt.prt --save bolt.prt --record-calls " + record);
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // A name not seen yet reads as 0 from the map, so its first use has to be numbered 1.
  std::map<std::string, int> lastUse, counts;
  std::vector<std::string> order;
  const std::string text = zamtest::readFile(record);
  for (const std::string_view line : zam::splitLines(text)) {
    std::istringstream words{std::string(line)};
    const std::vector<std::string> fields{std::istream_iterator<std::string>(words),
                                          std::istream_iterator<std::string>()};
    // Blank lines and lines starting with # carry no record. The empty test comes first because
    // fields[0] does not exist on a blank line.
    if (fields.empty() || fields[0] == "#") continue;
    // Both kinds of line have three words: two saves give "call ProMdlSave 1", "call ProMdlSave 2"
    // and "count ProMdlSave 2".
    ASSERT_EQ(fields.size(), 3u) << line;
    if (fields[0] == "call") {
      // Each use follows the one before it of the same name.
      EXPECT_EQ(std::stoi(fields[2]), lastUse[fields[1]] + 1) << line;
      lastUse[fields[1]] = std::stoi(fields[2]);
      order.push_back(fields[1]);
    } else {
      ASSERT_EQ(fields[0], "count") << line;
      counts[fields[1]] = std::stoi(fields[2]);
    }
  }
  // Comparing whole maps also catches a name that has calls but no count, or a count but no calls.
  EXPECT_EQ(counts, lastUse);
  EXPECT_EQ(counts["ProMdlSave"], 2);
  // The retrieval of --open comes before the saves, which come last of the steps.
  const auto first = [&](const std::string& name) {
    for (size_t i = 0; i < order.size(); ++i)
      if (order[i] == name) return static_cast<int>(i);
    // The -1 for a missing name would pass as earlier than any position, which is why the
    // retrieval is first asserted to be at 0 or later.
    return -1;
  };
  ASSERT_GE(first("ProMdlRetrieve"), 0);
  EXPECT_LT(first("ProMdlRetrieve"), first("ProMdlSave"));
}

TEST(ZamhostFaultOptions, TheNamedUsesFailWithTheirStatusAndAFailureNeverReachedIsNamed) {
  const struct {
    // May hold several options; the third case names use 2 before use 1 to show that their order
    // does not matter.
    const char* fail;
    const char* first;   // what the first of two saves says
    const char* second;  // and the second
    bool newVersion;     // bolt.prt.2 is written
    // Null when every named failure is reached.
    const char* notReached;
  } cases[] = {
      {"--fail ProMdlSave:1:-17", "zamhost: cannot save bolt.prt (-17)", "zamhost: saved bolt.prt", true,
       nullptr},
      {"--fail ProMdlSave:2", "zamhost: saved bolt.prt", "zamhost: cannot save bolt.prt (-1)", true, nullptr},
      {"--fail ProMdlSave:2 --fail ProMdlSave:1:-17", "zamhost: cannot save bolt.prt (-17)",
       "zamhost: cannot save bolt.prt (-1)", false, nullptr},
      {"--fail ProMdlSave:3:-4", "zamhost: saved bolt.prt", "zamhost: saved bolt.prt", true,
       "zamhost: injected failure never reached: ProMdlSave (status -4)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fail);
    FaultSession s;
    const zamtest::HostRun run =
        s.run(std::string("--open bolt.prt --save bolt.prt --save bolt.prt ") + c.fail);
    // The two texts are equal only in the case where both saves succeed, so equality stands for
    // status 0. That case also shows that a failure never reached does not change the status. One
    // side is made a std::string so that text is compared, not pointers.
    EXPECT_EQ(run.exitCode, std::string(c.first) == c.second ? 0 : 1) << run.output;
    const size_t first = run.output.find(c.first);
    ASSERT_NE(first, std::string::npos) << run.output;
    // The search starts past the first match, so when both texts are the same, two separate lines
    // are needed.
    EXPECT_NE(run.output.find(c.second, first + 1), std::string::npos) << run.output;
    // In the first case save 1 fails with -17 and save 2 writes version 2; with both uses failing,
    // no new version appears. A --fail without a status gives -1.
    EXPECT_EQ(s.has("bolt.prt.2"), c.newVersion);
    // A failed save writes no version: only two saves that both went through make a third.
    EXPECT_EQ(s.has("bolt.prt.3"), c.notReached != nullptr);
    EXPECT_EQ(says(run, "injected failure never reached"), c.notReached != nullptr) << run.output;
    // The pointer has to be tested before the call, since a std::string cannot be built from null.
    if (c.notReached) {
      EXPECT_TRUE(says(run, c.notReached)) << run.output;
    }
    EXPECT_TRUE(says(run, "zamhost: plug-in stopped\n")) << run.output;
  }
}

}  // namespace
