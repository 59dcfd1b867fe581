// End to end: zamhost runs a packaged list over a turned part and a turned block that
// measures each into user variables and writes them into a file named after the model;
// the parts saved afterwards have every feature active again.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "session/builder.h"
#include "session/model.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

using nlohmann::json;

// A part whose features carry the given solids, written as version 1 into `folder`.
void writePart(const std::string& folder, const std::u16string& name, const std::vector<std::pair<int, json>>& features) {
  host::ModelBuilder builder(name, host::kPart);
  int id = 1;
  for (const auto& f : features) builder.feature(id++, f.first, u"SOLID");
  host::Model m = builder.model();
  for (size_t i = 0; i < features.size(); ++i) m.features[i].data = {{"geometry", features[i].second}};
  m.version = 1;
  ASSERT_TRUE(sys::writeWholeFileAtomically(folder + "/" + m.fileStem() + ".1", host::modelToJson(m).dump(2)));
}

TEST(ZamhostBoundingBox, ATurnedPartAndABlockWrittenPerModel) {
  const zamtest::ZamhostSession session;
  const std::string out = session.root + "out";
  std::filesystem::create_directories(out);
  const std::string list = zamtest::actionList(
      "  <a type=\"setUserVariableFromBoundingBox\" version=\"3\" forPRT=\"true\" rotate=\"true\" sort=\"true\" "
      "w=\"W\" l=\"L\" h=\"H\" d=\"D\" format=\"%.1f\"/>\n"
      "  <a type=\"writeToFile\" version=\"3\" forPRT=\"true\" file=\"" + out + "/@mdln@.txt\" "
      "text=\"%user:W% %user:L% %user:H% %user:D%\"/>\n");
  session.writePackage({{"measure.xml", list}});

  writePart(session.work, u"shaft",
            {{917, json::array({json{{"kind", "cylinder"}, {"radius", 15}, {"length", 200}}})}});
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  // The block turned 30 degrees about z and x; a feature of type 933 far away would
  // widen its box if the measurement did not suppress it.
  writePart(session.work, u"block",
            {{917, json::array({json{{"kind", "box"},
                                     {"size", {100, 40, 20}},
                                     {"x", {c, s * c, s * s}},
                                     {"y", {-s, c * c, c * s}}}})},
             {933, json::array({json{{"kind", "box"}, {"size", {1, 1, 1}}, {"origin", {0, 0, 800}}}})}});

  const zamtest::HostRun run =
      session.run("--run std.zpk measure.xml --tick shaft.prt --tick block.prt --save shaft.prt --save block.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(zamtest::readFile(out + "/SHAFT.txt"), "30.0 30.0 200.0 30.0") << run.output;
  EXPECT_EQ(zamtest::readFile(out + "/BLOCK.txt"), "40.0 100.0 20.0 -1.0") << run.output;
  for (const char* saved : {"/shaft.prt.2", "/block.prt.2"}) {
    const json file = json::parse(zamtest::readFile(session.work + saved));
    for (const auto& f : file["features"]) EXPECT_EQ(f["status"], 0) << saved;
  }
}

}  // namespace
