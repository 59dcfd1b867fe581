// Exported STEP and IGES files read back with a real CAD kernel's readers, the way a
// user's CAD program opens them: what shapes come out, and where they lie.
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/builder.h"
#include "support/command_runner.h"
#include "support/test_support.h"

namespace {

using Box = std::array<double, 6>;  // min x, y, z, max x, y, z
using zamtest::occurrences;

// What the reader made of a file. Each kind is counted outside the kind that would hold
// it, so a solid's own faces are not counted as faces a user sees on their own.
struct ReadShape {
  bool read = false;
  int solids = 0;
  int shells = 0;  // not in a solid
  int faces = 0;   // not in a shell
  int edges = 0;   // not in a face
  Box box{};
  double solidVolume = 0;
  bool valid = false;
};

template <typename Reader>
TopoDS_Shape transfer(Reader& reader, const std::string& file, bool* read) {
  *read = reader.ReadFile(file.c_str()) == IFSelect_RetDone;
  if (!*read) return {};
  reader.TransferRoots();
  return reader.OneShape();
}

ReadShape readShape(const std::string& file) {
  // The readers report every file they load; only their failures belong in a test's output.
  for (Message_SequenceOfPrinters::Iterator p(Message::DefaultMessenger()->Printers()); p.More();
       p.Next())
    p.Value()->SetTraceLevel(Message_Fail);
  ReadShape r;
  TopoDS_Shape shape;
  if (file.ends_with(".stp")) {
    STEPControl_Reader reader;
    shape = transfer(reader, file, &r.read);
  } else {
    IGESControl_Reader reader;
    shape = transfer(reader, file, &r.read);
  }
  if (!r.read || shape.IsNull()) return r;
  const auto count = [&](TopAbs_ShapeEnum kind, TopAbs_ShapeEnum outside) {
    int n = 0;
    for (TopExp_Explorer e(shape, kind, outside); e.More(); e.Next()) ++n;
    return n;
  };
  r.solids = count(TopAbs_SOLID, TopAbs_SHAPE);
  r.shells = count(TopAbs_SHELL, TopAbs_SOLID);
  r.faces = count(TopAbs_FACE, TopAbs_SHELL);
  r.edges = count(TopAbs_EDGE, TopAbs_FACE);
  // The exact box of the geometry, without the tolerances the reader gives the shapes.
  Bnd_Box box;
  BRepBndLib::AddOptimal(shape, box, false, false);
  box.Get(r.box[0], r.box[1], r.box[2], r.box[3], r.box[4], r.box[5]);
  for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next()) {
    GProp_GProps properties;
    BRepGProp::VolumeProperties(e.Current(), properties);
    r.solidVolume += properties.Mass();
  }
  r.valid = BRepCheck_Analyzer(shape).IsValid();
  return r;
}

void expectBox(const Box& read, const Box& outline) {
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(read[i], outline[i], 1e-6) << "coordinate " << i;
}

double volumeOf(const Box& b) { return (b[3] - b[0]) * (b[4] - b[1]) * (b[5] - b[2]); }

