// The later sections of the information PDF as they land on the page (through the
// recording seam): relations of the model, its post-regeneration set, its features and
// their sketch sections; views, layers, the first features and notes, dependencies,
// simplified representations, interfaces and the family table; and the roads on which a
// section fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "support/action_run.h"
#include "engine/frame/dispatcher.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "reports/info_pdf/info_pdf_sections.h"
#include "reports/info_pdf/info_pdf_writer.h"
#include "support/command_runner.h"
#include "support/pdf_recorder.h"
#include "session/builder.h"
#include "session/session.h"
#include "support/run_log_reader.h"
#include "support/test_support.h"
#include "support/wide_text.h"
#include "system/codepage.h"
#include "system/files.h"
#include "system/process.h"

namespace {

using nlohmann::json;
using zamtest::commandOutput;
using zamtest::logHas;
using zamtest::logText;
using zamtest::PdfMark;

using zamtest::kPageTop;
// The baseline after the header and the rule that always follows it.
constexpr float kFirst = kPageTop - 105;

using zamtest::wide;

// Runs the writeInformationPDF action through the dispatcher on a small part kept in the simulated
// session, then checks what was drawn. A test fills the model's JSON content, calls run with the
// flags of the sections it wants, and reads positions and texts back from pdf_. Expected heights
// are offsets from kFirst, so they hold as long as the sections under test stay on page 1.
class InfoPdfSectionsTest : public zamtest::LoggedTest {
 protected:
  // The base set-up comes first because temp_ is used right after it. The PDF state is global to
  // the process, so it is reset here and again in TearDown to keep one test's sheet from reaching
  // the next.
  void SetUp() override {
    LoggedTest::SetUp();
    zam::infoPdfState() = {};
    // The trailing slash is part of the value: the macro test expects an export path to be this
    // folder followed directly by the file name.
    zam::getSettings().tempFolder = temp_.path() + "/";
    zam::getSettings().binFolder = zamtest::binaryDir() + "/bin/";
    out_ = temp_.file("out");
    // A fatal failure here makes the test framework skip the test body, so no test runs without
    // its output folder.
    ASSERT_TRUE(sys::createDirectory(out_));
    // Feature ids run from 1 while the features vector is indexed from 0. Feature 2 has no name,
    // to bring out the "Unknown feature name" text, and feature 4 has another type number than the
    // rest, which puts it in the Interfaces section. The builder is a temporary; the reference
    // returned by add outlives it.
    host::Model& m = host::ModelBuilder(u"block", host::kPart)
                         .feature(1, 917, u"EXTRUDE_1")
                         .feature(2, 917, u"")
                         .feature(3, 917, u"CUT_1")
                         .feature(4, 1118, u"IFACE")
                         .add();
    m.originFolder = temp_.path();
    m.version = 1;
    model_ = &m;
    // A process-wide switch, so TearDown turns it off again after clearing what was recorded.
    sys::setRecordOnly(true);
  }
  void TearDown() override {
    sys::clearProcessRecords();
    sys::setRecordOnly(false);
    zam::infoPdfState() = {};
    LoggedTest::TearDown();
  }

