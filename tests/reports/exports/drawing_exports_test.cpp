// The drawing and viewer exports through the dispatcher: DXF and DWG per file and per
// sheet, the PDF option record, the view values of the 3-D export and the viewer file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/frame/dispatcher.h"
#include "foundation/messages/runlog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/text.h"
#include "foundation/settings/user_variables.h"
#include "reports/exports/drawing_exports.h"
#include "session/builder.h"
#include "support/run_log_reader.h"
#include "support/wide_text.h"
#include "system/codepage.h"
#include "system/environment.h"
#include "system/files.h"
#include "toolkit/toolkit.h"

namespace {

using zamtest::logCount;
using zamtest::runLogLines;

using zamtest::wide;
using zamtest::narrow;

// Starts from a marker text and ignores the lookup's result, so a variable that was not published
// reads as "<unset>" and can be compared like any other value.
std::string userVariable(const std::u16string& name) {
  std::u16string value = u"<unset>";
  zam::lookUpUserVariable(name, value);
  return narrow(value);
}

// Gives each test a part and a three-sheet drawing built in the session, an empty output folder
// and the directory the session started in, which the tests compare with the one an export leaves
// behind.
class DrawingExportTest : public zamtest::LoggedTest {
 protected:
  // The base class is set up first and torn down last. User variables are cleared on both sides,
  // so that view values published by one test cannot satisfy another.
  void SetUp() override {
    LoggedTest::SetUp();
    zam::clearUserVariables();
    out_ = temp_.file("out");
    ASSERT_TRUE(sys::createDirectory(out_));
    host::Model& block = host::ModelBuilder(u"block", host::kPart)
                             .content("outline", {{"min", {0, 0, 0}}, {"max", {40, 20, 10}}})
                             .add();
    part_ = reinterpret_cast<ProMdl>(&block);
    // Three sheets with the third one current: a per-sheet export must write three files and end
    // on sheet 3, and the PDF export must report three pages.
    host::Model& plan =
        host::ModelBuilder(u"plan", host::kDrawing)
            .content("sheets", nlohmann::json::array({{{"size", "A3"}}, {{"size", "A4"}}, {{"size", "A3"}}}))
            .content("models", nlohmann::json::array({{{"name", "block"}, {"type", "part"}}}))
            .content("currentSheet", 3)
            .add();
    drawing_ = reinterpret_cast<ProMdl>(&plan);
    ProPath start{};
    ASSERT_EQ(ProDirectoryCurrentGet(start), PRO_TK_NO_ERROR);
    startDirectory_ = start;
  }

  void TearDown() override {
    zam::clearUserVariables();
    LoggedTest::TearDown();
  }

  // Wraps the attributes in a list of one action and dispatches it. `root` holds the tree that
  // `action` points into, so it has to live until the dispatch returns. The model goes in through
  // a local copy of the handle, which keeps the fixture's own handle unchanged.
  int run(const std::u16string& attributes, ProMdl model) {
    const zam::XmlTree root = zam::parseXml(u"<list><action " + attributes + u"/></list>");
    zam::XmlElement* action = zam::getChild(zam::getChild(root.get(), 0), 0);
    ProMdl m = model;
    std::u16string name, type;
    return zam::dispatchAction(action, &m, name, type);
  }

  // Allows parts and drawings alike, so that the filter does not stop an export before the code
  // under test runs. The texts go into the XML unescaped: a quote, "<" or "&" in a file name would
  // break the parse.
  std::u16string into(const std::u16string& type, const std::u16string& file,
                      const std::u16string& more = u"") {
    return u"type=\"" + type + u"\" version=\"3\" forPRT=\"true\" forDRW=\"true\" folder=\"" + wide(out_) + u"\" file=\"" + file +
           u"\" " + more;
  }

  // Resets the log and deletes its file, so that the counts that follow cover only what runs after
  // this call.
  void clearLog() {
    zam::resetRunLog();
    sys::removeFile(zam::toUtf8(zam::getSettings().logFileName));
  }

