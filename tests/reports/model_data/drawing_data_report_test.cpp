// The drawing data report, read from the report's row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/messages/runlog.h"
#include "support/model_handle.h"
#include "support/report_test_support.h"
#include "reports/model_data/drawing_data_lists.h"
#include "session/builder.h"

namespace {

using zam::CsvReport;
using Cell = std::optional<std::u16string>;
using nlohmann::json;
using zamtest::handle;
using zamtest::logHas;

// Describes one view in the form the host's data uses. Sheets are counted from 1, and the display
// number 0 stands for the default style.
json view(int id, const std::string& name, int sheet, const std::string& model, int display = 0) {
  return {{"id", id}, {"name", name}, {"sheet", sheet}, {"model", model}, {"display", display}};
}

// Builds one note. Each entry of lines is either a plain text or an array of text pieces, and an
// empty font leaves the key out, so the note then names no font at all.
json note(int id, int sheet, json lines, const std::string& font = "") {
  json n = {{"id", id}, {"sheet", sheet}, {"lines", std::move(lines)}};
  if (!font.empty()) n["font"] = font;
  return n;
}

// Fixture that runs the drawing data action against one open report and reads the result from its
// current row instead of from a file. The columns stay in the report over several runs, so the
// order of runs within a test can matter.
class DrawingDataTest : public zamtest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // The report is held by address and not owned. A test that clears the open reports has to set
    // this pointer again before using data() or cell().
    report_ = &freshReport();
  }
  // Runs reportDrawingdata with the attributes on the model in a fresh row.
  int data(host::Model& model, const std::u16string& attributes) {
    // When the current row is not yet among the counted rows, nothing has been written to it and
    // it can be used as it is. Otherwise a new row is begun, so cells of an earlier run cannot
    // pass for results of this one.
    if (report_->currentRow() < report_->rowCount()) report_->newRow();
    // All three model type switches are on, so the filter lets parts, assemblies and drawings
    // through. FrameChecks writes its own action to test the refusals.
    return run(u"<a type=\"reportDrawingdata\" version=\"4\" reporter=\"R\" forPRT=\"true\" "
               u"forASM=\"true\" forDRW=\"true\" " + attributes + u"/>",
               handle(model));
  }
  // An absent value means that the cell was never set, which the tests keep apart from a cell
  // holding an empty text.
  Cell cell(std::u16string_view key) const { return report_->cell(report_->currentRow(), key); }
  // Needed beside cell(), because a column can exist while the current row has no value in it.
  bool hasColumn(std::u16string_view key) const {
    const auto& keys = report_->columnKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }
  CsvReport* report_ = nullptr;
};

host::Model& addPart(const std::u16string& name) { return host::ModelBuilder(name, host::kPart).add(); }

// Two drawings in one session need different names, so tests that add several within a loop pass a
// numbered one. The rest can rely on the default.
host::Model& addDrawing(json sheets, json models = json::array(), json views = json::array(),
                        const std::u16string& name = u"plan") {
  return host::ModelBuilder(name, host::kDrawing)
      .content("sheets", std::move(sheets))
      .content("models", std::move(models))
      .content("views", std::move(views))
      .add();
}

// Each entry carries its type, so the names can be given without an extension.
json partModels(std::initializer_list<const char*> names) {
  json models = json::array();
  for (const char* n : names) models.push_back({{"name", n}, {"type", "part"}});
  return models;
}

