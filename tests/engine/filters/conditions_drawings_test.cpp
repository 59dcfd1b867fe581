// Conditions on drawings: formats, the current model, symbols and their definitions,
// setup options, sheet size, tables by position and cell text, and dimension texts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "engine/filters/conditions_drawings.h"
#include "foundation/text/text.h"
#include "support/condition_fixture.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;

class DrawingConditionTest : public zamtest::ConditionFixture {};

// A variable sheet of `width` by `height` millimetres (the host keeps sheet sizes in inches).
json sheetOf(double width, double height, const char* format = nullptr) {
  // The format key is left out when none is given, which is how a sheet without a format is
  // described.
  json sheet = {{"size", "variable"}, {"width", width / 25.4}, {"height", height / 25.4}};
  if (format) sheet["format"] = format;
  return sheet;
}

// The first letter picks height or width. With s the sheet has to be larger than the number, with
// b smaller, and with e equal within 0.05. For a height of 297.02, he='297' passes with a
// difference of 0.02 and he='297.1' fails with 0.08, while hs='297.02' fails because the
// comparison is strict. Empty and absent attributes pass, and a text that is not a number fails.
TEST_F(DrawingConditionTest, SheetSize) {
  host::Model& a3 = host::ModelBuilder(u"a3", host::kDrawing)
                        .content("sheets", json::array({sheetOf(419.97, 297.02)}))
                        .add();
  const struct {
    const char16_t* attributes;
    int answer;
  } cases[] = {
      {u"he='297' we='420'", 1},  // both differences below 0.05
      {u"he='297.1'", 0},
      {u"hs='200'", 1},  // 200 < 297
      {u"hs='297.02'", 0},
      {u"hb='300' wb='421'", 1},
      {u"hb='297'", 0},
      {u"ws='400' we='420' wb='430'", 1},
      {u"hs='' he='' hb='' ws='' we='' wb=''", 1},
      {u"", 1},
      {u"we='0420.0'", 1},
      {u"we='abc'", 0},
      {u"we='4,2'", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    EXPECT_EQ(evaluate(u"type='sheetsize' " + std::u16string(c.attributes), a3), c.answer);
  }
  // Two rows hold text that cannot be read as a number, 'abc' and '4,2'. logged() counts only
  // lines written since it was last called, so each count uses up the log.
  EXPECT_EQ(logged("Failure can't cast double value"), 2);

  // Testing stops at the first attribute that fails: `he` is never compared.
  const std::u16string stops = u"type='sheetsize' hs='400' he='x'";
  EXPECT_EQ(evaluate(stops, a3), 0);
  EXPECT_EQ(logged("Failure can't cast double value"), 0);
  // Evaluated again because the count above has used up the lines of the previous run.
  EXPECT_EQ(evaluate(stops, a3), 0);
  EXPECT_EQ(logged("<>= FALSE"), 1);
  EXPECT_EQ(evaluate(stops, a3), 0);
  EXPECT_EQ(logged("not the right one"), 1);
  // The attribute's number comes first.
  EXPECT_EQ(evaluate(u"type='sheetsize' we='420'", a3), 1);
  // The order of the subtraction can be seen in the log: attribute first, then the sheet's size in
  // millimetres.
  EXPECT_EQ(logged("420.000000 - 419.970000"), 1);

  // An inch sheet is compared in inches.
  host::Model& inches = host::ModelBuilder(u"b", host::kDrawing)
                            .content("sheets", json::array({{{"size", "B"}, {"units", "inch"}}}))
                            .add();
  // In millimetres the same sheet would be about 279 by 432, so 11 and 17 match only if nothing is
  // converted.
  EXPECT_EQ(evaluate(u"type='sheetsize' he='11' we='17'", inches), 1);
}

// A size of 0 fails even against he="0", where the two numbers are equal, so the check for zero
// comes before the comparison. An empty attribute passes before that check is reached.
TEST_F(DrawingConditionTest, CompareSheetDimensionOfZeroFails) {
  zam::XmlTree root = zam::parseXml(u"<c he=\"0\" hs=\"\"/>");
  zam::XmlElement* condition = zam::getChild(root.get(), 0);
  EXPECT_EQ(zam::compareSheetDimension(condition, u"hs", 0), 1) << "empty passes before anything";
  EXPECT_EQ(zam::compareSheetDimension(condition, u"he", 0), 0);
  EXPECT_EQ(logged("height or width == 0"), 1);
}

// frm='0' asks for a format on at least one sheet and frm='1' for one on every sheet; another
// number or none answers 0. A format that is not in session counts as no format: its name never
// matches, and the sheet answers to 'noFormatFound'.
TEST_F(DrawingConditionTest, Formats) {
  // Built in lower case, while the sheets spell the name both ways; both spellings find it.
  host::ModelBuilder(u"a3_frm", host::kFormat).add();
  host::Model& all = host::ModelBuilder(u"all", host::kDrawing)
                         .content("sheets", json::array({sheetOf(420, 297, "A3_FRM"), sheetOf(420, 297, "a3_frm")}))
                         .add();
  // The second sheet names a format that is not in session, the third none.
  host::Model& some = host::ModelBuilder(u"some", host::kDrawing)
                          .content("sheets", json::array({sheetOf(420, 297, "A3_FRM"), sheetOf(420, 297, "GONE"),
                                                          sheetOf(420, 297)}))
                          .add();
  host::Model& none = host::ModelBuilder(u"none", host::kDrawing)
                          .content("sheets", json::array({sheetOf(420, 297)}))
                          .add();
  const struct {
    const char16_t* attributes;
    int all, some, none;
  } rows[] = {
      {u"type='formatsOnSheets' frm='0'", 1, 1, 0},
      {u"type='formatsOnSheets' frm='1'", 1, 0, 0},
      {u"type='formatsOnSheets' frm='2'", 0, 0, 0},
      {u"type='formatsOnSheets'", 0, 0, 0},
      {u"type='formatName' value='A3*'", 1, 1, 0},
      {u"type='formatName' value='noFormatFound'", 0, 1, 1},
      {u"type='formatName' value='GONE'", 0, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(zam::toUtf8(r.attributes));
    EXPECT_EQ(evaluate(r.attributes, all), r.all);
    EXPECT_EQ(evaluate(r.attributes, some), r.some);
    EXPECT_EQ(evaluate(r.attributes, none), r.none);
  }
}

// The value is compared with name and extension together, without regard to case, as cell.mfg for
// CELL shows. inclnoact='true' adds a yes for a drawing whose model is not available. It does not
// loosen the comparison when there is a model, so 'NOTHING' still answers 0 for the first three
// drawings.
TEST_F(DrawingConditionTest, DrawingCurrentModel) {
  host::ModelBuilder(u"bolt", host::kPart).add();
  host::ModelBuilder(u"frame", host::kAssembly).add();
  host::ModelBuilder(u"cell", host::kManufacturing).add();
  // The return type is spelled out to hand back a reference to the host's model; a plain auto
  // would return a copy.
  auto drawingOf = [](const char16_t* name, const char* model, const char* type) -> host::Model& {
    return host::ModelBuilder(name, host::kDrawing)
        .content("models", json::array({{{"name", model}, {"type", type}}}))
        .add();
  };
  host::Model& ofPart = drawingOf(u"d1", "BOLT", "part");
  host::Model& ofAssembly = drawingOf(u"d2", "FRAME", "assembly");
  host::Model& ofMfg = drawingOf(u"d3", "CELL", "mfg");
  // ABSENT is never built, so this drawing names a model that cannot be found.
  host::Model& ofMissing = drawingOf(u"d4", "ABSENT", "part");
  const struct {
    const char16_t* attributes;
    int part, assembly, mfg, missing;
  } rows[] = {
      {u"value='*.prt'", 1, 0, 0, 0},
      {u"value='BOLT.prt'", 1, 0, 0, 0},
      {u"value='BOLT'", 0, 0, 0, 0},  // the extension is part of the name compared
      {u"value='*.asm'", 0, 1, 0, 0},
      {u"value='cell.mfg'", 0, 0, 1, 0},
      {u"value='*' inclnoact='true'", 1, 1, 1, 1},
      {u"value='NOTHING' inclnoact='true'", 0, 0, 0, 1},
      {u"value='*' inclnoact='false'", 1, 1, 1, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(zam::toUtf8(r.attributes));
    const std::u16string attributes = u"type='drawingCurrentModel' " + std::u16string(r.attributes);
    EXPECT_EQ(evaluate(attributes, ofPart), r.part);
    EXPECT_EQ(evaluate(attributes, ofAssembly), r.assembly);
    EXPECT_EQ(evaluate(attributes, ofMfg), r.mfg);
    EXPECT_EQ(evaluate(attributes, ofMissing), r.missing);
  }
  // Eight rows, and in each of them only the drawing of ABSENT writes the line.
  EXPECT_EQ(logged("No Solid found"), 8) << "once per row";
  EXPECT_EQ(evaluate(u"type='drawingCurrentModel' value='*'", ofPart), 1);
  const auto after = zamtest::runLogLines();
  // The checks below index from the end and need two lines to be there.
  ASSERT_GE(after.size(), 2u);
  EXPECT_NE(after[after.size() - 2].find("Solid found"), std::string::npos);
  EXPECT_EQ(after.back().substr(after.back().size() - 4), "BOLT") << "the bare name";
  host::injectFailure("ProMdlNameGet", PRO_TK_GENERAL_ERROR);
  // Even '*' answers 0 when the name cannot be read, so a failed read is not treated as an empty
  // name.
  EXPECT_EQ(evaluate(u"type='drawingCurrentModel' value='*'", ofPart), 0);
  EXPECT_EQ(logged("         - failure while read solid name"), 1);
}

// Options are read from drawings and parts alike. The option's name is found without regard to
// case: DRAWING_UNITS gives inch on the part and mm on the drawing, so the same row answers 1 for
// one and 0 for the other.
TEST_F(DrawingConditionTest, DetailOption) {
  host::Model& drawing =
      host::ModelBuilder(u"d", host::kDrawing)
          .content("detailOptions", {{"drawing_units", "mm"}, {"text_height", "3.5\nsecond line"}})
          .add();
  host::Model& part =
      host::ModelBuilder(u"p", host::kPart).content("detailOptions", {{"drawing_units", "inch"}, {"owner", "P"}}).add();
  host::Model& layout = host::ModelBuilder(u"l", host::kLayout).add();
  const struct {
    const char16_t* attributes;
    int drawing, part;
  } rows[] = {
      {u"name='drawing_units' value='mm'", 1, 0},
      {u"name='DRAWING_UNITS' value='inch'", 0, 1},
      {u"name='text_height' value='3.5'", 1, 0},  // cut at the line feed
      {u"name='text_height' value='*second*'", 0, 0},
      {u"name='missing' value='*'", 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(zam::toUtf8(r.attributes));
    const std::u16string attributes = u"type='dtlOption' " + std::u16string(r.attributes);
    EXPECT_EQ(evaluate(attributes, drawing), r.drawing);
    EXPECT_EQ(evaluate(attributes, part), r.part);
  }
  // Once for the drawing and once for the part. Even the pattern '*' does not match an option that
  // is not there.
  EXPECT_EQ(logged("Detail option can't be read: missing"), 2);
  EXPECT_EQ(evaluate(u"type='dtlOption' name='drawing_units' value='*'", layout), 0) << "never 3 for the type";
  // 3 is the answer when a condition does not apply to the model; here that is kept for having no
  // model at all.
  EXPECT_EQ(evaluate(u"type='dtlOption' name='drawing_units' value='*'", nullptr), 3);
  // The name and value are substituted.
  EXPECT_EQ(evaluate(u"type='dtlOption' name='owner' value='@mdln@'", part), 1);
  EXPECT_EQ(evaluate(u"type='dtlOption' name='owner' value='@mdln@'", layout), 0);
}

// A two-column, two-row table on sheet `sheet` with its origin at (x, y).
json tableAt(int id, int sheet, double x, double y, json cells) {
  // The column and row sizes make a grid of 2 x 2 whatever `cells` holds. Table 2 below fills just
  // its first cell and still counts four.
  return {{"id", id},
          {"columns", {20, 30}},
          {"rows", {5, 5}},
          {"cells", std::move(cells)},
          {"segments", json::array({{{"origin", {x, y, 0}}, {"sheet", sheet}}})}};
}

class TableConditionTest : public DrawingConditionTest {
 protected:
  // Sheet 1 holds table 1 at (100, 50). Table 2 is at (100, 80) in the coordinates of sheet 2, and
  // its transform puts it at 2 * 100 + 10 = 210 and 2 * 80 + 20 = 180. The numbers in the position
  // tests follow from these two.
  void SetUp() override {
    DrawingConditionTest::SetUp();
    json second = sheetOf(297, 210);
    // Drawing coordinates at half scale, moved by (10, 20).
    second["transform"] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0}, {10, 20, 0, 1}};
    drawing = &host::ModelBuilder(u"d", host::kDrawing)
                   .content("sheets", json::array({sheetOf(420, 297), second}))
                   .content("tables",
                            json::array({tableAt(1, 1, 100, 50,
                                                 json::array({json::array({"TITLE", "x"}),
                                                              json::array({"a", json::array({"first", "DRAWN BY"})})})),
                                         tableAt(2, 2, 100, 80, json::array({json::array({"PARTS"})}))}))
                   .add();
  }
  int table(const std::u16string& attributes) { return evaluate(u"type='tableOnDrawing' " + attributes, *drawing); }
  host::Model* drawing = nullptr;
};

// A negative position is measured from the far edge of the sheet: on sheet 1, 420 - 320 = 100 and
// 297 - 247 = 50. On sheet 2, 297 - 87 = 210 and 210 - 30 = 180, which is compared with the
// transformed origin. A sheet of 0 or -1 means any sheet, like leaving it out. With
// filterand='true', one match among two tables is not enough.
TEST_F(TableConditionTest, Position) {
  const struct {
    const char16_t* attributes;
    int answer;
  } cases[] = {
      {u"pos-x='100' pos-y='50'", 1},
      {u"pos-x='105' pos-y='45'", 1},  // the tolerance 5 is inclusive
      {u"pos-x='105.5' pos-y='50'", 0},
      {u"pos-x='-320' pos-y='-247'", 1},  // from the width and height of sheet 1
      {u"pos-x='210' pos-y='180'", 1},    // table 2 through the transform of sheet 2
      {u"pos-x='-87' pos-y='-30'", 1},    // from 297 x 210, then through the transform
      {u"pos-x='100' pos-y='80'", 0},     // table 2 in drawing coordinates
      {u"pos-x='210' pos-y='180' sheet='1'", 0},
      {u"pos-x='210' pos-y='180' sheet='2'", 1},
      {u"pos-x='210' pos-y='180' sheet='0'", 1},
      {u"pos-x='210' pos-y='180' sheet='-1'", 1},
      {u"pos-x='100' pos-y='50' filterand='true'", 0},  // one hit of two
      {u"", 0},
      {u"pos-x='' cell-s=''", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    EXPECT_EQ(table(c.attributes), c.answer);
  }
  // Misses and empty attributes are ordinary answers and must not leave error lines.
  EXPECT_EQ(logged("(ERR)"), 0);
}

// cell-x and cell-y count from 1, so TITLE is at 1, 1 and DRAWN BY at 2, 2; '*' takes any. Zero or
// a word gives no match. filterand works on the number of hits, not of tables: TITLE is in one
// table of two, but both readings of its cell match, and those two hits satisfy it.
TEST_F(TableConditionTest, CellText) {
  const struct {
    const char16_t* attributes;
    int answer;
  } cases[] = {
      {u"cell-s='TITLE'", 1},
      {u"cell-s='DRAWN*'", 1},  // any line of a cell
      {u"cell-s='TITLE' filterand='true'", 1},  // shown and stored text: two hits of one cell
      {u"cell-s='TITLE' cell-x='1' cell-y='1'", 1},
      {u"cell-s='TITLE' cell-x='2' cell-y='*'", 0},
      {u"cell-s='DRAWN BY' cell-x='2' cell-y='2'", 1},
      {u"cell-s='DRAWN BY' cell-x='2' cell-y='1'", 0},
      {u"cell-s='TITLE' cell-x='0'", 0},
      {u"cell-s='TITLE' cell-x='one'", 0},
      {u"cell-s='PARTS' sheet='1'", 0},
      {u"cell-s='PARTS' sheet='2'", 1},
      {u"cell-s='NOTHING'", 0},
      {u"pos-x='100' pos-y='50' cell-s='TITLE' filterand='true'", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.attributes));
    EXPECT_EQ(table(c.attributes), c.answer);
  }
}

TEST_F(TableConditionTest, CellsReadAreExactlyTheTablesCells) {
  // Every cell of the 2 x 2 tables is read in two modes, and nothing beyond them: a read
  // outside would fail the host's bounds and show as a skipped injected failure.
  host::injectFailure("ProDwgtableCelltextGet", PRO_TK_GENERAL_ERROR, 1, 16);
  // The last argument above lets 16 calls through, so the failure would strike the seventeenth. It
  // stays unused, which shows there are no more than 16 reads.
  EXPECT_EQ(table(u"cell-s='NOTHING'"), 0);
  EXPECT_NE(zamtest::describeUnusedInjections(), "") << "16 reads: 2 tables of 2 x 2 cells in 2 modes";
  host::injectFailure("ProDwgtableCelltextGet", PRO_TK_GENERAL_ERROR, 1, 15);
  // With 15 calls let through, the sixteenth read takes the failure and uses it up, so there are
  // not fewer than 16 reads either.
  EXPECT_EQ(table(u"cell-s='NOTHING'"), 0);
  EXPECT_EQ(zamtest::describeUnusedInjections(), "");
}

TEST_F(TableConditionTest, SegmentFallbackAndBadInput) {
  // When segment 0 cannot say its sheet, the whole table's does.
  host::injectFailure("ProDwgtableSegSheetGet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(table(u"pos-x='100' pos-y='50' sheet='1'"), 1);

  EXPECT_EQ(table(u"pos-x='abc' pos-y='50'"), 0);
  EXPECT_EQ(logged("Failure can't cast double value"), 1);
  // A position needs both numbers. The absent pos-y is reported as a value that cannot be cast,
  // just as the word 'abc' was.
  EXPECT_EQ(table(u"pos-x='100'"), 0);
  EXPECT_EQ(logged("Failure can't cast double value"), 1);
  EXPECT_EQ(table(u"sheet='x' cell-s='TITLE'"), 0);
  EXPECT_EQ(logged("Failure can't cast integer value"), 1);

  // A table whose form is wrong is passed over; the others are still found.
  drawing->content["tables"].push_back({{"id", 3}, {"columns", "wide"}});
  // Brings the malformed table to the front. It is then visited before the others, and finding
  // TITLE behind it proves that the walk goes on after the error.
  drawing->content["tables"][2].swap(drawing->content["tables"][0]);
  EXPECT_EQ(table(u"cell-s='TITLE'"), 1);
  EXPECT_EQ(logged("ProDwgtableSegSheetGet - PRO_TK_ERROR"), 1);
  EXPECT_EQ(evaluate(u"type='tableOnDrawing' cell-s='*'", nullptr), 3);
}

// The search covers the drawing's own dimensions and those of its models, reference dimensions
// included, and matches line by line: "(12)" is the second line of its dimension. A dimension
// erased in the drawing or not displayed is left out, so HIDDEN and ERASED OWN answer 0.
TEST_F(DrawingConditionTest, DimensionText) {
  host::ModelBuilder(u"bolt", host::kPart)
      .content("dimensions", json::array({{{"id", 1}, {"text", "M8"}},
                                          {{"id", 2}, {"text", "HIDDEN"}},
                                          {{"id", 3}, {"reference", true}, {"text", json::array({"REF", "(12)"})}}}))
      .add();
  // Without reference dimensions: the visit goes on to the next model.
  host::ModelBuilder(u"washer", host::kPart).add();
  host::ModelBuilder(u"nut", host::kPart).content("dimensions", json::array({{{"id", 1}, {"text", "NUT M8"}}})).add();
  // WASHER has no dimensions and stands first, so the matches in BOLT and NUT show that the visit
  // goes past it. The erased entry names dimension 2 of BOLT, which carries the text HIDDEN.
  host::Model& drawing =
      host::ModelBuilder(u"d", host::kDrawing)
          .content("models", json::array({{{"name", "WASHER"}}, {{"name", "BOLT"}}, {{"name", "NUT"}}}))
          .content("erasedDimensions", json::array({{{"model", "BOLT"}, {"type", "part"}, {"id", 2}}}))
          .content("dimensions", json::array({{{"id", 7}, {"text", "OWN\nTWO LINES"}},
                                              {{"id", 8}, {"reference", true}, {"text", "OWN REF"}},
                                              {{"id", 9}, {"displayed", false}, {"text", "ERASED OWN"}}}))
          .add();
  const struct {
    const char16_t* ddt;
    int answer;
  } cases[] = {
      {u"OWN", 1},      {u"TWO*", 1},   {u"OWN REF", 1}, {u"ERASED OWN", 0},
      {u"M8", 1},       {u"(12)", 1},   {u"HIDDEN", 0},  {u"NUT*", 1},
      {u"NOTHING", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.ddt));
    EXPECT_EQ(evaluate(u"type='drawingDimensionText' ddt='" + std::u16string(c.ddt) + u"'", drawing), c.answer);
  }
  host::Model& part = host::ModelBuilder(u"p", host::kPart).add();
  EXPECT_EQ(evaluate(u"type='drawingDimensionText' ddt='*'", part), 3);
}

// A drawing "plan" of two sheets: WELD and PLAN_MARK placed on the first; on the second an
// instance whose definition is gone, then ROUGHNESS; FLAG is defined but never placed.
class SymbolConditionTest : public zamtest::ConditionFixture {
 protected:
  // Definitions get the ids 1 to 4 in the order of the names, and the pairs below refer to them as
  // definition and sheet. Definition 9 does not exist, which makes the broken instance, and 3,
  // FLAG, appears in no pair.
  void SetUp() override {
    ConditionFixture::SetUp();
    json definitions = json::array();
    int id = 1;
    for (const char* name : {"WELD", "ROUGHNESS", "FLAG", "PLAN_MARK"})
      definitions.push_back({{"id", id++}, {"name", name}, {"path", "/symbols"}});
    json symbols = json::array();
    id = 1;
    for (const auto& [definition, sheet] : std::initializer_list<std::pair<int, int>>{{1, 1}, {4, 1}, {9, 2}, {2, 2}})
      symbols.push_back({{"id", id++}, {"definition", definition}, {"sheet", sheet}, {"displayed", true}});
    drawing_ = &host::ModelBuilder(u"plan", host::kDrawing)
                    .content("sheets", json::array({sheetOf(420, 297), sheetOf(297, 210)}))
                    .content("symbolDefinitions", definitions)
                    .content("symbols", symbols)
                    .add();
  }
  // Looks at the symbols placed on the sheets.
  int on(const std::u16string& pattern) { return evaluate(u"type='symbolOnDrawing' currmat='" + pattern + u"'", *drawing_); }
  // Looks at the definitions the drawing holds, placed or not.
  int in(const std::u16string& pattern) { return evaluate(u"type='symbolInDrawing' currmat='" + pattern + u"'", *drawing_); }
  host::Model* drawing_ = nullptr;
};

// Patterns are matched without regard to case, as 'rough*' shows, and one between slashes is a
// regular expression. In the @mdln@_MARK row the placed search looks for PLAN_MARK and finds it,
// while the other search takes the text literally and finds nothing.
TEST_F(SymbolConditionTest, PlacedAndDefinedSymbols) {
  const struct {
    const char16_t* currmat;
    int on, in;
  } rows[] = {
      {u"WELD", 1, 1},
      {u"rough*", 1, 1},  // on the second sheet, after the instance without a definition
      {u"FLAG", 0, 1},    // defined, never placed
      {u"*", 1, 1},
      {u"NONE", 0, 0},
      {u"@mdln@_MARK", 1, 0},  // only the placed symbol's pattern is substituted
      {u"/^R.*S$/", 1, 1},
      {u"/(/", 0, 0},  // an expression that does not compile matches nothing
      {u"", 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(zam::toUtf8(r.currmat));
    EXPECT_EQ(on(r.currmat), r.on);
    EXPECT_EQ(in(r.currmat), r.in);
  }
  // Without the attribute the answer is 0, the same as for an empty pattern.
  EXPECT_EQ(evaluate(u"type='symbolOnDrawing'", *drawing_), 0);
  EXPECT_EQ(evaluate(u"type='symbolInDrawing'", *drawing_), 0);
  // Uses up the lines written by the rows above, so the counts below start from nothing.
  logged("");

  // Every name looked at is a line; the broken instance is passed over with its own line.
  EXPECT_EQ(on(u"NONE"), 0);
  EXPECT_EQ(logged("Symbol without a definition"), 1);
  EXPECT_EQ(on(u"NONE"), 0);
  EXPECT_EQ(logged("ROUGHNESS"), 1);
  EXPECT_EQ(in(u"NONE"), 0);
  EXPECT_EQ(logged("FLAG"), 1);
  EXPECT_EQ(in(u"NONE"), 0);
  EXPECT_EQ(logged("Extended filter: Symbol on drawing"), 1);
}

// 3 says the condition does not apply, for a part or for no model. A drawing that merely has no
// symbols, or no sheets, is a proper subject and answers 0.
TEST_F(SymbolConditionTest, OtherModelsAndDrawingsWithoutSymbols) {
  host::Model& part = host::ModelBuilder(u"p", host::kPart).add();
  host::Model& bare =
      host::ModelBuilder(u"bare", host::kDrawing).content("sheets", json::array({sheetOf(420, 297)})).add();
  host::Model& empty = host::ModelBuilder(u"empty", host::kDrawing).add();
  for (const char16_t* type : {u"symbolOnDrawing", u"symbolInDrawing"}) {
    SCOPED_TRACE(zam::toUtf8(type));
    const std::u16string condition = u"type='" + std::u16string(type) + u"' currmat='*'";
    EXPECT_EQ(evaluate(condition, part), 3);
    EXPECT_EQ(evaluate(condition, nullptr), 3);
    EXPECT_EQ(evaluate(condition, bare), 0);
    EXPECT_EQ(evaluate(condition, empty), 0);
  }
  // A first sheet without symbols does not end the search.
  host::Model& later = host::ModelBuilder(u"later", host::kDrawing)
                           .content("sheets", json::array({sheetOf(420, 297), sheetOf(420, 297)}))
                           .content("symbolDefinitions", json::array({{{"id", 1}, {"name", "WELD"}}}))
                           .content("symbols", json::array({{{"id", 1}, {"definition", 1}, {"sheet", 2}}}))
                           .add();
  EXPECT_EQ(evaluate(u"type='symbolOnDrawing' currmat='WELD'", later), 1);
  // A pattern that does not fit once substituted answers no rather than a cut pattern's answer.
  EXPECT_EQ(on(std::u16string(300, u'*')), 0);
}

TEST_F(SymbolConditionTest, UnreadableNamesAndHostFailures) {
  // The first placed symbol's definition cannot be read; the others still answer.
  host::injectFailure("ProDtlsymdefdataNameGet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(on(u"*"), 1);
  // One line only, although the fixture has a broken instance as well: PLAN_MARK, the second
  // symbol on sheet 1, already matches '*', so sheet 2 is never visited.
  EXPECT_EQ(logged("Symbol without a definition"), 1);
  host::injectFailure("ProDtlsyminstDataGet", PRO_TK_GENERAL_ERROR);
  // The failure falls on the first instance, which is the only WELD, so the unreadable symbol is
  // passed over and nothing is left to match.
  EXPECT_EQ(on(u"WELD"), 0);
  host::injectFailure("ProDtlsymdefDataGet", PRO_TK_GENERAL_ERROR);
  // The first definition, WELD, cannot be read, and the search carries on to the other three,
  // which match.
  EXPECT_EQ(in(u"*"), 1);
  EXPECT_EQ(logged("Symbol definition can't be read"), 1);
  host::injectFailure("ProDtlsymdefDataGet", PRO_TK_GENERAL_ERROR);
  // The same failure with a pattern that fits only the unreadable definition, so passing over it
  // leads to 0.
  EXPECT_EQ(in(u"WELD"), 0);

  host::injectFailure("ProArraySizeGet", PRO_TK_GENERAL_ERROR);
  // Without the number of definitions there is nothing to go through, so the answer is 0 even for
  // a pattern that would match them all.
  EXPECT_EQ(in(u"*"), 0);
  EXPECT_EQ(logged("Failure while ProArraySizeGet"), 1);
  // A sheet that cannot be visited ends the search: the symbols after it are not looked for.
  host::injectFailure("ProDrawingDtlsyminstVisit", PRO_TK_GENERAL_ERROR);
  // Sheet 2 still holds ROUGHNESS, which '*' would match. The 0 shows that a failed visit is not
  // passed over the way one unreadable symbol is.
  EXPECT_EQ(on(u"*"), 0);
  EXPECT_EQ(logged("ProDrawingDtlsyminstVisit - PRO_TK_ERROR"), 1);
  host::injectFailure("ProDrawingDtlsymdefsCollect", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(in(u"*"), 0);
}

// Each condition answers 0 for a drawing without sheets and 3 for a part or no model, so an empty
// drawing is never mistaken for a model of the wrong type.
TEST_F(DrawingConditionTest, DrawingsWithoutSheetsAndOtherModels) {
  host::Model& empty = host::ModelBuilder(u"empty", host::kDrawing).add();
  // One sheet with no entries at all: it exists, but its size cannot be read and it names no
  // format.
  host::Model& sizeless =
      host::ModelBuilder(u"sizeless", host::kDrawing).content("sheets", json::array({json::object()})).add();
  host::Model& part = host::ModelBuilder(u"p", host::kPart).add();
  const char16_t* conditions[] = {
      u"type='formatName' value='*'",        u"type='formatsOnSheets' frm='1'",
      u"type='drawingCurrentModel' value='*'", u"type='sheetsize'",
      u"type='tableOnDrawing' cell-s='*'",   u"type='drawingDimensionText' ddt='*'",
  };
  for (const char16_t* c : conditions) {
    SCOPED_TRACE(zam::toUtf8(c));
    EXPECT_EQ(evaluate(c, empty), 0);
    EXPECT_EQ(evaluate(c, part), 3);
    EXPECT_EQ(evaluate(c, nullptr), 3);
  }
  // Two of the six conditions report the missing sheets in these words.
  EXPECT_EQ(logged("The drawing has no sheets"), 2);
  // The condition carries no numbers and would answer 1 on a readable sheet. Here it answers 0, so
  // the sheet is read before any attribute is looked at.
  EXPECT_EQ(evaluate(u"type='sheetsize'", empty), 0);
  EXPECT_EQ(logged("ProDrawingCurrentSheetGet - PRO_TK_ERROR"), 1);
  EXPECT_EQ(evaluate(u"type='sheetsize'", sizeless), 0);
  EXPECT_EQ(logged("ProDrawingSheetSizeGet - PRO_TK_ERROR"), 1);
  // A sheet without a size still counts as a sheet without a format.
  EXPECT_EQ(evaluate(u"type='formatName' value='noFormatFound'", sizeless), 1);
}

}  // namespace