  // Builds a one-action list, parses it and dispatches the action on model_, returning the
  // action's status: 0 when the sheet was written, 98 on the failures tested below. The text in
  // `more` is pasted into the XML unescaped, so it must already be valid attribute text.
  int run(const std::u16string& more) {
    const std::u16string attributes = u"type=\"writeInformationPDF\" version=\"3\" forPRT=\"true\" folder=\"" +
                                      wide(out_) + u"\" file=\"sheet\" " + more;
    const zam::XmlTree root = zam::parseXml(u"<list><action " + attributes + u"/></list>");
    // The parsed root stands above the list element, so the action is two levels down. The pointer
    // leads into the tree owned by root, which therefore has to live until the dispatch is done.
    zam::XmlElement* action = zam::getChild(zam::getChild(root.get(), 0), 0);
    // The session's own model object serves as the toolkit handle. It is read at each call, so a
    // test may point model_ at another model before running.
    ProMdl m = reinterpret_cast<ProMdl>(model_);
    std::u16string name = u"BLOCK", type = u"PRT";
    return zam::dispatchAction(action, &m, name, type);
  }
  std::string sheetPath() const { return out_ + "/sheet.pdf"; }
  // The texts written at x, in order.
  std::vector<std::string> at(float x) const {
    std::vector<std::string> found;
    for (const auto& t : pdf_.texts())
      if (t.x == x) found.push_back(t.text);
    return found;
  }
  // The texts on the baseline of `text`.
  std::vector<std::string> row(const std::string& text) const {
    const PdfMark first = pdf_.text(text);
    std::vector<std::string> found;
    for (const auto& t : pdf_.texts())
      if (t.page == first.page && t.y == first.y) found.push_back(t.text);
    return found;
  }
  // The number is the index in the vector, not the feature id: sections(0, ...) gives sections to
  // the feature with id 1, and sections(2, ...) to the one with id 3.
  void sections(int feature, json sections) { model_->features[feature].data["sections"] = std::move(sections); }
  // The relation exports in the temporary folder.
  std::vector<std::string> tempFiles() const {
    std::vector<std::string> files;
    for (const auto& name : sys::listDirectory(temp_.path()))
      if (name.rfind("zq_", 0) == 0) files.push_back(name);
    return files;
  }

