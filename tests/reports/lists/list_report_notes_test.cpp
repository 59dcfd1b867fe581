// The note list reports, read from the files they write.
#include <gtest/gtest.h>

#include <filesystem>

#include "object/annotation.h"
#include "support/model_handle.h"
#include "support/report_test_support.h"
#include "reports/lists/list_report.h"
#include "session/builder.h"
#include "support/test_support.h"

namespace {

using nlohmann::json;
using zamtest::handle;

// Compares the note report of parts and assemblies (sel 14) and that of drawings (sel 10) with
// expected files, including the style blocks that txtform adds. SetUp builds a part and a drawing,
// and their handles go to the inherited list() in the tests that follow. The two reports differ in
// how they join lines and in how far a failure reaches: in a drawing it can end the whole report,
// in a part or assembly it ends one pass. Expected files are joined from the constants below,
// which mirror the fixture's notes.
class ListReportNotesTest : public zamtest::ListReportTest {
 protected:
  void SetUp() override {
    ListReportTest::SetUp();
    const json ab = json::array({"A", "B"});
    // Note 4 has two lines and note 6 one line made of two text pieces, so joining is tested at
    // both levels.
    part_ = handle(host::ModelBuilder(u"bolt", host::kPart)
                       .content("notes", json::array({{{"id", 4}, {"lines", ab}},
                                                      {{"id", 6}, {"lines", json::array({json::array({"N", "2"})})}}}))
                       .add());
    // Note 7 sets no style and note 8 sets each of its style fields to a value of its own, so a
    // swapped field would show in the style block.
    drawing_ =
        handle(host::ModelBuilder(u"set", host::kDrawing)
                   .content("symbolDefinitions", json::array({{{"id", 1}, {"name", "WELD"}}}))
                   .content("symbols", json::array({{{"id", 3}, {"definition", 1}, {"values", {{"SIZE", "5"}}}}}))
                   .content("notes", json::array({{{"id", 7}, {"name", "TITLE"}, {"lines", ab}},
                                                  {{"id", 8},
                                                   {"lines", json::array({json::array({{{"text", "S"},
                                                                                        {"height", 2.5},
                                                                                        {"font", "cal"},
                                                                                        {"underline", true},
                                                                                        {"slant", 12},
                                                                                        {"thickness", 0.3},
                                                                                        {"width", 0.8}}})})}}}))
                   .add());
  }
  ProMdl part_ = nullptr;
  ProMdl drawing_ = nullptr;
};

const std::string kNotesHeader = "\"File name\",\"ID\",\"Item name\",\"Item value\",\"Item type\"\r\n";
// Lines and pieces are joined with nothing between them: A and B give AB, N and 2 give N2.
const std::string kPartNotes = "\"BOLT.prt\",\"4\",\"\",\"AB\",\"Note\"\r\n"
                               "\"BOLT.prt\",\"6\",\"\",\"N2\",\"Note\"\r\n";
// A symbol instance is listed with the name of its definition, WELD, as its value; the SIZE text
// of 5 is not used.
const std::string kSymbol = "\"SET.drw\",\"3\",\"\",\"WELD\",\"Symbol instance\"\r\n";

TEST_F(ListReportNotesTest, ModelNotesJoinTheirLines) {
  EXPECT_EQ(list(u"sel=\"14\"", part_), kNotesHeader + kPartNotes);
  host::Model& assembly = host::ModelBuilder(u"top", host::kAssembly)
                              .content("notes", json::array({{{"lines", json::array({"x"})}}}))
                              .add();
  // The note was given no ID and is listed as 1.
  EXPECT_EQ(list(u"sel=\"14\"", handle(assembly)), kNotesHeader + "\"TOP.asm\",\"1\",\"\",\"x\",\"Note\"\r\n");
}

TEST_F(ListReportNotesTest, DrawingNotesInPassOrder) {
  // A detail note keeps its line feed here; the model report joins lines without one.
  EXPECT_EQ(list(u"sel=\"10\"", drawing_), kNotesHeader + "\"SET.drw\",\"7\",\"TITLE\",\"A\r\nB\",\"Detail note\"\r\n" +
                                               "\"SET.drw\",\"8\",\"\",\"S\",\"Detail note\"\r\n" + kSymbol);
  // Writing txtform="false" is the same as leaving it out: the styles of note 8 do not show.
  EXPECT_EQ(list(u"sel=\"10\" txtform=\"false\"", drawing_),
            kNotesHeader + "\"SET.drw\",\"7\",\"TITLE\",\"A\r\nB\",\"Detail note\"\r\n" +
                "\"SET.drw\",\"8\",\"\",\"S\",\"Detail note\"\r\n" + kSymbol);
}

TEST_F(ListReportNotesTest, StyleBlocks) {
  // The block for text without any style: height and thickness are empty, while slant and width
  // still print numbers. It is repeated before each line of note 7.
  const std::string plain = "[[[font|false||0.000000||1.000000]]]";
  // Height and thickness are multiplied by 1.189, so 2.5 gives 2.972500 and 0.3 gives 0.356700.
  // Slant and width are written unscaled.
  EXPECT_EQ(list(u"sel=\"10\" txtform=\"true\"", drawing_),
            kNotesHeader + "\"SET.drw\",\"7\",\"TITLE\",\"" + plain + "A\r\n" + plain + "B\",\"Detail note\"\r\n" +
                "\"SET.drw\",\"8\",\"\",\"[[[cal|true|2.972500|12.000000|0.356700|0.800000]]]S\",\"Detail "
                "note\"\r\n" +
                kSymbol);
  // Only an exact zero gives empty text. The tiny 0.00001 is scaled and then rounds to 0.000000,
  // and negative values keep their sign.
  const struct {
    double value;
    const char16_t* text;
  } cases[] = {{0, u""}, {2.5, u"2.972500"}, {1, u"1.189000"}, {0.00001, u"0.000000"}, {-1, u"-1.189000"}};
  for (const auto& c : cases) EXPECT_EQ(zam::heightStyleText(c.value), c.text) << c.value;
}

TEST_F(ListReportNotesTest, WrongModelKindsAndEmptyModels) {
  // A model of the wrong kind gets a bare line break; a model of the right kind without notes gets
  // the header.
  EXPECT_EQ(list(u"sel=\"10\"", part_), "\r\n");
  EXPECT_EQ(list(u"sel=\"14\"", drawing_), "\r\n");
  host::Model& empty = host::ModelBuilder(u"blank", host::kPart).add();
  EXPECT_EQ(list(u"sel=\"14\"", handle(empty)), kNotesHeader);
  host::Model& sheet = host::ModelBuilder(u"sheet", host::kDrawing).add();
  EXPECT_EQ(list(u"sel=\"10\"", handle(sheet)), kNotesHeader);
}

TEST_F(ListReportNotesTest, NameAndDefinitionHaveScopesOfTheirOwn) {
  host::injectFailure("pfcModelItem::GetName", -1);
  host::injectFailure("pfcDetailSymbolDefItem::GetInstructions", -1);
  // Note 7 loses only its name and the symbol only its value. The cells after them are still
  // filled and the list goes on.
  EXPECT_EQ(list(u"sel=\"10\"", drawing_), kNotesHeader + "\"SET.drw\",\"7\",\"\",\"A\r\nB\",\"Detail note\"\r\n" +
                                               "\"SET.drw\",\"8\",\"\",\"S\",\"Detail note\"\r\n" +
                                               "\"SET.drw\",\"3\",\"\",\"\",\"Symbol instance\"\r\n");
}

TEST_F(ListReportNotesTest, DrawingFailureEndsTheReport) {
  // The second note's text fails: its row keeps what was read, nothing follows.
  host::injectFailure("pfcDetailNoteItem::GetTextLines", -1, 1, 1);
  // The type is set after the text, so note 8 loses both cells, and the symbol pass that would
  // follow is never reached.
  EXPECT_EQ(list(u"sel=\"10\"", drawing_),
            kNotesHeader + "\"SET.drw\",\"7\",\"TITLE\",\"A\r\nB\",\"Detail note\"\r\n" + "\"SET.drw\",\"8\",\"\",\"\",\"\"\r\n");
  host::injectFailure("pfcDrawing::cast", -1);
  // The header is already out when this step fails, unlike for a model of the wrong kind.
  EXPECT_EQ(list(u"sel=\"10\"", drawing_), kNotesHeader);
}

TEST_F(ListReportNotesTest, ModelFailureEndsOnlyItsPass) {
  // The first note fails: the pass ends with its part-filled row closed; the later
  // passes still run (and list nothing on a part).
  host::injectFailure("pfcNote::GetLines", -1);
  // Note 4 keeps the ID read before the failure, and note 6 is not reached because the pass has
  // ended.
  EXPECT_EQ(list(u"sel=\"14\"", part_), kNotesHeader + "\"BOLT.prt\",\"4\",\"\",\"\",\"\"\r\n");
  host::injectFailure("pfcModel::ListItems", -1);
  EXPECT_EQ(list(u"sel=\"14\"", part_), kNotesHeader);
  // One listing is skipped, so the notes are listed and the failure falls on a later pass, which
  // leaves the rows already written alone.
  host::injectFailure("pfcModel::ListItems", -1, 1, 1);
  EXPECT_EQ(list(u"sel=\"14\"", part_), kNotesHeader + kPartNotes);
  host::injectFailure("pfcSolid::cast", -1);
  EXPECT_EQ(list(u"sel=\"14\"", part_), kNotesHeader);
}

TEST_F(ListReportNotesTest, LongTexts) {
  const std::string text(2000, 'x');
  host::Model& drawing =
      host::ModelBuilder(u"long", host::kDrawing)
          .content("notes", json::array({{{"id", 1}, {"lines", json::array({text, text})}}}))
          .add();
  // Two lines of 2000 characters and the line break between them must fit in one cell uncut.
  EXPECT_EQ(list(u"sel=\"10\"", handle(drawing)),
            kNotesHeader + "\"LONG.drw\",\"1\",\"\",\"" + text + "\r\n" + text + "\",\"Detail note\"\r\n");
}

}  // namespace