TEST(Exchange, IgesCarriesWhatTheActionAsksForAndStepTheSolid) {
  zamtest::TempDir dir;
  const std::string work = dir.path() + "/work", out = dir.path() + "/out";
  std::filesystem::create_directories(work);
  std::filesystem::create_directories(out);
  // Off the origin and of three different lengths, so that a swapped or dropped
  // coordinate shows in the box.
  const Box outline = {-10, 0, 5, 40, 20, 35};
  host::ModelBuilder(u"block", host::kPart)
      .content("outline", {{"min", {outline[0], outline[1], outline[2]}},
                           {"max", {outline[3], outline[4], outline[5]}}})
      .writeFile(work);

  const struct {
    const char* name;
    const char* flags;  // the action's attributes
    int solids, shells, faces, edges;
  } cases[] = {
      {"wireframe", "wireframe=\"true\"", 0, 0, 0, 12},
      {"surfaces", "surfaces=\"true\"", 0, 0, 6, 0},
      {"solids", "solids=\"true\"", 1, 0, 0, 0},
      {"solids_surfaces", "solids=\"true\" surfaces=\"true\"", 1, 0, 6, 0},
      // Nothing asked for: the host's default, the solid.
      {"none", "", 1, 0, 0, 0},
      {"quilts", "quilts=\"true\"", 0, 1, 0, 0},
      {"all", "wireframe=\"true\" surfaces=\"true\" solids=\"true\" quilts=\"true\"", 1, 1, 6,
       12},
  };
  // One action per call of runFunction, as another application calls the plug-in.
  std::vector<std::string> actions = {
      "<action type=\"exportStep\" version=\"4\" forPRT=\"true\" folder=\"" + out +
      "\" file=\"block\"/>"};
  for (const auto& c : cases)
    actions.push_back(
        std::string("<action type=\"exportiges\" version=\"3\" forPRT=\"true\" folder=\"") +
        out + "\" file=\"" + c.name + "\" " + c.flags + "/>");
  std::string calls;
  for (size_t n = 0; n < actions.size(); ++n) {
    const std::string xml =
        dir.write("action" + std::to_string(n) + ".xml", "<list>" + actions[n] + "</list>");
    calls += " --call runFunction MDL_NAME=block MDL_TYPE=PRT XML=@" + xml + " --";
  }
  dir.write("conf/zam_main.cfg", "zam_temp_path=" + dir.path() + "/tmp/\n");
  const zamtest::HostRun run =
      zamtest::runZamhost("--workdir " + work + " --open block.prt" + calls,
                          "ZAM_CONF_DIR=" + dir.path() + "/");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(occurrences(run.output, "zamhost: runFunction answered 0\n"), actions.size())
      << run.output;

  {
    SCOPED_TRACE("STEP");
    const ReadShape step = readShape(out + "/block.stp");
    ASSERT_TRUE(step.read);
    EXPECT_EQ(step.solids, 1);
    EXPECT_EQ(step.shells + step.faces + step.edges, 0);
    EXPECT_TRUE(step.valid);
    expectBox(step.box, outline);
    EXPECT_NEAR(step.solidVolume, volumeOf(outline), 1e-6);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadShape iges = readShape(out + "/" + c.name + ".igs");
    ASSERT_TRUE(iges.read);
    EXPECT_EQ(iges.solids, c.solids);
    EXPECT_EQ(iges.shells, c.shells);
    EXPECT_EQ(iges.faces, c.faces);
    EXPECT_EQ(iges.edges, c.edges);
    EXPECT_TRUE(iges.valid);
    expectBox(iges.box, outline);
    // A solid turned inside out reads with a negative volume.
    EXPECT_NEAR(iges.solidVolume, c.solids * volumeOf(outline), 1e-6);
  }
}

// The demo as `make demo` runs it, on a copy of the example session: its list exports
// every part and assembly to STEP, and each file holds its own model's box.
TEST(Exchange, TheDemoListsStepFilesOpenWithTheirOwnModelsBoxes) {
  zamtest::TempDir dir;
  const std::string source = zamtest::sourceDir();
  const std::string work = dir.path() + "/work";
  std::filesystem::create_directories(work);
  std::map<std::string, Box> outlines;  // by the STEP file's name
  for (const auto& entry : std::filesystem::directory_iterator(source + "/examples/models")) {
    const std::string text = zamtest::readFile(entry.path().string());
    dir.write("work/" + entry.path().filename().string(), text);
    const auto model = nlohmann::json::parse(text);
    if (model["type"] != "part" && model["type"] != "assembly") continue;
    const auto& o = model["content"]["outline"];
    ASSERT_TRUE(o.is_object()) << entry.path();
    outlines[model["name"].get<std::string>() + ".stp"] = {o["min"][0], o["min"][1], o["min"][2],
                                                           o["max"][0], o["max"][1], o["max"][2]};
  }
  ASSERT_EQ(outlines.size(), 6u);
  const zamtest::HostRun run = zamtest::runZamhost(
      "--workdir '" + work + "' --script '" + source + "/examples/demo.zhs'",
      "ZAM_CONF_DIR='" + source + "/examples/' ZAM_DEMO_ROOT='" + dir.path() +
          "' ZAM_DEMO_PACKAGES='" + zamtest::binaryDir() + "/packages/'");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  std::set<Box> boxes;
  for (const auto& [file, outline] : outlines) {
    SCOPED_TRACE(file);
    const ReadShape step = readShape(work + "/" + file);
    ASSERT_TRUE(step.read) << run.output;
    EXPECT_EQ(step.solids, 1);
    expectBox(step.box, outline);
    boxes.insert(outline);
  }
  // Every model has a box of its own, so no two files describe the same solid.
  EXPECT_EQ(boxes.size(), outlines.size());
}

}  // namespace
