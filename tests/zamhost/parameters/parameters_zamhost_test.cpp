// End to end: zamhost runs a packaged list that edits the parameters of every part of
// an assembly and saves the models; the saved model files hold the new values.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "session/builder.h"
#include "session/model_files.h"
#include "support/command_runner.h"
#include "support/model_content.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using zamtest::parameter;

// The three actions build on each other's models: the first two rewrite one parameter each, the
// third designates what is there. One pass over each part has to show all three results in a
// single saved version.
TEST(ZamhostParameters, AListEditsTheParametersOfEveryPartOfAnAssembly) {
  const zamtest::ZamhostSession session;
  // @para@ stands for the value the parameter has before the edit, so steel becomes steel_V2. The
  // second action puts the same value back and changes the type: the text 40 becomes the real
  // number 40.0.
  const std::string list = zamtest::actionList(
      "  <a type=\"editModelParameter\" version=\"3\" forPRT=\"true\" name=\"MATERIAL\" "
      "searchin=\"1\" totype=\"0\" value=\"@para@_V2\"/>\n"
      "  <a type=\"editModelParameter\" version=\"3\" forPRT=\"true\" name=\"LENGTH\" "
      "searchin=\"1\" totype=\"2\" value=\"@para@\"/>\n"
      "  <a type=\"changeAllDesignationFlags\" version=\"3\" forPRT=\"true\" to=\"true\"/>\n");
  session.writePackage({{"params.xml", list}});

  // The assembly has a parameter of the same name, so an edit that ignored forPRT would turn mixed
  // into mixed_V2.
  const nlohmann::json assemblyParameters = {
      {{"name", "MATERIAL"}, {"type", "string"}, {"value", "mixed"}}};
  host::ModelBuilder(u"frame", host::kAssembly)
      .component(7, u"bolt", host::kPart)
      .component(8, u"nut", host::kPart)
      .content("parameters", assemblyParameters)
      .writeFile(session.work);
  // The lengths are given as texts on purpose, so that the change to a number is the work of the
  // run.
  for (const auto& [name, material, length] :
       {std::tuple{u"bolt", "steel", "40"}, std::tuple{u"nut", "brass", "8"}}) {
    host::ModelBuilder(name, host::kPart)
        .content("parameters", {{{"name", "MATERIAL"}, {"type", "string"}, {"value", material}},
                                {{"name", "LENGTH"}, {"type", "string"}, {"value", length}}})
        .writeFile(session.work);
  }

  const zamtest::HostRun run = session.run(
      "--run std.zpk params.xml --tick frame.asm --tick bolt.prt "
      "--tick nut.prt --save frame.asm --save bolt.prt --save nut.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // The expected lengths are numbers here, while the input above had them as texts.
  for (const auto& [stem, material, length] :
       {std::tuple{"bolt.prt", "steel_V2", 40.0}, std::tuple{"nut.prt", "brass_V2", 8.0}}) {
    SCOPED_TRACE(stem);
    // The builder wrote version 1 and the run saves once. A failure here ends the whole test, so
    // the second part is then not checked.
    ASSERT_EQ(host::newestVersion(session.work, stem), 2);
    const auto model = host::loadModelFile(session.work, stem, nullptr);
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(parameter(*model, "MATERIAL")["value"], material);
    EXPECT_EQ(parameter(*model, "LENGTH")["type"], "real");
    EXPECT_EQ(parameter(*model, "LENGTH")["value"], length);
    // The input has no designated key, so the flag comes from changeAllDesignationFlags.
    EXPECT_EQ(parameter(*model, "LENGTH")["designated"], true);
  }
  // The assembly is no part: the actions' filter leaves it as it was.
  const auto frame = host::loadModelFile(session.work, "frame.asm", nullptr);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(parameter(*frame, "MATERIAL")["value"], "mixed");
}

}  // namespace
