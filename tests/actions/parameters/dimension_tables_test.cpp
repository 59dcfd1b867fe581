// Dimension values from table files through the dispatcher and the real action table:
// the key column and the row chosen, the value columns, reference dimensions first,
// cells that are no numbers, dimensions the host refuses, Excel tables and bad files.
#include <gtest/gtest.h>

#include <string>

#include "support/action_run.h"
#include "support/table_file_fixture.h"
#include "foundation/readers/csv_table.h"
#include "foundation/settings/settings.h"
#include "session/builder.h"
#include "system/files.h"
#include "system/process.h"

namespace {

using nlohmann::json;
using zamtest::logHas;
using zamtest::logText;
using zamtest::runAction;

// Builds a new array on each call, so a value written to one model does not show in the other. The
// tests expect writes to d1, d2 and d12 to succeed, and the host to refuse d3 (a reference) and d4
// (relation driven).
json dimensions() {
  return json::parse(R"([{"id": 1, "name": "d1", "value": 1.0},
      {"id": 2, "name": "d2", "value": 2.0},
      {"id": 12, "name": "d12", "value": 12.0},
      {"id": 3, "name": "d3", "value": 3.0, "reference": true},
      {"id": 4, "name": "d4", "value": 4.0, "driver": "relation"}])");
}

// Each test writes a table file into the temporary folder, runs the action on one model and reads
// the result back from that model's JSON content. The return code says little here, because most
// refusals also give 0; the values and the log tell what happened.
class DimensionTableTest : public zamtest::TableFileTest {
 protected:
  void SetUp() override {
    TableFileTest::SetUp();
    // The table loops below call SetUp() again, so both pointers are replaced and the dimensions
    // start at 1, 2 and 12 once more. Do not keep a model pointer across such a call.
    bolt_ = &host::ModelBuilder(u"bolt", host::kPart).content("dimensions", dimensions()).add();
    nut_ = &host::ModelBuilder(u"nut", host::kPart).content("dimensions", dimensions()).add();
  }
  // A missing name throws, so a misspelt dimension fails the test instead of being compared as
  // some default number.
  static double value(host::Model* m, const char* name) {
    for (const auto& d : m->content["dimensions"])
      if (d["name"] == name) return d["value"].get<double>();
    throw std::runtime_error("no dimension");
  }
  // The attributes go into the tag after the path, so a case can add sep without repeating the
  // rest. The file name matters too: its ending decides whether the table is read.
  int run(host::Model* m, const std::string& csv, const std::u16string& attributes = u"",
          const std::string& file = "dims.csv") {
    const std::string path = temp_.write(file, csv);
    return runAction(u"<a type=\"editModelDimensionFromFile\" version=\"3\" forPRT=\"true\" path=\"" +
                         zam::fromUtf8(path) + u"\" " + attributes + u"/>",
                     reinterpret_cast<ProMdl>(m));
  }

  host::Model* bolt_ = nullptr;
  host::Model* nut_ = nullptr;
};

TEST_F(DimensionTableTest, KeyColumnRowAndValueColumns) {
  struct Case {
    const char* csv;
    const char16_t* attributes;
    // Values after both runs. 1, 1 and 12 are the starting values, so a case with these numbers
    // expects that nothing was set.
    double boltD1, nutD1, boltD12;
    const char* log;
  } cases[] = {
      {"filename;d1 VALUE\n*.prt;7\n", u"", 7, 7, 12, "Dimension set to new Value"},
      // Only the first row that names the model counts.
      {"filename;d1 VALUE\nbolt.prt;7\n*.prt;9\nBOLT.PRT;8\n", u"", 7, 9, 12, "Dimension set to new Value"},
      {"File Name;D12 value;d1VALUE\nbolt.prt;13;5\n", u"", 1, 1, 13, "Dimension set to new Value"},
      {"name;d1 VALUE\nbolt.prt;7\n", u"", 1, 1, 12, "invalid csv-file"},
      {"filename,d1 VALUE\nbolt.prt,7\n", u"sep=\"COM\"", 7, 1, 12, "Dimension set to new Value"},
      {"filename,d1 VALUE\nbolt.prt,7\n", u"sep=\"comma\"", 1, 1, 12, "invalid csv-file"},
      {"filename;d1 VALUE\nscrew.prt;7\n", u"", 1, 1, 12, "Edit model parameter from file"},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.csv);
    EXPECT_EQ(run(bolt_, c.csv, c.attributes), 0);
    // The same table serves both models. In the second one, bolt matches all three rows and takes
    // 7 from the first, while nut matches only *.prt and takes 9.
    EXPECT_EQ(run(nut_, c.csv, c.attributes), 0);
    EXPECT_EQ(value(bolt_, "d1"), c.boltD1) << logText();
    EXPECT_EQ(value(nut_, "d1"), c.nutD1);
    EXPECT_EQ(value(bolt_, "d12"), c.boltD12);
    // The log is read after both runs, so a line from the bolt run is enough even where nut finds
    // no row, as in the third table.
    EXPECT_TRUE(logHas(c.log)) << logText();
  }
}

