// addNote, moveNote and deleteNote through the dispatcher's action table on a drawing
// of three sheets (drawing_fixture.h); the note file reader and the note-line comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "actions/drawings/drawing_notes.h"
#include "support/drawing_fixture.h"
#include "engine/frame/dispatcher.h"
#include "foundation/text/text.h"
#include "session/session.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using zamtest::ActionXml;
using zamtest::hasLineEndingWith;

// Runs note actions from XML text and judges them by what they leave in the drawing's JSON content
// and in the run log. SetUp adds a drawing and a two-line note file, which addXml uses unless a
// test names another. Tests that loop over cases erase "notes" between them, so that indexes and
// ids start afresh.
class DrawingNotesTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    drawing_ = &zamtest::addThreeSheetDrawing();
    notePath_ = temp_.write("notes/title.txt", "TITLE A\nTITLE B\n");
  }
  // Without a model the action runs on the fixture's drawing. The name and type handed to the
  // dispatcher stay PLAN and DRW even when another model is given.
  int run(const std::u16string& xml, host::Model* model = nullptr) {
    ActionXml doc(xml);
    ProMdl handle = zamtest::handle(model ? *model : *drawing_);
    std::u16string name = u"PLAN", type = u"DRW";
    return zam::dispatchAction(doc.action(), &handle, name, type);
  }
  // The slots are pasted in as raw attribute text, so they can carry other attributes such as
  // noteheight or forPRT too. Nothing is escaped: a path or value with a quote or an ampersand
  // would break the XML.
  std::u16string addXml(const std::u16string& slots, const std::string& path = "") {
    return u"<a type=\"addNote\" version=\"3\" forDRW=\"true\" notepath=\"" + zam::fromUtf8(path.empty() ? notePath_ : path) +
           u"\" " + slots + u"/>";
  }
  size_t noteCount() const { return drawing_->content.contains("notes") ? notes().size() : 0; }
  // Indexing a missing key puts a null entry into the content, so noteCount and placed ask
  // contains() first. Call this directly only once a note is known to exist.
  const json& notes() const { return drawing_->content["notes"]; }
  // A shown note on `sheet` at (x, y) in drawing coordinates, one text per line.
  void putNote(int sheet, double x, double y, std::vector<std::string> lines) {
    // The stored form is a list of lines, each a list of texts. The explicit json::array calls
    // keep a braced pair from being taken for an object.
    json l = json::array();
    for (const auto& t : lines) l.push_back(json::array({{{"text", t}}}));
    if (!drawing_->content.contains("notes")) drawing_->content["notes"] = json::array();
    drawing_->content["notes"].push_back({{"id", nextId_++},
                                          {"sheet", sheet},
                                          {"displayed", true},
                                          {"attachment", {{"type", 1}, {"location", {x, y, 0.0}}}},
                                          {"lines", l}});
  }
  // (id, sheet, x, y) of every note.
  std::vector<std::vector<double>> placed() const {
    // The order is that of the stored list, so comparing the result also checks which note was
    // made first.
    std::vector<std::vector<double>> out;
    if (!drawing_->content.contains("notes")) return out;
    for (const auto& n : notes())
      out.push_back({n["id"].get<double>(), n["sheet"].get<double>(), n["attachment"]["location"][0].get<double>(),
                     n["attachment"]["location"][1].get<double>()});
    return out;
  }

  host::Model* drawing_ = nullptr;
  std::string notePath_;
  int nextId_ = 1;
};

TEST_F(DrawingNotesTest, NoteFilesAreSplitIntoLines) {
  // A line end closes a line and does not open another: "A\nB\n" has two lines, "\n" has one empty
  // line and an empty file has none. A blank line in the middle is kept, since it takes up space
  // in the note.
  const struct {
    std::string bytes;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"A\nB\n", {u"A", u"B"}},
      {"A\n\nB", {u"A", u"", u"B"}},
      {"A\r\nB", {u"A", u"B"}},
      {"A\r\nB\r\n", {u"A", u"B"}},
      {"\xEF\xBB\xBF" "A\nB", {u"A", u"B"}},  // the byte-order mark is no text
      {"", {}},
      {"\n", {u""}},
      {"A\rB", {u"A\rB"}},  // a lone CR is no line end
      {"\xC3\x84rger\n", {u"\u00C4rger"}},
  };
  for (const auto& c : cases) {
    const std::string path = temp_.write("split.txt", c.bytes);
    // Starts as true so that the check below proves the reader sets it to false.
    bool invalid = true;
    const auto text = zam::readUtf8TextFile(path, &invalid);
    ASSERT_TRUE(text) << c.bytes;
    EXPECT_EQ(zam::splitNoteLines(*text), c.lines) << c.bytes;
    EXPECT_FALSE(invalid) << c.bytes;
  }
}

