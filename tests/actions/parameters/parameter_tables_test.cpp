// Parameter values from table files through the dispatcher and the real action table:
// which column is the key and which row applies, the value columns, the words for
// true, family-table instances (locked and nested), Excel tables and bad files.
#include <gtest/gtest.h>

#include "support/action_run.h"
#include "support/parameter_json.h"
#include "support/table_file_fixture.h"
#include "actions/parameters/parameter_tables.h"
#include "foundation/readers/csv_table.h"
#include "foundation/settings/settings.h"
#include "session/builder.h"
#include "system/codepage.h"
#include "system/files.h"
#include "system/process.h"

namespace {

using nlohmann::json;
using zamtest::param;
using zamtest::logHas;
using zamtest::logText;
using zamtest::runAction;

// Adds a part BOLT with a family table of three instances and runs the action on it through run().
// Tests read the outcome from the model's own content and from the log.
class ParameterTableTest : public zamtest::TableFileTest {
 protected:
  // Tests with a table of cases call this again in their loops, so it must give the same start
  // state each time: it adds a new model and points bolt_ and model_ at it. A reference taken from
  // value() or row() earlier belongs to the old model and must not be used afterwards.
  void SetUp() override {
    TableFileTest::SetUp();
    // FLAG and COUNT are columns although no instance holds a value for them, so a test can tell a
    // value that was written from one that was never there. BOLT_M10 starts locked, and BOLT_M12
    // carries a table of its own with BOLT_M12_L in it.
    json table = {
        {"columns", {{{"name", "LENGTH"}}, {{"name", "FLAG"}}, {{"name", "COUNT"}}}},
        {"instances",
         {{{"name", "BOLT_M8"}, {"values", {{"LENGTH", 8.0}}}},
          {{"name", "BOLT_M10"}, {"values", {{"LENGTH", 10.0}}}, {"locked", true}},
          {{"name", "BOLT_M12"},
           {"values", {{"LENGTH", 12.0}}},
           {"familyTable",
            {{"columns", {{{"name", "LENGTH"}}}},
             {"instances", {{{"name", "BOLT_M12_L"}, {"values", {{"LENGTH", 50.0}}}}}}}}}}}};
    // The order of the parameters counts: ValuesByKindAndTheTwoListsOfTrueWords reaches FLAG by
    // its index 3.
    host::Model& m =
        host::ModelBuilder(u"bolt", host::kPart)
            .content("parameters",
                     {param("LENGTH", "real", 1.0), param("COLOUR", "string", "grey"),
                      param("PARTNO", "string", "P-2"), param("FLAG", "boolean", false),
                      param("COUNT", "integer", 4), param("PART NO", "string", "x")})
            .content("familyTable", table)
            .add();
    bolt_ = &m;
    model_ = reinterpret_cast<ProMdl>(&m);
  }

  // Gives a reference into the model, so a test can also set a value through it. The name must
  // match exactly, unlike the headings in the files, where 'Length VALUE' reaches LENGTH. An
  // unknown name throws, which fails the test.
  json& value(const char* name) {
    for (auto& p : bolt_->content["parameters"])
      if (p["name"] == name) return p["value"];
    throw std::runtime_error("no parameter");
  }
  json& row(const char* name) {
    for (auto& r : bolt_->content["familyTable"]["instances"])
      if (r["name"] == name) return r;
    throw std::runtime_error("no row");
  }
  // Runs the action on a table file of `csv` with the further attributes.
  int run(const std::string& csv, const std::u16string& attributes = u"",
          const std::string& name = "table.csv") {
    const std::string path = temp_.write(name, csv);
    return runAction(u"<a type=\"editModelParameterFromFile\" version=\"3\" forPRT=\"true\" path=\"" +
                         zam::fromUtf8(path) + u"\" " + attributes + u"/>",
                     model_);
  }

