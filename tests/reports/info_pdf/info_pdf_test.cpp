// The information PDF action through the dispatcher: where the file goes and which
// status each road answers, the header and the first sections as they land on the page
// (through the recording seam), and one real document per group read back with
// pdftotext.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "support/action_run.h"
#include "engine/frame/dispatcher.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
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
#include "toolkit/session/session.h"

namespace {

using zamtest::commandOutput;
using zamtest::logHas;
using zamtest::logText;
using zamtest::PdfMark;

using zamtest::kPageTop;
using zamtest::kPageRight;

using zamtest::wide;

// One parameter entry as the model keeps it in JSON. The "unit" key is left out altogether when no
// unit is passed, so COUNT or DEPTH below carry no such key rather than an empty one.
nlohmann::json param(const char* name, const char* type, nlohmann::json value,
                     const char* unit = nullptr) {
  // A braced list of pairs that each begin with a string becomes a JSON object here, not an array
  // of arrays.
  nlohmann::json p = {{"name", name}, {"type", type}, {"value", value}};
  if (unit) p["unit"] = unit;
  return p;
}

// Holds one part, BLOCK, with its model folder and an output folder under the test's temporary
// folder. A test passes action attributes to run(), which sends them through the dispatcher, then
// checks the status, the log, the files on disk and the marks in pdf_. The marks pile up over
// several runs in one test, and so does the freed count, so a test that runs more than once clears
// whichever it is about to check again.
class InfoPdfTest : public zamtest::LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    // The state outlives an action: the short view of the parameters, for one, stays on until it
    // is switched off. Without this reset and the one in TearDown, a test would depend on those
    // run before it.
    zam::infoPdfState() = {};
    zam::getSettings().tempFolder = temp_.path() + "/";
    zam::getSettings().binFolder = zamtest::binaryDir() + "/bin/";
    models_ = temp_.file("models");
    out_ = temp_.file("out");
    ASSERT_TRUE(sys::createDirectory(models_));
    ASSERT_TRUE(sys::createDirectory(out_));
    // The tests rely on the shape of this part: six parameters that cover five types, with two
    // reals of which one has no unit; a second feature without a name; and two materials, the
    // current one first. Changing an entry here moves rows and positions expected further down.
    host::Model& m =
        host::ModelBuilder(u"block", host::kPart)
            .feature(1, 917, u"EXTRUDE_1")
            .feature(2, 917, u"")
            .feature(3, 917, u"CUT_1")
            .content("parameters",
                     {param("LENGTH", "real", 12.5, "mm"), param("COUNT", "integer", 4),
                      param("MAKER", "string", "Acme"), param("DONE", "boolean", true),
                      param("LABEL", "note", 7), param("DEPTH", "real", 3.0)})
            .content("materials", {{{"name", "STEEL"}}, {{"name", "ALU"}}})
            .content("currentMaterial", "STEEL")
            .content("outline", {{"min", {0, 0, 0}}, {"max", {40, 20, 10}}})
            .add();
    // This folder serves as the target when an action gives folderFromModel or no folder at all,
    // and its path is what the header prints below the title.
    m.originFolder = models_;
    m.version = 1;
    // param() has no argument for these two, so they are added afterwards, and to LENGTH alone:
    // the parameter test counts exactly one designated row.
    m.content["parameters"][0]["description"] = "Overall";
    m.content["parameters"][0]["designated"] = true;
    // Feature 3 is left without parameters on purpose, to show that such a feature gets no
    // heading.
    m.features[0].data = {{"parameters", {param("HOLES", "integer", 2)}}};
    m.features[1].data = {{"parameters", {param("DIA", "real", 6.0, "mm")}}};
    // The toolkit handle is the address of the host model itself, so a test can cast it back to
    // change the model between runs.
    part_ = reinterpret_cast<ProMdl>(&m);
    // Process records are kept from here on; the header test reads from them which file an action
    // opened. TearDown drops them and switches the mode off again, so nothing carries over into
    // the next test.
    sys::setRecordOnly(true);
  }
  void TearDown() override {
    sys::clearProcessRecords();
    sys::setRecordOnly(false);
    zam::infoPdfState() = {};
    LoggedTest::TearDown();
  }

  // Runs one action and returns its status. The attributes go into the XML text as they are, so
  // they must already be valid there and separated by spaces. An empty name stands for an action
  // without a model: the type is then empty as well, although the handle is still passed.
  int run(const std::u16string& attributes, std::u16string name = u"BLOCK") {
    // The tree must stay alive until the dispatcher returns, because the action element points
    // into it.
    const zam::XmlTree root = zam::parseXml(u"<list><action " + attributes + u"/></list>");
    zam::XmlElement* action = zam::getChild(zam::getChild(root.get(), 0), 0);
    ProMdl m = part_;
    std::u16string type = name.empty() ? u"" : u"PRT";
    return zam::dispatchAction(action, &m, name, type);
  }
  // An action into out/ as sheet.pdf, with further attributes.
  std::u16string sheet(const std::u16string& more = u"") const {
    // The text ends in a space, so further attributes can be appended without one of their own.
    return u"type=\"writeInformationPDF\" version=\"3\" forPRT=\"true\" folder=\"" + wide(out_) +
           u"\" file=\"sheet\" " + more;
  }
  std::string sheetPath() const { return out_ + "/sheet.pdf"; }
  // The part in a window of its own, made current as the host does on opening it.
  void show() {
    int window = -1;
    // A failed assertion here leaves show() but not the test that called it.
    ASSERT_EQ(ProObjectwindowMdlnameCreate(u"BLOCK", PRO_MDL_PART, &window), PRO_TK_NO_ERROR);
    host::session().currentWindow = window;
  }

  std::string models_, out_;
  ProMdl part_ = nullptr;
  zamtest::PdfRecorder pdf_;
};