TEST_F(DrawingNotesTest, NoteFilesThatCannotBeReadOrAreNoUtf8) {
  EXPECT_FALSE(zam::readUtf8TextFile(temp_.file("missing.txt")));
  EXPECT_FALSE(zam::readUtf8TextFile(temp_.path())) << "a folder is no note file";
  const std::string denied = temp_.write("denied.txt", "A");
  sys::denyReads(denied);
  EXPECT_FALSE(zam::readUtf8TextFile(denied));
  // The refusal has to be lifted before the next files are read.
  sys::clearFileRefusals();

  bool invalid = false;
  const auto latin1 = zam::readUtf8TextFile(temp_.write("latin1.txt", "\xC4rger"), &invalid);
  ASSERT_TRUE(latin1);
  EXPECT_EQ(*latin1, u"\uFFFDrger");
  EXPECT_TRUE(invalid);
  // invalid is still true from the Latin-1 file, so this call must reset it. The case also shows
  // that finding U+FFFD in the result is not enough to call a file invalid.
  const auto spelled = zam::readUtf8TextFile(temp_.write("fffd.txt", "\xEF\xBF\xBD"), &invalid);
  EXPECT_EQ(*spelled, u"\uFFFD");
  EXPECT_FALSE(invalid) << "a replacement character the file holds itself is text";
}

TEST_F(DrawingNotesTest, AddNoteMakesOneShownNotePerChosenSheet) {
  // Sheet 3 is current but gets no note, so a change of sheet that is not undone would show at the
  // end.
  drawing_->content["currentSheet"] = 3;
  temp_.write("notes/dated.txt", "Drawn @date@\n\nChecked\n");
  // A negative position counts back from the far edge: -20 on a sheet 210 high becomes 190. Sheet
  // number 0 leaves the choice to the format name, whose pattern a3* matches without regard to
  // case.
  EXPECT_EQ(run(addXml(u"sheet_0=\"2\" posx_0=\"10\" posy_0=\"-20\" fn_0=\"\" sheet_1=\"0\" posx_1=\"5\" posy_1=\"5\" "
                       u"fn_1=\"a3*\"",
                       temp_.file("notes/dated.txt"))),
            0);
  // Slots outside, sheets inside: slot 0 on sheet 2, slot 1 on sheet 1 (the only A3 format).
  ASSERT_EQ(noteCount(), 2u);
  EXPECT_EQ(placed(), (std::vector<std::vector<double>>{{1, 2, 10, 190}, {2, 1, 5, 5}}));
  const json& note = notes()[0];
  EXPECT_TRUE(note["displayed"].get<bool>());
  EXPECT_FALSE(note["attachment"].contains("view")) << "placed in the sheet's overlay view";
  ASSERT_EQ(note["lines"].size(), 3u);
  const std::string date = note["lines"][0][0]["text"];
  EXPECT_EQ(date.substr(0, 6), "Drawn ");
  // "Drawn " has 6 characters and the date put in for @date@ has 10. The date itself changes from
  // day to day, so its length and a hyphen are checked instead of its value.
  EXPECT_EQ(date.size(), 16u) << date;
  EXPECT_NE(date.find('-'), std::string::npos) << date;
  EXPECT_EQ(note["lines"][1][0]["text"], "");
  EXPECT_EQ(note["lines"][2][0]["text"], "Checked");
  EXPECT_FALSE(note["lines"][2][0].contains("height")) << "no noteheight, the default height";
  EXPECT_EQ(drawing_->content["currentSheet"], 3) << "the current sheet is restored";
  const auto lines = zamtest::runLogLines();
  EXPECT_TRUE(hasLineEndingWith(lines, "Check Sheet 3 = 2"));
  // The log shows the position after the negative value has been resolved.
  EXPECT_TRUE(hasLineEndingWith(lines, "Input position x: 10.000000, y:190.000000"));
  EXPECT_TRUE(hasLineEndingWith(lines, "The format of page 2 is A4_FORM."));
}