  host::Model* bolt_ = nullptr;
  ProMdl model_ = nullptr;
};

// The first case skips 'nut*' and takes the row 'bolt*', so LENGTH becomes 12 and COLOUR red. In
// the fourth, PARTNO is P-2 and would fit the row, but the file-name column decides and 'nomatch'
// fits nothing, so LENGTH stays 1. A heading 'name' is no key, which makes the whole file invalid.
TEST_F(ParameterTableTest, KeyColumnAndRowChoice) {
  struct Case {
    const char* csv;
    double length;
    const char* colour;
    const char* log;
  } cases[] = {
      // The file-name key is a name pattern for name and type text.
      {"File Name;Length VALUE;Colour VALUE\nnut*;3;black\nbolt*;12;red\n", 12.0, "red",
       "Set parameter 'COLOUR' to value 'red'"},
      {"x;FILENAME;LENGTH value\n;BOLT.PRT;7\n", 7.0, "grey", "Set parameter 'LENGTH' to value '7'"},
      // Without a file-name column, the present PARTNO value chooses the row.
      {"old param PARTNO;Length VALUE\nP-1;5\nP-2;6\n", 6.0, "grey",
       "Set parameter 'LENGTH' to value '6'"},
      // A file-name column comes first, wherever the other one stands.
      {"old param PARTNO;file name;Length VALUE\nP-2;nomatch;5\n", 1.0, "grey",
       "Edit model parameter from file"},
      {"name;Length VALUE\nbolt.prt;5\n", 1.0, "grey", "invalid csv-file"},
      // Two blanks before VALUE name no parameter.
      {"filename;Length  VALUE\nbolt.prt;5\n", 1.0, "grey", "Edit model parameter from file"},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.csv);
    EXPECT_EQ(run(c.csv, u"instances=\"false\""), 0);
    EXPECT_EQ(value("LENGTH"), c.length) << logText();
    EXPECT_EQ(value("COLOUR"), c.colour);
    EXPECT_TRUE(logHas(c.log)) << logText();
  }
}

TEST_F(ParameterTableTest, OldParamTableNeverReachesInstances) {
  // The row BOLT_M8 would fit the instance if names were compared, but the key here is a PARTNO
  // value, so 99 goes nowhere. The row P-2 fits the model and sets 6.
  EXPECT_EQ(run("old param PARTNO;Length VALUE\nP-2;6\nBOLT_M8;99\n"), 0);
  EXPECT_EQ(value("LENGTH"), 6.0);
  EXPECT_EQ(row("BOLT_M8")["values"]["LENGTH"], 8.0);
}

// Each word is tried on the model and on an instance, as the two differ: the model takes WAHR, Ja
// and TRUE, which the instance does not, while the instance takes y and 1.000000, which the model
// does not.
TEST_F(ParameterTableTest, ValuesByKindAndTheTwoListsOfTrueWords) {
  struct Case {
    const char* flag;
    bool model;
    bool instance;
  } cases[] = {
      {"WAHR", true, false}, {"ja", true, true},  {"Ja", true, false}, {"1", true, true},
      {"y", false, true},    {"1.000000", false, true}, {"TRUE", true, false}, {"no", false, false},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.flag);
    // Both flags start as the opposite of what is expected, so a cell that is not written at all
    // fails the check as well, also for words that mean false.
    bolt_->content["parameters"][3]["value"] = !c.model;
    row("BOLT_M8")["values"]["FLAG"] = !c.instance;
    EXPECT_EQ(run(std::string("filename;FLAG VALUE\nbolt.prt;") + c.flag + "\nBOLT_M8;" + c.flag +
                  "\n"),
              0);
    EXPECT_EQ(value("FLAG"), c.model) << logText();
    EXPECT_EQ(row("BOLT_M8")["values"]["FLAG"], c.instance) << logText();
  }
}

// 99999999999 is beyond 2147483647, the largest 32-bit integer. The value is refused, not clamped,
// and COUNT keeps its 4 in the model.
TEST_F(ParameterTableTest, IntegerOutsideThirtyTwoBitsIsRefusedWithItsName) {
  EXPECT_EQ(run("filename;COUNT VALUE;Length VALUE\nbolt.prt;99999999999;2.5\n"
                "BOLT_M8;99999999999;3\n"),
            0);
  EXPECT_EQ(value("COUNT"), 4);
  EXPECT_EQ(value("LENGTH"), 2.5);  // the other cells of the row still apply
  EXPECT_TRUE(logHas("Failure while ProParamvalueSet - COUNT")) << logText();
  // contains() is needed here, since reading a missing key with [] on a json that is not const
  // would add it.
  EXPECT_FALSE(row("BOLT_M8")["values"].contains("COUNT"));
  EXPECT_EQ(row("BOLT_M8")["values"]["LENGTH"], 3.0);
}

