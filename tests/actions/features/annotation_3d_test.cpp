// add3dannotation through the dispatcher's action table: the note lines, a new note named
// and placed at the first coordinate system, an existing note rewritten, and refused
// line counts.
#include <gtest/gtest.h>

#include <string>

#include "support/drawing_fixture.h"
#include "engine/frame/dispatcher.h"
#include "session/builder.h"
#include "session/session.h"
#include "support/run_log_reader.h"
#include "system/codepage.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using zamtest::ActionXml;

// BRACKET has the note "Info" (id 4) with the line "old" and the parameter MAT "STEEL".
class Add3dNoteTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    part_ = &host::ModelBuilder(u"bracket", host::kPart)
                 .content("notes", json::parse(R"([{"id": 4, "name": "Info", "lines": ["old"]}])"))
                 .content("parameters", json::parse(R"([{"name": "MAT", "type": "string", "value": "STEEL"}])"))
                 .add();
    // A copy of the starting content, from which the table-driven test restores the part before
    // each case.
    original_ = part_->content;
  }
  // Goes through the dispatcher with a complete action element, so the attributes are read as in a
  // real run. The tests expect 0 even where no note is made or its text cannot be written.
  int run(const std::u16string& attributes) {
    ActionXml doc(u"<a type=\"add3dannotation\" version=\"3\" forPRT=\"true\" " + attributes + u"/>");
    ProMdl handle = zamtest::handle(*part_);
    std::u16string name = u"BRACKET", type = u"PRT";
    return zam::dispatchAction(doc.action(), &handle, name, type);
  }
  // Reads the part's content anew on each call, so it also sees the content after a case has
  // replaced it.
  const json& notes() const { return part_->content["notes"]; }
  host::Model* part_ = nullptr;
  json original_;
};

// One set of attributes and its outcome. featName is left out because the loop adds it, and
// logLine is compared just for the cases whose lines are null.
struct LinesCase {
  const char* name;
  std::u16string attributes;
  json lines;  // of the new note; null: no note is made
  std::string logLine;
};

TEST_F(Add3dNoteTest, LinesOfANewNote) {
  const LinesCase cases[] = {
      {"view_0 and view for the rest", u"viewc=\"2\" view_0=\"A\" view=\"B\"", {"A", "B"}, ""},
      {"no viewc: one line", u"view=\"B\" view_1=\"C\"", {"B"}, ""},
      {"a line without either attribute is empty", u"viewc=\"2\" view_1=\"C\"", {"", "C"}, ""},
      {"placeholders", u"viewc=\"1\" view_0=\"%MAT% 1\"", {"STEEL 1"}, ""},
      {"negative", u"viewc=\"-5\" view=\"B\"", nullptr, "viewc '-5' is no count of lines: no note is made"},
      {"not a number", u"viewc=\"abc\" view=\"B\"", nullptr, "viewc 'abc' is no count of lines: no note is made"},
      {"too many", u"viewc=\"5000\" view=\"B\"", nullptr,
       "viewc '5000' asks for more than 1000 lines: no note is made"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this reset, NEW_NOTE would already exist from the case before and would be rewritten
    // instead of created.
    part_->content = original_;
    EXPECT_EQ(run(u"featName=\"NEW_NOTE\" " + c.attributes), 0);
    if (c.lines.is_null()) {
      // The one remaining note is "Info" from SetUp.
      EXPECT_EQ(notes().size(), 1u);
      EXPECT_TRUE(zamtest::hasLineEndingWith(zamtest::runLogLines(), c.logLine));
      continue;
    }
    // The checks below index the second note, so the test has to stop here if there is none.
    ASSERT_EQ(notes().size(), 2u);
    EXPECT_EQ(notes()[1]["name"], "NEW_NOTE");
    EXPECT_EQ(notes()[1]["lines"], c.lines);
    EXPECT_EQ(notes()[1]["displayed"], true);
  }
  // The last three cases make no note, so this line stems from one of the earlier ones.
  EXPECT_TRUE(zamtest::hasLineEndingWith(zamtest::runLogLines(), "The 3D note 'NEW_NOTE' was created"));
}

TEST_F(Add3dNoteTest, ExistingNoteIsRewrittenAndShownAgain) {
  part_->content["coordinateSystems"] = json::parse(R"([{"name": "CS0", "id": 12}])");
  // "INFO" finds the note "Info", so names are compared without regard to case. A coordinate
  // system is present and stdkoord is true, which means that the missing macro is due to the note
  // already existing.
  EXPECT_EQ(run(u"featName=\"INFO\" stdkoord=\"true\" view=\"new text\""), 0);
  ASSERT_EQ(notes().size(), 1u);
  EXPECT_EQ(notes()[0]["lines"], json({"new text"}));
  EXPECT_EQ(notes()[0]["displayed"], true);
  EXPECT_TRUE(host::session().executedMacros.empty()) << "stdkoord is not read for an existing note";

  // A failing write keeps the old text, and the note is not left hidden.
  host::injectFailure("ProNoteTextSet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(u"featName=\"info\" view=\"newer\""), 0);
  EXPECT_EQ(notes()[0]["lines"], json({"new text"}));
  EXPECT_EQ(notes()[0]["displayed"], true);
  EXPECT_TRUE(zamtest::hasLineEndingWith(zamtest::runLogLines(), "An Error occured while writing the text of the note"));
}