// With nosheets_pss the report adds one column per known paper size, otherwise a single total. The
// switch is compared with its case, so "TRUE" gives the total.
TEST_F(DrawingDataTest, SheetColumnsPerPaperSizeOrOneCount) {
  const json twoA3OneA4 = json::array({{{"size", "A3"}}, {{"size", "A4"}}, {{"size", "A3"}}});
  const json withCode13 = json::array({{{"size", "A4"}}, {{"size", 13}, {"width", 20.0}, {"height", 10.0}}});
  // The complete set of size columns in the order the report adds them. They all appear even when
  // the drawing uses just one or two sizes.
  const std::vector<std::u16string> allSizes = {
      u"nosheets_9",  u"nosheets_8", u"nosheets_7", u"nosheets_6", u"nosheets_5",
      u"nosheets_0",  u"nosheets_1", u"nosheets_11", u"nosheets_12", u"nosheets_2",
      u"nosheets_3",  u"nosheets_4", u"nosheets_10", u"nosheets_99", u"nosheets_100"};
  struct Case {
    const char* what;
    json sheets;
    std::u16string pss;
    std::vector<std::u16string> columns;
    // A cell without a value states that the key must have no cell, as for nosheets_13, which has
    // no column.
    std::vector<std::pair<std::u16string, Cell>> cells;
    bool unsupportedLogged;
  };
  const Case cases[] = {
      {"per size", twoA3OneA4, u"true", allSizes, {{u"nosheets_6", u"2"}, {u"nosheets_5", u"1"}}, false},
      {"one count", twoA3OneA4, u"false", {u"nosheets"}, {{u"nosheets", u"3"}}, false},
      // Only "true" asks for the sizes: the count of any other value is never lost.
      {"TRUE counts as false", twoA3OneA4, u"TRUE", {u"nosheets"}, {{u"nosheets", u"3"}}, false},
      {"size code 13", withCode13, u"true", allSizes, {{u"nosheets_5", u"1"}, {u"nosheets_13", std::nullopt}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Columns once added remain, so each case needs an empty report; otherwise the exact
    // comparison of the column keys would see those of the case before. Clearing the reports ends
    // the old one, which is why report_ is set again before data() is called.
    host::resetSession();
    zam::getOpenReports().clear();
    report_ = &zam::getOpenReports().createReport(u"R");
    report_->setReportFile(path("r.csv"));
    host::Model& drawing = addDrawing(c.sheets);
    ASSERT_EQ(data(drawing, u"nosheets=\"true\" nosheets_pss=\"" + c.pss + u"\""), 0);
    EXPECT_EQ(report_->columnKeys(), c.columns);
    for (const auto& [key, value] : c.cells) EXPECT_EQ(cell(key), value) << zam::toUtf8(key);
    if (c.pss == u"true") {
      // Counts the filled size cells, so a count that landed under a wrong size is noticed too.
      // For code 13 the table holds two entries, one of them the expected gap, which leaves 2 - 1
      // = 1 filled cell.
      size_t filled = 0;
      for (const auto& key : allSizes) filled += cell(key).has_value();
      EXPECT_EQ(filled, c.cells.size() - (c.unsupportedLogged ? 1 : 0));
    }
    // A size outside the set is not counted in another column; the log line is what tells the user
    // about it.
    EXPECT_EQ(logHas("Unsupported Plot size found"), c.unsupportedLogged);
  }
}

// A model counts as shown when a view on the drawing refers to it. If nothing is left over, the
// column is still added but its cell stays unset, and a view of a model that is not in session
// hides none of the others.
TEST_F(DrawingDataTest, ModelsNoViewShows) {
  struct Case {
    const char* what;
    json models;
    json views;
    Cell notShown;
  };
  const Case cases[] = {
      {"the only model shown", partModels({"FIRST"}), json::array({view(1, "FRONT", 1, "FIRST")}), std::nullopt},
      {"the middle one shown", partModels({"FIRST", "SECOND", "THIRD"}),
       json::array({view(1, "FRONT", 1, "SECOND")}), u"FIRST.prt\nTHIRD.prt"},
      {"no views", partModels({"FIRST"}), json::array(), u"FIRST.prt"},
      {"a view of a model not in session", partModels({"FIRST"}), json::array({view(1, "FRONT", 1, "GONE")}),
       u"FIRST.prt"},
  };
  for (const char16_t* name : {u"first", u"second", u"third"}) addPart(name);
  // The session is kept over all cases, as the parts are added once, so each drawing gets a
  // number: plan1, plan2 and so on.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::Model& drawing =
        addDrawing(json::array({{{"size", "A4"}}}), c.models, c.views, u"plan" + zam::fromUtf8(std::to_string(++n)));
    ASSERT_EQ(data(drawing, u"allmo=\"true\" allmonodisp=\"true\""), 0);
    EXPECT_TRUE(hasColumn(u"allmonodisp"));
    EXPECT_EQ(cell(u"allmonodisp"), c.notShown);
    // The list of all models is filled in every case, so an empty allmonodisp cell cannot come
    // from a drawing whose models were not read.
    EXPECT_TRUE(cell(u"allmo").has_value());
  }
}

// The filter uses a numbering of its own, which is not the display number of the view: 5 selects
// wireframe, stored as 1, and 1 selects follow environment, stored as 5. For 0 and 6 the two
// agree. Changing one numbering to match the other would break existing filter settings.
TEST_F(DrawingDataTest, ViewDisplayStylesWithTheirFilterNumbers) {
  addPart(u"box");
  // The views alternate between the sheets, so the expected lines show that they follow the order
  // of the views and are not grouped by sheet.
  host::Model& drawing = addDrawing(
      json::array({{{"size", "A3"}}, {{"size", "A3"}}}), partModels({"BOX"}),
      json::array({view(1, "FRONT", 1, "BOX", 1), view(2, "TOP", 2, "BOX", 5), view(3, "SIDE", 1, "BOX", 6),
                   view(4, "DETAIL", 2, "BOX", 0)}));
  struct Case {
    std::u16string attributes;
    Cell lines;
  };
  // The filter acts only on "true" in small letters; with "True" all four lines return. The number
  // is read from its leading digits, so "6th" means 6. A number that no view matches leaves the
  // cell unset.
  const Case cases[] = {
      {u"", u"1: FRONT: wireframe\n2: TOP: follow environment\n1: SIDE: shaded with edges\n2: DETAIL: default"},
      {u"ldsfilter=\"true\" ldsfilterno=\"5\"", u"1: FRONT: wireframe"},
      {u"ldsfilter=\"true\" ldsfilterno=\"1\"", u"2: TOP: follow environment"},
      {u"ldsfilter=\"true\" ldsfilterno=\"6th\"", u"1: SIDE: shaded with edges"},
      // No digits: 0, the default style.
      {u"ldsfilter=\"true\" ldsfilterno=\"x\"", u"2: DETAIL: default"},
      {u"ldsfilter=\"true\" ldsfilterno=\"3\"", std::nullopt},
      {u"ldsfilter=\"True\" ldsfilterno=\"3\"",
       u"1: FRONT: wireframe\n2: TOP: follow environment\n1: SIDE: shaded with edges\n2: DETAIL: default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    ASSERT_EQ(data(drawing, u"lds=\"true\" " + c.attributes), 0);
    EXPECT_TRUE(hasColumn(u"lds"));
    EXPECT_EQ(cell(u"lds"), c.lines);
  }
  // A style the report does not name keeps its line, without a style text.
  EXPECT_EQ(zam::viewStyleLine(3, u"ISO", 9), u"3: ISO: ");
  // Missing parts do not change the shape of the line: sheet, colon, name, colon, style. An empty
  // name therefore leaves two colons in a row.
  EXPECT_EQ(zam::viewStyleLine(0, u"", 4), u"0: : shaded");
}