TEST_F(ParameterTableTest, SeparatorAndEncodingChooseTheirOwnTable) {
  // The same file read with ";" and then with "," is two tables: a reuse by path alone
  // would hand the second action the first one's cells.
  const std::string csv = "filename,Length VALUE\nbolt.prt,4\n";
  EXPECT_EQ(run(csv, u"instances=\"false\" sep=\"COM\""), 0);
  EXPECT_EQ(value("LENGTH"), 4.0) << logText();
  EXPECT_FALSE(logHas("invalid csv-file"));
  // Set back to 1, so that a reuse of the first table would show up as 4. Read with ";", the
  // heading is the single cell 'filename,Length VALUE', which is no key.
  value("LENGTH") = 1.0;
  EXPECT_EQ(run(csv, u"instances=\"false\" sep=\"semi\""), 0);
  EXPECT_EQ(value("LENGTH"), 1.0);  // read with ";", the table has no file-name column
  EXPECT_TRUE(logHas("invalid csv-file"));
  EXPECT_EQ(zam::getTableCount(), 2);
}

TEST_F(ParameterTableTest, LockedInstancesOpenOnlyWithAutoUnlockAndARow) {
  const std::string csv = "FileName;LENGTH VALUE\nbolt_m8;18\nBOLT_M10.PRT;20\nBOLT_M12;12\nBOLT_M12_L;55\n";
  EXPECT_EQ(run(csv), 0);
  EXPECT_EQ(row("BOLT_M8")["values"]["LENGTH"], 18.0);
  EXPECT_EQ(row("BOLT_M10")["values"]["LENGTH"], 10.0);
  EXPECT_EQ(row("BOLT_M10")["locked"], true);
  EXPECT_TRUE(logHas("Instance 'BOLT_M10' is locked and is skipped")) << logText();
  EXPECT_FALSE(logHas("Unlock instance"));
  // The nested table of BOLT_M12 lives in its model, which the pass retrieved.
  ProMdl nested = nullptr;
  ASSERT_EQ(ProMdlnameInit(u"BOLT_M12", PRO_MDL_PART, &nested), PRO_TK_NO_ERROR);
  const auto* m12 = reinterpret_cast<host::Model*>(nested);
  EXPECT_EQ(m12->content["familyTable"]["instances"][0]["values"]["LENGTH"], 55.0) << logText();
  EXPECT_TRUE(logHas("BOLT_M12_L: Set parameter 'LENGTH' to value '55' in family table"));

  // The first run wrote into the old model, so this part needs a new one. The log must start
  // afresh as well, or the last part would find the 'Unlock instance' line of this run.
  SetUp();
  EXPECT_EQ(run(csv, u"autoUnlock=\"TRUE\""), 0);
  EXPECT_EQ(row("BOLT_M10")["values"]["LENGTH"], 20.0);
  // The json value() with a default takes a key set to false and a key that is gone alike as
  // unlocked.
  EXPECT_FALSE(row("BOLT_M10").value("locked", false));
  EXPECT_TRUE(logHas("Unlock instance 'BOLT_M10'")) << logText();

  // A locked instance that no row names stays locked, whatever autoUnlock says.
  SetUp();
  EXPECT_EQ(run("FileName;LENGTH VALUE\nbolt_m8;18\n", u"autoUnlock=\"true\""), 0);
  EXPECT_EQ(row("BOLT_M10")["locked"], true);
  EXPECT_FALSE(logHas("Unlock instance"));
}