  // Sorted, because a directory listing has no promised order and the tests compare whole vectors.
  std::vector<std::string> filesIn(const std::string& folder) {
    auto files = sys::listDirectory(folder);
    std::sort(files.begin(), files.end());
    return files;
  }

  int currentSheet() {
    int sheet = 0;
    EXPECT_EQ(ProDrawingCurrentSheetGet(reinterpret_cast<ProDrawing>(drawing_), &sheet), PRO_TK_NO_ERROR);
    return sheet;
  }

  std::u16string workingDirectory() {
    ProPath now{};
    EXPECT_EQ(ProDirectoryCurrentGet(now), PRO_TK_NO_ERROR);
    return now;
  }

  std::string out_;
  ProMdl part_ = nullptr;
  ProMdl drawing_ = nullptr;
  // Taken before any export runs; exports that change the directory must bring the session back
  // here.
  std::u16string startDirectory_;
};

// A name is cut to 32 characters before ".dxf", or to 29 when a sheet number follows: forty
// letters become 29 and "_1". The cut leaves room for the suffix, so the sheets of one drawing do
// not fall onto the same file.
TEST_F(DrawingExportTest, DxfNamesKeepTheirLettersAndAreCut) {
  const std::string forty(40, 'x');
  const struct {
    std::u16string file;
    std::u16string sheetoption;
    std::vector<std::string> written;  // in out/
  } cases[] = {
      {u"part", u"", {"part.dxf"}},
      {u"part.DXF", u"", {"part.dxf"}},
      {u"part.abc", u"", {"part.dxf"}},
      // Letters that only look like an extension stay.
      {u"partdxf", u"", {"partdxf.dxf"}},
      {u"ab", u"", {"ab.dxf"}},
      {wide(forty), u"", {std::string(32, 'x') + ".dxf"}},
      {wide(forty), u"2",
       {std::string(29, 'x') + "_1.dxf", std::string(29, 'x') + "_2.dxf",
        std::string(29, 'x') + "_3.dxf"}},
      {u"@mdln@", u"", {"PLAN.dxf"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.file + u" / " + c.sheetoption));
    // The first three cases all write part.dxf. A leftover file would let the later ones pass
    // without writing anything, since DXF keeps an existing file by default.
    for (const auto& f : filesIn(out_)) sys::removeFile(out_ + "/" + f);
    // An empty option leaves the attribute out altogether instead of writing it with an empty
    // value.
    const std::u16string option = c.sheetoption.empty() ? u"" : u"sheetoption=\"" + c.sheetoption + u"\"";
    EXPECT_EQ(run(into(u"exportdxf", c.file, option), drawing_), 0);
    EXPECT_EQ(filesIn(out_), c.written) << zamtest::logText();
  }
  // The rules on their own, where the host plays no part.
  EXPECT_EQ(zam::drawingFileName(u"partdxf", u".dxf"), u"partdxf.dxf");
  // Unlike the three letters in "part.abc", the two in ".cd" are part of the name and stay.
  EXPECT_EQ(zam::drawingFileName(u"ab.cd", u".dwg"), u"ab.cd.dwg");
  EXPECT_EQ(zam::drawingFileName(u".dwg", u".dwg"), u".dwg");
  // Neither a bare extension nor a name of three letters leaves anything to export under, and the
  // result is empty.
  EXPECT_EQ(zam::drawingExportName(u".dwg", 32), u"");
  EXPECT_EQ(zam::drawingExportName(u"abc", 32), u"");
}

TEST_F(DrawingExportTest, SheetOptionsGiveTheHostTheSheetsAsked) {
  const struct {
    std::u16string value;
    // Only "0" reaches the host as 2; negative, unreadable and other values all arrive as 0. For
    // "2" that is still right, because each sheet is then exported on its own.
    int option;  // recorded by the host
  } cases[] = {{u"0", 2}, {u"-1", 0}, {u"1", 0}, {u"x", 0}, {u"2", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.value));
    host::session().exports.clear();
    // Every case writes the same s.dwg, so overwriteExisting is needed for the later ones to reach
    // the host at all.
    EXPECT_EQ(run(into(u"exportdwg", u"s", u"overwriteExisting=\"true\" sheetoption=\"" + c.value + u"\""), drawing_), 0);
    ASSERT_FALSE(host::session().exports.empty());
    // Looks at the first record only, because "2" produces one record for each sheet.
    EXPECT_EQ(host::session().exports[0].options["sheetOption"], c.option);
  }
}

