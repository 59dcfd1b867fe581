// End to end: zamhost runs a packaged list whose list reports append the notes of an
// assembly and a part, the detail notes and symbol instances of a drawing (with text
// styles) and the dimensions the drawing shows to one file per kind, in the order the
// host program runs the list over them (BOLT, TOP, FRAME); the files are compared with
// fixtures byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"

namespace {

using nlohmann::json;

TEST(ZamhostListReports, NotesAndShownDimensionsOfAnAssemblyAPartAndADrawing) {
  const zamtest::ZamhostSession session;
  const std::string out = session.root + "out";
  std::filesystem::create_directories(out);
  std::string actions;
  for (const char* kind : {"10", "14", "15"})
    actions += std::string("  <a type=\"writeListReport\" version=\"3\" sel=\"") + kind + "\" file=\"" + out +
               "/list_" + kind + ".csv\" txtform=\"true\"/>\n";
  const std::string list = zamtest::actionList(actions);
  session.writePackage({{"lists.xml", list}});

  host::ModelBuilder(u"bolt", host::kPart)
      .content("notes", json::array({{{"id", 1}, {"lines", json::array({"THREAD ", json::array({"M8", "x1.25"})})}},
                                     {{"id", 2}, {"lines", json::array({"DEBURR"})}}}))
      .content("dimensions", json::array({{{"id", 1}, {"value", 20.0}, {"text", "@D"}},
                                          {{"id", 2}, {"name", "WIDTH"}, {"value", 12.34567},
                                           {"tolerance", {{"upper", 0.1}, {"lower", 0.2}}}, {"driver", "relation"},
                                           {"text", json::array({"W=", "12.35"})}},
                                          {{"id", 3}, {"value", 8.0}, {"reference", true}}}))
      .writeFile(session.work);
  host::ModelBuilder(u"top", host::kAssembly)
      .component(10, u"BOLT", host::kPart)
      .content("notes", json::array({{{"id", 5}, {"lines", json::array({"ASSEMBLE", "DRY"})}}}))
      .writeFile(session.work);
  host::ModelBuilder(u"frame", host::kDrawing)
      .content("models", json::array({{{"name", "bolt"}}}))
      .content("erasedDimensions", json::array({{{"model", "BOLT"}, {"type", "part"}, {"id", 1}}}))
      .content("notes", json::array({{{"id", 1}, {"name", "TITLE"},
                                      {"lines", json::array({json::array({{{"text", "FRAME"}, {"height", 5.0},
                                                                           {"font", "isofont"}, {"underline", true},
                                                                           {"slant", 15.0}, {"width", 0.8}}}),
                                                             "REV A"})}}}))
      .content("symbolDefinitions", json::array({{{"id", 1}, {"name", "SURF_FINISH"}}}))
      .content("symbols", json::array({{{"id", 4}, {"definition", 1}}}))
      .writeFile(session.work);

  const zamtest::HostRun run = session.run("--run std.zpk lists.xml --tick top.asm --tick bolt.prt --tick frame.drw");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* kind : {"10", "14", "15"}) {
    SCOPED_TRACE(kind);
    const std::string name = std::string("list_") + kind + ".csv";
    EXPECT_EQ(zamtest::readFile(out + "/" + name),
              zamtest::replaceAll(zamtest::reportFixture(name), "@WORK@", session.work))
        << run.output;
  }
}

}  // namespace