TEST_F(DrawingNotesTest, NoteHeightIsGivenInSheetUnits) {
  // Sheet 2 shows the drawing at twice its size: its inverse transform scales y by 0.5.
  drawing_->content["sheets"][1]["transform"] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // Height and position go through the same inverse transform: 5 becomes 2.5, and (40, 30) becomes
  // (20, 15). A missing or empty height means the default without a warning, while text that is no
  // number, or a value below 0, means the default with one.
  const struct {
    std::u16string height;
    std::optional<double> stored;
    bool warned;
  } cases[] = {
      {u"noteheight=\"5\"", 2.5, false},
      {u"noteheight=\"\"", std::nullopt, false},
      {u"", std::nullopt, false},
      {u"noteheight=\"abc\"", std::nullopt, true},
      {u"noteheight=\"-3\"", std::nullopt, true},
  };
  for (const auto& c : cases) {
    // Erasing the notes also makes the next one get id 1, which the placed() check below expects.
    drawing_->content.erase("notes");
    // The log keeps growing from case to case, so the line count marks where this case begins.
    const size_t before = zamtest::runLogLines().size();
    run(addXml(u"sheet_0=\"2\" posx_0=\"40\" posy_0=\"30\" fn_0=\"\" " + c.height));
    ASSERT_EQ(noteCount(), 1u) << zam::toUtf8(c.height);
    // The second line is looked at, to show that the height does not stop at the first one.
    const json& text = notes()[0]["lines"][1][0];
    if (c.stored) {
      EXPECT_DOUBLE_EQ(text["height"].get<double>(), *c.stored);
    } else {
      EXPECT_FALSE(text.contains("height")) << zam::toUtf8(c.height);
    }
    EXPECT_EQ(placed()[0], (std::vector<double>{1, 2, 20, 15}));
    auto lines = zamtest::runLogLines();
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
    // Checked in both directions: a warning for a valid or empty height fails as well.
    EXPECT_EQ(hasLineEndingWith(lines, "is no number above 0: the default height is used"), c.warned);
  }
}

TEST_F(DrawingNotesTest, AddNoteRefusesNoteFilesItCannotTakeWhole) {
  // The option points at the folder of title.txt, so @pro_note_dir@/title.txt finds the file
  // written by SetUp.
  host::session().configOptions[u"pro_note_dir"] = {zam::fromUtf8(temp_.file("notes")), true};
  // A file of the option's literal name in the working directory must never be read.
  temp_.write("@pro_note_dir@", "WRONG\n");
  // One character more than the limit of 259; substr(1) below makes the longest line that still
  // fits.
  const std::string longLine(260, 'x');
  // A refused file leaves no note at all: long.txt begins with a good line "A", yet that line is
  // not placed either. A file that is no UTF-8 is still placed, with a message in the log. An
  // empty logged text means the log is not checked for that case.
  const struct {
    std::u16string notepath;
    size_t notes;
    std::string logged;
  } cases[] = {
      {zam::fromUtf8(temp_.file("missing.txt")), 0, "Can't read the note file"},
      {zam::fromUtf8(temp_.write("empty.txt", "")), 0, "is empty"},
      {zam::fromUtf8(temp_.write("long.txt", "A\n" + longLine + "\n")), 0, "has 260 characters, more than 259"},
      {zam::fromUtf8(temp_.write("fits.txt", "A\n" + longLine.substr(1) + "\n")), 1, ""},
      {u"@pro_note_dir@", 0, "Can't read the note file"},  // the option names a folder
      {u"@pro_note_dir@/title.txt", 1, ""},
      {zam::fromUtf8(temp_.write("latin1.txt", "\xC4rger\n")), 1, "is no UTF-8 text"},
  };
  for (const auto& c : cases) {
    drawing_->content.erase("notes");
    const size_t before = zamtest::runLogLines().size();
    run(u"<a type=\"addNote\" version=\"3\" forDRW=\"true\" notepath=\"" + c.notepath +
        u"\" sheet_0=\"1\" posx_0=\"10\" posy_0=\"10\" fn_0=\"\"/>");
    EXPECT_EQ(noteCount(), c.notes) << zam::toUtf8(c.notepath);
    if (!c.logged.empty()) {
      EXPECT_TRUE(zamtest::contains(zamtest::runLogLinesFrom(before), c.logged)) << zam::toUtf8(c.notepath);
    }
    // The refused cases have no note to look into, so the text is checked only where one was made.
    if (noteCount() == 1) {
      EXPECT_NE(notes()[0]["lines"][0][0]["text"], "WRONG");
    }
  }
}

