// End to end: zamhost runs a packaged list that colours a part as a whole and the surfaces
// of the features its smallest-dimension filter chooses, and saves it; the saved file holds
// the appearances per surface and side.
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

// Colours a part first as a whole and then by feature, saves it, and compares the stored
// appearances. The surfaces cover three cases: one whose feature the filter leaves out, one
// without an appearance and one that already has its own on both sides. The expected values differ
// because a new appearance gets a full set of defaults, while an existing one keeps its other
// values.
TEST(ZamhostAppearance, AListColoursAPartByModelAndByFeatureFilterAndSavesIt) {
  const zamtest::ZamhostSession session;
  // The save comes last so that version 2 holds both colourings. The filter takes smallest
  // dimensions from 6 to 10: HOLE_8 with 8 is in, BASE with 40 is out.
  const std::string list = zamtest::actionList(
      "  <a type=\"setAppearanceFromRGB\" version=\"5\" forPRT=\"true\" complModel=\"1\" "
      "col_r=\"1\" col_g=\"0\" col_b=\"0\"/>\n"
      "  <a type=\"setAppearanceFromRGB\" version=\"5\" forPRT=\"true\" complModel=\"2\" kename=\"*\" "
      "filterDimensionOn=\"false\" filterParameterOn=\"false\" filterSmallestDimensionOn=\"true\" "
      "sdimlvalue=\"6\" sdimrvalue=\"10\" col_r=\"0\" col_g=\"0\" col_b=\"1\" col_a=\"0.5\"/>\n"
      "  <a type=\"saveModel\" version=\"3\" forPRT=\"true\"/>\n");
  session.writePackage({{"colour.xml", list}});

  // Sets only some of the keys, with an ambient of 0.3 that differs from the 0.9 of a new
  // appearance, so the result shows which of the two was the base.
  const json grey = {{"ambient", 0.3}, {"color", {0.5, 0.5, 0.5}}, {"transparency", 0.0}};
  host::ModelBuilder(u"plate", host::kPart)
      .feature(1, 917, u"BASE")
      .feature(2, 911, u"HOLE_8")
      .content("surfaces", json::array({{{"id", 11}, {"feature", 1}},
                                        {{"id", 21}, {"feature", 2}},
                                        {{"id", 22}, {"feature", 2}, {"appearance", {grey, grey}}}}))
      .content("dimensions", json::array({{{"id", 1}, {"feature", 1}, {"value", 40.0}, {"dimType", 4}},
                                          {{"id", 2}, {"feature", 2}, {"value", 8.0}, {"dimType", 4}}}))
      .writeFile(session.work);

  const zamtest::HostRun run = session.run("--run std.zpk colour.xml --tick plate.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(std::filesystem::exists(session.work + "/plate.prt.2")) << run.output;
  const json saved = json::parse(zamtest::readFile(session.work + "/plate.prt.2"));
  const json& content = saved["content"];

  const json red = {{"ambient", 0.9},      {"diffuse", 0.9},
                    {"highlight", 0.5},    {"shininess", 0.5},
                    {"transparency", 0.0}, {"color", {1.0, 0.0, 0.0}},
                    {"highlightColor", {1.0, 1.0, 1.0}}, {"reflection", 0.25}};
  EXPECT_EQ(content["appearance"], json::array({red, red}));
  // Shares red's defaults, as surface 21 had no appearance to start from. Only the colour and the
  // transparency come from the action.
  json blue = red;
  blue["color"] = {0.0, 0.0, 1.0};
  blue["transparency"] = 0.5;
  // The ambient of 0.3 is kept from grey, and the keys grey did not have are saved as zero.
  json recoloured = {{"ambient", 0.3},   {"diffuse", 0.0},        {"highlight", 0.0},
                     {"shininess", 0.0}, {"transparency", 0.5},   {"color", {0.0, 0.0, 1.0}},
                     {"highlightColor", {0.0, 0.0, 0.0}},         {"reflection", 0.0}};
  EXPECT_FALSE(content["surfaces"][0].contains("appearance")) << "BASE's smallest dimension is 40";
  // A surface without an appearance is coloured on one side only, and the other stays null.
  // Surface 22 had both sides set, so both change.
  EXPECT_EQ(content["surfaces"][1]["appearance"], json::array({blue, nullptr}));
  EXPECT_EQ(content["surfaces"][2]["appearance"], json::array({recoloured, recoloured}));
}

}  // namespace
