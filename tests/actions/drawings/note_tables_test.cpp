// Note texts of drawings from table files through the dispatcher and the real action
// table: the note table by id, the replacement table, which rows name the drawing,
// write-back failures, Excel tables and bad files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/action_run.h"
#include "support/table_file_fixture.h"
#include "support/drawing_fixture.h"
#include "foundation/readers/csv_table.h"
#include "foundation/settings/settings.h"
#include "session/builder.h"
#include "system/codepage.h"
#include "system/files.h"
#include "system/process.h"

namespace {

using nlohmann::json;
using zamtest::logHas;
using zamtest::logText;
using zamtest::runAction;
using NoteLines = std::vector<std::vector<std::string>>;

// Applies table files to the note texts of a drawing and checks the resulting lines, styles and
// log. Two kinds of table are used: rows with an ID and a file name set the whole text of one
// note, while rows with an old value replace that value inside the notes that hold it. SetUp puts
// note 12 on a new drawing, run writes a table and dispatches the action, and texts reads the
// strings back. freshLog goes between two runs so that the second is judged by its own effects.
json note(int id, int sheet, json lines) {
  return {{"id", id}, {"sheet", sheet}, {"displayed", true}, {"lines", std::move(lines)}};
}

class NoteTableTest : public zamtest::TableFileTest {
 protected:
  // Several tests call this again inside a loop to get a new drawing for each case. drawing_ then
  // points to the new model, so a reference taken from entry before the call must not be used
  // after it, and name_ has to be set beforehand.
  void SetUp() override {
    TableFileTest::SetUp();
    drawing_ = &host::ModelBuilder(name_, host::kDrawing)
                    .content("sheets", json::array({{{"size", "A3"}}, {{"size", "A4"}}, {{"size", "A3"}}}))
                    .content("currentSheet", 2)
                    .content("parameters", json::array({{{"name", "REV"}, {"type", "string"}, {"value", "C"}}}))
                    .content("notes", json::array({note(12, 1, {{"Old"}})}))
                    .add();
  }
  // Returns the note inside the drawing's own content, so tests can edit it in place. An unknown
  // id throws, which gtest reports as a failure.
  json& entry(int id) {
    for (auto& n : drawing_->content["notes"])
      if (n["id"] == id) return n;
    throw std::runtime_error("no note");
  }
  // The strings of a note's texts, line by line.
  NoteLines texts(int id) {
    NoteLines out;
    for (const auto& l : entry(id)["lines"]) {
      std::vector<std::string> line;
      // A line is a bare string or a list of texts, and a text is a bare string or an object with
      // its style beside "text". All are flattened to strings here, so styles have to be checked
      // through entry.
      if (l.is_string()) line.push_back(l.get<std::string>());
      else
        for (const auto& t : l) line.push_back(t.is_string() ? t.get<std::string>() : t["text"].get<std::string>());
      out.push_back(line);
    }
    return out;
  }
  // Writes the table as `file` in the temporary directory, then applies it; `attributes` is added
  // to the action element as it stands. The result stays 0 for bad tables and failed writes, so
  // callers must look at the log and the note as well.
  int run(const std::string& csv, const std::u16string& attributes = u"", const std::string& file = "notes.csv") {
    const std::string path = temp_.write(file, csv);
    return runAction(u"<a type=\"editModelNotesFromFile\" version=\"3\" forDRW=\"true\" path=\"" +
                         zam::fromUtf8(path) + u"\" " + attributes + u"/>",
                     reinterpret_cast<ProMdl>(drawing_));
  }
  // The log file, the loaded tables and the modified flag outlast a run. Left in place, the first
  // run's lines would spoil the checks made on the second.
  void freshLog() {
    sys::removeFile(temp_.path() + "/zam_log - test.txt");
    zam::freeAllTables();
    drawing_->modified = false;
  }

