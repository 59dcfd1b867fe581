// The list-report frame: what writeListReport does with its file, its mode, its
// separator and its kinds, whatever the sub-report; read from the files it writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/messages/runlog.h"
#include "support/model_handle.h"
#include "support/report_test_support.h"
#include "reports/lists/list_report.h"
#include "session/builder.h"
#include "support/test_support.h"

namespace {

using nlohmann::json;
using zamtest::handle;
using zamtest::logHas;

// The UTF-8 byte order mark. With charsetUTF it is expected at the very start of a new file, and
// not again when later runs append to that file.
const std::string kBom = "\xEF\xBB\xBF";

// Fixture for the behaviour common to all kinds of list. It mostly uses the list of a drawing's
// models, as that gives two short, fixed rows, and it leaves files in place between runs so that
// appending can be tested.
class ListReportTest : public zamtest::ReportTest {
 protected:
  // The two parts shown by the drawing have a folder, so the path cells are filled. The plate is
  // not on the drawing and only serves to run a drawing kind on the wrong model type.
  void SetUp() override {
    ReportTest::SetUp();
    host::ModelBuilder(u"shaft", host::kPart).add().originFolder = "/m/parts";
    host::ModelBuilder(u"gear", host::kPart).add().originFolder = "/m/parts";
    host::Model& d = host::ModelBuilder(u"set", host::kDrawing)
                         .content("models", json::array({{{"name", "shaft"}}, {{"name", "gear"}}}))
                         .content("sheets", json::array({{{"size", "A3"}}}))
                         .add();
    d.originFolder = "/m/drw";
    drawing_ = handle(d);
    part_ = handle(host::ModelBuilder(u"plate", host::kPart).add());
  }
  // Returns the status of the run; the text is read separately with content(). Version 3 is added
  // unless the caller names a version, because an XML element may not carry the same attribute
  // twice. Overwriting is not preset, so a call without that attribute appends.
  int list(const std::u16string& attributes, ProMdl model, const std::string& file = "out.csv") {
    const std::u16string version = attributes.find(u"version=") == std::u16string::npos ? u"version=\"3\" " : u"";
    return run(u"<a type=\"writeListReport\" " + version + u"file=\"" + path(file) + u"\" " + attributes + u"/>",
               model);
  }
  std::string content(const std::string& file = "out.csv") const { return zamtest::readFile(temp_.file(file)); }
  bool exists(const std::string& file) const { return std::filesystem::exists(temp_.file(file)); }