// Status 0 goes with a written file, 1 with the row of version 2 that also lacks forPRT, 5 with a
// missing model, and 98 with a folder or file name that cannot be used.
TEST_F(InfoPdfTest, EachRoadAnswersItsStatusAndWritesOnlyWhenItShould) {
  const std::string readOnly = temp_.file("locked");
  ASSERT_TRUE(sys::createDirectory(readOnly));
  // The folder exists but refuses writes, which separates the permission message from the one
  // about a path that does not exist.
  sys::denyWrites(readOnly);
  const std::u16string base = u"type=\"writeInformationPDF\" version=\"3\" forPRT=\"true\" ";
  // The rows also fix how the name is completed: "a" gets the ending, "G.PDF" keeps its own in
  // capitals, and "h.pdf.txt" becomes h.pdf.txt.pdf because only the end of the name counts. Six
  // rows write a file, which is the number of freed documents expected after the loop, so the
  // refused rows are turned down before a document is made.
  const struct {
    std::u16string attributes;
    std::u16string model;
    int status;
    std::string file;  // below the temporary folder; empty: none written
    std::string logged;
  } cases[] = {
      {base + u"folder=\"" + wide(out_) + u"\" file=\"a\"", u"BLOCK", 0, "out/a.pdf", ""},
      {u"type=\"writeInformationPDF\" version=\"2\" folder=\"" + wide(out_) + u"\" file=\"b\"",
       u"BLOCK", 1, "", ""},
      {base + u"folder=\"" + wide(out_) + u"\" file=\"c\"", u"", 5, "", "Model not found"},
      {base + u"folder=\"" + wide(temp_.file("none")) + u"\" file=\"d\"", u"BLOCK", 98, "",
       "The path is not existing"},
      {base + u"folder=\"" + wide(readOnly) + u"\" file=\"e\"", u"BLOCK", 98, "",
       "You have no write permissions to the selected path"},
      // The model's folder is taken as it is: `folder` is not looked at.
      {base + u"folderFromModel=\"true\" folder=\"" + wide(temp_.file("none")) + u"\" file=\"f\"",
       u"BLOCK", 0, "models/f.pdf", ""},
      {base + u"folder=\"" + wide(out_) + u"\" file=\"G.PDF\"", u"BLOCK", 0, "out/G.PDF", ""},
      {base + u"folder=\"" + wide(out_) + u"\" file=\"h.pdf.txt\"", u"BLOCK", 0,
       "out/h.pdf.txt.pdf", ""},
      {base + u"folder=\"" + wide(out_) + u"/\" file=\"@mdln@_i\"", u"BLOCK", 0,
       "out/BLOCK_i.pdf", ""},
      // Without a folder the sheet goes into the model's folder; an empty folder or name
      // never names a file in the file-system root or one called ".pdf".
      {base + u"file=\"j\"", u"BLOCK", 0, "models/j.pdf", ""},
      {base + u"folder=\"\" file=\"k\"", u"BLOCK", 98, "", "The path is not existing"},
      {base + u"folder=\"" + wide(out_) + u"\" file=\"\"", u"BLOCK", 98, "",
       "The file name of the PDF  could not be built"},
  };
  for (const auto& c : cases) {
    // The files of earlier rows stay in place, so a refused row is checked by the count over both
    // folders staying the same. Each written row has a name of its own and cannot be mistaken for
    // an earlier file.
    const auto before = sys::listDirectory(out_).size() + sys::listDirectory(models_).size();
    EXPECT_EQ(run(c.attributes, c.model), c.status) << sys::utf16ToUtf8(c.attributes);
    const auto after = sys::listDirectory(out_).size() + sys::listDirectory(models_).size();
    if (c.file.empty()) {
      EXPECT_EQ(after, before) << sys::utf16ToUtf8(c.attributes);
    } else {
      EXPECT_EQ(zamtest::readFile(temp_.file(c.file)).substr(0, 5), "%PDF-") << c.file;
    }
    if (!c.logged.empty()) {
      EXPECT_TRUE(logHas(c.logged)) << c.logged << "\n" << logText();
    }
  }
  // Every document made was freed, the ones that were not saved included.
  EXPECT_EQ(pdf_.freed, 6);
  EXPECT_FALSE(sys::fileExists("/k.pdf"));
  EXPECT_FALSE(sys::fileExists(out_ + "/.pdf"));
}

