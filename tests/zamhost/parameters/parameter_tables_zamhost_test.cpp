// End to end: zamhost runs a packaged list that sets parameters of a generic and of two
// of its instances from a CSV file and from an Excel workbook, and translates a
// description through a dictionary file; the saved model file holds the values.
#include <gtest/gtest.h>

#include "session/builder.h"
#include "session/model_files.h"
#include "support/command_runner.h"
#include "support/package_session.h"
#include "support/test_support.h"
#include "support/zamhost_session.h"
#include "support/zip_builder.h"
#include "system/files.h"

namespace {

// A missing parameter gives JSON null, so the comparison in the test fails with a readable message
// and nothing is thrown.
nlohmann::json parameterValue(const host::Model& model, const std::string& name) {
  for (const auto& p : model.content["parameters"])
    if (p["name"] == name) return p["value"];
  return nullptr;
}

// Returns a reference into the model, which must therefore outlive it. There is no row to refer to
// when the name is missing, so it throws, and GoogleTest reports that as a failure of the test.
const nlohmann::json& instanceRow(const host::Model& model, const std::string& name) {
  for (const auto& r : model.content["familyTable"]["instances"])
    if (r["name"] == name) return r;
  throw std::runtime_error("no row " + name);
}

// Three sources feed one part: the CSV file sets the generic and BOLT_M8, the workbook sets the
// locked BOLT_M10, and the dictionary fills DESCRIPTION_EN. Each target has a different new value,
// so a row applied to the wrong one is noticed.
TEST(ZamhostParameterTables, TablesAndADictionarySetGenericAndInstances) {
  const zamtest::ZamhostSession session;
  // The Excel converter lives in the tool folder of the source tree.
  session.dir.write("conf/zam_main.cfg", zamtest::readFile(session.root + "conf/zam_main.cfg") +
                                     "zam_bin_path=" + zamtest::sourceDir() + "/resources/bin/\n");

  // The literal is split after the byte order mark because the F of File is a hex digit and would
  // be read as part of the \xBF escape. The mark must not become part of the first heading, or the
  // file name column would not be recognised.
  const std::string csv = session.dir.write("tables/values.csv",
                                    "\xEF\xBB\xBF" "File Name;LENGTH VALUE;COLOUR VALUE\r\n"
                                    "bolt.prt;12;rot-grün\r\n"
                                    "BOLT_M8;8.5;blau\r\n");
  // The folder is there already, made when values.csv was written; the Python script does not
  // create it.
  const std::string book = session.root + "tables/values.xls";
  // The path is passed as an argument and not pasted into the script. openpyxl writes its
  // zip-based workbook format whatever the file name ends in, and stores 10.5 as a number, whereas
  // the CSV file has text.
  const auto made = zamtest::runCommand(
      "/usr/bin/python3 -c \"import sys, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n"
      "ws.append(['filename', 'LENGTH VALUE', 'COLOUR VALUE'])\n"
      "ws.append(['BOLT_M10.PRT', 10.5, 'grün'])\nwb.save(sys.argv[1])\" '" +
      book + "'");
  ASSERT_EQ(made.exitCode, 0) << made.output;
  const std::string dictionary =
      session.dir.write("tables/dictionary.csv", "Schraube;Screw\nMutter;Nut\n");

  // autoUnlock is set for the workbook alone, since BOLT_M10 is the locked row. The dictionary
  // action looks up DESCRIPTION, here Schraube, and writes the translation Screw to
  // DESCRIPTION_EN.
  const std::string list = zamtest::actionList(
      "  <a type=\"editModelParameterFromFile\" version=\"3\" forPRT=\"true\" filetype=\"1\" "
      "path=\"" + csv + "\"/>\n"
      "  <a type=\"editModelParameterFromFile\" version=\"3\" forPRT=\"true\" autoUnlock=\"true\" "
      "path=\"" + book + "\"/>\n"
      "  <a type=\"editParameterFromDictionary\" version=\"3\" forPRT=\"true\" sel=\"1\" "
      "sourceparameter=\"DESCRIPTION\" targetparameter=\"DESCRIPTION_EN\" no_translation=\"0\" "
      "file=\"" + dictionary + "\"/>\n");
  session.writePackage({{"tables.xml", list}});

  // The rows have a LENGTH but no COLOUR value although the table has that column, so the run has
  // to add the entry and not just change it.
  const nlohmann::json table = {
      {"columns", {{{"name", "LENGTH"}}, {{"name", "COLOUR"}}}},
      {"instances",
       {{{"name", "BOLT_M8"}, {"values", {{"LENGTH", 8.0}}}},
        {{"name", "BOLT_M10"}, {"values", {{"LENGTH", 10.0}}}, {"locked", true}}}}};
  host::ModelBuilder(u"bolt", host::kPart)
      .content("parameters", {{{"name", "LENGTH"}, {"type", "real"}, {"value", 1.0}},
                              {{"name", "COLOUR"}, {"type", "string"}, {"value", "grey"}},
                              {{"name", "DESCRIPTION"}, {"type", "string"}, {"value", "Schraube"}},
                              {{"name", "DESCRIPTION_EN"}, {"type", "string"}, {"value", ""}}})
      .content("familyTable", table)
      .writeFile(session.work);

  const zamtest::HostRun run = session.run("--run std.zpk tables.xml --tick bolt.prt --save bolt.prt");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // All three actions end in one save, so version 1 is followed by version 2 and no other.
  ASSERT_EQ(host::newestVersion(session.work, "bolt.prt"), 2) << run.output;
  const auto bolt = host::loadModelFile(session.work, "bolt.prt", nullptr);
  ASSERT_TRUE(bolt.has_value());
  EXPECT_EQ(parameterValue(*bolt, "LENGTH"), 12.0) << run.output;
  EXPECT_EQ(parameterValue(*bolt, "COLOUR"), "rot-grün");
  EXPECT_EQ(parameterValue(*bolt, "DESCRIPTION_EN"), "Screw");
  // BOLT_M8 is named in the table without an extension and BOLT_M10.PRT with one; both have to
  // lead to the instance row.
  EXPECT_EQ(instanceRow(*bolt, "BOLT_M8")["values"]["LENGTH"], 8.5);
  EXPECT_EQ(instanceRow(*bolt, "BOLT_M8")["values"]["COLOUR"], "blau");
  const nlohmann::json& m10 = instanceRow(*bolt, "BOLT_M10");
  EXPECT_EQ(m10["values"]["LENGTH"], 10.5) << run.output;
  // The empty default turns a missing entry into a failed comparison.
  EXPECT_EQ(m10["values"].value("COLOUR", ""), "grün");
  // Passes when the lock is false and also when the key is gone.
  EXPECT_FALSE(m10.value("locked", false));
  // Adds the text files of the tmp folder to the report while they can still be read. The test has
  // failed by then, so the extra failure does not change its result; a failed ASSERT above returns
  // before this point.
  if (::testing::Test::HasFailure())
    ADD_FAILURE() << zamtest::runCommand("cat " + session.root + "tmp/*.txt").output;
}

}  // namespace