TEST_F(DrawingExportTest, PerSheetExportKeepsExistingFilesAndRestoresSheetAndDirectory) {
  // The file of the middle sheet. Keeping it must not stop the export from going on to sheet 3.
  const std::string kept = out_ + "/plan_2.dxf";
  for (const std::u16string overwrite : {u"", u"overwriteExisting=\"false\"", u"overwriteExisting=\"true\""}) {
    SCOPED_TRACE(narrow(overwrite));
    for (const auto& f : filesIn(out_)) sys::removeFile(out_ + "/" + f);
    ASSERT_TRUE(sys::writeWholeFileAtomically(kept, "old"));
    host::session().exports.clear();
    clearLog();
    EXPECT_EQ(run(into(u"exportdxf", u"plan.dxf", u"sheetoption=\"2\" " + overwrite), drawing_), 0);
    // Only the value "true" replaces the file; an absent attribute and "false" both keep it.
    const bool replaced = overwrite == u"overwriteExisting=\"true\"";
    EXPECT_EQ(filesIn(out_), (std::vector<std::string>{"plan_1.dxf", "plan_2.dxf", "plan_3.dxf"}));
    EXPECT_EQ(zamtest::readFile(kept) != "old", replaced);
    // The kept sheet never gets to the host, so two records remain of three, while the folder
    // holds three files in either case.
    EXPECT_EQ(host::session().exports.size(), replaced ? 3u : 2u);
    // Each file was written with its own sheet current.
    for (size_t i = 0; i < host::session().exports.size(); ++i) {
      // The character five from the end is the sheet digit: in "plan_1.dxf" it is the "1" before
      // ".dxf". This works for sheet numbers of one digit.
      const auto& e = host::session().exports[i];
      EXPECT_EQ(e.file.substr(e.file.size() - 5, 1), std::to_string(e.options["currentSheet"].get<int>()));
    }
    EXPECT_EQ(logCount("File already exists, no new image taken"), replaced ? 0u : 1u);
    EXPECT_EQ(logCount("Exported"), replaced ? 3u : 2u) << zamtest::logText();
    EXPECT_EQ(currentSheet(), 3);
    EXPECT_EQ(workingDirectory(), startDirectory_);
  }

  // Sheet 2 that cannot be made current is skipped without a line; the others go on.
  for (const auto& f : filesIn(out_)) sys::removeFile(out_ + "/" + f);
  host::session().exports.clear();
  clearLog();
  // The two results are used up in order: the call for sheet 1 succeeds and the call for sheet 2
  // fails.
  host::injectFailure("ProDrawingCurrentSheetSet", PRO_TK_NO_ERROR);
  host::injectFailure("ProDrawingCurrentSheetSet", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(into(u"exportdwg", u"plan", u"sheetoption=\"2\""), drawing_), 0);
  EXPECT_EQ(filesIn(out_), (std::vector<std::string>{"plan_1.dwg", "plan_3.dwg"}));
  EXPECT_EQ(logCount("plan_2"), 0u);
  EXPECT_EQ(logCount("plan_3"), 1u) << "the DWG export names each sheet";
  EXPECT_EQ(currentSheet(), 3);
  EXPECT_EQ(workingDirectory(), startDirectory_);
}