  std::string out_;
  // Not owned by the fixture; it points at the model the session holds.
  host::Model* model_ = nullptr;
  // Marks pile up over the runs of one test, so a test that runs the action several times and
  // looks texts up by name has to clear them first.
  zamtest::PdfRecorder pdf_;
};

// Covers the three sources of relations in one run, with a good, a faulty and an empty set among
// the features.
TEST_F(InfoPdfSectionsTest, ModelPostRegenerationAndFeatureRelations) {
  model_->content["relations"] = {"d1 = 10", "d2 = d1 / 2"};
  model_->content["postRelations"] = {"MASS_OK = 1"};
  model_->features[0].data["relations"] = {"d3 = 4"};
  model_->features[1].data["relations"] = {"d4 = 5", "d5 = d4"};
  // Text that is no valid relation marks the feature's heading with "contain failures" instead of
  // ending the run, which still returns 0.
  model_->features[2].data["relations"] = {"this is = = no relation"};
  model_->features[3].data["relations"] = json::array({""});
  ASSERT_EQ(run(u"rels=\"true\" postrel=\"true\" kerel=\"true\""), 0) << logText();
  const struct {
    std::string text;
    float size, x, y, blue;
  } expected[] = {
      {"Relations", 20, 50, kFirst - 20, 1},
      {"Pre regeneration relations", 15, 75, kFirst - 40, 0},
      {"d1 = 10", 10, 100, kFirst - 55, 0},
      {"d2 = d1 / 2", 10, 100, kFirst - 70, 0},
      {"MASS_OK = 1", 10, 100, kFirst - 105, 0},
      {"Feature relations", 15, 75, kFirst - 125, 1},
      {"EXTRUDE_1 - Id: 1 ", 15, 50, kFirst - 145, 0},
      {"d3 = 4", 10, 100, kFirst - 160, 0},
      // Two features in a row each get their own heading, the unnamed one by message 172.
      {"Unknown feature name - Id: 2 ", 15, 50, kFirst - 180, 0},
      {"d5 = d4", 10, 100, kFirst - 210, 0},
      {"CUT_1 - Id: 3 - contain failures", 15, 50, kFirst - 230, 0},
  };
  for (const auto& e : expected) {
    const PdfMark m = pdf_.text(e.text);
    EXPECT_EQ(m.page, 1) << e.text;
    EXPECT_FLOAT_EQ(m.size, e.size) << e.text;
    EXPECT_FLOAT_EQ(m.x, e.x) << e.text;
    EXPECT_FLOAT_EQ(m.y, e.y) << e.text;
    EXPECT_FLOAT_EQ(m.blue, e.blue) << e.text;
  }
  // The post-regeneration subheading says "Relations" too: the second of them.
  std::vector<PdfMark> relations;
  for (const auto& t : pdf_.texts())
    if (t.text == "Relations") relations.push_back(t);
  ASSERT_EQ(relations.size(), 2u);
  EXPECT_FLOAT_EQ(relations[1].y, kFirst - 90);
  EXPECT_FLOAT_EQ(relations[1].x, 75);
  // A set of one empty line writes nothing, not even its feature's heading.
  EXPECT_EQ(pdf_.text("IFACE - Id: 4 ").page, 0);
}

// Relations of a sketch section are fetched by playing a macro that exports them to a file, which
// is then read, drawn and deleted. The ß in the last relation checks that a character outside
// ASCII survives that way unchanged.
TEST_F(InfoPdfSectionsTest, SketchSectionRelationsComeThroughTheRelationsDialog) {
  sections(0, json::array({{{"name", "S2D0001"}, {"relations", {"sd1 = 2", "sd2 = sd1"}}},
                           {{"name", "S2D0002"}, {"relations", {"sd3 = 3", "sd4 = 4 /* Maß"}}}}));
  // A stale export of an earlier run is never read as this one's.
  temp_.write("zq_creo_temp_outp.txt", "stale = 1\n");
  ASSERT_EQ(run(u"rels=\"true\" kerel=\"true\""), 0) << logText();
  const PdfMark first = pdf_.text("S2D0001 - at Id: 1");
  EXPECT_FLOAT_EQ(first.size, 15);
  EXPECT_FLOAT_EQ(first.x, 50);
  const PdfMark second = pdf_.text("S2D0002 - at Id: 1");
  // Two lines of 15 and a heading step of 20 make the 50 between the section headings.
  EXPECT_FLOAT_EQ(second.y, first.y - 50);
  EXPECT_EQ(at(100), (std::vector<std::string>{"sd1 = 2", "sd2 = sd1", "sd3 = 3", "sd4 = 4 /* Maß"}));
  EXPECT_FLOAT_EQ(pdf_.text("sd1 = 2").y, first.y - 15);
  EXPECT_FLOAT_EQ(pdf_.text("sd4 = 4 /* Maß").y, second.y - 30);
  EXPECT_EQ(pdf_.text("stale = 1").page, 0);

  // One macro per section, as the dialog is driven, naming the feature and a file of
  // this run in the temporary folder.
  const auto& macros = host::session().executedMacros;
  ASSERT_EQ(macros.size(), 2u);
  const std::string macro = sys::utf16ToUtf8(macros[0]);
  const std::string folder = temp_.path() + "/";
  // The generated part of the file name differs per run, so it is cut out of the macro, up to the
  // closing backquote, and put back into the expected text. The underscore at the end of the
  // prefix tells it from the stale file, whose name has none there.
  const size_t name = macro.find(folder + "zq_creo_temp_outp_");
  ASSERT_NE(name, std::string::npos) << macro;
  const std::string file = macro.substr(name, macro.find('`', name) - name);
  EXPECT_EQ(macro,
            "~ Command `ProCmdMmRels` ;~ Select `relation_dlg` `OMContext` 1 `section`;"
            "~ Command `ProCmdMdlTreeSearch` ;~ Select `selspecdlg0` `SelOptionRadio` 1 `Feature`;"
            "~ Select `selspecdlg0` `RuleTab` 1 `Misc`;"
            "~ Update `selspecdlg0` `ExtRulesLayout.ExtBasicIDLayout.InputIDPanel` `1`;"
            "~ Activate `selspecdlg0` `EvaluateBtn`;~ Activate `selspecdlg0` `ApplyBtn`;"
            "~ Activate `selspecdlg0` `CancelButton`;~ Activate `relation_dlg` `PBExport`;"
            "~ Trail `UI Desktop` `UI Desktop` `DLG_PREVIEW_POST` `file_open`;"
            "~ Update `file_open` `Inputname` `" + file + "`;"
            "~ Command `ProFileSelPushOpen@context_dlg_open_cmd` ;~ Activate `relation_dlg` `PB_OK`;");
  EXPECT_EQ(macros[1].find(wide(file)), std::u16string::npos) << "each section has a file of its own";
  // Every export is gone; the stale file is removed only when its name is this run's.
  EXPECT_EQ(tempFiles(), std::vector<std::string>{"zq_creo_temp_outp.txt"});
}

// Uses three sketch sections, one without relations, one with a 3000-character line and one whose
// export fails, plus a 608-character feature relation that has blanks to break at.
TEST_F(InfoPdfSectionsTest, ExportsThatAreEmptyMissingOrLongAreHandled) {
  const std::string longLine = "x = " + std::string(2996, 'a');
  sections(0, json::array({{{"name", "EMPTY"}}, {{"name", "LONG"}, {"relations", {longLine, "y = 1"}}}}));
  model_->features[1].data["relations"] = {"d4 = " + std::string(300, '1') + " + " + std::string(300, '2')};
  sections(2, json::array({{{"name", "LOST"}, {"relations", {"z = 1"}}}}));
  // The last argument is the number of calls that still succeed. The macros for EMPTY and LONG
  // pass and the third, for LOST, fails; adding a section before LOST would move the failure to
  // another one.
  host::injectFailure("ProMacroExecute", PRO_TK_GENERAL_ERROR, 1, 2);
  ASSERT_EQ(run(u"rels=\"true\" kerel=\"true\""), 0) << logText();
  // An export with no line has no heading; a missing one is said in the run log.
  EXPECT_EQ(pdf_.text("EMPTY - at Id: 1").page, 0);
  EXPECT_EQ(pdf_.text("LOST - at Id: 3").page, 0);
  EXPECT_TRUE(logHas("The relations of section LOST were not exported")) << logText();
  // Long lines are written whole over as many lines as they need, each inside the page.
  const auto isLong = [](const std::string& t) {
    return t.rfind("x = ", 0) == 0 || t.find_first_not_of('a') == std::string::npos;
  };
  std::string joined;
  float lastY = 0;
  int chunks = 0;
  for (const auto& t : pdf_.texts()) {
    if (t.x != 100 || !isLong(t.text)) continue;
    joined += t.text;
    // The first piece has no predecessor to measure from; each later one must stand 15 below the
    // one before.
    if (chunks++ > 0) {
      EXPECT_FLOAT_EQ(t.y, lastY - 15);
    }
    lastY = t.y;
  }
  EXPECT_EQ(joined, longLine);
  EXPECT_GT(chunks, 5);
  EXPECT_FLOAT_EQ(pdf_.text("y = 1").y, lastY - 15);
  // A line with blanks breaks after a blank; nothing of it is lost.
  std::vector<std::string> relation;
  for (const auto& t : pdf_.texts())
    if (t.x == 100 && (t.text.rfind("d4 = ", 0) == 0 || t.text.find_first_not_of("12+ ") == std::string::npos))
      relation.push_back(t.text);
  ASSERT_GE(relation.size(), 3u);
  // The run of 300 digits does not fit behind "d4 = ", so the break falls after that blank and the
  // digits start on a line of their own, where they are split by width.
  EXPECT_EQ(relation[0], "d4 = ");
  std::string whole;
  for (const auto& chunk : relation) whole += chunk;
  EXPECT_EQ(whole, "d4 = " + std::string(300, '1') + " + " + std::string(300, '2'));
  EXPECT_TRUE(tempFiles().empty());
  // The recorder shows what was asked for; this reads the saved file itself. Sixty letters are few
  // enough to stand together on one output line.
  const std::string text = commandOutput("pdftotext '" + sheetPath() + "' - 2>&1");
  EXPECT_NE(text.find("LONG - at Id: 1"), std::string::npos) << text;
  EXPECT_NE(text.find(std::string(60, 'a')), std::string::npos) << text;
}

// The amount is a limit, not a demand: 3 stops after three of the four entries, 0 leaves the
// headings with nothing below, and 9 lists all four. Notes are counted whole, so the two lines of
// the first one use up a single unit.
TEST_F(InfoPdfSectionsTest, FirstFeaturesAndNotesCountDown) {
  model_->content["notes"] = json::array({{{"id", 1}, {"lines", {"Note one", "second line"}}},
                                          {{"id", 2}, {"lines", {"Note two"}}},
                                          {{"id", 3}, {"lines", {"Note three"}}},
                                          {{"id", 4}, {"lines", {"Note four"}}}});
  const struct {
    std::u16string amount;
    std::vector<std::string> features, notes;
  } cases[] = {
      {u"3", {"EXTRUDE_1", "Unknown feature name", "CUT_1"}, {"Note one", "second line", "Note two", "Note three"}},
      {u"0", {}, {}},
      {u"9", {"EXTRUDE_1", "Unknown feature name", "CUT_1", "IFACE"},
       {"Note one", "second line", "Note two", "Note three", "Note four"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(sys::utf16ToUtf8(c.amount));
    // Without this, a lookup by text could find a mark of the previous case.
    pdf_.marks.clear();
    ASSERT_EQ(run(u"firstKEs=\"true\" xKEs=\"" + c.amount + u"\" firstNotes=\"true\" xNotes=\"" + c.amount + u"\""), 0)
        << logText();
    const std::string n = sys::utf16ToUtf8(c.amount);
    EXPECT_EQ(pdf_.text("First " + n + " features").blue, 1);
    EXPECT_EQ(row("ID"), (std::vector<std::string>{"Name", "Type", "ID"}));
    std::vector<std::string> features;
    // Feature names share x 50 with headings, so size 10 picks them out, and the height limit
    // leaves out what stands above the sections.
    for (const auto& t : pdf_.texts())
      if (t.x == 50 && t.size == 10 && t.y < kFirst) features.push_back(t.text);
    EXPECT_EQ(features, c.features);
    EXPECT_EQ(pdf_.text("First " + n + " Annotations").page, 1);
    EXPECT_EQ(at(100), c.notes);
  }
  // From here on the marks are those of the last case, with amount 9.
  const PdfMark extrude = pdf_.text("EXTRUDE_1");
  EXPECT_FLOAT_EQ(extrude.y, pdf_.text("ID").y - 10);
  EXPECT_EQ(row("EXTRUDE_1"), (std::vector<std::string>{"EXTRUDE_1", "PROTRUSION", "1"}));
  EXPECT_FLOAT_EQ(pdf_.text("1").x, 450);
  // Each note: lines 15 apart, 10 more before the next note.
  EXPECT_FLOAT_EQ(pdf_.text("second line").y, pdf_.text("Note one").y - 15);
  EXPECT_FLOAT_EQ(pdf_.text("Note two").y, pdf_.text("second line").y - 25);
}

// The amount 1 limits notes, not lines, so all 200 lines are drawn. At 15 apart they need 3000
// units of height, which forces page breaks inside a single note.
TEST_F(InfoPdfSectionsTest, ANoteOfTwoHundredLinesRunsOverPages) {
  json lines = json::array();
  for (int i = 0; i < 200; ++i) lines.push_back("line " + std::to_string(i));
  model_->content["notes"] = json::array({{{"id", 1}, {"lines", lines}}});
  ASSERT_EQ(run(u"firstNotes=\"true\" xNotes=\"1\""), 0) << logText();
  EXPECT_EQ(at(100).size(), 200u);
  EXPECT_GE(pdf_.pages(), 4);
  // No text may drop below 50 on a page, so the break has to come before a line is drawn, not
  // after.
  for (const auto& t : pdf_.texts()) EXPECT_GE(t.y, 50) << t.text;
  const std::string pages = commandOutput("pdfinfo '" + sheetPath() + "' | grep Pages");
  EXPECT_NE(pages.find(std::to_string(pdf_.pages())), std::string::npos) << pages;
}

// A layer without a status counts as NORMAL. The number 4 has no text of its own, so its row holds
// just the name while the rows after it keep their places.
TEST_F(InfoPdfSectionsTest, LayersWithEachDisplayStatus) {
  model_->content["layers"] = json::array({{{"name", "L_NONE"}, {"status", -1}},
                                           {{"name", "L_NORMAL"}},
                                           {{"name", "L_DISPLAY"}, {"status", "display"}},
                                           {{"name", "L_BLANK"}, {"status", "blank"}},
                                           {{"name", "L_FOUR"}, {"status", 4}},
                                           {{"name", "L_HIDDEN"}, {"status", "hidden"}}});
  ASSERT_EQ(run(u"layers=\"true\""), 0) << logText();
  EXPECT_FLOAT_EQ(pdf_.text("Layers").y, kFirst - 25);
  EXPECT_EQ(row("Status"), (std::vector<std::string>{"Name", "Status"}));
  const struct {
    std::string layer;
    std::vector<std::string> row;
  } rows[] = {{"L_NONE", {"L_NONE", "NONE"}},       {"L_NORMAL", {"L_NORMAL", "NORMAL"}},
              {"L_DISPLAY", {"L_DISPLAY", "DISPLAY"}}, {"L_BLANK", {"L_BLANK", "BLANK"}},
              {"L_FOUR", {"L_FOUR"}},                 {"L_HIDDEN", {"L_HIDDEN", "HIDDEN"}}};
  // Rows step down 15, starting at kFirst - 60 for L_NONE and ending at kFirst - 135 for L_HIDDEN.
  float y = kFirst - 45;
  for (const auto& r : rows) {
    y -= 15;
    EXPECT_EQ(row(r.layer), r.row);
    EXPECT_FLOAT_EQ(pdf_.text(r.layer).y, y) << r.layer;
  }
  EXPECT_FLOAT_EQ(pdf_.text("HIDDEN").x, 250);
}

// Calls the mapping directly, without a sheet. Numbers in the gaps, such as 15 and 21, and beyond
// the ends, such as -2 and 33, must give UNKNOWN rather than fail.
TEST_F(InfoPdfSectionsTest, FamilyTableItemTypes) {
  const struct {
    int type;
    const char16_t* text;
  } rows[] = {{-1, u"UNUSED"},       {1, u"PARAM"},         {2, u"DIMENSION"},          {3, u"IPAR_NOTE"},
              {4, u"FEATURE"},       {5, u"ASMCOMP"},       {6, u"UDF"},                {7, u"UNKNOWN"},
              {8, u"ASMCOMP_MODEL"}, {9, u"GTOL"},          {10, u"TOL_PLUS"},          {11, u"TOL_MINUS"},
              {12, u"TOL_PLUSMINUS"}, {13, u"SYSTEM_PARAM"}, {14, u"EXTERNAL_REFERENCE"}, {15, u"UNKNOWN"},
              {19, u"MERGE_PART_REF"}, {20, u"MP_USER_PARAM"}, {21, u"UNKNOWN"},         {22, u"MP_SOURCE"},
              {23, u"INH_PART_REF"}, {24, u"SIM_OBJ"},       {25, u"FEATURE_PARAM"},    {26, u"EDGE_PARAM"},
              {27, u"SURFACE_PARAM"}, {28, u"CURVE_PARAM"},  {29, u"COMP_CURVE_PARAM"}, {30, u"QUILT_PARAM"},
              {31, u"ANNOT_ELEM_PARAM"}, {32, u"CONNECTION_PARAM"}, {33, u"UNKNOWN"},   {0, u"UNKNOWN"},
              {-2, u"UNKNOWN"}};
  for (const auto& r : rows) EXPECT_EQ(zam::familyItemTypeText(r.type), r.text) << r.type;
}

// The list and the amount can be asked for separately, and either one brings the heading. A table
// with neither columns nor instances is treated like no table at all. A column with no type given
// comes out as PARAM.
TEST_F(InfoPdfSectionsTest, FamilyTableColumnsInstancesAndAmount) {
  const struct {
    std::u16string attributes;
    json table;  // null: no table
    std::vector<std::string> texts;  // after the heading, in order
  } cases[] = {
      {u"famtab=\"true\"", nullptr, {"No family table found"}},
      {u"famtab_amount=\"true\"", nullptr, {"Amount of variants: 0"}},
      {u"famtab=\"true\" famtab_amount=\"true\"",
       {{"columns", json::array()}, {"instances", json::array()}},
       {"No family table found", "Amount of variants: 0"}},
      {u"famtab=\"true\" famtab_amount=\"true\"",
       {{"columns", json::array({{{"name", "SIZE"}}, {{"name", "d1"}, {"type", "dimension"}}, {{"name", "TOL"}, {"itemType", 9}},
                                 {{"name", "ODD"}, {"itemType", 7}}})},
        {"instances", json::array({{{"name", "BLOCK_S"}}, {{"name", "BLOCK_L"}}})}},
       {"Columns", "Name", "Type", "SIZE", "PARAM", "d1", "DIMENSION", "TOL", "GTOL", "ODD", "UNKNOWN", "Variants",
        "BLOCK_S", "BLOCK_L", "Amount of variants: 2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(sys::utf16ToUtf8(c.attributes));
    pdf_.marks.clear();
    // The model is shared by the cases, so the table of the one before is removed; a null table
    // then leaves the model without any.
    model_->content.erase("familyTable");
    if (!c.table.is_null()) model_->content["familyTable"] = c.table;
    ASSERT_EQ(run(c.attributes), 0) << logText();
    const PdfMark heading = pdf_.text("Family table");
    EXPECT_FLOAT_EQ(heading.y, kFirst - 25);
    std::vector<std::string> after;
    for (const auto& t : pdf_.texts())
      if (t.y < heading.y) after.push_back(t.text);
    EXPECT_EQ(after, c.texts);
  }
  // Checks the last case. Its four columns take 55 to 100 below the heading, "Variants" follows 20
  // lower at 120, the two instances stand at 135 and 150, and the amount comes 25 after them.
  const float heading = kFirst - 25;
  const struct {
    std::string text;
    float size, x, y;
  } placed[] = {{"Columns", 15, 50, heading - 20},   {"Name", 15, 75, heading - 40},
                {"Type", 15, 250, heading - 40},     {"SIZE", 10, 75, heading - 55},
                {"PARAM", 10, 250, heading - 55},    {"Variants", 15, 50, heading - 120},
                {"BLOCK_S", 10, 75, heading - 135},  {"BLOCK_L", 10, 75, heading - 150},
                {"Amount of variants: 2", 10, 50, heading - 175}};
  for (const auto& p : placed) {
    EXPECT_FLOAT_EQ(pdf_.text(p.text).size, p.size) << p.text;
    EXPECT_FLOAT_EQ(pdf_.text(p.text).x, p.x) << p.text;
    EXPECT_FLOAT_EQ(pdf_.text(p.text).y, p.y) << p.text;
  }
}

// Twelve flags give nine headings: the three kinds of relations share one, and so do the family
// table and its amount. A section with nothing to list still gets its heading, and a model without
// simplified representations is not logged as a failure.
TEST_F(InfoPdfSectionsTest, ModelWithoutAnyOfTheItemsGetsTheBareSections) {
  host::Model& bare = host::ModelBuilder(u"bare", host::kPart).add();
  model_ = &bare;
  ASSERT_EQ(run(u"rels=\"true\" postrel=\"true\" kerel=\"true\" views=\"true\" layers=\"true\" "
                u"firstKEs=\"true\" xKEs=\"3\" firstNotes=\"true\" xNotes=\"3\" dependen=\"true\" "
                u"simreps=\"true\" intrfcs=\"true\" famtab=\"true\" famtab_amount=\"true\""),
            0)
      << logText();
  std::vector<std::string> headings;
  for (const auto& t : pdf_.texts())
    if (t.size == 20) headings.push_back(t.text);
  EXPECT_EQ(headings, (std::vector<std::string>{"Relations", "Views", "Layers", "First 3 features",
                                                "First 3 Annotations", "External dependencies",
                                                "Simplified representations", "Interfaces", "Family table"}));
  EXPECT_FLOAT_EQ(pdf_.text("Views").y, pdf_.text("Feature relations").y - 5 - 25);
  EXPECT_EQ(pdf_.text("No family table found").page, 1);
  // One rule for each of the nine section headings, besides two others on the sheet.
  EXPECT_EQ(pdf_.of(PdfMark::kRule).size(), 2u + 9u);
  EXPECT_FALSE(logHas("Fehler bei simp rep")) << logText();
}

// Spacing differs by section: views step 10 from row to row, simplified representations 15. A view
// without an alternative name is listed all the same.
TEST_F(InfoPdfSectionsTest, ViewsDependenciesSimplifiedRepresentationsAndInterfaces) {
  model_->content["savedViews"] = json::array({{{"name", "FRONT"}, {"alternativeName", "Vorne"}}, {{"name", "TOP"}}});
  model_->content["simplifiedReps"] = json::array({{{"name", "MASTER_REP"}}, {{"name", "LIGHT"}}});
  ASSERT_EQ(run(u"views=\"true\" simreps=\"true\" intrfcs=\"true\" dependen=\"true\""), 0) << logText();
  const PdfMark views = pdf_.text("Views");
  EXPECT_EQ(row("Alternative name"), (std::vector<std::string>{"Name", "Alternative name"}));
  EXPECT_FLOAT_EQ(pdf_.text("FRONT").y, views.y - 30);
  EXPECT_EQ(row("FRONT"), (std::vector<std::string>{"FRONT", "Vorne"}));
  EXPECT_FLOAT_EQ(pdf_.text("Vorne").x, 150);
  EXPECT_FLOAT_EQ(pdf_.text("TOP").y, views.y - 40);
  const PdfMark reps = pdf_.text("Simplified representations");
  EXPECT_FLOAT_EQ(pdf_.text("MASTER_REP").y, reps.y - 5 - 20 - 15);
  EXPECT_FLOAT_EQ(pdf_.text("LIGHT").y, reps.y - 5 - 20 - 30);
  // Only the interface feature is listed.
  const PdfMark interfaces = pdf_.text("Interfaces");
  EXPECT_FLOAT_EQ(pdf_.text("IFACE").y, interfaces.y - 35);
  // No feature list was asked for, so this name could come in just through the interface section
  // failing to filter by type.
  EXPECT_EQ(pdf_.text("EXTRUDE_1").page, 0);
}

// A failure while relations or features are read ends the action with 98, and the document must
// then be freed exactly once with no file left behind. The simplified representations are the
// exception checked at the end.
TEST_F(InfoPdfSectionsTest, FailedVisitsFreeTheDocumentUnsaved) {
  model_->content["relations"] = {"d1 = 10"};
  model_->features[0].data["relations"] = {"d3 = 4"};
  // `passing` is the number of calls let through before the failure, so the same call can fail at
  // different depths: ProRelsetRelationsGet with 0 fails at the first relations read, with 1 after
  // one set has been read.
  const struct {
    const char* call;
    int passing;
    std::u16string more;
    int status;
    const char* logged;
  } cases[] = {
      {"ProMdlToModelitem", 1, u"rels=\"true\"", 98, ""},
      {"ProRelsetRelationsGet", 0, u"rels=\"true\"", 98, "Failure while relset relations get: -1"},
      {"ProModelitemToRelset", 1, u"rels=\"true\" postrel=\"true\"", 98, ""},
      {"ProSolidFeatVisit", 0, u"rels=\"true\" kerel=\"true\"", 98, "Error: -1"},
      {"ProRelsetRelationsGet", 1, u"rels=\"true\" kerel=\"true\"", 98, "Failure while relset relations get: -1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // The recorder lives through all cases, so its count is reset to measure one run at a time.
    pdf_.freed = 0;
    host::injectFailure(c.call, PRO_TK_GENERAL_ERROR, 1, c.passing);
    EXPECT_EQ(run(c.more), c.status);
    EXPECT_FALSE(sys::fileExists(sheetPath()));
    EXPECT_EQ(pdf_.freed, 1);
    if (*c.logged) {
      EXPECT_TRUE(logHas(c.logged)) << logText();
    }
  }
  // A failing simplified-representation visit is said and the sheet still saved.
  host::injectFailure("ProSolidSimprepVisit", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(u"simreps=\"true\""), 0);
  EXPECT_TRUE(logHas("Fehler bei simp rep")) << logText();
  EXPECT_TRUE(sys::fileExists(sheetPath()));
}

}  // namespace
