// End to end: zamhost runs a packaged list whose list reports append the parameters,
// layers, dimensions and dependencies of an assembly, a part and a drawing to one file
// per kind, in the order the host program runs the list over them (BOLT, TOP, FRAME);
// the files are compared with fixtures byte for byte.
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

// One list action per kind runs over three models built in the session's work folder, so each CSV
// file gathers what a bolt, an assembly and a drawing give for that kind. All three models and the
// package must be written before the single run, and the comparison starts only once it has exited
// with 0.
TEST(ZamhostListReports, PropertiesOfAnAssemblyAPartAndADrawing) {
  const zamtest::ZamhostSession session;
  const std::string out = session.root + "out";
  std::filesystem::create_directories(out);
  std::string actions;
  // The kind is both the selector and part of the file name, so "16" writes list_16.csv. The
  // checking loop below must name the same kinds.
  for (const char* kind : {"9", "16", "17", "18"})
    actions += std::string("  <a type=\"writeListReport\" version=\"3\" sel=\"") + kind + "\" file=\"" + out +
               "/list_" + kind + ".csv\" onlyNamed=\"true\"/>\n";
  const std::string list = zamtest::actionList(actions);
  session.writePackage({{"lists.xml", list}});

  // The models differ on purpose in what they leave out: here layer 2 has no status and dimension
  // 1 no name or tolerance, so the fixtures also fix how absent values are written.
  host::ModelBuilder(u"bolt", host::kPart)
      .content("parameters", json::array({{{"name", "LENGTH"}, {"type", "real"}, {"value", 2.5},
                                           {"description", "Shaft; length"}},
                                          {{"name", "COATED"}, {"type", "boolean"}, {"value", false}}}))
      .content("layers", json::array({{{"id", 1}, {"name", "AXES"}, {"status", "hidden"}},
                                      {{"id", 2}, {"name", "HOLES"}}}))
      .content("dimensions", json::array({{{"id", 1}, {"value", 20.0}},
                                          {{"id", 2}, {"name", "WIDTH"}, {"value", 12.34567},
                                           {"tolerance", {{"upper", 0.1}, {"lower", 0.2}}}}}))
      .writeFile(session.work);
  // Three components refer to the same part, so the fixtures also fix how a repeated dependency is
  // listed.
  host::ModelBuilder(u"top", host::kAssembly)
      .component(10, u"BOLT", host::kPart)
      .component(11, u"BOLT", host::kPart)
      .component(12, u"BOLT", host::kPart)
      .content("parameters", json::array({{{"name", "PROJECT"}, {"type", "string"}, {"value", "P-1"},
                                           {"designated", true}}}))
      .content("layers", json::array({{{"id", 1}, {"name", "PARTS"}, {"status", "display"}}}))
      .writeFile(session.work);
  // The drawing has a parameter but no layers, dimensions or components.
  host::ModelBuilder(u"frame", host::kDrawing)
      .content("parameters", json::array({{{"name", "SHEETS"}, {"type", "integer"}, {"value", 2},
                                           {"driver", "relation"}}}))
      .writeFile(session.work);

  const zamtest::HostRun run = session.run("--run std.zpk lists.xml --tick top.asm --tick bolt.prt --tick frame.drw");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* kind : {"9", "16", "17", "18"}) {
    // A mismatch does not stop the loop, so the trace tells which kind failed.
    SCOPED_TRACE(kind);
    const std::string name = std::string("list_") + kind + ".csv";
    // The work folder differs between runs, so the fixtures hold @WORK@ in its place and it is
    // filled in before comparing.
    EXPECT_EQ(zamtest::readFile(out + "/" + name),
              zamtest::replaceAll(zamtest::reportFixture(name), "@WORK@", session.work))
        << run.output;
  }
}

}  // namespace