// The outline is compared with the sheet's area in drawing coordinates, which the sheet's shift
// moves away from the origin. A comparison with 0..100 and 0..50 would wrongly report the view
// that lies exactly on the border.
TEST_F(DrawingDataTest, ViewsOutsideTheirSheet) {
  // A variable sheet of 100 x 50 moved by (10, 5): drawing coordinates (-10..90, -5..45).
  const json shifted = {{"size", "variable"}, {"width", 100.0}, {"height", 50.0},
                        {"transform", {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10, 5, 0, 1}}}};
  struct Case {
    const char* what;
    // Two opposite corners, lower left first. One case gives three coordinates per corner, and the
    // third has no influence on the result.
    json outline;
    bool outside;
  };
  // Touching the edge is still inside: a right side of 90 passes and 91 does not. Crossing a
  // single side is enough to be reported.
  const Case cases[] = {
      {"on the border", {{-10, -5}, {90, 45}}, false},
      {"one unit beyond the right", {{-10, -5}, {91, 45}}, true},
      {"one unit below", {{0, -6}, {20, 20}}, true},
      {"one unit beyond the top", {{0, 0, 3}, {20, 46, 3}}, true},
      {"inside", {{0, 0}, {20, 20}}, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json v = view(7, "MAIN", 1, "BOX");
    v["outline"] = c.outline;
    // Carries the same outline but no name, and is listed as "unknown" so that the finding is not
    // lost.
    json unnamed = {{"id", 8}, {"sheet", 1}, {"outline", c.outline}};
    // A view without an outline cannot be judged and is left out, so PLAIN does not appear in any
    // expected text.
    json noOutline = view(9, "PLAIN", 1, "BOX");
    host::Model& drawing = addDrawing(json::array({shifted}), json::array(), json::array({v, unnamed, noOutline}),
                                      u"plan" + zam::fromUtf8(std::to_string(++n)));
    ASSERT_EQ(data(drawing, u"viewsOutside=\"true\""), 0);
    EXPECT_TRUE(hasColumn(u"viewsOutside"));
    // These lines have no blank after the colon, unlike the lines of the display styles.
    EXPECT_EQ(cell(u"viewsOutside"), c.outside ? Cell(u"1:MAIN\n1:unknown") : std::nullopt);
  }
}