TEST_F(DrawingExportTest, DrawingExportsThatCannotRunLeaveTheSessionAsItWas) {
  ProPath option{};
  // A value set by the user. Each refused export below must leave it at YES, whichever step it
  // stopped at.
  ASSERT_EQ(ProConfigoptSet(u"skip_small_surfaces", u"YES"), PRO_TK_NO_ERROR);
  const struct {
    std::u16string attributes;
    ProMdl* model;
    // The texts follow the code letter for letter: DXF logs "Export failure" and DWG logs
    // "Exportfailure" in one word, so neither can stand in for the other.
    const char* line;  // expected in the log
  } cases[] = {
      {u"type=\"exportdxf\" version=\"3\" forDRW=\"true\" folder=\"" + wide(out_) + u"/none\" file=\"a\"", &drawing_,
       "cannot be used for the export"},
      {u"type=\"exportdxf\" version=\"3\" forDRW=\"true\" folder=\"" + wide(out_) + u"/locked\" file=\"a\"", &drawing_,
       "Export failure"},
      {u"type=\"exportdwg\" version=\"3\" forDRW=\"true\" folder=\"" + wide(out_) + u"/locked\" file=\"a\"", &drawing_,
       "Exportfailure"},
      {into(u"exportdxf", u"a"), &part_, "Export failure"},
      {into(u"exportdxf", u"a", u"sheetoption=\"2\""), &part_, "sheets of the drawing could not be counted"},
  };
  ASSERT_TRUE(sys::createDirectory(out_ + "/locked"));
  // Unlike "none", which is never created, this folder exists and refuses writes, so the export
  // gets further before it fails.
  sys::denyWrites(out_ + "/locked");
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.attributes));
    clearLog();
    EXPECT_EQ(run(c.attributes, *c.model), 0);
    EXPECT_EQ(logCount(c.line), 1u) << zamtest::logText();
    EXPECT_EQ(workingDirectory(), startDirectory_);
    ASSERT_EQ(ProConfigoptionGet(u"skip_small_surfaces", option), PRO_TK_NO_ERROR);
    EXPECT_EQ(std::u16string(option), u"YES");
    EXPECT_EQ(currentSheet(), 3);
  }
  sys::clearFileRefusals();
  EXPECT_TRUE(host::session().exports.empty());
  // Only the folder made above is left: no refused export leaves a partial file behind.
  EXPECT_EQ(filesIn(out_), std::vector<std::string>{"locked"});
}

