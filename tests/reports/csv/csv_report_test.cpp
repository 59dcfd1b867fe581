// The report object, the list of open reports and openCSVReport, read back from the
// files they write.
#include <gtest/gtest.h>

#include "foundation/readers/csv_table.h"
#include "foundation/settings/settings.h"
#include "support/model_handle.h"
#include "support/report_test_support.h"
#include "session/builder.h"

namespace {

using zam::CsvReport;
using zam::getOpenReports;
using zamtest::handle;
using zamtest::logHas;
using zamtest::readFile;

class CsvReportTest : public zamtest::ReportTest {
 protected:
  // Two parts with the facts the fixture shows.
  void buildModels() {
    host::Model& box = host::ModelBuilder(u"box", host::kPart)
                           .content("accuracy", {{"type", "absolute"}, {"value", 0.01}})
                           .content("density", 7.85)
                           .content("unitSystem", {{"name", "Shop \"A\"; metric"},
                                                   {"standard", false},
                                                   {"units", {{"length", "mm"},
                                                              {"mass", "kg"},
                                                              {"force", "N"},
                                                              {"time", "s"}}}})
                           .add();
    host::Model& bracket =
        host::ModelBuilder(u"bracket", host::kPart)
            .content("unitSystem", {{"name", "Maßsystem (mmNs)"}, {"standard", true}})
            .content("tolerance", {{"standard", "ISO"}, {"class", "fine"}})
            .content("crossSections",
                     nlohmann::json::array({{{"name", "A"}, {"cutType", "planar"}, {"cutObjects", "model"}},
                                            {{"name", "B"}, {"cutType", "offset"}, {"cutObjects", "quilts"}}}))
            .add();
    box_ = handle(box);
    bracket_ = handle(bracket);
  }

  // One run over the two models as the runner drives it: head, a body per model with
  // a new row between the models, then every report written.
  void runOverTwoModels(const std::u16string& openAttributes, const std::u16string& dataAttributes) {
    ASSERT_EQ(run(u"<a type=\"openCSVReport\" version=\"3\" name=\"R\" file=\"" + path("out.csv") +
                  u"\" sep=\"sem\" fnfirst=\"true\" charsetUTF=\"true\" changecomma=\"true\" "
                  u"newRowAtNewModel=\"true\" " + openAttributes + u"/>"),
              0);
    const std::u16string data = u"<a type=\"reportModeldata\" version=\"3\" reporter=\"R\" "
                                u"forPRT=\"true\" mdlname=\"true\" accuracy=\"true\" "
                                u"unitsystem=\"true\" xsec=\"true\" mass=\"true\" " +
                                dataAttributes + u"/>";
    ASSERT_EQ(run(data, box_), 0);
    zam::newRowInAllReports();
    ASSERT_EQ(run(data, bracket_), 0);
    // The runner's finishRun calls this after the foot section.
    zam::writeAllReports();
  }

  std::string fixture(const std::string& name) {
    return readFile(zamtest::sourceDir() + "/tests/fixtures/reports/" + name);
  }