TEST_F(DimensionTableTest, BadCellsAndRefusedDimensionsLeaveTheOthersSet) {
  struct Case {
    const char* csv;
    // The order here is d1, d2, d12, but the tables put d12 before d2. Cells 5;abc;6 therefore
    // give d1 = 5 and d2 = 6, and d12 keeps 12.
    double d1, d2, d12;
    const char* log;
  } cases[] = {
      {"filename;d1 VALUE;d12 VALUE;d2 VALUE\nbolt.prt;5;abc;6\n", 5, 6, 12,
       "Dimension d12: the cell 'abc' is no number; the dimension is left as it is"},
      {"filename;d1 VALUE;d12 VALUE;d2 VALUE\nbolt.prt;;7.5;1e999\n", 1, 2, 7.5,
       "Dimension d2: the cell '1e999' is no number"},
      {"filename;d1 VALUE;d12 VALUE;d2 VALUE\nbolt.prt;5 mm; 7.5 ;6\n", 1, 6, 7.5,
       "Dimension d1: the cell '5 mm' is no number"},
      // The missing cells of a short row are no numbers either.
      {"filename;d1 VALUE;d12 VALUE;d2 VALUE\nbolt.prt;5\n", 5, 2, 12, "Dimension d12: the cell '' is no number"},
      // The host refuses the reference dimension; the ordinary ones are still set.
      {"filename;d3 VALUE;d1 VALUE\nbolt.prt;30;5\n", 5, 2, 12, "Dimension d3 cannot be set to 30 (-48)"},
      {"filename;d4 VALUE;d1 VALUE\nbolt.prt;40;5\n", 5, 2, 12, "Dimension d4 cannot be set to 40 (-48)"},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.csv);
    EXPECT_EQ(run(bolt_, c.csv), 0);
    EXPECT_EQ(value(bolt_, "d1"), c.d1) << logText();
    EXPECT_EQ(value(bolt_, "d2"), c.d2);
    EXPECT_EQ(value(bolt_, "d12"), c.d12);
    // d3 and d4 keep their values in every case, also where the table offers 30 or 40, and the d1
    // cell beside them still takes effect.
    EXPECT_EQ(value(bolt_, "d3"), 3.0);
    EXPECT_EQ(value(bolt_, "d4"), 4.0);
    EXPECT_TRUE(logHas(c.log)) << logText();
  }
}

TEST_F(DimensionTableTest, TitleNamesTheFileBeforeTheVersionCheckAndOtherFilesAreRefused) {
  const std::string path = temp_.write("dims.csv", "filename;d1 VALUE\nbolt.prt;7\n");
  EXPECT_EQ(runAction(u"<a type=\"editModelDimensionFromFile\" version=\"2\" forPRT=\"true\" path=\"" +
                          zam::fromUtf8(path) + u"\"/>",
                      reinterpret_cast<ProMdl>(bolt_)),
            1);
  // The run was refused with 1 because of version 2, yet the title with the path is in the log, so
  // it must be written before the version is checked.
  EXPECT_TRUE(logHas("Edit model parameter from file " + path)) << logText();
  EXPECT_EQ(value(bolt_, "d1"), 1.0);

  // The content is the valid table from above, so only the missing or foreign file ending can
  // cause the refusal.
  for (const char* file : {"dims.txt", "dims"}) {
    SetUp();
    EXPECT_EQ(run(bolt_, "filename;d1 VALUE\nbolt.prt;7\n", u"", file), 0);
    EXPECT_TRUE(logHas("is neither xls nor csv.")) << logText();
    EXPECT_EQ(value(bolt_, "d1"), 1.0);
  }
}

TEST_F(DimensionTableTest, ExcelTableIsConvertedAndRead) {
  const std::string book = temp_.file("in/dims.xls");
  // The script's save does not create folders, so the target folder has to exist first.
  sys::createDirectory(temp_.file("in"));
  // Needs python3 with openpyxl on the machine; without them the exit code is not 0 and the test
  // stops at the assertion.
  const auto made = sys::startProcess(
      "/usr/bin/python3",
      {"-c",
       "import sys, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n"
       "ws.append(['filename', 'd1 VALUE', 'd12 VALUE'])\n"
       "ws.append(['nut.prt', 1.25, 4])\nws.append(['bolt.prt', 2.5, 30])\nwb.save(sys.argv[1])\n",
       book},
      true);
  ASSERT_EQ(made.exitCode, 0);
  sys::clearProcessRecords();
  EXPECT_EQ(runAction(u"<a type=\"editModelDimensionFromFile\" version=\"3\" forPRT=\"true\" sep=\"com\" path=\"" +
                          zam::fromUtf8(book) + u"\"/>",
                      reinterpret_cast<ProMdl>(bolt_)),
            0);
  // The nut row comes first in the sheet. Getting 2.5 and 30 instead of 1.25 and 4 shows that the
  // row is chosen by model name after the conversion too.
  EXPECT_EQ(value(bolt_, "d1"), 2.5) << logText();
  EXPECT_EQ(value(bolt_, "d12"), 30.0);
}

}  // namespace