  std::u16string name_ = u"drw0001";
  host::Model* drawing_ = nullptr;
};

TEST_F(NoteTableTest, IdRowGivesTheWholeTextOnceAndNothingTheSecondTime) {
  // The quotes keep the line feed inside one cell. Its first line replaces the note's only line,
  // and the second has no counterpart and is added.
  const std::string csv = "ID;file name;Item value\n12;DRW0001.drw;\"Line 1\nLine 2\"\n";
  EXPECT_EQ(run(csv), 0);
  EXPECT_EQ(texts(12), (NoteLines{{"Line 1"}, {"Line 2"}})) << logText();
  EXPECT_TRUE(logHas("replace Old -> Line 1"));
  EXPECT_TRUE(logHas("add a new line with Line 2"));
  EXPECT_EQ(entry(12)["displayed"], true);
  EXPECT_TRUE(drawing_->modified);

  freshLog();
  EXPECT_EQ(run(csv), 0);
  EXPECT_FALSE(logHas("replace ")) << logText();
  EXPECT_FALSE(logHas("add a new line"));
  EXPECT_FALSE(drawing_->modified) << "nothing is erased, modified or shown again";
  EXPECT_EQ(texts(12), (NoteLines{{"Line 1"}, {"Line 2"}}));
}

// The lines of the value are laid over those of the note. X over three lines leaves one, so two
// are removed; within a line the first text takes the value and later ones become empty instead of
// being dropped. A final line feed counts as one more, empty line. A line of 200 characters is cut
// into texts of 80, 80 and 40 on the same note line.
TEST_F(NoteTableTest, IdRowShapesTheNoteLines) {
  const std::string longText(200, 'x');
  struct Case {
    const char* name;
    json lines;
    std::string value;
    NoteLines expected;
    size_t removed;
  } cases[] = {
      {"fewer lines", {{"A", "B"}, {"C"}, {"D"}}, "X", {{"X", ""}}, 2},
      {"later texts emptied", {{"A", "B", "C"}, {"D"}}, "X\nD", {{"X", "", ""}, {"D"}}, 0},
      {"final line feed", {{"A"}}, "X\n", {{"X"}, {""}}, 0},
      {"long value", {{"A"}}, longText,
       {{longText.substr(0, 80), longText.substr(80, 80), longText.substr(160)}}, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    entry(12)["lines"] = c.lines;
    // The first text becomes an object with a height so that a lost style can be seen; a bare
    // string would carry none.
    entry(12)["lines"][0][0] = {{"text", c.lines[0][0]}, {"height", 3.5}};
    EXPECT_EQ(run("ID;filename;Item value\n12;drw0001.drw;\"" + c.value + "\"\n"), 0);
    EXPECT_EQ(texts(12), c.expected) << logText();
    EXPECT_EQ(zamtest::linesEndingWith(zamtest::runLogLines(), "remove a line"), c.removed);
    // Texts cut from a long first text keep its style.
    const json& first = entry(12)["lines"][0];
    EXPECT_EQ(first[0].value("height", 0.0), 3.5);
    if (c.value == longText) {
      for (const auto& t : first) EXPECT_EQ(t.value("height", 0.0), 3.5) << t;
    }
    freshLog();
    EXPECT_EQ(run("ID;filename;Item value\n12;drw0001.drw;\"" + c.value + "\"\n"), 0);
    EXPECT_FALSE(drawing_->modified) << "applied again, the row changes nothing";
  }
}

// The comparison ignores case, a directory in front and the ending, so a.b names the drawing a.
// What is left must be equal in full: DRW0001 does not name drw0001a, and DRW does not name
// drw0001. An empty cell names no drawing rather than all of them.
TEST_F(NoteTableTest, FileCellNamesTheDrawingByItsWholeName) {
  struct Case {
    const char16_t* drawing;
    const char* cell;
    bool applies;
  } cases[] = {
      {u"drw0001", "DRW0001.drw", true},  {u"drw0001a", "DRW0001.drw", false},
      {u"drw0001", "DRW.drw", false},     {u"a", "a.b", true},
      {u"drw0001", "drw0001.DRW", true},  {u"drw0001", "DRW0", false},
      {u"drw0001", "", false},            {u"drw0001", "plans/DRW0001.drw", true},
  };
  for (const auto& c : cases) {
    name_ = c.drawing;
    SetUp();
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(run(std::string("ID;file name;Item value\n12;") + c.cell + ";New\n"), 0);
    EXPECT_EQ(texts(12), c.applies ? NoteLines{{"New"}} : NoteLines{{"Old"}}) << logText();
  }
}

// curpage limits the work to the current sheet, which SetUp makes sheet 2; without it notes on all
// three sheets change. The old value is found inside longer texts and without regard to case, so
// rev_a becomes REV_B too.
TEST_F(NoteTableTest, ReplacementTableOnEverySheetOrTheCurrentOne) {
  for (const bool current : {false, true}) {
    SetUp();
    // The lists of note 2 are written with json::array because nlohmann would read a braced list
    // holding one pair of strings as an object.
    drawing_->content["notes"] = json::array({note(1, 1, {{"Drawing REV_A"}}), note(2, 2, json::array({json::array({"Drawing REV_A", "rev_a"})})),
                                              note(3, 3, {{"Title"}, {"REV_A"}})});
    EXPECT_EQ(run("Item value old;Item value\nREV_A;REV_B\n", current ? u"curpage=\"true\"" : u""), 0);
    const std::string changed = "Drawing REV_B", kept = "Drawing REV_A";
    EXPECT_EQ(texts(1), NoteLines{{current ? kept : changed}}) << logText();
    EXPECT_EQ(texts(2), (NoteLines{{changed, "REV_B"}}));
    EXPECT_EQ(texts(3), (NoteLines{{"Title"}, {current ? "REV_A" : "REV_B"}}));
    EXPECT_TRUE(logHas("replace REV_A -> REV_B"));
    EXPECT_TRUE(logHas("set to Drawing REV_B"));
  }
}

// %REV% in the table's value is filled from the drawing's parameter REV, giving "amp C". In the
// note it is ordinary text: the row REV replaces both Rev and the REV between the percent signs,
// which yields "plain %plain%".
TEST_F(NoteTableTest, AmpersandRowsAndPlaceholders) {
  drawing_->content["notes"] = json::array({note(1, 1, {{"&REV"}, {"REV"}, {"Rev %REV%"}})});
  EXPECT_EQ(run("Item value old;Item value\n&REV;amp %REV%\nREV;plain\n"), 0);
  // "&REV" is no candidate for the row "REV"; "REV" none for "&REV".
  EXPECT_EQ(texts(1), (NoteLines{{"amp C"}, {"plain"}, {"plain %plain%"}})) << logText();
}

// The marker is two backslashes and an n, doubled again for C++. Once a line is rewritten, a
// marker it already held splits it too: the first line of note 1 ends as three, one cut from the
// new value and one from its second text, and Tail becomes the fourth.
TEST_F(NoteTableTest, LineMarkerSplitsTheLine) {
  drawing_->content["notes"] = json::array(
      {note(1, 1, {{{{"text", "Drawing REV_A"}, {"height", 5.0}}, {{"text", " x\\\\ny"}}}, {"Tail"}}),
       note(2, 1, {{"Title REV_A"}, {"Checked"}})});
  EXPECT_EQ(run("Item value old;Item value\nREV_A;REV_B\\\\nChecked\n"), 0);
  EXPECT_EQ(texts(1), (NoteLines{{"Drawing REV_B"}, {"Checked", " x"}, {"y"}, {"Tail"}})) << logText();
  // Cut before a marker, a part takes the style of the line's first text.
  EXPECT_EQ(entry(1)["lines"][1][1], json({{"text", " x"}, {"height", 5.0}}));
  // The part behind the marker keeps the style of the text it came from, which had no height.
  EXPECT_EQ(entry(1)["lines"][2][0], json({{"text", "y"}}));
  // The line after the split already says "Checked": that part is not added again.
  EXPECT_EQ(texts(2), (NoteLines{{"Title REV_B"}, {"Checked"}}));
}

// 150 characters are cut into 80 and 70. The second piece goes directly behind the first with the
// same height, ahead of the text that followed.
TEST_F(NoteTableTest, LongReplacementBecomesTextsOfTheSameStyle) {
  drawing_->content["notes"] = json::array({note(1, 1, {{{{"text", "A"}, {"height", 2.0}}, "end"}})});
  const std::string value(150, 'v');
  EXPECT_EQ(run("Item value old;Item value\nA;" + value + "\n"), 0);
  EXPECT_EQ(texts(1), (NoteLines{{value.substr(0, 80), value.substr(80), "end"}})) << logText();
  EXPECT_EQ(entry(1)["lines"][0][1], json({{"text", value.substr(80)}, {"height", 2.0}}));
}

// The action returns 0 whichever toolkit call fails, so the log carries the error. A change that
// is refused must leave the old text in place and the note displayed.
TEST_F(NoteTableTest, FailedWriteBackIsAnErrorAndLeavesTheNoteShown) {
  struct Case {
    const char* call;
    int status;
    const char* log;
  } cases[] = {
      {"ProDtlnoteModify", -1, "Note 12: Can't set this new value - GE"},
      {"ProDtlnoteModify", -2, "Note 12: Can't set this stuff - BI"},
      {"ProDtlnoteErase", -1, "Note 12 could not be erased (-1); it is left as it was"},
      {"ProDtlnoteShow", -1, "Note 12 could not be shown again (-1)"},
      {"ProDtlnotedataLinesSet", -1, "The new texts of note 12 could not be made"},
      {"ProDtlnotetextStyleGet", -1, "The new texts of note 12 could not be made"},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.call);
    host::injectFailure(c.call, c.status);
    EXPECT_EQ(run("ID;file name;Item value\n12;DRW0001.drw;\"A\nB\"\n"), 0);
    EXPECT_TRUE(logHas(c.log)) << logText();
    // Showing the note again comes after the new text is written, so the old text is not expected
    // when that call fails.
    if (std::string(c.call) != "ProDtlnoteShow") {
      EXPECT_EQ(texts(12), NoteLines{{"Old"}});
      EXPECT_EQ(entry(12)["displayed"], true);
    }
  }
}

// A rejected table must neither alter the note nor set the modified flag. A row with two of three
// cells is skipped whole, the id 1x is not read as 1, and the slashes of /[/ enclose an expression
// with an unclosed bracket. The explicit length of 10 keeps the two zero bytes in the binary
// content.
TEST_F(NoteTableTest, BadTablesChangeNothing) {
  struct Case {
    const char* file;
    std::string content;
    const char* log;
  } cases[] = {
      {"binary.csv", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "has no column \"Item value\""},
      {"nothing.csv", "", "has no column \"Item value\""},
      {"short.csv", "ID;file name;Item value\n12;DRW0001.drw\n", "holds 2 of 3 cells and is not applied"},
      {"shortrep.csv", "Item value old;x;Item value\nOld;y\n", "holds 2 of 3 cells and is not applied"},
      {"regex.csv", "Item value old;Item value\n/[/;New\n", "'/[/' is no valid regular expression"},
      {"id.csv", "ID;file name;Item value\n99;DRW0001.drw;New\n", "DRW0001 has no note 99"},
      {"idtext.csv", "ID;file name;Item value\n1x;DRW0001.drw;New\n", "the note id '1x' is no number"},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.file);
    EXPECT_EQ(run(c.content, u"", c.file), 0);
    EXPECT_TRUE(logHas(c.log)) << logText();
    EXPECT_EQ(texts(12), NoteLines{{"Old"}});
    EXPECT_FALSE(drawing_->modified);
  }
  SetUp();
  // run would create the file it names, so the missing one is dispatched directly.
  EXPECT_EQ(runAction(u"<a type=\"editModelNotesFromFile\" version=\"3\" forDRW=\"true\" path=\"" +
                          zam::fromUtf8(temp_.file("missing.csv")) + u"\"/>",
                      reinterpret_cast<ProMdl>(drawing_)),
            0);
  EXPECT_TRUE(logHas("missing.csv' was not found")) << logText();
  EXPECT_EQ(texts(12), NoteLines{{"Old"}});
}

