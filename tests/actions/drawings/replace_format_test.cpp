// replaceFormat through the dispatcher's action table: which sheets get which format,
// the format folder set for the action and restored, the current sheet and hidden
// formats kept, the tables of the old format deleted as described, the model search in
// the format tables, and what bad input does.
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

json sheetTable(int sheet, bool fromFormat, double x, double y, const char* text) {
  return {{"fromFormat", fromFormat},
          {"segments", json::array({{{"sheet", sheet}, {"origin", {x, y, 0.0}}}})},
          {"columns", {20}},
          {"rows", {8}},
          {"cells", json::array({json::array({text})})}};
}

json formatTable(int sheet, double x, double y, const char* text) {
  return {{"sheet", sheet}, {"origin", {x, y, 0.0}}, {"columns", {20}}, {"rows", {8}},
          {"cells", json::array({json::array({text})})}};
}

// PLAN: sheet 1 A4_FORMAT with format tables OLD1 at (10, 10) and KEEP at (100, 10) and
// a table MINE of its own, sheet 2 A3_FORMAT, sheet 3 A4_FORMAT hidden with a format
// table OLD3; sheet 2 is current. The folder "formats" holds the format A3_NEW (two
// sheets: NEW at (5, 5), NEW2 on its second) and the drawing OLD_DRAWING whose sheet 2
// has the format B_FORMAT with a format table LENT.
class ReplaceFormatTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    host::ModelBuilder(u"bolt", host::kPart).add();
    host::ModelBuilder(u"nut", host::kPart).add();
    host::ModelBuilder(u"a4_format", host::kFormat).add();
    host::ModelBuilder(u"a3_format", host::kFormat).add();
    formats_ = temp_.path() + "/formats";
    temp_.write("formats/readme.txt", "formats\n");
    host::ModelBuilder(u"a3_new", host::kFormat)
        .content("sheetCount", 2)
        .content("tables", json::array({formatTable(1, 5, 5, "NEW"), formatTable(2, 5, 5, "NEW2")}))
        .writeFile(formats_);
    host::ModelBuilder(u"old_drawing", host::kDrawing)
        .content("sheets", json::array({{{"size", "A3"}}, {{"size", "A3"}, {"format", "B_FORMAT"}}}))
        .content("tables", json::array({sheetTable(2, true, 7, 7, "LENT")}))
        .writeFile(formats_);
    temp_.write("formats/notfmt.frm.1", "this is no model\n");
    drawing_ = &host::ModelBuilder(u"plan", host::kDrawing)
                    .content("sheets", json::array({{{"size", "A4"}, {"format", "A4_FORMAT"}},
                                                    {{"size", "A3"}, {"format", "A3_FORMAT"}},
                                                    {{"size", "A4"}, {"format", "A4_FORMAT"}, {"formatHidden", true}}}))
                    .content("currentSheet", 2)
                    .content("models", json::array({{{"name", "BOLT"}, {"type", "part"}},
                                                    {{"name", "NUT"}, {"type", "part"}}}))
                    .add();
    tables(json::array({sheetTable(1, true, 10, 10, "OLD1"), sheetTable(1, true, 100, 10, "KEEP"),
                        sheetTable(1, false, 10, 10, "MINE"), sheetTable(3, true, 10, 10, "OLD3")}));
    original_ = drawing_->content;
  }
  void tables(json list) {
    for (size_t i = 0; i < list.size(); ++i) list[i]["id"] = static_cast<int>(i) + 1;
    drawing_->content["tables"] = std::move(list);
  }
  int run(const std::u16string& attributes) {
    ActionXml doc(u"<a type=\"replaceFormat\" version=\"3\" forDRW=\"true\" " + attributes + u"/>");
    ProMdl handle = zamtest::handle(*drawing_);
    std::u16string name = u"PLAN", type = u"DRW";
    return zam::dispatchAction(doc.action(), &handle, name, type);
  }
  // "A4_FORMAT[OLD1,KEEP,MINE] | A3_FORMAT[] | A4_FORMAT*[OLD3]": per sheet its format, a
  // star when hidden, and the first cells of the tables on it in their order.
  std::string sheets() const {
    std::string out;
    const json& list = drawing_->content["sheets"];
    for (size_t i = 0; i < list.size(); ++i) {
      if (i) out += " | ";
      out += list[i].value("format", std::string("-"));
      if (list[i].value("formatHidden", false)) out += "*";
      out += "[";
      bool first = true;
      for (const auto& t : drawing_->content["tables"])
        if (t["segments"][0]["sheet"] == static_cast<int>(i) + 1) {
          out += (first ? "" : ",") + t["cells"][0][0].get<std::string>();
          first = false;
        }
      out += "]";
    }
    return out;
  }
  std::u16string formatsAttribute() const { return u"path=\"" + sys::utf8ToUtf16(formats_) + u"\""; }
  host::Model* drawing_ = nullptr;
  json original_;
  std::string formats_;
};

