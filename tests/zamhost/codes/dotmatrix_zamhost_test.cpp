// End to end: zamhost runs a packaged list that puts a QR code into a part as a patterned
// datum point at its coordinate system, with the three mapkey blocks, and then adds datum
// planes; the saved part holds the blanked layer with the point, the pattern and the
// plane, the later planes are on no layer, and the pattern's points read back the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "session/builder.h"
#include "system/files.h"
#include "support/code_symbols.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"

namespace {

using nlohmann::json;
using zamtest::HostRun;

TEST(ZamhostDotMatrix, AQrCodeBecomesAPatternedPointOnABlankedLayer) {
  const zamtest::ZamhostSession session;
  host::ModelBuilder(u"plate", host::kPart)
      .feature(1, 917, u"PROTRUSION")
      .content("coordinateSystems", json::parse(R"([{"name": "CS0", "origin": [10, 0, 0]}])"))
      .content("parameters", json::parse(R"([{"name": "SERIAL", "type": "string", "value": "SN-0042"}])"))
      .writeFile(session.work);
  // The value %SERIAL% refers to the part's parameter, so the code must hold SN-0042 and not the
  // text written here. Each mapkey block carries a different word, which lets the output show the
  // order they ran in.
  const std::string list = zamtest::actionList(
      "  <a type=\"createQRdotmatrix\" version=\"3\" forPRT=\"true\" csn=\"CS0\" symname=\"SERIAL_CODE\" "
      "pixelsize=\"2\" encoding=\"2\" eclevel=\"1\" valuec=\"1\" value0=\"%SERIAL%\" runmapkeys=\"1\" "
      "mapkey1c=\"1\" mapkey1_0=\"~ Activate `main_dlg_cur` `first`;\" "
      "mapkey2c=\"1\" mapkey2_0=\"~ Activate `main_dlg_cur` `second`;\" "
      "mapkey3c=\"1\" mapkey3_0=\"~ Activate `main_dlg_cur` `third`;\"/>\n"
      "  <a type=\"addFirstKEs\" version=\"3\" forPRT=\"true\" coord=\"false\" datum=\"true\" datum1name=\"DTM_A\" "
      "datum2name=\"DTM_B\" datum3name=\"DTM_C\" axis=\"false\"/>\n");
  session.writePackage({{"code.xml", list}});
  const HostRun run = session.run("--batch --run std.zpk code.xml --tick plate.prt --save plate.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_NE(run.output.find("zamhost: saved plate.prt"), std::string::npos) << run.output;
  const size_t first = run.output.find("zamhost: executed macro: ~ Activate `main_dlg_cur` `first`;");
  const size_t second = run.output.find("zamhost: executed macro: ~ Activate `main_dlg_cur` `second`;");
  const size_t third = run.output.find("zamhost: executed macro: ~ Activate `main_dlg_cur` `third`;");
  std::string logText;
  // The logs are collected before the assertion because the session's folder, and the logs with
  // it, is removed when the test ends.
  for (const auto& name : sys::listDirectory(session.root + "tmp"))
    if (name.find("log") != std::string::npos) logText += zamtest::readFile(session.root + "tmp/" + name);
  ASSERT_NE(third, std::string::npos) << run.output << logText;
  // These two also catch a missing macro: find then gives npos, the largest size_t, which is not
  // less than the position that follows it.
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);

  const json saved = json::parse(zamtest::readFile(session.work + "/plate.prt.2"));
  // Features are looked up by name because their positions and ids are not fixed here. Unnamed
  // ones are skipped, and a later feature would replace an earlier one of the same name.
  json byName = json::object();
  for (const auto& f : saved["features"])
    if (f.contains("name")) byName[f["name"].get<std::string>()] = f;
  // Checked first, so that the lookups below do not add null entries for absent names. The CS0_
  // names follow the csn value, SERIAL_CODE is the symname and DTM_A comes from the second action.
  ASSERT_TRUE(byName.contains("CS0_PNT") && byName.contains("SERIAL_CODE") && byName.contains("CS0_DTM") &&
              byName.contains("DTM_A"))
      << saved["features"].dump(1).substr(0, 3000);
  EXPECT_EQ(byName["CS0_PNT"]["type"], 931);
  EXPECT_EQ(byName["CS0_PNT"]["data"]["datumPoint"]["coordinateSystem"], 1);
  EXPECT_EQ(byName["SERIAL_CODE"]["type"], 1232);
  EXPECT_EQ(byName["CS0_DTM"]["type"], 923);

  const json& layers = saved["content"]["layers"];
  ASSERT_EQ(layers.size(), 1u) << "the later planes land on no layer: the defaults were given back";
  EXPECT_EQ(layers[0]["name"], "CS0_LAY");
  EXPECT_EQ(layers[0]["status"], 3);
  json items = json::array();
  // JSON arrays compare in order, so the layer must list point, pattern and plane in this
  // sequence.
  for (const char* name : {"CS0_PNT", "SERIAL_CODE", "CS0_DTM"})
    items.push_back({{"type", 1}, {"id", byName[name]["id"]}});
  EXPECT_EQ(layers[0]["items"], items);

  // The point is module (0, 0); the rows run upward, so the code reads mirrored.
  zamtest::GreyImage image;
  const json& rows = byName["SERIAL_CODE"]["data"]["pattern"]["rows"];
  int side = 0;
  // Coordinates are multiples of the pixel size 2, so half of x is the column and one more is the
  // count: a largest x of 40 gives column 20 and a side of 21. Only x is needed because a QR code
  // is square.
  for (const auto& r : rows) side = std::max(side, static_cast<int>(r[0].get<double>() / 2) + 1);
  constexpr int kCell = 4, kQuiet = 4;
  // A side of 21 gives (21 + 8) * 4 = 116 pixels each way, with the four light modules on every
  // edge that a QR reader expects.
  image.width = image.height = (side + 2 * kQuiet) * kCell;
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 255);
  // Fills one module's 4 by 4 pixels with black. The point (6, 10) is column 3, row 5; with the
  // quiet zone that is 7 and 9, so pixels 28 to 31 across and 36 to 39 down.
  auto paint = [&](double x, double y) {
    const int c = static_cast<int>(x / 2) + kQuiet, r = static_cast<int>(y / 2) + kQuiet;
    for (int py = 0; py < kCell; ++py)
      for (int px = 0; px < kCell; ++px)
        image.pixels[static_cast<size_t>(r * kCell + py) * image.width + c * kCell + px] = 0;
  };
  // The pattern's rows do not include the point it starts from, so that module is painted
  // separately.
  paint(0, 0);
  for (const auto& r : rows) paint(r[0].get<double>(), r[1].get<double>());
  EXPECT_EQ(zamtest::decodeCode(image, zamtest::CodeFormat::kQRCode), "SN-0042");
}

}  // namespace