TEST_F(NoteTableTest, ExcelTableIsConvertedAndRead) {
  const std::string book = temp_.file("in/notes.xls");
  // The directory has to exist before the script can save the workbook in it.
  sys::createDirectory(temp_.file("in"));
  const auto made = sys::startProcess(
      "/usr/bin/python3",
      {"-c",
       "import sys, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n"
       "ws.append(['ID', 'File Name', 'Item value'])\n"
       "ws.append([12, 'DRW0001.drw', 'Größe'])\nwb.save(sys.argv[1])\n",
       book},
      true);
  // Without Python and openpyxl there is no workbook and the checks below would mean nothing, so
  // the test ends here.
  ASSERT_EQ(made.exitCode, 0);
  sys::clearProcessRecords();
  EXPECT_EQ(runAction(u"<a type=\"editModelNotesFromFile\" version=\"3\" forDRW=\"true\" sep=\"com\" path=\"" +
                          zam::fromUtf8(book) + u"\"/>",
                      reinterpret_cast<ProMdl>(drawing_)),
            0);
  // The id is a number cell and the value has letters outside ASCII. Both must survive the
  // conversion for the row to find note 12 and set its text.
  EXPECT_EQ(texts(12), NoteLines{{"Größe"}}) << logText();
}

}  // namespace
