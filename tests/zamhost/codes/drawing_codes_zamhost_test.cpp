// End to end: zamhost runs a packaged list that draws a QR code of the drawing model's part
// number, a Data Matrix and a PDF417 symbol into a drawing and places the QR code; the
// saved drawing holds the three definitions and the instance, and each code is read back
// from the saved file.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "session/builder.h"
#include "support/code_symbols.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"

namespace {

using nlohmann::json;
using zamtest::CodeFormat;
using zamtest::HostRun;
using zamtest::runZamhost;

TEST(ZamhostDrawingCodes, ThreeCodesAreDrawnPlacedSavedAndReadBack) {
  const zamtest::ZamhostSession session;
  host::ModelBuilder(u"bolt", host::kPart)
      .content("parameters", json::parse(R"([{"name": "PARTNO", "type": "string", "value": "P-4711-B"}])"))
      .writeFile(session.work);
  // The sheet shows drawing coordinates at half size: the codes are drawn twice as large
  // in the drawing as on the sheet.
  host::ModelBuilder(u"plan", host::kDrawing)
      .content("sheets", json::parse(R"([{"size": "A3",
        "transform": [[0.5, 0, 0, 0], [0, 0.5, 0, 0], [0, 0, 1, 0], [10, 20, 0, 1]]}])"))
      .content("currentSheet", 1)
      .content("models", json::parse(R"([{"name": "BOLT", "type": "part"}])"))
      .writeFile(session.work);

  const std::string list = zamtest::actionList(
      "  <a type=\"setQRCode\" version=\"3\" forDRW=\"true\" symname=\"QR_CODE\" pixelsize=\"1\" color=\"2\" "
      "encoding=\"2\" casesensitive=\"1\" eclevel=\"2\" valuec=\"2\" value0=\"%curmod:PARTNO%\" value1=\"Rev 3\"/>\n"
      "  <a type=\"setDMCode\" version=\"3\" forDRW=\"true\" symname=\"DM_CODE\" pixelsize=\"1\" color=\"1\" "
      "valuec=\"1\" value0=\"PART-4711\"/>\n"
      "  <a type=\"createPDF417Barcode\" version=\"3\" forDRW=\"true\" symname=\"PDF_CODE\" pixelsize=\"1\" "
      "pixelslim=\"0\" eclevel=\"4\" valuec=\"1\" value0=\"Drawn by the list\"/>\n"
      "  <a type=\"addSymbol\" version=\"3\" forDRW=\"true\" symname=\"QR_CODE\" posx_0=\"100\" posy_0=\"80\" "
      "fn_0=\"\"/>\n");
  session.writePackage({{"codes.xml", list}});
  const HostRun run = session.run("--batch --run std.zpk codes.xml --tick plan.drw --save plan.drw");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_NE(run.output.find("zamhost: saved plan.drw"), std::string::npos) << run.output;

  const json saved = json::parse(zamtest::readFile(session.work + "/plan.drw.2"))["content"];
  ASSERT_EQ(saved["symbolDefinitions"].size(), 3u) << saved.dump(1).substr(0, 2000);
  json byName = json::object();
  for (const auto& d : saved["symbolDefinitions"]) byName[d["name"].get<std::string>()] = d;
  ASSERT_TRUE(byName.contains("QR_CODE") && byName.contains("DM_CODE") && byName.contains("PDF_CODE"));
  EXPECT_EQ(zamtest::decodeLines(byName["QR_CODE"]["entities"], CodeFormat::kQRCode, 2, 8), "P-4711-B\nRev 3");
  EXPECT_EQ(zamtest::decodeLines(byName["DM_CODE"]["entities"], CodeFormat::kDataMatrix, 2, 8), "PART-4711");
  EXPECT_EQ(zamtest::decodeLines(byName["PDF_CODE"]["entities"], CodeFormat::kPdf417, 2, 8), "Drawn by the list");
  // A module of 1 on the sheet is a line 2 wide and 2 long in the drawing.
  const json& first = byName["QR_CODE"]["entities"][0];
  EXPECT_EQ(first["width"], 2.0);
  EXPECT_EQ(first["to"][1].get<double>() - first["from"][1].get<double>(), 2.0);