  ProMdl drawing_ = nullptr;
  ProMdl part_ = nullptr;
};

// Titles in the report's own order. A side file can change this order, as the append tests show.
const std::string kModelsHeader = "\"Drawing name\",\"Drawing path\",\"Model name\",\"Model path\"\r\n";
const std::string kModelRows =
    "\"SET.drw\",\"/m/drw/\",\"shaft.prt\",\"/m/parts/\"\r\n"
    "\"SET.drw\",\"/m/drw/\",\"gear.prt\",\"/m/parts/\"\r\n";

// The table fixes several rules at once. Only a wrong version changes the status and prevents the
// file. A kind that is unknown, retired, reserved or unfit for the model still succeeds and writes
// a bare line end. Switching forDRW off does not stop the report on a drawing, and the separator
// value is compared with its case, so "SEM" leaves the comma.
TEST_F(ListReportTest, FrameByAttributes) {
  struct Case {
    const char* what;
    std::u16string attributes;
    bool onDrawing;
    int status;
    std::string file;  // "-": no file at all
  } cases[] = {
      {"another version", u"version=\"4\" sel=\"11\" overwrite=\"true\"", true, 1, "-"},
      {"type switch off on a drawing", u"sel=\"11\" overwrite=\"true\" forDRW=\"false\"", true, 0,
       kModelsHeader + kModelRows},
      {"kind of parts on a drawing", u"sel=\"16\" overwrite=\"true\"", true, 0, "\r\n"},
      {"the same in UTF-8", u"sel=\"16\" overwrite=\"true\" charsetUTF=\"true\"", true, 0, kBom + "\r\n"},
      {"drawing kind on a part", u"sel=\"11\" overwrite=\"true\"", false, 0, "\r\n"},
      {"semicolon", u"sel=\"11\" overwrite=\"true\" sep=\"sem\"", true, 0,
       "\"Drawing name\";\"Drawing path\";\"Model name\";\"Model path\"\r\n"
       "\"SET.drw\";\"/m/drw/\";\"shaft.prt\";\"/m/parts/\"\r\n"
       "\"SET.drw\";\"/m/drw/\";\"gear.prt\";\"/m/parts/\"\r\n"},
      {"SEM is no semicolon", u"sel=\"11\" overwrite=\"true\" sep=\"SEM\"", true, 0, kModelsHeader + kModelRows},
      {"deprecated kind", u"sel=\"12\" overwrite=\"true\"", true, 0, "\r\n"},
      {"reserved kind", u"sel=\"13\" overwrite=\"true\"", true, 0, "\r\n"},
      {"unknown kind", u"sel=\"abc\" overwrite=\"true\"", true, 0, "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files go before each case. Otherwise the case that expects no file would find the one
    // left by an earlier case.
    std::filesystem::remove(temp_.file("out.csv"));
    std::filesystem::remove(temp_.file("out.csvheader"));
    EXPECT_EQ(list(c.attributes, c.onDrawing ? drawing_ : part_), c.status);
    // "-" stands for a missing file, which differs from the "\r\n" of a file that was written
    // without columns.
    if (c.file == "-") {
      EXPECT_FALSE(exists("out.csv"));
    } else {
      EXPECT_EQ(content(), c.file);
    }
  }
}

// The statuses are not looked at here: an unfit kind returns 0 like a good one, so the log is the
// place where the difference shows.
TEST_F(ListReportTest, KindLinesInTheLog) {
  list(u"sel=\"12\" overwrite=\"true\"", drawing_);
  EXPECT_TRUE(logHas("This type of report is deprecated. Please use ZQ Version 5.7."));
  list(u"sel=\"abc\" overwrite=\"true\"", drawing_);
  EXPECT_TRUE(logHas("Unknown list report kind 'abc'"));
  list(u"sel=\"8\" overwrite=\"true\"", drawing_);
  EXPECT_TRUE(logHas("Sheet formats / sizes"));
  EXPECT_TRUE(logHas("Mode: override"));
}

// The side file holds one "key|||||title" line per column and decides the order on appending. The
// known columns "name" and "fname" keep their places, and the report's remaining columns are added
// behind them.
TEST_F(ListReportTest, AppendKeepsTheSideFileColumnsFirst) {
  temp_.write("out.csv", "\"Model name\",\"Drawing name\"\r\n\"old.prt\",\"OLD.drw\"\r\n");
  temp_.write("out.csvheader", "name|||||Model name\r\nfname|||||Drawing name\r\n");
  EXPECT_EQ(list(u"sel=\"11\"", drawing_), 0);
  // The title line is rewritten with four titles, but the old row keeps its two cells and is not
  // padded. The new rows follow the side file's order, so the model name comes before the drawing
  // name.
  EXPECT_EQ(content(),
            "\"Model name\",\"Drawing name\",\"Drawing path\",\"Model path\"\r\n"
            "\"old.prt\",\"OLD.drw\"\r\n"
            "\"shaft.prt\",\"SET.drw\",\"/m/drw/\",\"/m/parts/\"\r\n"
            "\"gear.prt\",\"SET.drw\",\"/m/drw/\",\"/m/parts/\"\r\n");
  // The side file grows with the report. Without the two added lines the next run would not know
  // the full set of columns.
  EXPECT_EQ(content("out.csvheader"),
            "name|||||Model name\r\nfname|||||Drawing name\r\nfpath|||||Drawing path\r\npath|||||Model path\r\n");
  EXPECT_TRUE(logHas("Mode: append"));
}

// Without a side file the old lines cannot be matched to columns, so they are kept as they are and
// a complete header follows them. No byte order mark is written in spite of charsetUTF, because
// the file already has content.
TEST_F(ListReportTest, AppendWithoutSideFileKeepsTheOldLines) {
  temp_.write("out.csv", "old line\r\n");
  EXPECT_EQ(list(u"sel=\"11\" charsetUTF=\"true\"", drawing_), 0);
  EXPECT_EQ(content(), "old line\r\n" + kModelsHeader + kModelRows);
}

// Append mode does not need an existing file; the first run then behaves like a new report, with
// mark and header.
TEST_F(ListReportTest, AppendToNothingStartsANewFile) {
  EXPECT_EQ(list(u"sel=\"11\" charsetUTF=\"true\"", drawing_), 0);
  EXPECT_EQ(content(), kBom + kModelsHeader + kModelRows);
  // The next run appends under the same header.
  EXPECT_EQ(list(u"sel=\"11\" charsetUTF=\"true\"", drawing_), 0);
  // Only the rows appear twice. The mark and the header stay single, since the second run
  // continues the columns of the first.
  EXPECT_EQ(content(), kBom + kModelsHeader + kModelRows + kModelRows);
}

// The record of opened files grows over the test, so a count that is still 1 after the second run
// shows that nothing is opened without the attribute.
TEST_F(ListReportTest, OpensTheFinishedFileOnce) {
  EXPECT_EQ(list(u"sel=\"11\" overwrite=\"true\" openAfterCreation=\"true\"", drawing_), 0);
  const auto opened = sys::openedFiles();
  // ASSERT stops the test here if nothing was opened, as the next line reads the first element.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], temp_.file("out.csv"));
  EXPECT_EQ(list(u"sel=\"11\" overwrite=\"true\"", drawing_), 0);
  EXPECT_EQ(sys::openedFiles().size(), 1u);
}

// A missing model is not an error for the caller: the status is 0, but unlike an unfit kind it
// leaves no file at all.
TEST_F(ListReportTest, WithoutAModelNothingIsWritten) {
  EXPECT_EQ(list(u"sel=\"11\" overwrite=\"true\"", nullptr), 0);
  EXPECT_FALSE(exists("out.csv"));
}

// An unusable target also returns 0 and is reported in the log only. The name of a side file is
// the report's name plus "header", which is where the two names checked at the end of the loop
// come from.
TEST_F(ListReportTest, FilesThatCannotBeWritten) {
  struct Case {
    const char* what;
    std::u16string file;
    const char* line;
  } cases[] = {
      {"no file", u"", "Failure while open report."},
      {"a folder", path("folder"), "Failure while open report."},
  };
  std::filesystem::create_directories(temp_.file("folder"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Calls run() directly because list() would put the temporary folder in front of the name, and
    // the empty name could not be tested.
    EXPECT_EQ(run(u"<a type=\"writeListReport\" version=\"3\" sel=\"11\" overwrite=\"true\" file=\"" + c.file +
                      u"\"/>",
                  drawing_),
              0);
    EXPECT_TRUE(logHas(c.line));
    // No side file lands beside the folder or in the working directory.
    EXPECT_FALSE(exists("folderheader"));
    EXPECT_FALSE(exists("header"));
  }
}

// The denial is set on the folder after the file has been written, so the old content is in place
// when the run tries to override it. The text must survive: the report may not empty the file
// before it knows that it can write.
TEST_F(ListReportTest, UnwritableFileKeepsItsContent) {
  temp_.write("locked/out.csv", "kept\r\n");
  sys::denyWrites(temp_.file("locked"));
  EXPECT_EQ(list(u"sel=\"11\" overwrite=\"true\"", drawing_, "locked/out.csv"), 0);
  EXPECT_TRUE(logHas("Access denied, can't override file"));
  EXPECT_TRUE(logHas("Failure while open report."));
  EXPECT_EQ(content("locked/out.csv"), "kept\r\n");
}

// A side file line without the marker is used for both key and title, so "odd" keeps its second
// place. The report has no value under that key, which leaves the cell empty in each new row while
// the columns behind it stay aligned.
TEST_F(ListReportTest, SideFileLinesWithoutMarker) {
  temp_.write("out.csv", "\"Model name\",\"odd\"\r\n");
  temp_.write("out.csvheader", "name|||||Model name\r\nodd\r\n");
  EXPECT_EQ(list(u"sel=\"11\"", drawing_), 0);
  EXPECT_TRUE(logHas("Header file line without '|||||' taken as column key and title: odd"));
  EXPECT_EQ(content(),
            "\"Model name\",\"odd\",\"Drawing name\",\"Drawing path\",\"Model path\"\r\n"
            "\"shaft.prt\",\"\",\"SET.drw\",\"/m/drw/\",\"/m/parts/\"\r\n"
            "\"gear.prt\",\"\",\"SET.drw\",\"/m/drw/\",\"/m/parts/\"\r\n");
}

// Lines are joined without any separator, so a wanted blank has to be part of the text, as in " x
// 20". Empty lines add nothing, and no lines at all give an empty text.
TEST_F(ListReportTest, JoinedTextLines) {
  EXPECT_EQ(zam::joinTextLines({}), u"");
  EXPECT_EQ(zam::joinTextLines({xstring(u"M8"), xstring(u""), xstring(u" x 20")}), u"M8 x 20");
}

}  // namespace