  ProMdl box_ = nullptr;
  ProMdl bracket_ = nullptr;
};


TEST_F(CsvReportTest, TwoModelRunWritesTheFixtureThenAppendsToIt) {
  buildModels();
  runOverTwoModels(u"overwrite=\"true\"", u"");
  EXPECT_EQ(readFile(temp_.file("out.csv")), fixture("two_models_overwrite.csv"));
  EXPECT_EQ(readFile(temp_.file("out.csvheader")),
            "File name|||||File name\r\nmdlname|||||Model name\r\naccuracy|||||Accuracy\r\n"
            "unitsystem|||||Unit system\r\n"
            "xsec|||||Cross Sections - intersection type - cutted objects\r\nmass|||||Density\r\n");
  EXPECT_TRUE(getOpenReports().reports().empty());

  // The next run appends and adds a column: the side file keeps the order, the first
  // line becomes the longer header, the temporary file stays beside the report.
  runOverTwoModels(u"", u"tol=\"true\"");
  EXPECT_EQ(readFile(temp_.file("out.csv")), fixture("two_models_append.csv"));
  EXPECT_NE(readFile(temp_.file("out.csvheader")).find("mass|||||Density\r\ntol|||||Tolerance\r\n"),
            std::string::npos);
  EXPECT_TRUE(sys::fileExists(temp_.file("out.csvt")));
  EXPECT_TRUE(logHas("Replace Header Line: R"));
}

// The table reader keeps doubled quotes in the column names of its first line, so the
// report goes below an earlier line of the file, as an appending report without side
// file writes it: its header line comes back as a data row.
TEST_F(CsvReportTest, QuotesSeparatorsAndLineFeedsComeBackThroughTheCsvReader) {
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ISO 8859-1");
    const std::string name = utf8 ? "utf8.csv" : "latin.csv";
    temp_.write(name, "old;old\r\n");
    CsvReport& report = getOpenReports().createReport(u"R");
    report.setReportFile(path(name));
    report.utf8Charset = utf8;
    report.semicolonSeparator = true;
    report.overwriteFile = true;
    report.addColumn(u"say", u"Say \"hi\"");
    report.addColumn(u"text", u"Text; more");
    report.setCell(u"say", u"a;b\nc");
    report.setCell(u"text", u"Größe 5\"");
    report.newRow();
    report.setCell(u"text", u"second");
    zam::writeAllReports();

    int table = -1;
    ASSERT_EQ(zam::readCSVtoTable(table, path(name), u';', utf8 ? u",ccs=UTF-8" : u""), 0);
    ASSERT_EQ(zam::getColumnCount(table), 2);
    ASSERT_EQ(zam::getRowCount(table), 3);
    EXPECT_EQ(zam::getCell(table, 0, 0), u"Say \"hi\"");
    EXPECT_EQ(zam::getCell(table, 0, 1), u"Text; more");
    EXPECT_EQ(zam::getCell(table, 1, 0), u"a;b\nc");
    EXPECT_EQ(zam::getCell(table, 1, 1), u"Größe 5\"");
    EXPECT_EQ(zam::getCell(table, 2, 0), u"");
    EXPECT_EQ(zam::getCell(table, 2, 1), u"second");
    zam::freeAllTables();
  }
}

// The values of a row share one buffer: a value set over with a shorter or a longer
// one, an empty value and a cell never set must each read back and be written as
// themselves, also after many settings have made the buffer tidy itself.
TEST_F(CsvReportTest, CellsSetOverKeepEveryOtherCell) {
  CsvReport& report = freshReport();
  report.utf8Charset = true;
  report.overwriteFile = true;
  for (const char16_t* key : {u"a", u"b", u"c", u"d"}) report.addColumn(key, key);
  report.setCell(u"a", u"first value");
  report.setCell(u"b", u"b");
  report.setCell(u"c", u"");
  std::u16string last;
  for (int i = 0; i < 300; ++i) {
    last = std::u16string(static_cast<size_t>(i % 37), u'x') + zam::fromUtf8(std::to_string(i));
    report.setCell(u"a", last);
    ASSERT_EQ(report.cell(0, u"b"), u"b") << i;
  }
  report.setCell(u"b", u"Größe");
  report.newRow();
  report.setCell(u"d", u"second");

  EXPECT_EQ(report.cell(0, u"a"), last);
  EXPECT_EQ(report.cell(0, u"b"), u"Größe");
  EXPECT_EQ(report.cell(0, u"c"), u"");
  EXPECT_EQ(report.cell(0, u"d"), std::nullopt);
  EXPECT_EQ(report.cell(1, u"a"), std::nullopt);
  EXPECT_EQ(report.cell(1, u"d"), u"second");
  EXPECT_EQ(report.cell(0, u"unknown"), std::nullopt);
  EXPECT_EQ(report.cell(2, u"a"), std::nullopt);
  zam::writeAllReports();
  EXPECT_EQ(readFile(temp_.file("r.csv")), "\"a\",\"b\",\"c\",\"d\"\r\n\"" + zam::toUtf8(last) +
                                               "\",\"Gr\xC3\xB6\xC3\x9F" "e\",\"\",\"\"\r\n"
                                               "\"\",\"\",\"\",\"second\"\r\n");
}

