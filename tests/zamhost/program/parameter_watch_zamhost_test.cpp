// End to end: zamhost with a watched parameter shows the warning label in the window of a
// model that lacks the parameter's value, and none in the window of a model that holds it.
#include <gtest/gtest.h>

#include <string>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"

namespace {

TEST(ZamhostParameterWatch, TheLabelShowsWhileTheCurrentModelDoesNotMatch) {
  const zamtest::ZamhostSession session;
  session.dir.write("conf/zam_main.cfg", zamtest::readFile(session.root + "conf/zam_main.cfg") +
                                     "zam_check_parameter=RELEASED\n"
                                     "zam_check_parameter_value=1\n");
  host::ModelBuilder(u"nut", host::kPart).writeFile(session.work);
  host::ModelBuilder(u"bolt", host::kPart)
      .content("parameters", {{{"name", "RELEASED"}, {"type", "boolean"}, {"value", true}}})
      .writeFile(session.work);
  const std::string script = session.dir.write("watch.txt",
                                       "open nut.prt\npump\nshow proe_window_1\n"
                                       "open bolt.prt\npump\nshow proe_window_2\n");
  const zamtest::HostRun run = session.run("--script " + script);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const size_t second = run.output.find("proe_window_2");
  ASSERT_NE(second, std::string::npos) << run.output;
  const size_t label = run.output.find("zam_parameter_lb");
  ASSERT_NE(label, std::string::npos) << run.output;
  EXPECT_LT(label, second) << run.output;
  EXPECT_EQ(run.output.find("zam_parameter_lb", second), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("zam_parameter_wrong.png"), std::string::npos) << run.output;
}

}  // namespace