const char* const kUntouched = "A4_FORMAT[OLD1,KEEP,MINE] | A3_FORMAT[] | A4_FORMAT*[OLD3]";

struct SwapCase {
  const char* name;
  std::u16string attributes;  // beside path
  std::string sheets;
};

TEST_F(ReplaceFormatTest, PairsChooseSheetsFormatsAndTheTablesThatRemain) {
  const SwapCase cases[] = {
      // Without tab_0 every format table of a swapped sheet goes before the swap.
      {"pattern chooses sheets 1 and 3", u"namef_0=\"A4*\" namet_0=\"A3_NEW\"",
       "A3_NEW[MINE,NEW] | A3_FORMAT[] | A3_NEW*[NEW]"},
      {"pattern matching nothing", u"namef_0=\"A0*\" namet_0=\"A3_NEW\"", kUntouched},
      // KEEP fits the position: it stays through the swap and goes after it.
      {"tab_0 by position", u"namef_0=\"A4*\" namet_0=\"A3_NEW\" tab_0=\"100:10\"",
       "A3_NEW[MINE,NEW] | A3_FORMAT[] | A3_NEW*[NEW]"},
      // The new format's table fits the text, so it is the one deleted after the swap.
      {"tab_0 by cell text", u"namef_0=\"A4*\" namet_0=\"A3_NEW\" tab_0=\"1!!1!!NEW\"",
       "A3_NEW[MINE] | A3_FORMAT[] | A3_NEW*[]"},
      {"tab_0 of another pair is not read", u"namef_0=\"A4*\" namet_0=\"A3_NEW\" tab_1=\"100:10\"",
       "A3_NEW[MINE,NEW] | A3_FORMAT[] | A3_NEW*[NEW]"},
      {"a drawing's sheet", u"namef_0=\"A4_FORMAT\" namet_0=\"OLD_DRAWING.drw:2\"",
       "B_FORMAT[MINE,LENT] | A3_FORMAT[] | B_FORMAT*[LENT]"},
      // The sheet number 2 carries over to the next pair and sheet.
      {"sheet number kept for a later format", u"namef_0=\"A4*\" namet_0=\"old_drawing.DRW:2\" "
                                               u"namef_1=\"A3_FORMAT\" namet_1=\"A3_NEW.frm\"",
       "B_FORMAT[MINE,LENT] | A3_NEW[NEW2] | B_FORMAT*[LENT]"},
      {"only the current sheet", u"namef_0=\"*\" namet_0=\"A3_NEW\" onlyCurrentSheet=\"true\"",
       "A4_FORMAT[OLD1,KEEP,MINE] | A3_NEW[NEW] | A4_FORMAT*[OLD3]"},
      // Bad input: logged, the sheets as they were.
      {"a file that is no format", u"namef_0=\"*\" namet_0=\"notfmt\"", kUntouched},
      {"a format that is not there", u"namef_0=\"*\" namet_0=\"A9\"", kUntouched},
      {"a sheet the drawing lacks", u"namef_0=\"*\" namet_0=\"OLD_DRAWING.drw:7\"", kUntouched},
      {"a target without a name", u"namef_0=\"*\" namet_0=\":abc\"", kUntouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    drawing_->content = original_;
    EXPECT_EQ(run(formatsAttribute() + u" " + c.attributes), 0);
    EXPECT_EQ(sheets(), c.sheets);
    EXPECT_EQ(drawing_->content["currentSheet"], 2);
  }
  const auto lines = zamtest::runLogLines();
  EXPECT_TRUE(zamtest::hasLineEndingWith(lines, "Can't retrieve format model notfmt"));
  EXPECT_TRUE(zamtest::hasLineEndingWith(lines, "Can't retrieve format model A9"));
  EXPECT_TRUE(zamtest::hasLineEndingWith(lines, "The drawing OLD_DRAWING has no sheet 7"));
  EXPECT_TRUE(zamtest::hasLineEndingWith(lines, "Can't detect frame_name"));
  EXPECT_TRUE(zamtest::hasLineEndingWith(lines, "table found with x => 100.000000 = 100.000000 ; y => 10.000000 = 10.000000 (not deleted)"));
}

TEST_F(ReplaceFormatTest, FormatFolderIsSetForTheActionAndRestored) {
  auto& options = host::session().configOptions;
  options[u"pro_format_dir"] = host::ConfigOption{u"/earlier/formats", true};
  run(formatsAttribute() + u" namef_0=\"A4*\" namet_0=\"A3_NEW\"");
  EXPECT_EQ(sheets(), "A3_NEW[MINE,NEW] | A3_FORMAT[] | A3_NEW*[NEW]");
  EXPECT_EQ(options[u"pro_format_dir"].value, u"/earlier/formats");

  // An empty path reads the formats from the folder the option already names.
  drawing_->content = original_;
  host::session().removeModel(host::session().findModel(u"A3_NEW", host::kFormat));
  options[u"pro_format_dir"] = host::ConfigOption{sys::utf8ToUtf16(formats_), true};
  run(u"path=\"\" namef_0=\"A3*\" namet_0=\"A3_NEW\"");
  EXPECT_EQ(sheets(), "A4_FORMAT[OLD1,KEEP,MINE] | A3_NEW[NEW] | A4_FORMAT*[OLD3]");
  EXPECT_EQ(options[u"pro_format_dir"].value, sys::utf8ToUtf16(formats_));

  // A folder that is not there changes neither the sheets nor the option.
  drawing_->content = original_;
  run(u"path=\"" + sys::utf8ToUtf16(formats_) + u"/missing\" namef_0=\"*\" namet_0=\"A3_NEW\"");
  EXPECT_EQ(sheets(), kUntouched);
  EXPECT_EQ(options[u"pro_format_dir"].value, sys::utf8ToUtf16(formats_));
  EXPECT_TRUE(zamtest::hasLineEndingWith(zamtest::runLogLines(), "/formats/missing does not exist"));

  // Without a path the option's folder is used as it stands; when it is not there the
  // format cannot be had and nothing changes.
  host::session().removeModel(host::session().findModel(u"A3_NEW", host::kFormat));
  options[u"pro_format_dir"] = host::ConfigOption{sys::utf8ToUtf16(formats_) + u"/gone", true};
  run(u"namef_0=\"*\" namet_0=\"A3_NEW\"");
  EXPECT_EQ(sheets(), kUntouched);
  EXPECT_EQ(options[u"pro_format_dir"].value, sys::utf8ToUtf16(formats_) + u"/gone");
  EXPECT_TRUE(zamtest::hasLineEndingWith(zamtest::runLogLines(), "Can't retrieve format model A3_NEW"));
}

TEST_F(ReplaceFormatTest, FailuresOfTheSwapAreLoggedAndTheFormatHiddenAgain) {
  host::injectFailure("ProDrawingFormatAdd", PRO_TK_GENERAL_ERROR);
  run(formatsAttribute() + u" namef_0=\"A4*\" namet_0=\"A3_NEW\" tab_0=\"100:10\"");
  // The first sheet keeps its format; the tables around the swap still go as described.
  EXPECT_EQ(sheets(), "A4_FORMAT[MINE] | A3_FORMAT[] | A3_NEW*[NEW]");
  EXPECT_TRUE(zamtest::hasLineEndingWith(zamtest::runLogLines(), "An unknown error happened"));

  drawing_->content = original_;
  host::injectFailure("ProDrawingSheetFormatShow", PRO_TK_GENERAL_ERROR);
  run(formatsAttribute() + u" namef_0=\"A4*\" namet_0=\"A3_NEW\"");
  EXPECT_EQ(sheets(), "A3_NEW[MINE,NEW] | A3_FORMAT[] | A4_FORMAT*[OLD3]");
  EXPECT_TRUE(zamtest::hasLineEndingWith(zamtest::runLogLines(), "Sheet 3 is blanked"));
}

// What is left of sheet 1's tables after the first phase (the second phase's table list
// cannot be had, so it deletes nothing) and after both phases.
struct PhaseCase {
  const char* name;
  std::u16string tab;
  std::string afterFirst;
  std::string afterBoth;
};

TEST_F(ReplaceFormatTest, TablesLeftAfterEachPhase) {
  const PhaseCase cases[] = {
      {"no tab_0", u"", "A3_NEW[MINE,NEW]", "A3_NEW[MINE,NEW]"},
      // KEEP fits the position: the first phase spares it, the second deletes it.
      {"by position", u"tab_0=\"100:10\"", "A3_NEW[KEEP,MINE,NEW]", "A3_NEW[MINE,NEW]"},
      // Only the new format's table fits the text: the old ones go first, it goes after.
      {"by cell text", u"tab_0=\"1!!1!!NEW\"", "A3_NEW[MINE,NEW]", "A3_NEW[MINE]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool secondPhaseRuns : {false, true}) {
      drawing_->content = original_;
      drawing_->content["currentSheet"] = 1;
      if (!secondPhaseRuns) host::injectFailure("ProDrawingTablesCollect", PRO_TK_GENERAL_ERROR, 1, 1);
      run(formatsAttribute() + u" namef_0=\"A4_FORMAT\" namet_0=\"A3_NEW\" onlyCurrentSheet=\"true\" " + c.tab);
      const std::string sheets = this->sheets();
      EXPECT_EQ(sheets.substr(0, sheets.find(" |")), secondPhaseRuns ? c.afterBoth : c.afterFirst);
    }
  }
}

struct SearchCase {
  const char* name;
  json tables;
  std::string line;
};

TEST_F(ReplaceFormatTest, ModelSearchInTheFormatTables) {
  const SearchCase cases[] = {
      {"one index", json::array({sheetTable(1, true, 10, 10, "{0:@model_name:2}"), sheetTable(2, true, 10, 10, "{0:@model_name:2}")}),
       "Found a single model that should be the right one"},
      {"a conflict", json::array({sheetTable(1, true, 10, 10, "{0:@model_name:2}"), sheetTable(2, true, 10, 10, "{0:@model_name:1}")}),
       "Found multiple or no possible model, use active one."},
      {"no index", json::array({sheetTable(1, true, 10, 10, "TITLE")}),
       "Found multiple or no possible model, use active one."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    drawing_->content = original_;
    tables(c.tables);
    run(formatsAttribute() + u" namef_0=\"A3*\" namet_0=\"A3_NEW\" multiModelsSel=\"3\"");
    const auto lines = zamtest::runLogLines();
    EXPECT_TRUE(zamtest::hasLineEndingWith(lines, "- search in frames"));
    EXPECT_TRUE(zamtest::hasLineEndingWith(lines, c.line));
    EXPECT_EQ(drawing_->content["sheets"][1]["format"], "A3_NEW");
  }
  EXPECT_TRUE(zamtest::hasLineEndingWith(zamtest::runLogLines(), "NUT"));

  // The temporary table cannot be made: no cell is written and the active model is used.
  drawing_->content = original_;
  tables(json::array({sheetTable(1, true, 10, 10, "{0:@model_name:2}")}));
  host::injectFailure("ProDrawingTableCreate", PRO_TK_GENERAL_ERROR);
  run(formatsAttribute() + u" namef_0=\"A3*\" namet_0=\"A3_NEW\" multiModelsSel=\"3\"");
  EXPECT_EQ(drawing_->content["sheets"][1]["format"], "A3_NEW");
  EXPECT_EQ(drawing_->content["tables"].size(), 2u);
}

}  // namespace