// An appending report checks its file's first line against its columns and rewrites
// the file only when they differ; every way a first line can end must count as the
// whole file's first line does.
TEST_F(CsvReportTest, TheFirstLineIsReplacedOnlyWhenItDiffers) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* what;
    bool utf8;
    std::string content;
    std::string after;  // empty: the file stays as it was
  };
  const Case cases[] = {
      {"same line, CR LF", false, "\"k\"\r\n\"1\"\r\n", ""},
      {"same line, LF", false, "\"k\"\n\"1\"\n", ""},
      {"same line alone", false, "\"k\"", ""},
      {"same line, a CR at the end", false, "\"k\"\r", ""},
      {"empty file", false, "", ""},
      {"UTF-8 mark only", true, bom, ""},
      {"same line after the UTF-8 mark", true, bom + "\"k\"\r\n\"1\"\r\n", ""},
      {"a CR inside the line", false, "\"k\"\rx\r\n\"1\"\r\n", "\"k\"\r\n\"1\"\r\n"},
      {"longer line", false, "\"k\";\"j\"\r\n\"1\"\n", "\"k\"\r\n\"1\"\r\n"},
      {"shorter line", false, "\"\r\n\"1\"\r\n", "\"k\"\r\n\"1\"\r\n"},
      {"other line", false, "\"j\"\r\n\"1\"", "\"k\"\r\n\"1\"\r\n"},
      {"other line after the UTF-8 mark", true, bom + "\"j\"\n\"1\"\n",
       bom + "\"k\"\r\n\"1\"\r\n"},
      {"a UTF-8 mark opens the first line of an 8-bit report", false, bom + "\"k\"\r\n",
       "\"k\"\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_.write("r.csv", c.content);
    CsvReport report(u"R");
    report.setReportFile(path("r.csv"));
    report.utf8Charset = c.utf8;
    report.addColumn(u"k", u"k");
    const size_t logged = zamtest::runLogLines().size();
    report.replaceHeaderLine();
    EXPECT_EQ(readFile(temp_.file("r.csv")), c.after.empty() ? c.content : c.after);
    EXPECT_EQ(zamtest::runLogLines().size() > logged, !c.after.empty());
  }
}

TEST_F(CsvReportTest, AnAppendedHeaderWithAQuoteIsLeftAsWritten) {
  // First run: no side file yet, so the header line is written with the rows.
  for (int runNumber = 0; runNumber < 2; ++runNumber) {
    ASSERT_EQ(run(u"<a type=\"openCSVReport\" version=\"3\" name=\"R\" file=\"" + path("q.csv") +
                  u"\"/>"),
              0);
    CsvReport* report = getOpenReports().findReport(u"R", nullptr);
    ASSERT_NE(report, nullptr);
    report->addColumn(u"k", u"The \"best\" 1.5");
    report->setCell(u"k", u"v");
    zam::writeAllReports();
  }
  EXPECT_EQ(readFile(temp_.file("q.csv")), "\"The \"\"best\"\" 1.5\"\r\n\"v\"\r\n\"v\"\r\n");
  EXPECT_FALSE(logHas("Replace Header Line"));
  EXPECT_FALSE(sys::fileExists(temp_.file("q.csvt")));
}

TEST_F(CsvReportTest, RowsFollowModelsAndNewRows) {
  host::Model& a = host::ModelBuilder(u"a", host::kPart).add();
  host::Model& b = host::ModelBuilder(u"b", host::kPart).add();
  CsvReport& report = getOpenReports().createReport(u"R");
  report.setReportFile(path("rows.csv"));
  report.fileNameColumn = true;
  report.rowPerModel = true;
  report.overwriteFile = true;
  report.addColumn(u"v", u"Value");

  getOpenReports().findReport(u"R", handle(a));
  report.setCell(u"v", u"1");
  getOpenReports().findReport(u"R", handle(a));  // the same model: the same row
  report.setCell(u"v", u"2");
  zam::newRowInAllReports();                      // the runner moves on ...
  getOpenReports().findReport(u"R", handle(b));  // ... and the model change adds no row:
                                                  // a row with only its file name
  report.newRow();
  report.newRow();                                // twice in a row: one empty row at most
  zam::writeAllReports();
  EXPECT_EQ(readFile(temp_.file("rows.csv")),
            "\"File name\",\"Value\"\r\n\"A.prt\",\"2\"\r\n\"B.prt\",\"\"\r\n");
}

TEST_F(CsvReportTest, RowPerModelNeedsTheFileNameColumn) {
  host::Model& a = host::ModelBuilder(u"a", host::kPart).add();
  host::Model& b = host::ModelBuilder(u"b", host::kPart).add();
  CsvReport& report = getOpenReports().createReport(u"R");
  report.rowPerModel = true;
  getOpenReports().findReport(u"R", handle(a));
  report.setCell(u"v", u"1");
  getOpenReports().findReport(u"R", handle(b));
  EXPECT_EQ(report.rowCount(), 1);
  EXPECT_EQ(report.currentRow(), 0);
}

