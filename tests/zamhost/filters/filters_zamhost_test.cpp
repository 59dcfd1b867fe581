// End to end: zamhost runs a packaged list whose parameter edit carries a filter group; the
// saved model files show the change on exactly the models the group's conditions accept.
#include <gtest/gtest.h>

#include <tuple>

#include "session/builder.h"
#include "session/model_files.h"
#include "support/command_runner.h"
#include "support/model_content.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"

namespace {

using zamtest::parameter;

// REVISION starts at A in each model, so a B in a saved file comes from the list; status is what
// the filter reads.
nlohmann::json parameters(const char* status) {
  return {{{"name", "STATUS"}, {"type", "string"}, {"value", status}},
          {{"name", "REVISION"}, {"type", "string"}, {"value", "A"}}};
}

// Released models get revision B; a model whose file name marks it as old is left alone
// even when released, and so is every draft, whatever its type.
TEST(ZamhostFilters, AFilterGroupChoosesTheModelsAParameterEditReaches) {
  const zamtest::ZamhostSession session;
  // Both conditions must hold. filtertype="false" turns the second one round: it holds when the
  // file name does not match. bolt.prt is released and does not match *_old.*, so it gets B;
  // nut.prt fails the first condition, bolt_old.prt the second, and both keep A.
  const std::string list = zamtest::actionList(
      "  <a type=\"editModelParameter\" version=\"3\" forPRT=\"true\" forASM=\"true\" "
      "forDRW=\"true\" forEF=\"true\" name=\"REVISION\" searchin=\"1\" totype=\"0\" value=\"B\">\n"
      "   <filter>\n"
      "    <c type=\"parameter\" param=\"STATUS\" value=\"release\" filtertype=\"true\" "
      "opand=\"true\"/>\n"
      "    <c type=\"filename\" filename=\"*_old.*\" filtertype=\"false\"/>\n"
      "   </filter>\n"
      "  </a>\n");
  session.writePackage({{"revise.xml", list}});

  // bolt_old is released, so the file name condition alone can keep it at A.
  for (const auto& [name, status] : {std::tuple{u"bolt", "release"}, std::tuple{u"nut", "draft"},
                                     std::tuple{u"bolt_old", "release"}})
    host::ModelBuilder(name, host::kPart).content("parameters", parameters(status)).writeFile(session.work);
  // The filter judges each ticked model by its own parameters: frame is released and gets B
  // although its component nut is a draft.
  host::ModelBuilder(u"frame", host::kAssembly)
      .component(7, u"bolt", host::kPart)
      .component(8, u"nut", host::kPart)
      .content("parameters", parameters("release"))
      .writeFile(session.work);
  host::ModelBuilder(u"frame_sketch", host::kAssembly)
      .component(9, u"bolt_old", host::kPart)
      .content("parameters", parameters("draft"))
      .writeFile(session.work);
  // Same base name as the assembly, with parameters of its own, so the edit has to reach both
  // files separately.
  host::ModelBuilder(u"frame", host::kDrawing)
      .content("models", {{{"name", "FRAME"}, {"type", "assembly"}}})
      .content("currentModel", "frame")
      .content("parameters", parameters("release"))
      .writeFile(session.work);
  // A draft like its assembly, so the first condition already keeps it at A.
  host::ModelBuilder(u"frame_sketch", host::kDrawing)
      .content("models", {{{"name", "FRAME_SKETCH"}, {"type", "assembly"}}})
      .content("currentModel", "frame_sketch")
      .content("parameters", parameters("draft"))
      .writeFile(session.work);

  // This one list drives the ticks, the saves and the checks, so a model added here is covered by
  // all three once its file is written above.
  const std::vector<std::pair<std::string, const char*>> expected = {
      {"bolt.prt", "B"},        {"nut.prt", "A"},          {"bolt_old.prt", "A"},
      {"frame.asm", "B"},       {"frame_sketch.asm", "A"}, {"frame.drw", "B"},
      {"frame_sketch.drw", "A"}};
  std::string arguments = "--run std.zpk revise.xml";
  // Two loops, so that all ticks stand before the first save on the command line.
  for (const auto& [file, revision] : expected) arguments += " --tick " + file;
  for (const auto& [file, revision] : expected) arguments += " --save " + file;
  const zamtest::HostRun run = session.run(arguments);
  ASSERT_EQ(run.exitCode, 0) << run.output;

  for (const auto& [file, revision] : expected) {
    SCOPED_TRACE(file);
    const auto model = host::loadModelFile(session.work, file, nullptr);
    // An empty optional must not be dereferenced below, so the test ends here for a file that did
    // not load.
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(parameter(*model, "REVISION")["value"], revision);
    EXPECT_EQ(parameter(*model, "STATUS")["type"], "string");
  }
}

// A condition whose type is misspelt tells nothing about the model: the action it guards
// never runs, whatever the condition's filtertype asks for, and the run log says why.
TEST(ZamhostFilters, AConditionOfUnknownTypeLetsNoActionRun) {
  zamtest::TempDir dir;
  const std::string root = dir.path() + "/";
  const std::string environment = zamtest::writeZamhostConfiguration(dir);
  // paramter is misspelt on purpose; correcting it would turn this into an ordinary filter. The
  // action deletes PART_NO, so finding the parameter still there after the save proves that it did
  // not run.
  const std::string list =
      "<?xml version=\"1.0\"?>\n<list>\n <head/>\n <body>\n"
      "  <a type=\"deleteModelParameter\" version=\"3\" forPRT=\"true\" forEF=\"true\" "
      "name_0=\"PART_NO\" searchin=\"1\">\n"
      "   <filter><c type=\"paramter\" param=\"MATERIAL\" value=\"NOTHING\" filtertype=\"true\"/></filter>\n"
      "  </a>\n"
      " </body>\n <filter/>\n <foot/>\n</list>\n";
  zamtest::writeZip(root + "zpk/std.zpk", zamtest::packageEntries({{"clean.xml", list}}));
  const std::string work = root + "work";
  for (const char16_t* name : {u"bolt", u"nut"})
    host::ModelBuilder(name, host::kPart)
        .content("parameters", {{{"name", "PART_NO"}, {"type", "string"}, {"value", "P-1"}}})
        .writeFile(work);
  const zamtest::HostRun run = zamtest::runZamhost(
      "--workdir " + work + " --run std.zpk clean.xml --tick bolt.prt --tick nut.prt --save bolt.prt --save nut.prt",
      environment);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* file : {"bolt.prt", "nut.prt"}) {
    SCOPED_TRACE(file);
    const auto model = host::loadModelFile(work, file, nullptr);
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(parameter(*model, "PART_NO")["value"], "P-1");
  }
  const std::string log = zamtest::zamhostRunLogs(dir);
  size_t notFound = 0;
  // Counts the message in the run log; each search starts one character past the last hit. Two
  // parts were ticked and the message is due once for each, hence 2.
  for (size_t at = log.find("Filter not found: paramter"); at != std::string::npos;
       at = log.find("Filter not found: paramter", at + 1))
    ++notFound;
  EXPECT_EQ(notFound, 2u) << log;
}

}  // namespace