// The model's folder is not checked beforehand: a save that cannot write says so and
// keeps the report written earlier whole.
TEST_F(InfoPdfTest, ASaveThatCannotWriteKeepsTheEarlierReport) {
  const std::u16string action = u"type=\"writeInformationPDF\" version=\"3\" forPRT=\"true\" "
                                u"folderFromModel=\"true\" file=\"kept\"";
  ASSERT_EQ(run(action), 0) << logText();
  const std::string before = zamtest::readFile(models_ + "/kept.pdf");
  ASSERT_EQ(before.substr(0, 5), "%PDF-");
  // Writing is refused only now, after the first report has been saved.
  sys::denyWrites(models_);
  // The first run freed its document too; from here the count covers the second run alone.
  pdf_.freed = 0;
  // The added parameter section would give a different document, so the comparison below would
  // notice if the earlier file had been replaced. Unlike a refused `folder`, this refusal shows up
  // only at the save, when a document exists that must be freed.
  EXPECT_EQ(run(action + u" parameter=\"true\""), 98);
  // The refusal is lifted before the folder is read back.
  sys::clearFileRefusals();
  EXPECT_TRUE(logHas("could not be written")) << logText();
  EXPECT_EQ(zamtest::readFile(models_ + "/kept.pdf"), before);
  EXPECT_EQ(sys::listDirectory(models_).size(), 1u) << "no temporary file is left behind";
  EXPECT_EQ(pdf_.freed, 1);
}