TEST_F(CsvReportTest, AFileNameColumnOfItsOwnIsWrittenOnce) {
  host::Model& a = host::ModelBuilder(u"a", host::kPart).content("genericName", "gen").add();
  host::ModelBuilder(u"gen", host::kPart).content("familyTable", nlohmann::json::object()).add();
  CsvReport& report = getOpenReports().createReport(u"R");
  report.setReportFile(path("fn.csv"));
  report.fileNameColumn = true;
  report.overwriteFile = true;
  report.addColumn(zam::kFileNameKey, zam::kFileNameKey);
  report.addColumn(u"v", u"Value");
  getOpenReports().findReport(u"R", handle(a));
  report.setCell(u"v", u"x");
  zam::writeAllReports();
  EXPECT_EQ(readFile(temp_.file("fn.csv")), "\"File name\",\"Value\"\r\n\"A<GEN>.prt\",\"x\"\r\n");
}

TEST_F(CsvReportTest, ReportActionsFillTheReportOpenedLast) {
  host::Model& a = host::ModelBuilder(u"a", host::kPart).add();
  for (const char* file : {"first.csv", "second.csv"})
    ASSERT_EQ(run(u"<a type=\"openCSVReport\" version=\"3\" name=\"R\" overwrite=\"true\" file=\"" +
                  path(file) + u"\"/>"),
              0);
  ASSERT_EQ(run(u"<a type=\"reportModeldata\" version=\"3\" reporter=\"R\" forPRT=\"true\" "
                u"mdlname=\"true\"/>",
                handle(a)),
            0);
  zam::writeAllReports();
  EXPECT_EQ(readFile(temp_.file("first.csv")), "\r\n");
  EXPECT_EQ(readFile(temp_.file("second.csv")), "\"Model name\"\r\n\"A\"\r\n");
}

TEST_F(CsvReportTest, StreamingWritesEachRowWhenTheNextStarts) {
  zam::getSettings().writeReportsInTime = 1;
  CsvReport& report = getOpenReports().createReport(u"R");
  report.setReportFile(path("s.csv"));
  report.overwriteFile = true;
  report.addColumn(u"a", u"A");
  report.setCell(u"a", u"1");
  report.newRow();
  EXPECT_EQ(readFile(temp_.file("s.csv")), "\"A\"\r\n\"1\"\r\n");
  // A column known only later gets cells but no title in an overwritten file.
  report.addColumn(u"b", u"B");
  report.setCell(u"a", u"2");
  report.setCell(u"b", u"x");
  zam::writeAllReports();
  EXPECT_EQ(readFile(temp_.file("s.csv")), "\"A\"\r\n\"1\"\r\n\"2\",\"x\"\r\n");
}

TEST_F(CsvReportTest, OpenReportPreparesTheFile) {
  temp_.write("old.csv", "old\r\n");
  temp_.write("new8.csv", "old\r\n");
  ASSERT_EQ(run(u"<a type=\"openCSVReport\" version=\"3\" name=\"U\" overwrite=\"true\" "
                u"charsetUTF=\"true\" file=\"" + path("old.csv") + u"\"/>"),
            0);
  EXPECT_EQ(readFile(temp_.file("old.csv")), "\xEF\xBB\xBF");
  ASSERT_EQ(run(u"<a type=\"openCSVReport\" version=\"3\" name=\"L\" overwrite=\"true\" file=\"" +
                path("new8.csv") + u"\"/>"),
            0);
  EXPECT_FALSE(sys::fileExists(temp_.file("new8.csv")));
  ASSERT_EQ(run(u"<a type=\"openCSVReport\" version=\"3\" name=\"A\" file=\"" + path("app.csv") +
                u"\" openAfterCreation=\"true\" newRowAtNewModel=\"true\"/>"),
            0);
  EXPECT_EQ(readFile(temp_.file("app.csv")), "");
  CsvReport* appended = getOpenReports().findReport(u"A", nullptr);
  ASSERT_NE(appended, nullptr);
  // Without a side file the report writes its own header line.
  EXPECT_TRUE(appended->overwriteFile);
  EXPECT_TRUE(appended->rowPerModel);
  EXPECT_TRUE(appended->openWhenWritten);
  EXPECT_EQ(run(u"<a type=\"openCSVReport\" version=\"2\" name=\"X\" file=\"x\"/>"), 1);
  EXPECT_EQ(getOpenReports().reports().size(), 3u);
  zam::writeAllReports();
  EXPECT_EQ(sys::openedFiles(), std::vector<std::string>{temp_.file("app.csv")});
}

