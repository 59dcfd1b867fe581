// End to end: zamhost runs a packaged list that opens a report and writes the parameter,
// family-table, material and layer columns of two ticked models; the CSV file holds one
// row per model.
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

// A report opened in the list's head collects columns from four body actions while the list runs
// over two parts, and the finished CSV is compared as one string. The actions reach the report
// through its name, so reporter="R" must match name="R" in the head. Columns follow the order of
// the actions, so moving one changes the heading and both rows.
TEST(ZamhostReportColumns, TwoModelsGiveOneRowEach) {
  const zamtest::ZamhostSession session;
  const std::string out = session.root + "out";
  std::filesystem::create_directories(out);
  const std::string list =
      "<?xml version=\"1.0\"?>\n<list>\n <head>\n"
      "  <a type=\"openCSVReport\" version=\"3\" file=\"" + out + "/columns.csv\" name=\"R\" "
      "overwrite=\"true\" fnfirst=\"true\"/>\n"
      " </head>\n <body>\n"
      "  <a type=\"writeParameters\" version=\"3\" reporter=\"R\" forPRT=\"true\" paramName_0=\"MASS\" "
      "value=\"true\" art=\"true\"/>\n"
      "  <a type=\"reportFamilietable\" version=\"3\" reporter=\"R\" forPRT=\"true\" amount=\"true\" "
      "amountlocked=\"true\" firstInstances=\"true\" x=\"1\"/>\n"
      "  <a type=\"reportMaterials\" version=\"3\" reporter=\"R\" forPRT=\"true\" actual=\"true\" "
      "allInModel=\"true\"/>\n"
      "  <a type=\"reportLayer\" version=\"3\" reporter=\"R\" forPRT=\"true\" name=\"true\" "
      "status=\"true\" noOfElements=\"true\"/>\n"
      " </body>\n <filter/>\n <foot/>\n</list>\n";
  session.writePackage({{"columns.xml", list}});

  // The plate has no family table. Its current material is the second in the list, so the two
  // material columns cannot be mixed up unnoticed, and layer DIMS leaves out status and items to
  // show their defaults, "normal" and 0.
  host::ModelBuilder(u"plate", host::kPart)
      .content("parameters", json::array({{{"name", "MASS"}, {"type", "real"}, {"value", 2.5}}}))
      .content("materials", json::array({{{"name", "STEEL"}}, {{"name", "ALU"}}}))
      .content("currentMaterial", "ALU")
      .content("layers", json::array({{{"id", 1}, {"name", "DATUMS"}, {"status", "blank"},
                                       {"items", json::array({{{"type", 99}, {"id", 1}}})}},
                                      {{"id", 2}, {"name", "DIMS"}}}))
      .writeFile(session.work);
  // The bolt has only a family table, with one of its two instances locked.
  host::ModelBuilder(u"bolt", host::kPart)
      .content("familyTable",
               {{"instances", json::array({{{"name", "BOLT_M8"}, {"locked", true}}, {{"name", "BOLT_M10"}}})}})
      .writeFile(session.work);

  const zamtest::HostRun run = session.run("--run std.zpk columns.xml --tick plate.prt --tick bolt.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Every row has nine cells, empty where a model lacks the data, so the columns stay aligned.
  // Several values in one cell are joined by CR LF inside the quotes: the plate's two materials
  // and two layers spread its row over three text lines. With x="1" only BOLT_M8 of the two
  // instances is listed, and the heading carries the same number.
  EXPECT_EQ(zamtest::readFile(out + "/columns.csv"),
            "\"File name\",\"MASS Value\",\"MASS Type\",\"No. instances\",\"No. locked instances\","
            "\"First 1 instances\",\"Current material\",\"All materials in model\","
            "\"Layer - Status - Number of Elements\"\r\n"
            "\"PLATE.prt\",\"2.500000\",\"Double\",\"0\",\"0\",\"\",\"ALU\",\"STEEL\r\nALU\","
            "\"DATUMS - blank - 1\r\nDIMS - normal - 0\"\r\n"
            "\"BOLT.prt\",\"\",\"\",\"2\",\"1\",\"BOLT_M8\",\"\",\"\",\"\"\r\n")
      << run.output;
}

}  // namespace
