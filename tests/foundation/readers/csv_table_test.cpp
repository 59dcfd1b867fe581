/*
 * Checks the table reader on real files: a CSV text is written to a temporary folder, read into a
 * table that is addressed by number, and compared cell by cell. The tables are shared state of the
 * process, keyed by path, separator and encoding, and they stay until freeAllTables() ends the
 * run, so the fixture frees them after a test. The workbook tests add a step in front:
 * prepareTableFile() has a Python script turn the workbook into a CSV, and that CSV goes through
 * the same reader. Log texts and recorded processes serve as evidence for what cell values can't
 * show, such as a file that was reused and not converted again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/readers/csv_table.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "support/test_support.h"
#include "system/files.h"
#include "system/process.h"

namespace {

using namespace zam;

// Gives each test its own folders and log file, and the two helpers log() and table(). The tables
// themselves are not members; they live behind the free functions and are reached through a
// number.
class CsvTableTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Settings& s = getSettings();
    // The closing slash is needed here and in binFolder: the tests join file names straight onto
    // both.
    s.tempFolder = temp_.path() + "/tmp/";
    sys::createDirectory(s.tempFolder);
    // Points at the source tree, so the workbook tests run the converter script that lies there.
    s.binFolder = zamtest::sourceDir() + "/resources/bin/";
    s.newLogFileForEveryRun = 0;
    // log() reads this same path; the two must change together.
    s.logFileName = fromUtf8(temp_.file("log.txt"));
    s.showNoDebugInLog = 0;
  }
  void TearDown() override {
    // Without this call the tables would outlive the test, and a count such as getTableCount() ==
    // 1 would depend on which tests ran before. It comes first, while the settings of this test
    // are still in force.
    freeAllTables();
    HostTest::TearDown();
  }
  // Closes the log before reading it, so that the text on disk is complete. Gives an empty text if
  // no log file was made.
  std::string log() const {
    closeLogFile();
    setLogState(kLogStateClosed);
    return sys::fileExists(temp_.file("log.txt")) ? zamtest::readFile(temp_.file("log.txt")) : "";
  }
  // Reads a CSV text and answers the table as rows of cells, header first.
  std::vector<std::vector<std::string>> table(const std::string& name, const std::string& csv,
                                              char16_t separator = u';') {
    // The reader sets t to the number of the table. Cells are asked for up to the column count of
    // the header, so a record with fewer fields still gives a full row, filled up with empty
    // texts.
    int t = -1;
    EXPECT_EQ(readCSVtoTable(t, fromUtf8(temp_.write(name, csv)), separator, u",ccs=UTF-8"), 0);
    std::vector<std::vector<std::string>> out;
    std::vector<std::string> header;
    for (const auto& h : getHeaderRow(t)) header.push_back(toUtf8(h));
    out.push_back(header);
    for (int r = 0; r < getRowCount(t); ++r) {
      std::vector<std::string> row;
      for (int c = 0; c < getColumnCount(t); ++c) row.push_back(toUtf8(getCell(t, r, c)));
      out.push_back(row);
    }
    return out;
  }
};

using Rows = std::vector<std::vector<std::string>>;

// Covers how text is split into records and fields. The header is the first line that is not
// skipped: in "\n ; ;\na;b\n;;\n\t\n1;2\n" two lines are passed over before a;b, two more before
// 1;2, and one data row remains.
TEST_F(CsvTableTest, ReadsRecordsFieldsAndQuotes) {
  const struct {
    const char* csv;
    char16_t separator;
    Rows want;
  } cases[] = {
      // Missing fields stay empty, further fields are dropped.
      {"a;b;c\n1;2\n1;2;3;4\n", u';', {{"a", "b", "c"}, {"1", "2", ""}, {"1", "2", "3"}}},
      {"a,b\r\n1,2\r\n", u',', {{"a", "b"}, {"1", "2"}}},
      {"a;b\n1,5;2\n", u';', {{"a", "b"}, {"1,5", "2"}}},
      // A quoted separator stays in its field; a quoted line break joins two lines.
      {"a;b\n\"x;y\";z\n", u';', {{"a", "b"}, {"x;y", "z"}}},
      {"a;b\n\"one\r\ntwo\";z\n", u';', {{"a", "b"}, {"one\ntwo", "z"}}},
      // Doubled quotes become single in data, stay doubled in the header.
      {"\"h\"\"1\";b\n\"say \"\"hi\"\"\";2\n", u';', {{"h\"\"1", "b"}, {"say \"hi\"", "2"}}},
      // Lines of only ";" and blanks are skipped and do not touch the next record.
      {"\n ; ;\na;b\n;;\n\t\n1;2\n", u';', {{"a", "b"}, {"1", "2"}}},
      // A trailing separator in the header gives an empty last column name.
      {"a;b;\n1;2;3\n", u';', {{"a", "b", ""}, {"1", "2", "3"}}},
      // No line feed at the end; a UTF-8 byte-order mark is dropped.
      {"\xEF\xBB\xBFname;Größe\nx;1", u';', {{"name", "Größe"}, {"x", "1"}}},
      // A lone quote is not a quoted field.
      {"a;b\n\";x\n", u';', {{"a", "b"}, {"\";x", ""}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A new file name for each case is required: a path that was read before with the same
    // separator and encoding would give back the earlier table.
    EXPECT_EQ(table("t" + std::to_string(n++) + ".csv", c.csv, c.separator), c.want) << c.csv;
  }
}

TEST_F(CsvTableTest, FieldsAreCutAt259ButRecordsNeverCut) {
  const std::string longField(300, 'x');
  // A record far longer than any line buffer: its last field must still arrive.
  std::string longRecord;
  // 200 fields of 100 characters with their separators, then "last", make 20204 characters. The
  // header needs 201 names, c0 to c200, because fields beyond the header are dropped.
  for (int i = 0; i < 200; ++i) longRecord += std::string(100, 'y') + ";";
  longRecord += "last";
  std::string header;
  for (int i = 0; i <= 200; ++i) header += "c" + std::to_string(i) + (i < 200 ? ";" : "");
  const Rows rows = table("long.csv", header + "\n" + longField + "\n" + longRecord + "\n");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][0], std::string(259, 'x'));
  EXPECT_EQ(rows[2][199], std::string(100, 'y'));
  EXPECT_EQ(rows[2][200], "last");
}

// The same call reads both files, and the bytes decide. E4 F6 is no valid UTF-8 sequence, so each
// byte becomes a character of its own; C3 A4 is a valid pair and becomes the single ä.
TEST_F(CsvTableTest, SystemCodePageFileThatIsNoUtf8IsReadAsLatin1) {
  int t = -1;
  ASSERT_EQ(readCSVtoTable(t, fromUtf8(temp_.write("l1.csv", "n\n\xE4\xF6\n")), u';', u""), 0);
  EXPECT_EQ(getCell(t, 0, 0), u"äö");
  ASSERT_EQ(readCSVtoTable(t, fromUtf8(temp_.write("u8.csv", "n\n\xC3\xA4\n")), u';', u""), 0);
  EXPECT_EQ(getCell(t, 0, 0), u"ä");
}

TEST_F(CsvTableTest, SamePathGivesTheSameTableUntilTheRunEnds) {
  const std::u16string path = fromUtf8(temp_.write("p.csv", "a\n1\n"));
  int first = -1, second = -1;
  ASSERT_EQ(readCSVtoTable(first, path, u';', u""), 0);
  // The file grows on disk between the two reads. A row count of 1 afterwards therefore proves
  // that the second call did not open it again.
  temp_.write("p.csv", "a\n1\n2\n");
  ASSERT_EQ(readCSVtoTable(second, path, u';', u""), 0);
  EXPECT_EQ(first, second);
  EXPECT_EQ(getRowCount(second), 1);  // reused, not read again
  EXPECT_EQ(getTableCount(), 1);

  freeAllTables();
  EXPECT_EQ(getTableCount(), 0);
  ASSERT_EQ(readCSVtoTable(second, path, u';', u""), 0);
  EXPECT_EQ(getRowCount(second), 2);  // a new run reads it again
}

TEST_F(CsvTableTest, SeparatorAndEncodingAreTheTablesKeyAsThePathIs) {
  const std::u16string path = fromUtf8(temp_.write("k.csv", "a;b,c\n1;2,3\n"));
  int semicolon = -1, comma = -1, ansi = -1, again = -1;
  ASSERT_EQ(readCSVtoTable(semicolon, path, u';', u",ccs=UTF-8"), 0);
  ASSERT_EQ(readCSVtoTable(comma, path, u',', u",ccs=UTF-8"), 0);
  ASSERT_EQ(readCSVtoTable(ansi, path, u';', u""), 0);
  // The encoding is compared without regard to case, so this call finds the first table.
  ASSERT_EQ(readCSVtoTable(again, path, u';', u",CCS=utf-8"), 0);
  EXPECT_EQ(again, semicolon);
  EXPECT_NE(comma, semicolon);
  EXPECT_NE(ansi, semicolon);
  EXPECT_EQ(getHeaderCell(semicolon, 1), u"b,c");
  EXPECT_EQ(getHeaderCell(comma, 1), u"c");
  // The mark that the header was appended belongs to the table, not to the variable holding its
  // number. The file has one data row; the first call makes it 2, and the second, through the
  // other variable, adds nothing.
  EXPECT_TRUE(appendHeaderRowOnce(semicolon));
  EXPECT_FALSE(appendHeaderRowOnce(again));
  EXPECT_EQ(getRowCount(semicolon), 2);
}

// getRowFieldCount() tells what a record really held, which getCell() hides. Under three columns,
// "1" counts 1 and "1;;" counts 3.
TEST_F(CsvTableTest, ShortRowsAndFilesThatAreNoUtf8) {
  int t = -1;
  ASSERT_EQ(readCSVtoTable(t, fromUtf8(temp_.write("s.csv", "a;b;c\n1;2;3\n1\n1;;\n")), u';', u""), 0);
  ASSERT_EQ(getRowCount(t), 3);
  EXPECT_EQ(getRowFieldCount(t, 0), 3);
  EXPECT_EQ(getRowFieldCount(t, 1), 1);
  EXPECT_EQ(getRowFieldCount(t, 2), 3);  // empty cells that are there count
  // A row added in memory has the full width of the header from the start.
  appendRow(t);
  EXPECT_EQ(getRowFieldCount(t, 3), 3);
  // Opened as UTF-8, a Latin-1 file fails as it does on the home platform.
  const std::u16string latin1 = fromUtf8(temp_.write("l.csv", "n\ngr\xFCn\n"));
  EXPECT_EQ(readCSVtoTable(t, latin1, u';', u",ccs=UTF-8"), 2);
  EXPECT_NE(log().find("is not a UTF-8 text file"), std::string::npos);
}

// A failed read still takes a table number, but with no columns and no rows. Asking again must
// give the error again: a plain reuse would pass the empty table off as a good result.
TEST_F(CsvTableTest, FailedReadIsReportedAgainNotReused) {
  const std::string path = temp_.write("denied.csv", "a\n1\n");
  sys::denyReads(path);
  int t = -1, again = -1;
  EXPECT_EQ(readCSVtoTable(t, fromUtf8(path), u';', u""), 2);
  EXPECT_EQ(getColumnCount(t), 0);
  EXPECT_EQ(getRowCount(t), 0);
  EXPECT_EQ(readCSVtoTable(again, fromUtf8(path), u';', u""), 2);
  EXPECT_EQ(again, t);  // the number stays taken for the run
  int missing = -1;
  EXPECT_EQ(readCSVtoTable(missing, fromUtf8(temp_.file("none.csv")), u';', u""), 2);
  EXPECT_NE(missing, t);
  const std::string text = log();
  EXPECT_NE(text.find("2(ERR)"), std::string::npos);
  EXPECT_NE(text.find("Failure while read file"), std::string::npos);
  EXPECT_NE(text.find("Create new Memory Tables"), std::string::npos);
}

TEST_F(CsvTableTest, AppendRowAndTrimColumn) {
  int t = -1;
  ASSERT_EQ(readCSVtoTable(t, fromUtf8(temp_.write("t.csv", "k;v\na  ;b  \n")), u';', u""), 0);
  appendRow(t);
  ASSERT_EQ(getRowCount(t), 2);
  // The appended row starts out with the header's texts, here "k" in the first column.
  EXPECT_EQ(getCell(t, 1, 0), u"k");
  // Holds a reference across 100 further rows. If the storage moved its cells while growing, the
  // reference would dangle and the comparison below would read freed memory.
  std::u16string& kept = getCell(t, 0, 0);
  for (int i = 0; i < 100; ++i) appendRow(t);
  // Trims one column: "a  " becomes "a", while "b  " in column 1 keeps its blanks.
  trimColumn(t, 0);
  EXPECT_EQ(kept, u"a");  // cells handed out stay valid while rows are added
  EXPECT_EQ(getCell(t, 0, 1), u"b  ");
  EXPECT_NE(log().find("Trim function"), std::string::npos);
}

// Both searches ignore case, look at no more entries than the count allows, and answer -1 for no
// match. "gamma" stands at index 3, inside the count of 4, but the empty entry at index 2 ends the
// search before it.
TEST(CsvLookups, IndexOfTextAndName) {
  const std::vector<std::u16string> list = {u"Alpha", u"beta", u"", u"gamma"};
  EXPECT_EQ(indexOfText(list, 4, u"BETA"), 1);
  EXPECT_EQ(indexOfText(list, 4, u"gamma"), -1);  // the search stops at the empty entry
  EXPECT_EQ(indexOfText(list, 1, u"beta"), -1);
  const std::vector<std::string> names = {"STEEL", "Brass"};
  EXPECT_EQ(indexOfName(names, 2, "brass"), 1);
  EXPECT_EQ(indexOfName(names, 2, "iron"), -1);
}

// Excel input: the tool folder's converter turns a workbook into the CSV the reader takes.
class ExcelTable : public CsvTableTest {
 protected:
  // Writes a small workbook with openpyxl; the first row names the columns.
  std::string workbook(const std::string& name, const std::string& rowsPython) {
    // The parent folder is created first, since names such as "in/parts.xls" bring their own. The
    // path reaches Python as an argument and needs no quoting, whereas rowsPython is pasted into
    // the script and must be a valid Python list of rows.
    const std::string path = temp_.file(name);
    sys::createDirectory(path.substr(0, path.find_last_of('/')));
    const auto r = sys::startProcess(
        "/usr/bin/python3",
        {"-c",
         "import sys, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\nfor row in " + rowsPython +
             ":\n    ws.append(row)\nwb.save(sys.argv[1])\n",
         path},
        true);
    EXPECT_EQ(r.exitCode, 0);
    // Drops the record of this helper's own process, so that later checks count converter runs
    // alone.
    sys::clearProcessRecords();
    return path;
  }
  // Answers one column with its header first, so index 1 is the first data value.
  std::vector<std::string> column(const std::u16string& csv, int c) {
    int t = -1;
    EXPECT_EQ(readCSVtoTable(t, csv, u';', u",ccs=UTF-8"), 0);
    std::vector<std::string> out{toUtf8(getHeaderCell(t, c))};
    for (int r = 0; r < getRowCount(t); ++r) out.push_back(toUtf8(getCell(t, r, c)));
    return out;
  }
};

// Runs the converter directly, without prepareTableFile(). "nut; M6" contains the separator and
// comes back whole only if the converter quotes it; the number 12 arrives as "12" and an empty
// cell as an empty text.
TEST_F(ExcelTable, ConverterTurnsAnXlsxWorkbookIntoCsv) {
  const std::string xlsx =
      workbook("t.xlsx", "[['name', 'value'], ['bolt', 12], ['nut; M6', 1.5], ['Grüße', None]]");
  const std::string csv = temp_.file("t.csv");
  const auto r = sys::startProcess(
      "/usr/bin/python3", {getSettings().binFolder + kExcelConverterScript, xlsx, csv}, true);
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(column(fromUtf8(csv), 0), (std::vector<std::string>{"name", "bolt", "nut; M6", "Grüße"}));
  EXPECT_EQ(column(fromUtf8(csv), 1), (std::vector<std::string>{"value", "12", "1.5", ""}));
}

TEST_F(ExcelTable, XlsIsConvertedOncePerRunIntoTheTemporaryFolder) {
  const std::string input = workbook("in/parts.xls", "[['name'], ['first']]");
  std::u16string out;
  ASSERT_EQ(prepareTableFile(out, nullptr, fromUtf8(input)), 0);
  // The dot of the extension becomes an underscore: parts.xls gives parts_xls.csv.
  EXPECT_EQ(toUtf8(out), getSettings().tempFolder + "parts_xls.csv");
  EXPECT_EQ(column(out, 0), (std::vector<std::string>{"name", "first"}));
  const auto runs = sys::recordedProcesses();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].arguments,
            (std::vector<std::string>{getSettings().binFolder + "xls2csv.py", input, toUtf8(out)}));
  EXPECT_TRUE(runs[0].commandLine.empty());  // no command interpreter in between

  std::u16string again;
  // The result 1 means already converted in this run: the path is handed out again and no second
  // process starts.
  EXPECT_EQ(prepareTableFile(again, nullptr, fromUtf8(input)), 1);
  EXPECT_EQ(again, out);
  EXPECT_EQ(sys::recordedProcesses().size(), 1u);

  // Ending the run also deletes the converted files, so the next run has to convert afresh.
  EXPECT_EQ(freeAllTables(), LOG_DEBUG);
  EXPECT_FALSE(sys::fileExists(toUtf8(out)));
  const std::string text = log();
  EXPECT_NE(text.find("Delete the converted csv-files"), std::string::npos);
  EXPECT_NE(text.find("Delete the file '" + toUtf8(out) + "'."), std::string::npos);
}

// Both inputs would map to parts_xls.csv by name alone. The second must get another target, or its
// data would replace the first or be taken from it.
TEST_F(ExcelTable, SameNameFromTwoFoldersGivesEachItsOwnData) {
  const std::string a = workbook("a/parts.xls", "[['name'], ['from a']]");
  const std::string b = workbook("b/parts.xls", "[['name'], ['from b']]");
  std::u16string outA, outB;
  ASSERT_EQ(prepareTableFile(outA, nullptr, fromUtf8(a)), 0);
  ASSERT_EQ(prepareTableFile(outB, nullptr, fromUtf8(b)), 0);
  EXPECT_NE(outA, outB);
  EXPECT_EQ(column(outA, 0)[1], "from a");
  EXPECT_EQ(column(outB, 0)[1], "from b");
}

TEST_F(ExcelTable, ConvertedFileNeverOverwritesItsInput) {
  // Capitals keep the name, and the input already lies in the temporary folder.
  const std::string input = getSettings().tempFolder + "PARTS.XLS";
  const std::string made = workbook("x.xls", "[['name'], ['kept']]");
  // Puts the workbook where converted files are written, the one place where target and source
  // could be the same file. The bytes are compared before and after to show that the input
  // survives.
  sys::renameFile(made, input);
  const std::string before = zamtest::readFile(input);
  std::u16string out;
  ASSERT_EQ(prepareTableFile(out, nullptr, fromUtf8(input)), 0);
  EXPECT_NE(toUtf8(out), input);
  EXPECT_EQ(zamtest::readFile(input), before);
  EXPECT_EQ(column(out, 0)[1], "kept");
}

TEST_F(ExcelTable, StaleTargetIsReplacedNeverPassedOff) {
  const std::string input = workbook("in/t.xls", "[['name'], ['new']]");
  const std::string target = getSettings().tempFolder + "t_xls.csv";
  // Plants a file under exactly the name the conversion will use. It must be replaced, with a
  // warning in the log.
  temp_.write("tmp/t_xls.csv", "name\nold\n");
  std::u16string out;
  ASSERT_EQ(prepareTableFile(out, nullptr, fromUtf8(input)), 0);
  EXPECT_EQ(column(out, 0)[1], "new");
  EXPECT_NE(log().find("1(WAR)"), std::string::npos);

  // A converter that fails leaves nothing that could pass for its result.
  freeAllTables();
  temp_.write("tmp/bad_xls.csv", "name\nold\n");
  const std::string bad = temp_.write("in/bad.xls", "not a workbook");
  // The planted file has to be gone after the failure as well; otherwise a caller could read "old"
  // as the content of bad.xls.
  EXPECT_EQ(prepareTableFile(out, nullptr, fromUtf8(bad)), -1);
  EXPECT_FALSE(sys::fileExists(getSettings().tempFolder + "bad_xls.csv"));
}

// Separates -1, for an input that is missing or can't be converted, from 0 with the output text
// left alone, for a file the reader gets as it is. A caller must therefore keep using its own path
// when the text was not set.
TEST_F(ExcelTable, MissingInputOrConverter) {
  std::u16string out = u"unchanged";
  EXPECT_EQ(prepareTableFile(out, nullptr, fromUtf8(temp_.file("none.csv"))), -1);
  EXPECT_EQ(prepareTableFile(out, nullptr, fromUtf8(temp_.file("none.xls"))), -1);
  const std::string csv = temp_.write("plain.csv", "a\n");
  EXPECT_EQ(prepareTableFile(out, nullptr, fromUtf8(csv)), 0);
  // A workbook of the newer format is read as it is, not converted.
  const std::string xlsx = workbook("new.xlsx", "[['a']]");
  EXPECT_EQ(prepareTableFile(out, nullptr, fromUtf8(xlsx)), 0);
  EXPECT_EQ(out, u"unchanged");
  // None of the four calls above may start a converter, not even the one for the missing .xls.
  EXPECT_TRUE(sys::recordedProcesses().empty());

  // Now the input exists but the script does not. workbook() still works, as it does not use
  // binFolder, and the log must name the path of the script.
  getSettings().binFolder = temp_.path() + "/nobin/";
  const std::string xls = workbook("in/t.xls", "[['a']]");
  EXPECT_EQ(prepareTableFile(out, nullptr, fromUtf8(xls)), -1);
  const std::string text = log();
  EXPECT_NE(text.find("The file '" + temp_.file("none.csv") + "' was not found"), std::string::npos);
  EXPECT_NE(text.find(temp_.path() + "/nobin/xls2csv.py: "), std::string::npos);
}

}  // namespace