TEST_F(DrawingNotesTest, AddNoteOnNoSheetOrNoDrawingChangesNothing) {
  // A slot that fits no sheet is not an error for the dispatcher: the result stays 0 and the log
  // alone tells of it.
  EXPECT_EQ(run(addXml(u"sheet_0=\"4\" posx_0=\"10\" posy_0=\"10\" fn_0=\"\"")), 0);
  EXPECT_EQ(noteCount(), 0u);
  EXPECT_TRUE(hasLineEndingWith(zamtest::runLogLines(), "The drawing has no sheet 4"));
  EXPECT_EQ(run(addXml(u"posx_0=\"10\" posy_0=\"10\" fn_0=\"\"")), 0) << "no sheet_0: no slot";
  EXPECT_EQ(noteCount(), 0u);
  host::Model& part = host::ModelBuilder(u"bolt", host::kPart).add();
  EXPECT_EQ(run(addXml(u"forPRT=\"true\" sheet_0=\"1\" posx_0=\"10\" posy_0=\"10\" fn_0=\"\""), &part), 0);
  // The part's own content is checked, because noteCount looks at the drawing.
  EXPECT_FALSE(part.content.contains("notes"));
}

TEST_F(DrawingNotesTest, MoveAndDeleteNotesByTextPositionSheetAndFormat) {
  using Notes = std::vector<std::vector<double>>;
  // A text pattern matches a note when one of its lines does: note 5 begins with "X" but is found
  // by TITLE* through its second line. Criteria add up: (105, 100) is exactly 5 from note 3 and
  // 0.01 from note 4, and sheet 2 leaves just note 4. From (100, 95), note 3 is exactly 5 away and
  // goes, while note 4 is 5.01 off in x and stays. Moving to (-10, -10) on a sheet of 297 x 210
  // ends at (287, 200).
  const struct {
    std::u16string action;
    Notes after;
  } cases[] = {
      // Every note with a matching text, on every sheet.
      {u"type=\"deleteNote\" notetext_0=\"TITLE*\"", {{3, 1, 100, 100}, {4, 2, 105.01, 100}}},
      {u"type=\"moveNote\" nposx_0=\"50\" nposy_0=\"60\" notetext_0=\"*B\"",
       {{1, 1, 50, 60}, {2, 2, 10, 10}, {3, 1, 100, 100}, {4, 2, 105.01, 100}, {5, 2, 50, 60}}},
      // A position matches within 5.0 inclusive.
      {u"type=\"deleteNote\" posx_0=\"100\" posy_0=\"95\"", {{1, 1, 10, 10}, {2, 2, 10, 10}, {4, 2, 105.01, 100}, {5, 2, 20, 20}}},
      {u"type=\"deleteNote\" posx_0=\"105\" posy_0=\"100\" sheet_0=\"2\"", {{1, 1, 10, 10}, {2, 2, 10, 10}, {3, 1, 100, 100}, {5, 2, 20, 20}}},
      {u"type=\"deleteNote\" notetext_0=\"*\" sheet_0=\"2\"", {{1, 1, 10, 10}, {3, 1, 100, 100}}},
      {u"type=\"deleteNote\" notetext_0=\"*\" fn_0=\"a3*\"", {{2, 2, 10, 10}, {4, 2, 105.01, 100}, {5, 2, 20, 20}}},
      {u"type=\"moveNote\" nposx_0=\"-10\" nposy_0=\"-10\" notetext_0=\"TITLE A\" sheet_0=\"2\"",
       {{1, 1, 10, 10}, {2, 2, 287, 200}, {3, 1, 100, 100}, {4, 2, 105.01, 100}, {5, 2, 20, 20}}},
      // No criterion selects nothing.
      {u"type=\"deleteNote\" notetext_0=\"\"", {{1, 1, 10, 10}, {2, 2, 10, 10}, {3, 1, 100, 100}, {4, 2, 105.01, 100}, {5, 2, 20, 20}}},
  };
  for (const auto& c : cases) {
    drawing_->content.erase("notes");
    // putNote numbers the notes itself, so the counter must restart for the ids 1 to 5 in the
    // table to hold.
    nextId_ = 1;
    putNote(1, 10, 10, {"TITLE A", "TITLE B"});
    putNote(2, 10, 10, {"TITLE A"});
    putNote(1, 100, 100, {"PART"});
    putNote(2, 105.01, 100, {"PART"});
    putNote(2, 20, 20, {"X", "TITLE B"});
    EXPECT_EQ(run(u"<a version=\"3\" forDRW=\"true\" " + c.action + u"/>"), 0);
    // A moved note keeps its id and its place in the list, so notes that were deleted and made
    // anew would fail here.
    EXPECT_EQ(placed(), c.after) << zam::toUtf8(c.action);
  }
}