  ASSERT_EQ(saved["symbols"].size(), 1u);
  EXPECT_EQ(saved["symbols"][0]["definition"], byName["QR_CODE"]["id"]);
  EXPECT_EQ(saved["symbols"][0]["attachment"]["location"], json::parse("[180.0, 120.0, 0.0]"));
}

// The lines of a definition, by name, from the saved drawing.
json definitionLines(const json& drawing, const std::string& name) {
  for (const auto& d : drawing["symbolDefinitions"])
    if (d["name"] == name) return d["entities"];
  return nullptr;
}

// A PDF417 error level outside 0..8 is clamped as the encoder does: above the highest level
// it is that level, below 0 it is 0. The symbols are those of levels 8 and 0, and say so.
TEST(ZamhostDrawingCodes, Pdf417LevelsOutsideTheRangeAreClamped) {
  zamtest::TempDir dir;
  const std::string root = dir.path() + "/";
  const std::string environment = zamtest::writeZamhostConfiguration(dir);
  host::ModelBuilder(u"plan", host::kDrawing)
      .content("sheets", json::parse(R"([{"size": "A3"}])"))
      .content("currentSheet", 1)
      .writeFile(root + "work");
  std::string body;
  for (const char* level : {"12", "8", "-1", "0"})
    body += std::string("  <a type=\"createPDF417Barcode\" version=\"3\" forDRW=\"true\" symname=\"LEVEL") + level +
            "\" pixelsize=\"1\" pixelslim=\"0\" eclevel=\"" + level + "\" valuec=\"1\" value0=\"HELLO WORLD\"/>\n";
  zamtest::writeZip(root + "zpk/std.zpk",
                    zamtest::packageEntries({{"codes.xml", "<?xml version=\"1.0\"?>\n<list>\n <head/>\n <body>\n" +
                                                               body + " </body>\n <filter/>\n <foot/>\n</list>\n"}}));
  const HostRun run = runZamhost(
      "--batch --workdir " + root + "work --run std.zpk codes.xml --tick plan.drw --save plan.drw", environment);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const json saved = json::parse(zamtest::readFile(root + "work/plan.drw.2"))["content"];
  ASSERT_EQ(saved["symbolDefinitions"].size(), 4u) << zamtest::zamhostRunLogs(dir);
  for (const char* name : {"LEVEL12", "LEVEL8", "LEVEL-1", "LEVEL0"})
    EXPECT_EQ(zamtest::decodeLines(definitionLines(saved, name), CodeFormat::kPdf417, 2, 8), "HELLO WORLD") << name;
  EXPECT_EQ(definitionLines(saved, "LEVEL12"), definitionLines(saved, "LEVEL8"));
  EXPECT_EQ(definitionLines(saved, "LEVEL-1"), definitionLines(saved, "LEVEL0"));
  EXPECT_NE(definitionLines(saved, "LEVEL8"), definitionLines(saved, "LEVEL0"));

  // Level 8 holds 512 check codewords: 12 columns of 44 rows, a module a drawing unit.
  std::set<double> xs, ys;
  for (const auto& line : definitionLines(saved, "LEVEL8")) {
    xs.insert(line["from"][0].get<double>());
    ys.insert(line["from"][1].get<double>());
  }
  ASSERT_FALSE(xs.empty());
  const int modules = static_cast<int>(*xs.rbegin() - *xs.begin() + 1);
  EXPECT_EQ((modules - 69) / 17, 12) << modules;
  EXPECT_EQ(ys.size(), 44u);

  const std::string log = zamtest::zamhostRunLogs(dir);
  EXPECT_NE(log.find("createPDF417Barcode: the error level 12 was changed to 8"), std::string::npos) << log;
  EXPECT_NE(log.find("createPDF417Barcode: the error level -1 was changed to 0"), std::string::npos) << log;
  EXPECT_EQ(log.find("(ERR)"), std::string::npos) << log;
}

}  // namespace