TEST_F(DrawingExportTest, TwoDimensionalPdfOptionsFollowTheAttributes) {
  // The user name is expected again as string option 14 of each record.
  sys::setEnvironment("USERNAME", "anna");
  // The integer options of an export without attributes, keyed by option number. Each case lists
  // only what it changes or adds: font="2" turns option 0 from 1 into 2, while dpi="300" adds
  // option 4.
  const std::vector<std::pair<std::string, int>> defaults = {
      {"31", 0}, {"0", 1}, {"1", 0}, {"6", 1}, {"7", 1}, {"30", 2}, {"21", 1}, {"27", 1}, {"28", 1}};
  const struct {
    std::u16string attributes;
    std::vector<std::pair<std::string, int>> ints;  // differing from the defaults
    bool pentable;
  } cases[] = {
      {u"", {}, true},
      {u"pentable=\"false\"", {}, false},
      {u"pentable=\"true\"", {}, true},
      {u"font=\"2\"", {{"0", 2}}, true},
      {u"font=\"1\" color=\"1\" layer=\"2\"", {{"0", 0}, {"1", 1}, {"6", 2}}, true},
      {u"color=\"2\" layer=\"1\" linecap=\"1\" linejoin=\"2\"", {{"1", 2}, {"6", 0}, {"27", 0}, {"28", 2}},
       true},
      {u"dpi=\"300\" archive=\"true\"", {{"4", 300}, {"46", 0}}, true},
      {u"archive=\"yes\" font=\"3\"", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.attributes));
    host::session().exports.clear();
    // All cases write sheet.pdf without overwriteExisting, and each must still record one export:
    // this format replaces an existing file by default.
    EXPECT_EQ(run(into(u"exportpdf2d", u"sheet", c.attributes), drawing_), 0);
    ASSERT_EQ(host::session().exports.size(), 1u) << zamtest::logText();
    const auto& e = host::session().exports[0];
    EXPECT_EQ(e.file, out_ + "/sheet.pdf");
    nlohmann::json ints = nlohmann::json::object();
    for (const auto& [option, value] : defaults) ints[option] = value;
    // Applied after the defaults so that a case's value replaces the default with the same number.
    // The comparison covers the whole object, so an extra option fails it too.
    for (const auto& [option, value] : c.ints) ints[option] = value;
    EXPECT_EQ(e.options["int"], ints);
    // Only option 25 depends on the attributes, and only pentable="false" switches it off.
    const nlohmann::json bools = {{"8", true}, {"3", true}, {"25", c.pentable},
                                  {"10", true}, {"11", true}, {"12", true}, {"5", false}};
    EXPECT_EQ(e.options["bool"], bools);
    const nlohmann::json strings = {{"13", "sheet.pdf"}, {"14", "anna"}, {"15", "sheet.pdf"}};
    EXPECT_EQ(e.options["string"], strings);
  }
  // The options go to the host in one order, whatever the attributes' order.
  host::session().exports.clear();
  // The attributes name dpi before archive, yet option 46 from archive is expected ahead of option
  // 4 from dpi. The upper-case extension is kept and gets no second one.
  EXPECT_EQ(run(into(u"exportpdf2d", u"o.PDF", u"dpi=\"72\" archive=\"true\""), drawing_), 0);
  ASSERT_EQ(host::session().exports.size(), 1u);
  EXPECT_EQ(host::session().exports[0].file, out_ + "/o.PDF");
  EXPECT_EQ(host::session().exports[0].options["order"],
            nlohmann::json({"i31", "i46", "i0", "i1", "i6", "i4", "i7", "i30", "i21", "i27", "i28", "b8",
                            "b3", "b25", "b10", "b11", "b12", "b5", "s13", "s14", "s15"}));
  EXPECT_EQ(host::session().exports[0].options["pages"], 3);
  sys::unsetEnvironment("USERNAME");
}

TEST_F(DrawingExportTest, AProfileWinsOverEveryOtherPdfAttribute) {
  const std::string profile = temp_.write("profiles/plot.pdf_profile", "p");
  for (const std::u16string type : {u"exportpdf2d", u"exportpdf"}) {
    SCOPED_TRACE(narrow(type));
    host::session().exports.clear();
    clearLog();
    // Without the profile, font would change an option and exportMode="2" would write a U3D file
    // and publish the view. Here both must leave no trace in the record or in the variables.
    EXPECT_EQ(run(into(type, u"p", u"profile=\"" + wide(profile) + u"\" font=\"2\" exportMode=\"2\""), part_), 0);
    ASSERT_EQ(host::session().exports.size(), 1u);
    EXPECT_EQ(host::session().exports[0].function, "ProPDFWithProfileExport");
    EXPECT_EQ(host::session().exports[0].options, nlohmann::json({{"profile", profile}, {"format", "PDF"}, {"pages", 1}}));
    EXPECT_EQ(userVariable(u"U3DX"), "<unset>");
    // A missing profile is a failure that says so, for both exports.
    clearLog();
    EXPECT_EQ(run(into(type, u"q", u"profile=\"" + wide(profile) + u".gone\""), part_), 0);
    // The first letter is left out so that the count does not depend on how the message
    // capitalises the word.
    EXPECT_EQ(logCount("ailure -4"), 1u) << zamtest::logText();
  }
}