TEST_F(CsvReportTest, AFileThatCannotBeReplacedIsReported) {
  temp_.write("locked.csv", "old\r\n");
  sys::denyWrites(temp_.file("locked.csv"));
  ASSERT_EQ(run(u"<a type=\"openCSVReport\" version=\"3\" name=\"R\" overwrite=\"true\" file=\"" +
                path("locked.csv") + u"\"/>"),
            0);
  EXPECT_TRUE(logHas("Failure while open report."));
  EXPECT_TRUE(logHas("Access denied, can't override file"));
  CsvReport* report = getOpenReports().findReport(u"R", nullptr);
  ASSERT_NE(report, nullptr);
  report->setCell(u"k", u"v");
  EXPECT_FALSE(report->writeReport());
  zam::writeAllReports();
  EXPECT_TRUE(getOpenReports().reports().empty());
  EXPECT_EQ(readFile(temp_.file("locked.csv")), "old\r\n");
}

// A name without a folder is opened where the host resolves it: in the session's working
// directory, never in the folder the process was started in, which the host does not
// change.
TEST_F(CsvReportTest, ARelativeReportPathIsInTheHostsWorkingDirectory) {
  const struct {
    const char16_t* file;
    const char* report;  // below the working directory; nullptr: no report file
    const char* sideFile;
  } cases[] = {
      {u"rel.csv", "rel.csv", "rel.csvheader"},
      {u"sub\\rel.csv", "sub/rel.csv", "sub/rel.csvheader"},
      {u"", nullptr, "header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.file));
    const std::string work = temp_.path() + "/work" + std::to_string(&c - cases) + "/";
    temp_.write(work.substr(temp_.path().size() + 1) + "sub/keep", "");
    host::session().workingDirectory = work;
    getOpenReports().clear();
    ASSERT_EQ(run(u"<a type=\"openCSVReport\" version=\"3\" name=\"R\" overwrite=\"true\" file=\"" +
                  std::u16string(c.file) + u"\"/>"),
              0);
    CsvReport* report = getOpenReports().findReport(u"R", nullptr);
    ASSERT_NE(report, nullptr);
    report->addColumn(u"k", u"K");
    report->setCell(u"k", u"v");
    zam::writeAllReports();
    EXPECT_EQ(readFile(work + c.sideFile), "k|||||K\r\n");
    if (c.report) {
      EXPECT_EQ(readFile(work + c.report), "\"K\"\r\n\"v\"\r\n");
    }
  }
}

// A write that does not reach the disk is no success.
TEST_F(CsvReportTest, AFullDiskFailsTheWrite) {
  if (!sys::fileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  CsvReport report(u"R");
  report.setReportFile(path("full.csv"));  // the side file goes here
  report.overwriteFile = true;
  report.addColumn(u"k", u"K");
  report.setCell(u"k", u"v");
  report.setReportFile(u"/dev/full");
  EXPECT_FALSE(report.writeReport());
  EXPECT_TRUE(logHas("Failure while write report."));
}

// A side file, a temporary file or a copy that fails is logged; the report file keeps
// what it had.
TEST_F(CsvReportTest, FailingSideFilesAndCopiesAreLogged) {
  struct Case {
    const char* refused;
    const char* logged;
  };
  const Case cases[] = {
      {"r.csvheader", "Failure while write the header file"},
      {"r.csvt", "Failure while write the temporary file"},
      {"r.csv", "Failure while copy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    sys::clearFileRefusals();
    sys::removeFile(temp_.file("r.csvheader"));
    sys::removeFile(temp_.file("r.csvt"));
    temp_.write("r.csv", "\"Old\"\r\n\"1\"\r\n");
    CsvReport report(u"R");
    report.setReportFile(path("r.csv"));
    // The rows go on the end of the file before its first line is replaced; only the
    // copy is refused in the last case, so the rows are written first by hand.
    if (std::string(c.refused) == "r.csv") {
      temp_.write("r.csv", "\"Old\"\r\n\"1\"\r\n\"2\"\r\n");
      sys::denyWrites(temp_.file(c.refused));
      report.addColumn(u"k", u"New");
      report.replaceHeaderLine();
      EXPECT_EQ(readFile(temp_.file("r.csv")), "\"Old\"\r\n\"1\"\r\n\"2\"\r\n");
      EXPECT_EQ(readFile(temp_.file("r.csvt")), "\"New\"\r\n\"1\"\r\n\"2\"\r\n");
    } else {
      sys::denyWrites(temp_.file(c.refused));
      report.addColumn(u"k", u"New");
      report.setCell(u"k", u"2");
      EXPECT_TRUE(report.writeReport());
    }
    EXPECT_TRUE(logHas(c.logged));
  }
}

}  // namespace
