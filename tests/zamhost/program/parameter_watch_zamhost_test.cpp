// End to end: zamhost with a watched parameter shows the warning label in the window of a
// model that lacks the parameter's value, and none in the window of a model that holds it.
#include <gtest/gtest.h>

#include <string>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"

namespace {

TEST(ZamhostParameterWatch, TheLabelShowsWhileTheCurrentModelDoesNotMatch) {
  zamtest::TempDir dir;
  const std::string root = dir.path() + "/";
  const std::string environment = zamtest::writeZamhostConfiguration(dir);
  dir.write("conf/zam_main.cfg", zamtest::readFile(root + "conf/zam_main.cfg") +
                                     "zam_check_parameter=RELEASED\n"
                                     "zam_check_parameter_value=1\n");
  const std::string work = root + "work";
  host::ModelBuilder(u"nut", host::kPart).writeFile(work);
  host::ModelBuilder(u"bolt", host::kPart)
      .content("parameters", {{{"name", "RELEASED"}, {"type", "boolean"}, {"value", true}}})
      .writeFile(work);
  const std::string script = dir.write("watch.txt",
                                       "open nut.prt\npump\nshow proe_window_1\n"
                                       "open bolt.prt\npump\nshow proe_window_2\n");
  const zamtest::HostRun run =
      zamtest::runZamhost("--workdir " + work + " --script " + script, environment);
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