TEST_F(DrawingExportTest, ThreeDimensionalPdfPublishesTheViewForU3dOnly) {
  // The current view is that of the model on the screen.
  host::session().currentModel = reinterpret_cast<host::Model*>(part_);
  const struct {
    std::u16string attributes;
    std::string file;
    // Options 47 and 44 appear only when exportMode is a number. Without it, or with "abc", option
    // 31 stands alone at 2.
    nlohmann::json ints;
    bool variables;
  } cases[] = {
      {u"exportMode=\"2\"", "m.u3d", {{"31", 3}, {"47", 1}, {"44", 0}}, true},
      {u"exportMode=\"1\"", "m.pdf", {{"31", 2}, {"47", 1}, {"44", 0}}, false},
      {u"", "m.pdf", {{"31", 2}}, false},
      // No number: an error, and the 3D PDF written as without the attribute.
      {u"exportMode=\"abc\"", "m.pdf", {{"31", 2}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.attributes));
    zam::clearUserVariables();
    host::session().exports.clear();
    clearLog();
    EXPECT_EQ(run(into(u"exportpdf", u"m", c.attributes), part_), 0);
    ASSERT_EQ(host::session().exports.size(), 1u) << zamtest::logText();
    EXPECT_EQ(host::session().exports[0].file, out_ + "/" + c.file);
    EXPECT_EQ(host::session().exports[0].options["int"], c.ints);
    EXPECT_EQ(host::session().exports[0].options["bool"], nlohmann::json({{"5", false}}));
    EXPECT_EQ(userVariable(u"U3DX"), c.variables ? "0.000000" : "<unset>");
    EXPECT_EQ(userVariable(u"U3DY"), c.variables ? "0.000000" : "<unset>");
    EXPECT_EQ(userVariable(u"U3DZ"), c.variables ? "1.000000" : "<unset>");
    // The four values are those that viewValues gives for an identity matrix in the test below.
    EXPECT_EQ(userVariable(u"U3DROLL"), c.variables ? "212.375682" : "<unset>");
    EXPECT_EQ(logCount("Exported"), 1u);
  }
  // The log is cleared at the start of each case, so it holds only the last one. The "abc" case
  // has to stay at the end of the table for this count to work.
  EXPECT_EQ(logCount("abc"), 1u);
  const std::string u3d = zamtest::readFile(out_ + "/m.u3d");
  // Found at position 0, so the file starts with this header.
  EXPECT_EQ(u3d.rfind("ZAMU3D 1\n", 0), 0u);

  // A view the host cannot give leaves the variables alone and says so.
  zam::clearUserVariables();
  clearLog();
  host::injectFailure("ProViewMatrixGet", PRO_TK_GENERAL_ERROR);
  // A view that cannot be read costs only the variables; the U3D file is still written.
  EXPECT_EQ(run(into(u"exportpdf", u"n", u"exportMode=\"2\""), part_), 0);
  EXPECT_EQ(userVariable(u"U3DROLL"), "<unset>");
  EXPECT_EQ(logCount("orientation of the view could not be read"), 1u);
  EXPECT_TRUE(sys::fileExists(out_ + "/n.u3d"));
}