// Covers how notes are gathered sheet by sheet, how their texts are joined, and which fonts are
// dropped when the default one is not wanted.
TEST_F(DrawingDataTest, NotesAndFontsOverAllSheets) {
  host::Model& drawing =
      host::ModelBuilder(u"plan", host::kDrawing)
          .content("sheets", json::array({{{"size", "A3"}}, {{"size", "A4"}}, {{"size", "A4"}}}))
          .content("notes", json::array({note(1, 1, json::array({"a", "b", "c"})),
                                          note(2, 2, json::array({json::array()}), "isofont"),
                                          note(3, 3, json::array({json::array({"x", {{"text", "y"}}})}), "Arial"),
                                          note(4, 3, json::array({"last"}), "nofont"),
                                          note(5, 1, json::array({"again"}), "font")}))
          .add();
  struct Case {
    std::u16string attributes;
    Cell fonts;
  };
  // First: a column once added stays in the report.
  const Case cases[] = {
      {u"fontsWithoutDefault=\"true\"", std::nullopt},
      {u"fonts=\"true\"", u"font\nisofont\nArial\nnofont"},
      {u"fonts=\"true\" fontsWithoutDefault=\"true\"", u"isofont\nArial"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    ASSERT_EQ(data(drawing, u"notes=\"true\" " + c.attributes), 0);
    // Notes are ordered by sheet first, so "again", the last one in the data, comes second because
    // it lies on sheet 1. Texts are joined by commas, whether they are separate lines as in
    // "a,b,c" or pieces of one line as in "x,y". The note without any text on sheet 2 adds no
    // line.
    EXPECT_EQ(cell(u"notes"), u"a,b,c\nagain\nx,y\nlast");
    // Each font is listed once, in the order it is met over the sheets. Leaving out the default
    // removes both "font" and "nofont", and the switch for that does nothing unless fonts itself
    // is asked for.
    EXPECT_EQ(cell(u"fonts"), c.fonts);
    EXPECT_EQ(hasColumn(u"fonts"), c.fonts.has_value());
  }
  // Without the default font's id no font counts as the default one.
  host::injectFailure("ProTextFontDefaultIdGet", PRO_TK_GENERAL_ERROR);
  ASSERT_EQ(data(drawing, u"fonts=\"true\" fontsWithoutDefault=\"true\""), 0);
  // "font" returns because it can no longer be recognised as the default, while "nofont" is still
  // left out. The failed call thus lengthens the list but does not empty the cell.
  EXPECT_EQ(cell(u"fonts"), u"font\nisofont\nArial");
}

// One drawing covers the remaining counts, the symbol lists and the two columns with a fixed text.
// Its data holds repeated and unused entries on purpose, so that counting and removing duplicates
// give different results.
TEST_F(DrawingDataTest, CountsSymbolsAndFixedTexts) {
  addPart(u"box");
  host::Model& box = *host::session().findModel(u"BOX", host::kPart);
  // Dimension 3 is a reference and dimension 2 is erased on the drawing below, so 1 is the only
  // one left for the count of solid dimensions.
  box.content["dimensions"] = json::array({{{"id", 1}}, {{"id", 2}}, {{"id", 3}, {"reference", true}}});
  host::Model& drawing =
      host::ModelBuilder(u"plan", host::kDrawing)
          .content("sheets", json::array({{{"size", "A3"}}, {{"size", "A3"}}}))
          .content("models", partModels({"BOX"}))
          .content("views", json::array({view(1, "FRONT", 1, "BOX"), view(2, "TOP", 2, "BOX")}))
          .content("dimensions", json::array({{{"id", 1}}, {{"id", 2}, {"displayed", false}},
                                              {{"id", 3}, {"reference", true}}}))
          .content("erasedDimensions", json::array({{{"model", "BOX"}, {"type", "part"}, {"id", 2}}}))
          .content("symbolDefinitions",
                   json::array({{{"id", 1}, {"name", "WELD"}, {"path", "/lib/weld"}},
                                {{"id", 2}, {"name", "ARROW"}, {"path", "/lib/arrow"}},
                                {{"id", 3}, {"name", "WELD2"}, {"path", "/lib/weld"}}}))
          .content("symbols", json::array({{{"id", 1}, {"definition", 1}, {"sheet", 2}},
                                           {{"id", 2}, {"definition", 2}, {"sheet", 1}},
                                           {{"id", 3}, {"definition", 1}, {"sheet", 1}}}))
          .add();
  ASSERT_EQ(data(drawing, u"noOfShownDims=\"true\" noOfViews=\"true\" noOfSymbols=\"true\" "
                          u"notesOutside=\"true\" annotOutside=\"true\" symbs=\"true\" symbolpaths=\"true\" "
                          u"actmo=\"true\" colbefil=\"true\""),
            0);
  // Dimensions 1 and 3 of the drawing itself are counted and the undisplayed 2 is not. A reference
  // dimension counts here, unlike among the dimensions of the model.
  EXPECT_EQ(cell(u"noOfShownDims1"), u"2");
  // The model's reference dimension is not visited; dimension 2 is erased from the drawing.
  EXPECT_EQ(cell(u"noOfShownDims2"), u"1");
  // Two views of the same model count as two, yet they do not double the model's shown dimensions
  // checked above.
  EXPECT_EQ(cell(u"noOfViews"), u"2");
  EXPECT_EQ(cell(u"noOfSymbols"), u"3");
  EXPECT_EQ(cell(u"notesOutside"), u"Not supported by ZAM at the moment.");
  EXPECT_EQ(cell(u"annotOutside"), u"Not supported by ZAM at the moment.");
  // The names come from the placed symbols, sheet by sheet: sheet 1 gives ARROW and WELD, and the
  // WELD on sheet 2 is not repeated. WELD2 is defined but never placed and so is missing.
  EXPECT_EQ(cell(u"symbs"), u"ARROW\nWELD");
  // The paths follow the order of the definitions, not of the placed symbols, so the weld path
  // comes first. WELD2 shares that path and adds no second line.
  EXPECT_EQ(cell(u"symbolpaths"), u"/lib/weld\n/lib/arrow");
  EXPECT_EQ(cell(u"actmo"), u"BOX.prt");
  // The order of the columns is fixed by the report and not by the attributes: actmo is given late
  // but its title stands first. noOfShownDims brings two columns, and colbefil adds none.
  EXPECT_EQ(report_->columnTitles(),
            (std::vector<std::u16string>{u"File name", u"Number of shown drawing dimensions",
                                         u"Number of shown solid dimensions", u"Number of views",
                                         u"Number of symbols", u"Sheet : Dimension outside the sheet",
                                         u"Sheet : Annotation outside the sheet", u"Symbols", u"Symbol paths"}));
}

// Sheet, note and font columns are not even added for a part, although the attributes ask for
// them. Only the model name remains, and it is given without an extension.
TEST_F(DrawingDataTest, APartGetsOnlyTheModelInformation) {
  host::Model& part = addPart(u"box");
  ASSERT_EQ(data(part, u"mdlname=\"true\" actmo=\"true\" nosheets=\"true\" notes=\"true\" fonts=\"true\" "
                       u"notesOutside=\"true\""),
            0);
  EXPECT_EQ(report_->columnKeys(), std::vector<std::u16string>{u"mdlname"});
  EXPECT_EQ(cell(u"mdlname"), u"BOX");
}

// Three limits in one test: a drawing with no content, a sheet count that cannot be read, and a
// note far longer than usual.
TEST_F(DrawingDataTest, AnEmptyDrawingAndALongNote) {
  const std::u16string all =
      u"actmo=\"true\" allmo=\"true\" allmonodisp=\"true\" nosheets=\"true\" noOfShownDims=\"true\" "
      u"noOfViews=\"true\" noOfSymbols=\"true\" lds=\"true\" viewsOutside=\"true\" symbs=\"true\" "
      u"symbolpaths=\"true\" notes=\"true\" fonts=\"true\"";
  host::Model& empty = host::ModelBuilder(u"empty", host::kDrawing).add();
  ASSERT_EQ(data(empty, all), 0);
  // Thirteen attributes give fourteen columns, because noOfShownDims adds one for the drawing and
  // one for the models.
  EXPECT_EQ(report_->columnKeys().size(), 14u);
  // With nothing to report the cells fall into three groups: counts show "0", the symbol, note and
  // font lists are set to an empty text, and the others stay unset. Readers of the report can see
  // this difference, so it has to be kept.
  for (const auto& [key, value] : std::vector<std::pair<std::u16string, Cell>>{
           {u"actmo", std::nullopt}, {u"allmo", std::nullopt}, {u"allmonodisp", std::nullopt},
           {u"nosheets", u"0"}, {u"noOfShownDims1", u"0"}, {u"noOfShownDims2", u"0"},
           {u"noOfViews", u"0"}, {u"noOfSymbols", u"0"}, {u"lds", std::nullopt},
           {u"viewsOutside", std::nullopt}, {u"symbs", u""}, {u"symbolpaths", u""}, {u"notes", u""},
           {u"fonts", u""}})
    EXPECT_EQ(cell(key), value) << zam::toUtf8(key);

  // The sheet count cannot be read: no sheet cells and no per-sheet visits.
  host::Model& noted = host::ModelBuilder(u"noted", host::kDrawing)
                           .content("sheets", json::array({{{"size", "A4"}}}))
                           .content("notes", json::array({note(1, 1, json::array({"kept"}))}))
                           .add();
  // Without the count the report does not know which sheets to visit, so the note "kept" is not
  // found although it exists. The notes cell is still written as an empty text, while nosheets and
  // symbs stay unset.
  host::injectFailure("ProDrawingSheetsCount", PRO_TK_GENERAL_ERROR);
  ASSERT_EQ(data(noted, u"nosheets=\"true\" symbs=\"true\" notes=\"true\""), 0);
  EXPECT_EQ(cell(u"nosheets"), std::nullopt);
  EXPECT_EQ(cell(u"symbs"), std::nullopt);
  EXPECT_EQ(cell(u"notes"), u"");

  // Two lines of 5000 characters make a cell of 10001 with the comma, which must not be cut.
  const std::string longText(5000, 'n');
  host::Model& longNote =
      host::ModelBuilder(u"long", host::kDrawing)
          .content("sheets", json::array({{{"size", "A4"}}}))
          .content("notes", json::array({note(1, 1, json::array({longText, longText}))}))
          .add();
  ASSERT_EQ(data(longNote, u"notes=\"true\""), 0);
  EXPECT_EQ(cell(u"notes"), zam::fromUtf8(longText + "," + longText));
}

// The checks before the report itself have different statuses: 1 for a wrong version, 2 for a
// model type that is not switched on, and 0 for a reporter name that no open report has. The last
// case can only be told from a success by its log line.
TEST_F(DrawingDataTest, FrameChecks) {
  host::Model& drawing = addDrawing(json::array({{{"size", "A4"}}}));
  EXPECT_EQ(run(u"<a type=\"reportDrawingdata\" version=\"3\" reporter=\"R\" forDRW=\"true\" nosheets=\"true\"/>",
                handle(drawing)),
            1);
  EXPECT_EQ(run(u"<a type=\"reportDrawingdata\" version=\"4\" reporter=\"R\" forPRT=\"true\" nosheets=\"true\"/>",
                handle(drawing)),
            2);
  EXPECT_TRUE(logHas("Action canceled, because filter returns false"));
  // A refused run must not leave columns behind, since those would stay in the report for all
  // later rows.
  EXPECT_TRUE(report_->columnKeys().empty());
  EXPECT_EQ(run(u"<a type=\"reportDrawingdata\" version=\"4\" reporter=\"nobody\" forDRW=\"true\" "
                u"nosheets=\"true\"/>",
                handle(drawing)),
            0);
  EXPECT_TRUE(logHas("Report can't be found"));
  EXPECT_TRUE(report_->columnKeys().empty());
  EXPECT_TRUE(logHas("Report drawing data"));
}

}  // namespace