TEST_F(DrawingNotesTest, FailuresToMoveOrDeleteAreLogged) {
  putNote(1, 10, 10, {"TITLE A"});
  // The note must match its pattern for the toolkit call to be reached, so the failure comes from
  // the modify or delete step and not from the search.
  host::injectFailure("ProDtlnoteModify", PRO_TK_GENERAL_ERROR);
  run(u"<a type=\"moveNote\" version=\"3\" forDRW=\"true\" nposx_0=\"50\" nposy_0=\"50\" notetext_0=\"TITLE*\"/>");
  host::injectFailure("ProDtlnoteDelete", PRO_TK_GENERAL_ERROR);
  run(u"<a type=\"deleteNote\" version=\"3\" forDRW=\"true\" notetext_0=\"TITLE*\"/>");
  // One check covers both failures: the note is neither moved nor gone.
  EXPECT_EQ(placed(), (std::vector<std::vector<double>>{{1, 1, 10, 10}}));
  const auto lines = zamtest::runLogLines();
  EXPECT_TRUE(hasLineEndingWith(lines, "Can't move the note"));
  EXPECT_TRUE(hasLineEndingWith(lines, "Can't delete the note"));
  // The comparison of pattern and text is logged as well, which shows that the note was found.
  EXPECT_TRUE(hasLineEndingWith(lines, "check TITLE* => TITLE A"));
}

// Note lines built through the toolkit, one text per string.
class NoteLine {
 public:
  // Each string becomes a text of its own within one line, so {"A", "B"} differs from {"AB"}. The
  // text handle is released once it has been added; the line handle belongs to the object and is
  // freed by the destructor.
  explicit NoteLine(const std::vector<std::u16string>& texts) {
    ProDtlnotelineAlloc(&line_);
    for (const auto& t : texts) {
      ProDtlnotetext text = nullptr;
      ProDtlnotetextAlloc(&text);
      ProDtlnotetextStringSet(text, t.c_str());
      ProDtlnotelineTextAdd(line_, text);
      ProDtlnotetextFree(text);
    }
  }
  ~NoteLine() { ProDtlnotelineFree(line_); }
  // Lends the handle: it is valid as long as this object lives.
  ProDtlnoteline get() const { return line_; }

 private:
  ProDtlnoteline line_ = nullptr;
};

TEST_F(DrawingNotesTest, NoteLinesAreEqualTextByText) {
  // Order, count and letter case matter. An empty text still counts as a text, so {""} differs
  // from {}, while two lines without texts are equal.
  const struct {
    std::vector<std::u16string> a, b;
    bool equal;
  } cases[] = {
      {{u"A", u"B"}, {u"A", u"B"}, true}, {{}, {}, true},         {{u"A"}, {u"a"}, false},
      {{u"A"}, {u"A", u"B"}, false},      {{u"A", u"B"}, {u"B", u"A"}, false}, {{u""}, {}, false},
  };
  for (const auto& c : cases) {
    const NoteLine a(c.a), b(c.b);
    EXPECT_EQ(zam::noteLinesEqual(a.get(), b.get()), c.equal) << c.a.size() << " " << c.b.size();
  }
  // Both lines hold the same text and would compare equal, so the false below can come only from
  // the injected failure.
  const NoteLine a({u"A"}), b({u"A"});
  host::injectFailure("ProDtlnotelineTextsCollect", PRO_TK_GENERAL_ERROR, 1, 1);
  EXPECT_FALSE(zam::noteLinesEqual(a.get(), b.get())) << "texts that cannot be read are no match";
}

}  // namespace