// The values go into user variables as text, so a division by zero must not let "nan" or "inf"
// through. The matrices therefore include columns that are all zero and columns such as 5, -5, 0
// whose entries cancel out.
TEST_F(DrawingExportTest, ViewValuesStayFiniteForAnyMatrix) {
  const struct {
    double m[4][4];
    std::array<std::u16string, 4> values;
  } cases[] = {
      {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
       {u"0.000000", u"0.000000", u"1.000000", u"212.375682"}},
      // A zero first column: nothing to divide by there; the later columns go on.
      {{{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
       {u"0.000000", u"0.000000", u"1.000000", u"222.522488"}},
      // Sums that reach zero again and a trace far outside a rotation's: clamped.
      {{{-1, 5, 0, 0}, {0, -5, 0, 0}, {1, 0, 9, 0}, {0, 0, 0, 1}},
       {u"0.000000", u"0.000000", u"9.000000", u"327.000000"}},
      {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
       {u"0.000000", u"0.000000", u"0.000000", u"267.000000"}},
  };
  for (const auto& c : cases) {
    const auto values = zam::viewValues(c.m);
    // Stops the test here, because the loop below dereferences the result.
    ASSERT_TRUE(values);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(narrow((*values)[i]), narrow(c.values[i])) << i;
  }
  double broken[4][4] = {{NAN, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // A matrix with a NaN entry yields no values at all instead of texts made from it.
  EXPECT_FALSE(zam::viewValues(broken));
}

// As many characters as exportas has are cut from the end of the name and the extension is added
// again: ".edz" takes four from "assembly" and leaves "asse.edz". An empty exportas counts as
// ".pvz", so "part.xyz" becomes part.pvz.
TEST_F(DrawingExportTest, ViewerFilesTakeTheirFormatFromExportAs) {
  const struct {
    std::u16string exportas, file;
    // The format number the host must receive. The last case stops before the host is called, so
    // its 0 is not compared.
    int format;
    std::string written;  // in out/, empty: nothing
  } cases[] = {
      {u".edz", u"part.edz", 3, "part.edz"},
      {u".ed", u"part.ed", 2, "part.ed"},
      {u".pvs", u"part.pvs", 1, "part.pvs"},
      {u".pvz", u"part.pvz", 4, "part.pvz"},
      {u"", u"part.xyz", 4, "part.pvz"},
      // The characters go whether or not they are the extension.
      {u".edz", u"assembly", 3, "asse.edz"},
      // Nothing would be left to name the file with.
      {u".edz", u"abcd", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.exportas + u" " + c.file));
    for (const auto& f : filesIn(out_)) sys::removeFile(out_ + "/" + f);
    host::session().exports.clear();
    clearLog();
    EXPECT_EQ(run(into(u"exportProductView", c.file, u"exportas=\"" + c.exportas + u"\""), part_), 0);
    if (c.written.empty()) {
      EXPECT_TRUE(host::session().exports.empty());
      EXPECT_EQ(logCount("leaves no name to export under"), 1u);
      continue;
    }
    ASSERT_EQ(host::session().exports.size(), 1u) << zamtest::logText();
    EXPECT_EQ(host::session().exports[0].options["format"], c.format);
    EXPECT_EQ(filesIn(out_), std::vector<std::string>{c.written});
    EXPECT_EQ(logCount("Export completed"), 1u);
  }
  // The existence test looks at the name as written; absent overwriteExisting overwrites.
  ASSERT_TRUE(sys::writeWholeFileAtomically(out_ + "/k.edz", "old"));
  clearLog();
  // A value other than "true" keeps the file here, though leaving the attribute out would
  // overwrite it.
  EXPECT_EQ(run(into(u"exportProductView", u"k.edz", u"exportas=\".edz\" overwriteExisting=\"no\""), part_), 0);
  EXPECT_EQ(zamtest::readFile(out_ + "/k.edz"), "old");
  EXPECT_EQ(logCount("File already exists"), 1u);
  // A failed export says so and does not mark the model.
  clearLog();
  host::injectFailure("ProProductviewFormattedMdlnameExport", PRO_TK_GENERAL_ERROR);
  EXPECT_EQ(run(into(u"exportProductView", u"f.edz", u"exportas=\".edz\""), part_), 0);
  EXPECT_EQ(logCount("Failure occured while exporting Creo View file"), 1u);
}

TEST_F(DrawingExportTest, WithoutAModelNothingIsExported) {
  for (const std::u16string type : {u"exportdxf", u"exportdwg", u"exportpdf2d", u"exportpdf", u"exportProductView"}) {
    SCOPED_TRACE(narrow(type));
    // The dispatcher still answers 0, so the return value alone does not tell whether anything was
    // exported.
    EXPECT_EQ(run(into(type, u"x"), nullptr), 0);
  }
  EXPECT_TRUE(host::session().exports.empty());
  EXPECT_TRUE(filesIn(out_).empty());
}

}  // namespace