TEST_F(InfoPdfTest, FailuresAfterTheDocumentExistsFreeItUnsaved) {
  // Each row names the toolkit call that fails and the switch of the section that makes it; the
  // first call is made even with no section switched on. The accuracy section hands the toolkit's
  // own error on as the status, while the others answer 98.
  const struct {
    const char* call;
    std::u16string more;
    int status;
  } cases[] = {
      {"ProMdlToModelitem", u"", 98},
      {"ProSolidAccuracyGet", u"accuracy=\"true\"", PRO_TK_GENERAL_ERROR},
      {"ProParameterVisit", u"parameter=\"true\"", 98},
      {"ProSolidFeatVisit", u"keParameter=\"true\"", 98},
  };
  for (const auto& c : cases) {
    pdf_.freed = 0;
    host::injectFailure(c.call, PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(run(sheet(c.more)), c.status) << c.call;
    EXPECT_FALSE(sys::fileExists(sheetPath())) << c.call;
    EXPECT_EQ(pdf_.freed, 1) << c.call;
  }
  // The log gathers lines over the whole loop, so one look after it is enough for both messages.
  EXPECT_TRUE(logHas("Accuracy - Error number: -1")) << logText();
  EXPECT_TRUE(logHas("The model cannot be read as an item")) << logText();

  // Here no document comes into being at all, so there is no freed count to check.
  pdf_.refuseDocument = true;
  EXPECT_EQ(run(sheet()), 98);
  EXPECT_TRUE(logHas("Cannot create PDF object")) << logText();
  EXPECT_FALSE(sys::fileExists(sheetPath()));
}

TEST_F(InfoPdfTest, HeaderHoldsNameDateRuleFolderAndPicture) {
  // The picture is taken of the current window, so the part needs one before the action runs.
  show();
  ASSERT_EQ(run(sheet(u"image=\"true\" oaw=\"true\"")), 0) << logText();
  const PdfMark title = pdf_.text("BLOCK");
  EXPECT_FLOAT_EQ(title.size, 18);
  EXPECT_FLOAT_EQ(title.x, 50);
  EXPECT_FLOAT_EQ(title.y, kPageTop - 50);
  const auto texts = pdf_.texts();
  // Guards the indexing below: the header writes the title first, then the date, then the folder.
  ASSERT_GE(texts.size(), 3u);
  const PdfMark date = texts[1];
  // Nineteen characters fit a date and time such as 2000-01-31 12:34:56: the first dash is at
  // index 4 and the first colon at index 13, after ten characters of date, a space and two digits
  // of the hour.
  EXPECT_EQ(date.text.size(), 19u) << date.text;
  EXPECT_EQ(date.text[4], '-');
  EXPECT_EQ(date.text[13], ':');
  EXPECT_FLOAT_EQ(date.size, 10);
  EXPECT_FLOAT_EQ(date.y, kPageTop - 50);
  // Right-aligned at the margin in its own size.
  HPDF_Doc doc = HPDF_New(nullptr, nullptr);
  // The recorder gives only the left end of a text, so its width is measured in a second document
  // with the same font and size. The measuring works on a page, since that is where the library
  // keeps the current font.
  HPDF_Page page = HPDF_AddPage(doc);
  // The UTF-8 encoder is available only after this call, so it has to come before the font is
  // fetched with that encoding.
  HPDF_UseUTFEncodings(doc);
  const std::string font = zamtest::binaryDir() + "/bin/FreeSans.ttf";
  HPDF_Page_SetFontAndSize(
      page, HPDF_GetFont(doc, HPDF_LoadTTFontFromFile(doc, font.c_str(), HPDF_TRUE), "UTF-8"), 10);
  // Left end plus width must reach the right margin; the tolerance takes up the rounding of the
  // summed character widths.
  EXPECT_NEAR(date.x + HPDF_Page_TextWidth(page, date.text.c_str()), kPageRight - 50, 0.01);
  HPDF_Free(doc);
  const PdfMark folder = texts[2];
  // A search from the back limited to position 0 tests for a prefix: the line must begin with the
  // folder, and what follows it is left open.
  EXPECT_EQ(folder.text.rfind(models_, 0), 0u) << folder.text;
  EXPECT_FLOAT_EQ(folder.y, kPageTop - 75);

  const auto rules = pdf_.of(PdfMark::kRule);
  ASSERT_GE(rules.size(), 2u);
  EXPECT_FLOAT_EQ(rules[0].y, kPageTop - 60);
  EXPECT_FLOAT_EQ(rules[0].x, 50);
  EXPECT_FLOAT_EQ(rules[0].x2, kPageRight - 50);
  // The rule after units and accuracy is there with both switched off.
  EXPECT_FLOAT_EQ(rules[1].y, kPageTop - 105);
  const auto images = pdf_.of(PdfMark::kImage);
  ASSERT_EQ(images.size(), 1u);
  // The picture is 160 wide and 120 high, so it ends at the right margin (210 - 160 = 50). Its y
  // is the lower edge, which puts the upper edge at kPageTop - 70, just below the first rule.
  EXPECT_FLOAT_EQ(images[0].x, kPageRight - 210);
  EXPECT_FLOAT_EQ(images[0].y, kPageTop - 190);
  // The picture file is needed only until it is embedded.
  EXPECT_FALSE(sys::fileExists(temp_.file("pdf_image.jpg")));
  // With oaw the action opens the saved sheet, once and nothing else.
  EXPECT_EQ(sys::openedFiles(), std::vector<std::string>{sheetPath()});
  EXPECT_TRUE(logHas("start pdf"));
}

TEST_F(InfoPdfTest, AFailedPictureLeavesTheHeaderWithoutOne) {
  show();
  // The picture is an extra: when its export fails, the action still answers 0 and saves the rest
  // of the sheet.
  host::injectFailure("ProRasterFileWrite", PRO_TK_GENERAL_ERROR);
  ASSERT_EQ(run(sheet(u"image=\"true\"")), 0);
  EXPECT_TRUE(pdf_.of(PdfMark::kImage).empty());
  EXPECT_TRUE(logHas("Fehler occured while export as jpg")) << logText();
  EXPECT_EQ(zamtest::readFile(sheetPath()).substr(0, 5), "%PDF-");
}

TEST_F(InfoPdfTest, UnitsAccuracyUserTextAndMaterials) {
  ASSERT_EQ(run(sheet(u"units=\"true\" accuracy=\"true\" customText=\"true\" custextc=\"3\" "
                      u"custext_0=\"first @mdln@\" custext_2=\"third\" actMaterials=\"true\" "
                      u"materialsInModel=\"true\"")),
            0)
      << logText();
  // Height of the first line below the header; the table counts down from it.
  const float y0 = kPageTop - 100;
  // Most lines are 20 apart and a new section starts 30 below the last one. Blue is 1 for section
  // headings and 0 for the rest. "third" is just 20 below "first BLOCK", so the missing custext_1
  // takes up no line. STEEL is written twice, as the active material and again under "All in
  // model"; the position given is that of the first.
  const struct {
    std::string text;
    float size, x, y, blue;
  } expected[] = {
      {"Length:", 14, 50, y0, 0},
      {"mm", 14, 100, y0, 0},
      {"Time:", 14, 50, y0 - 60, 0},
      {"Accuracy value: 0.001200", 14, 50, y0 - 100, 0},
      {"User customized text", 20, 50, y0 - 130, 1},
      {"first BLOCK", 10, 100, y0 - 150, 0},
      {"third", 10, 100, y0 - 170, 0},
      {"Materials", 20, 50, y0 - 200, 1},
      {"Active", 15, 50, y0 - 220, 0},
      {"STEEL", 10, 100, y0 - 240, 0},
      {"All in model", 15, 50, y0 - 260, 0},
      {"ALU", 10, 100, y0 - 300, 0},
  };
  for (const auto& e : expected) {
    const PdfMark m = pdf_.text(e.text);
    // A text that was not found comes back with page 0, so this also tells whether it was written.
    EXPECT_EQ(m.page, 1) << e.text;
    EXPECT_FLOAT_EQ(m.size, e.size) << e.text;
    EXPECT_FLOAT_EQ(m.x, e.x) << e.text;
    EXPECT_FLOAT_EQ(m.y, e.y) << e.text;
    EXPECT_FLOAT_EQ(m.blue, e.blue) << e.text;
  }
  // custext_1 is missing: an error line, no text.
  EXPECT_TRUE(logHas("<ZAM> NULL")) << logText();
}

TEST_F(InfoPdfTest, ParametersInTheFullAndTheShortView) {
  ASSERT_EQ(run(sheet(u"parameter=\"true\"")), 0) << logText();
  const float heading = kPageTop - 130;
  EXPECT_FLOAT_EQ(pdf_.text("Parameters").y, heading);
  const struct {
    std::string text;
    float x;
  } columns[] = {{"Name", 50}, {"Type", 175}, {"Value", 225}, {"Unit", 325}, {"PDM", 375},
                 {"Desc.", 425}};
  for (const auto& c : columns) {
    EXPECT_FLOAT_EQ(pdf_.text(c.text).x, c.x) << c.text;
    EXPECT_FLOAT_EQ(pdf_.text(c.text).y, heading - 20) << c.text;
    EXPECT_FLOAT_EQ(pdf_.text(c.text).size, 15) << c.text;
  }
  // Each parameter: 10 down, its line, 10 down again.
  const float first = heading - 20 - 5 - 10;
  // Reals are shown with four decimals, so 12.5 reads 12.5000. The first row is 35 below the
  // section heading: 20 to the column titles, 5 to the rule and 10 to the text.
  const struct {
    std::string name, type, value;
    float y;
  } rows[] = {
      {"LENGTH", "DOUB", "12.5000", first},      {"COUNT", "INT", "4", first - 20},
      {"MAKER", "STR", "Acme", first - 40},      {"DONE", "BOOL", "TRUE", first - 60},
      {"LABEL", "NID", "7", first - 80},         {"DEPTH", "DOUB", "3.0000", first - 100},
  };
  for (const auto& r : rows) {
    EXPECT_FLOAT_EQ(pdf_.text(r.name).y, r.y) << r.name;
    EXPECT_FLOAT_EQ(pdf_.text(r.name).x, 50) << r.name;
    // "DOUB" stands in two rows, so type and value are looked for at the row's height and in their
    // own column instead of by text alone.
    const auto texts = pdf_.texts();
    bool typeSeen = false, valueSeen = false;
    for (const auto& t : texts) {
      if (t.y != r.y) continue;
      if (t.text == r.type && t.x == 175) typeSeen = true;
      if (t.text == r.value && t.x == 225) valueSeen = true;
    }
    EXPECT_TRUE(typeSeen) << r.name;
    EXPECT_TRUE(valueSeen) << r.name;
  }
  EXPECT_FLOAT_EQ(pdf_.text("mm").x, 325);
  EXPECT_FLOAT_EQ(pdf_.text("Overall").x, 425);
  EXPECT_FLOAT_EQ(pdf_.text("Overall").y, first);
  // The value of DONE also reads TRUE, but in the column at 225; the position keeps it out of the
  // count of designated parameters.
  size_t designated = 0;
  for (const auto& t : pdf_.texts())
    if (t.x == 375 && t.text == "TRUE") ++designated;
  EXPECT_EQ(designated, 1u);

  // The short view: name and value only; it stays for the next action without the switch.
  pdf_.marks.clear();
  ASSERT_EQ(run(sheet(u"parameter=\"true\" parameter_sv=\"true\"")), 0);
  EXPECT_FLOAT_EQ(pdf_.text("Value").x, 350);
  EXPECT_FLOAT_EQ(pdf_.text("12.5000").x, 350);
  // Page 0 means the text is not in the document.
  EXPECT_EQ(pdf_.text("Type").page, 0);
  EXPECT_EQ(pdf_.text("DOUB").page, 0);
  pdf_.marks.clear();
  // No parameter_sv this time, yet the value stays at 350: a missing attribute leaves the earlier
  // setting alone.
  ASSERT_EQ(run(sheet(u"parameter=\"true\"")), 0);
  EXPECT_FLOAT_EQ(pdf_.text("12.5000").x, 350);
  pdf_.marks.clear();
  // An explicit "no" brings the full view back, with the value at 225 again.
  ASSERT_EQ(run(sheet(u"parameter=\"true\" parameter_sv=\"no\"")), 0);
  EXPECT_FLOAT_EQ(pdf_.text("12.5000").x, 225);
}

TEST_F(InfoPdfTest, FilteredParametersFollowTheirPatterns) {
  // An empty filter shows nothing. Patterns are separated by a semicolon or a comma, upper and
  // lower case count as the same, a star stands for any characters, and a pattern between slashes
  // is a regular expression.
  const struct {
    std::u16string filter;
    std::vector<std::string> shown;
  } cases[] = {
      {u"", {}},
      {u"LEN*;D*", {"LENGTH", "DONE", "DEPTH"}},
      {u"count,maker", {"COUNT", "MAKER"}},
      {u"/^LA/", {"LABEL"}},
  };
  const std::vector<std::string> all = {"LENGTH", "COUNT", "MAKER", "DONE", "LABEL", "DEPTH"};
  for (const auto& c : cases) {
    pdf_.marks.clear();
    ASSERT_EQ(run(sheet(u"parameter=\"true\" paraFilter=\"true\" paraFilterTxt=\"" + c.filter +
                        u"\"")),
              0);
    // The heading is written even when no parameter passes the filter.
    EXPECT_EQ(pdf_.text("Parameters (filtered)").page, 1);
    std::vector<std::string> shown;
    // Running over the texts first keeps the order of the page: "LEN*;D*" must give LENGTH, DONE,
    // DEPTH as in the model, not grouped by pattern. The x of 50 limits the match to the name
    // column.
    for (const auto& t : pdf_.texts())
      for (const auto& name : all)
        if (t.text == name && t.x == 50) shown.push_back(name);
    EXPECT_EQ(shown, c.shown) << sys::utf16ToUtf8(c.filter);
  }
}

TEST_F(InfoPdfTest, FeatureParametersComeUnderAHeadingPerFeature) {
  ASSERT_EQ(run(sheet(u"keParameter=\"true\"")), 0) << logText();
  const PdfMark section = pdf_.text("Feature parameters");
  EXPECT_FLOAT_EQ(section.blue, 1);
  const PdfMark first = pdf_.text("EXTRUDE_1 - Id: 1");
  EXPECT_FLOAT_EQ(first.size, 15);
  // From the section heading it is 5 to its rule and 20 more to the first feature.
  EXPECT_FLOAT_EQ(first.y, section.y - 5 - 20);
  EXPECT_FLOAT_EQ(pdf_.text("HOLES").y, first.y - 20 - 5 - 10);
  // A feature without a name is named by message 172; one without parameters gets no heading.
  EXPECT_EQ(pdf_.text("Unknown feature name - Id: 2").page, 1);
  EXPECT_EQ(pdf_.text("CUT_1 - Id: 3").page, 0);

  pdf_.marks.clear();
  // EXTRUDE_1 has only HOLES, which the filter drops, so its heading must go as well; a feature is
  // judged by what is left after filtering.
  ASSERT_EQ(run(sheet(u"keParameter=\"true\" keparaFilter=\"true\" keparaFilterTxt=\"DIA\"")), 0);
  EXPECT_EQ(pdf_.text("Feature parameters (filtered)").page, 1);
  EXPECT_EQ(pdf_.text("EXTRUDE_1 - Id: 1").page, 0);
  EXPECT_EQ(pdf_.text("DIA").page, 1);
}

// Where a table of a TrueType font starts: the entry of its tag in the directory.
size_t fontTable(const std::string& font, const std::string& tag) {
  // Numbers in the font file have their highest byte first: the bytes 01 02 give 258. The cast
  // stops a byte above 127 from being taken as negative and spoiling the higher bits.
  auto number = [&](size_t at, int size) {
    size_t value = 0;
    for (int i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(font[at + i]);
    return value;
  };
  // The table count is at byte 4 and the directory begins at byte 12 with 16 bytes per entry: tag,
  // checksum, offset, length. For the third entry the tag is at 12 + 32 = 44 and the offset at 52.
  for (size_t i = 0; i < number(4, 2); ++i)
    if (font.compare(12 + 16 * i, 4, tag) == 0) return number(12 + 16 * i + 8, 4);
  return std::string::npos;
}

// Bad input never crashes and never leaves a document behind: the font is checked before
// the library reads it, which ends the process on files that are no sound font.
TEST_F(InfoPdfTest, BadFontsStopTheActionWithoutADocument) {
  const std::string good = zamtest::readFile(zamtest::binaryDir() + "/bin/FreeSans.ttf");
  ASSERT_GT(good.size(), 1000u);
  std::string noUnits = good;
  const size_t head = fontTable(good, "head");
  ASSERT_NE(head, std::string::npos);
  // Bytes 18 and 19 of the head table hold the units per em. The rest of the font stays sound, so
  // this value alone must be the reason for the refusal.
  noUnits[head + 18] = noUnits[head + 19] = '\0';
  std::string fewMetrics = good;
  // Bytes 34 and 35 of the hhea table hold the number of horizontal metrics; 0 cannot fit a font
  // that has glyphs.
  fewMetrics[fontTable(good, "hhea") + 34] = fewMetrics[fontTable(good, "hhea") + 35] = '\0';
  // Each damaged file gets one step further than the simplest: "not a font" has 10 bytes where the
  // header needs 12; the plain text is long enough but has no font's mark; directory.ttf keeps 60
  // bytes, the header and three entries, while the header still announces all tables; cut.ttf has
  // its whole directory, but tables that point past its end.
  const struct {
    const char* name;
    std::string bytes;  // none: the file is missing
    const char* why;
  } cases[] = {
      {"missing.ttf", "", ""},
      {"plain.ttf", "this is no font at all", ": it is no TrueType font"},
      {"short.ttf", "not a font", ": it is shorter than a font's header"},
      {"directory.ttf", good.substr(0, 12 + 16 * 3), ": its table directory does not fit into the file"},
      {"cut.ttf", good.substr(0, good.size() / 2), "lies beyond the end of the file"},
      {"units.ttf", noUnits, ": its units per em are 0"},
      {"metrics.ttf", fewMetrics, ": its horizontal metrics do not match its glyphs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string font = c.bytes.empty() ? temp_.file(c.name) : temp_.write(c.name, c.bytes);
    pdf_.freed = 0;
    EXPECT_EQ(run(sheet(u"font=\"" + wide(font) + u"\"")), 98);
    EXPECT_TRUE(logHas("The font " + font + " cannot be loaded")) << logText();
    EXPECT_TRUE(logHas(c.why)) << logText();
    EXPECT_FALSE(sys::fileExists(sheetPath()));
    // The document already exists when the font is loaded, so a refused font must still free it.
    EXPECT_EQ(pdf_.freed, 1);
  }
  // The sound font passes the same check.
  const std::string copy = temp_.write("copy.ttf", good);
  // A copy outside the tool folder is accepted, so the refusals above come from the content and
  // not from the place of the file.
  EXPECT_EQ(run(sheet(u"font=\"" + wide(copy) + u"\"")), 0) << logText();
  EXPECT_TRUE(sys::fileExists(sheetPath()));
}

// Once the library reported an error, the document takes no further call (some would
// read what the failed call left unset): the action ends unsaved and frees it.
TEST_F(InfoPdfTest, ALibraryErrorEndsTheDocumentWithoutAnotherCall) {
  std::u16string lines = u"customText=\"true\" custextc=\"60\"";
  // Sixty lines at 20 points each need 1200 points, more than one page holds, so the section has
  // to break onto a second page.
  for (int i = 0; i < 60; ++i) lines += wide(" custext_" + std::to_string(i) + "=\"line\"");
  // Refusing page 1 fails before any text is written; refusing page 2 fails in the middle of the
  // section, at the page break.
  for (int page : {1, 2}) {
    SCOPED_TRACE(page);
    pdf_.refusePage = page;
    pdf_.callsAfterRefusal = 0;
    pdf_.freed = 0;
    EXPECT_EQ(run(sheet(lines)), 98);
    // Freeing the document is not counted as a call: the count is 0 here although the document is
    // freed once.
    EXPECT_EQ(pdf_.callsAfterRefusal, 0);
    EXPECT_FALSE(sys::fileExists(sheetPath()));
    EXPECT_EQ(pdf_.freed, 1);
    EXPECT_TRUE(logHas("Status: 1015 : 0")) << logText();
  }
  pdf_.refusePage = 0;
  EXPECT_EQ(run(sheet(lines)), 0) << logText();
  // The same lines do reach a second page, so the refusal of page 2 above was really met.
  EXPECT_EQ(pdf_.pages(), 2);
}

TEST_F(InfoPdfTest, OddValuesAreWrittenOrRefusedPlainly) {
  auto* m = reinterpret_cast<host::Model*>(part_);
  // Index 2 is MAKER. The text mixes characters of two, three and four bytes in UTF-8; the last
  // one takes two units in UTF-16, so a conversion that handles single units would break it.
  m->content["parameters"][2]["value"] = "Maß 東京 \xF0\x9F\x98\x80";
  // A filter text of the most characters a value holds still ends with its last pattern;
  // one character more and the reader cuts that pattern short.
  const std::u16string atLimit = std::u16string(25999 - 6, u'X') + u",MAKER";
  // A custextc that is no number costs a log line but not the action: the heading of the section
  // is still written and the parameters follow.
  ASSERT_EQ(run(sheet(u"customText=\"true\" custextc=\"x\" parameter=\"true\" paraFilter=\"true\" "
                      u"paraFilterTxt=\"" + atLimit + u"\"")),
            0)
      << logText();
  EXPECT_TRUE(logHas("custextc is no number: x")) << logText();
  // The limit counts characters: 25993 times X plus the six of ",MAKER".
  EXPECT_EQ(zam::infoPdfState().filterText.size(), 25999u);
  EXPECT_EQ(pdf_.text("Maß 東京 \xF0\x9F\x98\x80").page, 1);
  EXPECT_EQ(pdf_.text("User customized text").page, 1);
  EXPECT_EQ(zamtest::readFile(sheetPath()).substr(0, 5), "%PDF-");

  pdf_.marks.clear();
  // One more X makes 26000 characters, so the last one is lost and the pattern reads MAKE, which
  // without a star does not match MAKER.
  ASSERT_EQ(run(sheet(u"parameter=\"true\" paraFilter=\"true\" paraFilterTxt=\"X" + atLimit +
                      u"\"")),
            0);
  EXPECT_EQ(pdf_.text("MAKER").page, 0);
  EXPECT_EQ(pdf_.text("Maß 東京 \xF0\x9F\x98\x80").page, 0);
  // Error output is taken along so that a failing tool shows up in the message of the check below.
  const std::string text = commandOutput("pdftotext '" + sheetPath() + "' - 2>&1");
  EXPECT_NE(text.find("Parameters (filtered)"), std::string::npos) << text;
}

// One real document, read back as a reader of PDF files would.
TEST_F(InfoPdfTest, TheSavedDocumentReadsBackInOrder) {
  ASSERT_EQ(run(sheet(u"units=\"true\" parameter=\"true\" keParameter=\"true\" "
                      u"actMaterials=\"true\" materialsInModel=\"true\"")),
            0)
      << logText();
  // The layout mode keeps the columns of a row on one line, so name and value are read from left
  // to right.
  const std::string text = commandOutput("pdftotext -layout '" + sheetPath() + "' - 2>&1");
  size_t at = 0;
  // Each search starts where the last match ended, so the list checks the order of the sections as
  // well as their presence: a "Parameters" printed before the materials would not be found.
  for (const char* part : {"BLOCK", "Length:", "mm", "Materials", "STEEL", "ALU",
                                  "Parameters", "LENGTH", "12.5000", "Acme", "Feature parameters",
                                  "EXTRUDE_1 - Id: 1", "HOLES"}) {
    const size_t found = text.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << " after " << at << "\n" << text;
    at = found + std::string(part).size();
  }
}

}  // namespace