TEST_F(Add3dNoteTest, NewNoteIsPlacedAtTheFirstCoordinateSystem) {
  // Without a coordinate system the note is still created and named. Just the placing is left out,
  // with a line in the log.
  EXPECT_EQ(run(u"featName=\"Loose\" stdkoord=\"true\" view=\"x\""), 0);
  ASSERT_EQ(notes().size(), 2u);
  EXPECT_EQ(notes()[1]["name"], "Loose");
  EXPECT_TRUE(zamtest::hasLineEndingWith(zamtest::runLogLines(), "There is no coordinate system"));
  EXPECT_TRUE(host::session().executedMacros.empty());

  // The ids are in descending order, so the first system in the list and the one with the lowest
  // id are not the same.
  part_->content["coordinateSystems"] = json::parse(R"([{"name": "CS0", "id": 12}, {"name": "CS1", "id": 3}])");
  EXPECT_EQ(run(u"featName=\"Placed\" stdkoord=\"true\" view=\"x\""), 0);
  ASSERT_EQ(notes().size(), 3u);
  // The host assigns the id of the new note, so it is read back here for comparison with the
  // selection.
  const int id = notes()[2]["id"].get<int>();
  ASSERT_EQ(host::session().executedMacros.size(), 1u);
  const std::string macro = sys::utf16ToUtf8(host::session().executedMacros[0]);
  // The id is entered into the panel and then confirmed by an Update of the same panel. Both parts
  // are searched as one string because they have to follow each other directly.
  EXPECT_NE(macro.find("`ExtRulesLayout.ExtBasicIDLayout.InputIDPanel` `11`;~ Update `selspecdlg0` "
                       "`ExtRulesLayout.ExtBasicIDLayout.InputIDPanel` `11`;"),
            std::string::npos)
      << macro;
  // The new note has to be the sole selected item.
  ASSERT_EQ(host::session().selectionBuffer.size(), 1u);
  EXPECT_EQ(host::session().selectionBuffer[0].itemType, PRO_NOTE);
  EXPECT_EQ(host::session().selectionBuffer[0].itemId, id);
  EXPECT_TRUE(zamtest::hasLineEndingWith(zamtest::runLogLines(), "Place the 3D note to first coordinate system"));

  // A note that cannot be made is neither named nor placed.
  host::injectFailure("ProSolidNoteCreate", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(u"featName=\"Third\" stdkoord=\"true\" view=\"x\""), 0);
  EXPECT_EQ(notes().size(), 3u);
  // The count is still 1 from the note "Placed", so the failed creation ran no macro.
  EXPECT_EQ(host::session().executedMacros.size(), 1u);
  EXPECT_TRUE(zamtest::hasLineEndingWith(zamtest::runLogLines(), "Failure occured while creating the 3D note"));
}

}  // namespace