TEST_F(ParameterTableTest, ExcelWorkbookIsConvertedAndRead) {
  const std::string book = temp_.file("in/table.xls");
  sys::createDirectory(temp_.file("in"));
  // The workbook is made while the test runs, which needs Python 3 with openpyxl at this path. The
  // None leaves the colour cell of BOLT_M8 empty, and its LENGTH is still written.
  const auto made = sys::startProcess(
      "/usr/bin/python3",
      {"-c",
       "import sys, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n"
       "ws.append(['File Name', 'LENGTH VALUE', 'COLOUR VALUE'])\n"
       "ws.append(['BOLT.PRT', 33, 'grün'])\nws.append(['BOLT_M8', 9.5, None])\nwb.save(sys.argv[1])\n",
       book},
      true);
  ASSERT_EQ(made.exitCode, 0);
  sys::clearProcessRecords();
  // The converted file is ";"-separated UTF-8 whatever `sep` and `filetype` say.
  EXPECT_EQ(runAction(u"<a type=\"editModelParameterFromFile\" version=\"3\" forPRT=\"true\" sep=\"com\" path=\"" +
                          zam::fromUtf8(book) + u"\"/>",
                      model_),
            0);
  EXPECT_EQ(value("LENGTH"), 33.0) << logText();
  EXPECT_EQ(value("COLOUR"), "grün");
  EXPECT_EQ(row("BOLT_M8")["values"]["LENGTH"], 9.5);
}

TEST_F(ParameterTableTest, BadFilesChangeNothing) {
  // In latin1.csv the byte FC is no valid UTF-8, so the read fails before a row is looked at; the
  // escape ends at the n, which is no hex digit. In short.csv the rows have 2 cells for 3 headings
  // and are dropped whole: even the colour, which is there, is not written.
  struct Case {
    const char* name;
    std::string content;
    const char16_t* attributes;
    const char* log;
  } cases[] = {
      {"empty.csv", "", u"", "invalid csv-file"},
      {"latin1.csv", "filename;COLOUR VALUE\nbolt.prt;gr\xFCn\n", u"filetype=\"1\"",
       "Failure while read file"},
      {"header.csv", "filename;LENGTH VALUE\n", u"", "Edit model parameter from file"},
      {"short.csv", "filename;COLOUR VALUE;LENGTH VALUE\nbolt.prt;red\nBOLT_M8;red\n", u"",
       "holds 2 of 3 cells"},
      {"table.txt", "filename;LENGTH VALUE\nbolt.prt;5\n", u"", "is neither xls nor csv"},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.content, c.attributes, c.name), 0);
    EXPECT_EQ(value("LENGTH"), 1.0);
    EXPECT_EQ(value("COLOUR"), "grey");
    EXPECT_EQ(row("BOLT_M8")["values"]["LENGTH"], 8.0);
    EXPECT_TRUE(logHas(c.log)) << logText();
  }
  SetUp();
  EXPECT_EQ(runAction(u"<a type=\"editModelParameterFromFile\" version=\"3\" forPRT=\"true\" path=\"" +
                          zam::fromUtf8(temp_.file("none.csv")) + u"\"/>",
                      model_),
            0);
  EXPECT_TRUE(logHas("Failure while read file")) << logText();
  EXPECT_EQ(value("LENGTH"), 1.0);
}

TEST_F(ParameterTableTest, InstanceModelsAndTheVersion) {
  EXPECT_EQ(runAction(u"<a type=\"editModelParameterFromFile\" version=\"2\" path=\"x.csv\"/>",
                      model_),
            1);
  // The heading names the file, and comes before the version is looked at.
  EXPECT_TRUE(logHas("Edit model parameter from file ")) << logText();
  EXPECT_TRUE(logHas("x.csv")) << logText();
  ProFamtable table{};
  ASSERT_EQ(ProFamtableInit(model_, &table), PRO_TK_NO_ERROR);
  ProFaminstance instance{};
  std::u16string name = u"BOLT_M8";
  // copy() adds no terminator; the zeros from the braces above end the name.
  name.copy(instance.name, name.size());
  instance.owner = model_;
  ProMdl m8 = nullptr;
  ASSERT_EQ(ProFaminstanceRetrieve(&instance, &m8), PRO_TK_NO_ERROR);
  const std::string path = temp_.write("m8.csv", "filename;LENGTH VALUE\nbolt_m8.prt;3\n");
  // The row fits the instance model by its name, yet LENGTH is not looked up: the action is
  // cancelled because the model is an instance.
  EXPECT_EQ(runAction(u"<a type=\"editModelParameterFromFile\" version=\"3\" forPRT=\"true\" forInstances=\"false\" "
                      u"path=\"" + zam::fromUtf8(path) + u"\"/>",
                      m8),
            0);
  EXPECT_TRUE(logHas("Model is a instance, action is canceled")) << logText();
}

}  // namespace
