// End to end: zamhost runs a packaged list that reports the data of a drawing and of the
// part it shows into one CSV file, a row per model.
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

// Ticks a drawing and its part for one list and compares the whole report with a stored file, so
// changes to the models, the list's attributes or the tick order below have to be matched in that
// fixture.
TEST(ZamhostDrawingData, ADrawingAndItsPartInOneReport) {
  const zamtest::ZamhostSession session;
  const std::string out = session.root + "out";
  // Made before the run, so that the report's folder already exists when the list opens the file.
  std::filesystem::create_directories(out);
  // One action serves both models, which is why it carries forPRT as well as forDRW. It finds the
  // report through the name R, given by the openCSVReport action in the head.
  const std::string list =
      "<?xml version=\"1.0\"?>\n<list>\n <head>\n"
      "  <a type=\"openCSVReport\" version=\"3\" file=\"" + out + "/drawing.csv\" name=\"R\" "
      "overwrite=\"true\" fnfirst=\"true\"/>\n"
      " </head>\n <body>\n"
      "  <a type=\"reportDrawingdata\" version=\"4\" reporter=\"R\" forPRT=\"true\" forDRW=\"true\" "
      "mdlnameGen=\"true\" actmo=\"true\" allmo=\"true\" allmonodisp=\"true\" nosheets=\"true\" "
      "nosheets_pss=\"true\" noOfShownDims=\"true\" noOfViews=\"true\" noOfSymbols=\"true\" lds=\"true\" "
      "viewsOutside=\"true\" notesOutside=\"true\" symbs=\"true\" symbolpaths=\"true\" notes=\"true\" "
      "fonts=\"true\" fontsWithoutDefault=\"true\"/>\n"
      " </body>\n <filter/>\n <foot/>\n</list>\n";
  session.writePackage({{"drawing.xml", list}});

  // Two dimensions here against one in the drawing, so the counts of the two models differ.
  host::ModelBuilder(u"bolt", host::kPart)
      .content("dimensions", json::array({{{"id", 1}}, {{"id", 2}}}))
      .writeFile(session.work);
  // The values are spread so that mix-ups show: three sheets in two sizes, views on sheets 1 and
  // 2, notes on sheets 1 and 3, and a font set for the second note alone.
  host::ModelBuilder(u"frame", host::kDrawing)
      .content("sheets", json::array({{{"size", "A3"}}, {{"size", "A4"}}, {{"size", "A3"}}}))
      .content("models", json::array({{{"name", "BOLT"}, {"type", "part"}}}))
      .content("views", json::parse(R"([
          {"id": 1, "name": "FRONT", "sheet": 1, "model": "BOLT", "display": 2, "outline": [[1, 1], [5, 5]]},
          {"id": 2, "name": "TOP", "sheet": 2, "model": "BOLT", "display": 1, "outline": [[1, 1], [12, 5]]}])"))
      .content("dimensions", json::array({{{"id", 1}}}))
      .content("notes", json::parse(R"([
          {"id": 1, "sheet": 1, "lines": ["Checked", "By ZAM"]},
          {"id": 2, "sheet": 3, "lines": [[{"text": "Page 1"}, "of 2"]], "font": "isofont"}])"))
      .writeFile(session.work);

  const zamtest::HostRun run = session.run("--run std.zpk drawing.xml --tick frame.drw --tick bolt.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(zamtest::readFile(out + "/drawing.csv"),
            zamtest::reportFixture("drawing_data.csv"))
      << run.output;
}

}  // namespace
