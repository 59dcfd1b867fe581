// setQRCode, setDMCode and createPDF417Barcode: the text, the modules' places, and the
// symbols drawn into a drawing read back by zxing-cpp from the definition's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actions/codes/drawing_codes.h"
#include "support/action_run.h"
#include "support/drawing_fixture.h"
#include "engine/frame/dispatcher.h"
#include "foundation/text/text.h"
#include "session/session.h"
#include "support/code_symbols.h"
#include "toolkit/toolkit.h"

namespace {

using nlohmann::json;
using zamtest::ActionXml;
using zamtest::CodeFormat;
using zamtest::logHas;
using zamtest::runLogLines;

// Appends `unit` as a whole `times` times, so the length is the unit's length times the count:
// "abcdefghij" 25 times gives 250 characters. A count of 0 or less gives an empty string.
std::u16string repeated(std::u16string_view unit, int times) {
  std::u16string s;
  for (int i = 0; i < times; ++i) s += unit;
  return s;
}

// ---------------------------------------------------------------------------------------
// The text

class CodeTextTest : public zamtest::LoggedTest {
 protected:
  // The base SetUp runs first, then the drawing is added whose handle buildCodeText gets beside
  // the action.
  void SetUp() override {
    LoggedTest::SetUp();
    drawing_ = &host::ModelBuilder(u"plan", host::kDrawing).content("sheets", json::array({{{"size", "A4"}}})).add();
  }
  // Wraps the attributes in one action element and builds its text. The attributes go into the XML
  // unescaped, so a value must hold no quote, ampersand or less-than sign. `text` belongs to the
  // caller, which lets a test fill it beforehand and see whether the call touched it.
  zam::CodeTextStatus build(const std::u16string& attributes, std::string& text) {
    ActionXml doc(u"<a type=\"setQRCode\" " + attributes + u"/>");
    return zam::buildCodeText(doc.action(), zamtest::handle(*drawing_), text);
  }
  // Points at the model the builder added; the fixture does not delete it.
  host::Model* drawing_ = nullptr;
};

// The parts here are at most 259 characters, the longest a part may be, but their sum may be far
// more: six of them with five line feeds make 6 * 259 + 5 = 1559 bytes. The limit counts
// characters and not bytes, since 259 umlauts pass although they take 518 bytes in UTF-8.
TEST_F(CodeTextTest, PartsAreJoinedByLineFeedsHoweverLongTheyAre) {
  const std::u16string x259 = repeated(u"x", 259);
  const std::u16string umlauts = repeated(u"\u00c4", 259);
  struct Case {
    const char* name;
    std::u16string attributes;
    std::string want;
  } cases[] = {
      {"two parts", u"valuec=\"2\" value0=\"A\" value1=\"B\"", "A\nB"},
      {"a missing part is empty", u"valuec=\"3\" value0=\"A\" value2=\"C\"", "A\n\nC"},
      {"six parts of 259 characters",
       u"valuec=\"6\" value0=\"" + x259 + u"\" value1=\"" + x259 + u"\" value2=\"" + x259 + u"\" value3=\"" + x259 +
           u"\" value4=\"" + x259 + u"\" value5=\"" + x259 + u"\"",
       [] {
         std::string s;
         // The line feed goes before each part but the first, so none ends the text.
         for (int i = 0; i < 6; ++i) s += (i ? "\n" : "") + std::string(259, 'x');
         return s;
       }()},
      {"non-ASCII parts are UTF-8, twice as long", u"valuec=\"2\" value0=\"" + umlauts + u"\" value1=\"" + umlauts + u"\"",
       [] {
         std::string a;
         for (int i = 0; i < 259; ++i) a += "\xC3\x84";
         return a + "\n" + a;
       }()},
  };
  for (const Case& c : cases) {
    // The old content must be gone afterwards: a result that was appended to would begin with
    // "earlier" and fail the comparison.
    std::string text = "earlier";
    EXPECT_EQ(build(c.attributes, text), zam::CodeTextStatus::kBuilt) << c.name;
    EXPECT_EQ(text, c.want) << c.name;
  }
}

// Two kinds of failure are told apart: a bad valuec is refused, while a part that cannot be worked
// out is a failed substitution. The part of 260 characters is one above the longest that the test
// before accepts.
TEST_F(CodeTextTest, CountsThatAreNoCountAndFailingPlaceholdersChangeNothing) {
  struct Case {
    const char* name;
    std::u16string attributes;
    zam::CodeTextStatus want;
  } cases[] = {
      {"letters", u"valuec=\"x\" value0=\"A\"", zam::CodeTextStatus::kRefused},
      {"ten thousand", u"valuec=\"10000\" value0=\"A\"", zam::CodeTextStatus::kRefused},
      {"zero", u"valuec=\"0\"", zam::CodeTextStatus::kRefused},
      {"missing", u"value0=\"A\"", zam::CodeTextStatus::kRefused},
      {"negative", u"valuec=\"-2\"", zam::CodeTextStatus::kRefused},
      {"a text function fails", u"valuec=\"2\" value0=\"A\" value1=\"$$sub$3$3$abcdef$$\"",
       zam::CodeTextStatus::kSubstitutionFailed},
      {"a part longer than 259 characters", u"valuec=\"1\" value0=\"" + repeated(u"y", 260) + u"\"",
       zam::CodeTextStatus::kSubstitutionFailed},
  };
  for (const Case& c : cases) {
    std::string text = "earlier";
    EXPECT_EQ(build(c.attributes, text), c.want) << c.name;
    // Holds for the failing placeholder too, where value0 was good: no half-built text such as "A"
    // may reach the caller.
    EXPECT_EQ(text, "earlier") << c.name;
  }
  // Checked once after the loop, so these messages may come from any of the cases; the second one
  // names the "x" of the first case.
  EXPECT_TRUE(logHas("There happened a failure inside the variable replacement. Please check your used variables"));
  EXPECT_TRUE(logHas("The number of text parts valuec \"x\" is no number from 1 to 3000"));
}

// ---------------------------------------------------------------------------------------
// Where the modules lie

std::pair<double, double> ySpan(const std::vector<zam::CodeModule>& modules, double p) {
  // The start values lie outside any coordinate used here, so the first module replaces both.
  // Without modules they come back as they are, low above high.
  double low = 1e9, high = -1e9;
  for (const auto& m : modules) {
    low = std::min(low, m.y);
    // A module's y is its lower edge, so its upper edge is one module size higher.
    high = std::max(high, m.y + p);
  }
  return {low, high};
}

// Checks the pure placing functions with hand-made module data, without an encoder or a drawing.
// The three differ in where the first row lies and in which direction the rows go, so a change to
// one must not be copied to the others.
TEST(CodeModules, EachSymbologyPlacesItsModulesAsDrawn) {
  // A 21-module QR code, every module dark.
  const std::vector<unsigned char> qr(21 * 21, 1);
  // The top row lies at p * 21 - 21 and the rows go down by p. For p = 2 that is 21 for the top
  // row and 21 - 20 * 2 = -19 for the last; the upper edge of the top row is 21 + 2 = 23. For p =
  // 1 the rows run from 0 down to -20.
  struct Span {
    double p, low, high;
  } spans[] = {{1, -20, 1}, {2, -19, 23}};
  for (const Span& s : spans) {
    const auto modules = zam::qrCodeModules(21, qr.data(), s.p);
    EXPECT_EQ(modules.size(), 441u);
    EXPECT_EQ(ySpan(modules, s.p), std::make_pair(s.low, s.high)) << "p " << s.p;
    EXPECT_EQ(modules.front(), (zam::CodeModule{0, s.p * 21 - 21})) << "top left, p " << s.p;
  }
  // Only bit 0 makes a module dark.
  const unsigned char marks[4] = {0x01, 0xFE, 0x03, 0x00};
  // 0x01 and 0x03 have bit 0 set and are the first column of both rows; 0xFE has all bits but that
  // one and stays light. With p = 1 the top row is at 1 * 2 - 2 = 0 and the second at -1.
  EXPECT_EQ(zam::qrCodeModules(2, marks, 1), (std::vector<zam::CodeModule>{{0, 0}, {0, -1}}));

  // A 10 x 10 image of 3-byte pixels: samples at pixels (0,0), (5,0), (0,5), (5,5); the
  // pixels between them are never read.
  std::vector<unsigned char> image(10 * 10 * 3, 255);
  // Gives a reference to the first of a pixel's three bytes, so that setting it to 0 makes the
  // pixel dark and leaves the other two at 255.
  const auto pixel = [&](int x, int y) -> unsigned char& { return image[(y * 10 + x) * 3]; };
  pixel(0, 0) = 0;
  pixel(5, 5) = 0;
  pixel(1, 0) = 0;  // not a sample
  pixel(5, 4) = 0;  // not a sample
  image[(5 * 10 + 0) * 3 + 1] = 0;  // only the first byte of a pixel counts
  // Samples are 5 pixels apart, and sample column c of row r is placed at ((c + 1) * p, r * p).
  // With p = 2 pixel (0,0) gives (2, 0) and pixel (5,5) gives (4, 2). The three other bytes set to
  // 0 must add nothing.
  EXPECT_EQ(zam::dataMatrixModules(image.data(), 10, 10, 3, 2.0),
            (std::vector<zam::CodeModule>{{2, 0}, {4, 2}}));
  pixel(0, 5) = 0;
  // The sample at pixel (0,5) is now dark as well and comes between the two others, so the order
  // of the result is checked too.
  EXPECT_EQ(zam::dataMatrixModules(image.data(), 10, 10, 3, 2.0),
            (std::vector<zam::CodeModule>{{2, 0}, {2, 2}, {4, 2}}));
  // The height of 10 would do; one side that is no multiple of 5 is enough to get no modules at
  // all.
  EXPECT_TRUE(zam::dataMatrixModules(image.data(), 12, 10, 3, 2.0).empty()) << "sides no multiples of 5";

  // An inverted bitmap of 9 bit columns (2 bytes a row): 0 bits are bars, the first row is
  // drawn lowest and the columns count from 1 module in.
  const unsigned char bits[4] = {0x7F, 0xFF, 0xFF, 0x7F};
  // The clear bit of row 0 is column 0, and that of row 1 is column 8, the top bit of its second
  // byte. With p = 0.5 column c and row r lie at ((c + 1) * p, (r + 1) * p), which gives (0.5,
  // 0.5) and (9 * 0.5, 2 * 0.5) = (4.5, 1.0).
  EXPECT_EQ(zam::pdf417Modules(bits, 4, 9, 0.5), (std::vector<zam::CodeModule>{{0.5, 0.5}, {4.5, 1.0}}));
}

// ---------------------------------------------------------------------------------------
// Codes drawn into the drawing

class DrawingCodesTest : public zamtest::LoggedTest {
 protected:
  // Sheet 1 is made the current one. The tests below rely on it: they expect lines on sheet 1 and
  // set the transform on the first entry of "sheets".
  void SetUp() override {
    LoggedTest::SetUp();
    drawing_ = &host::ModelBuilder(u"plan", host::kDrawing)
                    .content("sheets", json::array({{{"size", "A3"}}, {{"size", "A4"}}}))
                    .content("currentSheet", 1)
                    .add();
  }
  // Sends one action through the dispatcher, not to the code functions directly, and returns the
  // dispatcher's status. Without a model it works on the fixture's drawing. The element is marked
  // for drawings and parts alike, so that a part can be tried as well.
  int run(const std::u16string& attributes, host::Model* model = nullptr) {
    // Has to be taken before the dispatch: logged() and loggedAtEnd() look from here on, so that a
    // message of an earlier run cannot satisfy a later check.
    mark_ = zamtest::runLogLines().size();
    ActionXml doc(u"<a version=\"3\" forDRW=\"true\" forPRT=\"true\" " + attributes + u"/>");
    host::Model* target = model ? model : drawing_;
    ProMdl handle = zamtest::handle(*target);
    std::u16string name = u"PLAN", type = target->type == host::kDrawing ? u"DRW" : u"PRT";
    return zam::dispatchAction(doc.action(), &handle, name, type);
  }
  // Whether a line the last run wrote holds `text`.
  bool logged(const std::string& text) const { return zamtest::contains(zamtest::runLogLinesFrom(mark_), text); }
  // Compares line ends, for texts as short as " - 1", which could turn up in the middle of an
  // unrelated line.
  bool loggedAtEnd(const std::string& text) const {
    return zamtest::hasLineEndingWith(zamtest::runLogLinesFrom(mark_), text);
  }
  // Returns a copy, so a result kept as `before` does not change with the drawing. A drawing that
  // never had a definition gives an empty array instead of an error.
  json definitions() const {
    return drawing_->content.contains("symbolDefinitions") ? drawing_->content["symbolDefinitions"] : json::array();
  }
  // The reference points into the drawing's content and must not be used after a run that replaces
  // or erases the definition. The name is compared with its case, and a missing one throws, which
  // fails the test at once.
  const json& entitiesOf(const std::string& name) const {
    for (const auto& d : drawing_->content["symbolDefinitions"])
      if (d["name"] == name) return d["entities"];
    throw std::runtime_error("no definition " + name);
  }
  // Adds a definition with a single line, which no drawn code resembles, so a test can tell
  // whether it was kept. It does not look for an existing one of the same name; tests that need
  // exactly one erase the list first.
  void putDefinition(const std::string& name, int id = 7) {
    drawing_->content["symbolDefinitions"].push_back(
        {{"id", id}, {"name", name}, {"path", name}, {"groups", json::array()},
         {"entities", {{{"type", "line"}, {"from", {0, 0}}, {"to", {1, 1}}}}}, {"texts", json::array()}});
  }
  host::Model* drawing_ = nullptr;
  // The number of run log lines there were before the last run.
  size_t mark_ = 0;
};

using Attributes = std::vector<std::pair<std::u16string, std::u16string>>;

// The attributes of an action: the defaults of its type, each replaced or joined by those
// given.
std::u16string action(Attributes defaults, const Attributes& given) {
  // Matches by key and works on its own copy of the defaults. With the defaults pixelsize 1 and
  // color 2, giving color 16 and pixelslim 1 yields pixelsize 1, color 16, pixelslim 1. If a key
  // is given twice, the later value wins. No key comes out twice, which XML would not allow in one
  // element.
  for (const auto& attribute : given) {
    const auto it = std::find_if(defaults.begin(), defaults.end(),
                                 [&](const auto& a) { return a.first == attribute.first; });
    if (it != defaults.end())
      it->second = attribute.second;
    else
      defaults.push_back(attribute);
  }
  std::u16string xml;
  for (const auto& [key, value] : defaults) xml += key + u"=\"" + value + u"\" ";
  return xml;
}

// The three builders share the symbol name QR, so loops over several codes can look up the result
// under one name. These defaults give a code that can be drawn; a test overrides just what it is
// about.
std::u16string qr(const Attributes& given = {}) {
  return action({{u"type", u"setQRCode"}, {u"symname", u"QR"}, {u"pixelsize", u"1"}, {u"color", u"2"},
                 {u"encoding", u"2"}, {u"casesensitive", u"1"}, {u"eclevel", u"0"}, {u"valuec", u"1"},
                 {u"value0", u"X"}},
                given);
}

std::u16string dm(const Attributes& given = {}) {
  return action({{u"type", u"setDMCode"}, {u"symname", u"QR"}, {u"pixelsize", u"1"}, {u"color", u"1"},
                 {u"valuec", u"1"}, {u"value0", u"X"}},
                given);
}

// Gives no colour, and the lines are then expected with colour method 0 instead of a numbered
// colour.
std::u16string pdf(const Attributes& given = {}) {
  return action({{u"type", u"createPDF417Barcode"}, {u"symname", u"QR"}, {u"pixelsize", u"1"}, {u"eclevel", u"9"},
                 {u"valuec", u"1"}, {u"value0", u"X"}},
                given);
}

// `count` parts value0.. of `part` each.
Attributes parts(int count, const std::u16string& part) {
  // parts(3, u"ab") gives valuec 3 and value0 to value2 "ab". Passed to qr(), dm() or pdf(), it
  // replaces the default valuec and value0 and adds the rest.
  Attributes a = {{u"valuec", zam::fromUtf8(std::to_string(count))}};
  for (int i = 0; i < count; ++i) a.emplace_back(u"value" + zam::fromUtf8(std::to_string(i)), part);
  return a;
}

TEST_F(DrawingCodesTest, QrCodesReadBackAtEveryLevel) {
  EXPECT_EQ(run(qr({{u"valuec", u"2"}, {u"value0", u"A"}, {u"value1", u"B"}, {u"eclevel", u"1"}})), 0);
  EXPECT_EQ(zamtest::decodeLines(entitiesOf("QR"), CodeFormat::kQRCode, 4, 4), "A\nB");

  // 300 characters in two parts of at most 259.
  std::u16string first, second;
  // Running letters and digits instead of one repeated character, so that a lost or swapped
  // stretch shows in the text read back.
  for (int i = 0; i < 200; ++i) first += static_cast<char16_t>(u'a' + i % 26);
  for (int i = 0; i < 99; ++i) second += static_cast<char16_t>(u'0' + i % 10);
  for (int level = 0; level <= 3; ++level) {
    ASSERT_EQ(run(qr({{u"valuec", u"2"}, {u"value0", first}, {u"value1", second},
                      {u"eclevel", zam::fromUtf8(std::to_string(level))}})),
              0);
    EXPECT_EQ(zamtest::decodeLines(entitiesOf("QR"), CodeFormat::kQRCode, 4, 8),
              zam::toUtf8(first) + "\n" + zam::toUtf8(second))
        << "level " << level;
    // All levels draw under the same name, so each run must replace the symbol of the one before
    // and not add a second.
    EXPECT_EQ(definitions().size(), 1u);
  }
  // Taken after the last run, as each run replaces the entities. The sheet has no transform here,
  // so the line width equals the pixelsize of 1.
  const json& line = entitiesOf("QR")[0];
  EXPECT_EQ(line["color"], json::parse(R"({"method": 1, "value": 2})"));
  EXPECT_EQ(line["width"], 1.0);
  EXPECT_EQ(line["sheet"], 1);
  EXPECT_EQ(line["construction"], false);
}

// Colour 0 is a real colour number and must not be taken for a missing one: the Data Matrix lines
// carry method 1 with value 0, the PDF417 lines, which get no colour, method 0 alone.
TEST_F(DrawingCodesTest, DataMatrixAndPdf417ReadBack) {
  EXPECT_EQ(run(dm({{u"symname", u"DM"}, {u"color", u"0"}, {u"value0", u"PART-4711"}})), 0);
  EXPECT_EQ(zamtest::decodeLines(entitiesOf("DM"), CodeFormat::kDataMatrix, 4, 4), "PART-4711");
  EXPECT_EQ(entitiesOf("DM")[0]["color"], json::parse(R"({"method": 1, "value": 0})"));

  for (const char16_t* level : {u"9", u"4"}) {
    EXPECT_EQ(run(pdf({{u"symname", u"PDF"}, {u"eclevel", level}, {u"valuec", u"2"}, {u"value0", u"Serial 0815"},
                       {u"value1", u"Lot 42"}})),
              0);
    EXPECT_EQ(zamtest::decodeLines(entitiesOf("PDF"), CodeFormat::kPdf417, 4, 4), "Serial 0815\nLot 42")
        << zam::toUtf8(level);
  }
  EXPECT_EQ(entitiesOf("PDF")[0]["color"], json::parse(R"({"method": 0})"));
}

// A PDF417 level outside 0..8 is clamped as the encoder does (below 0 to 0, above the
// highest the text leaves room for to that level) and the change is a warning: the
// symbols are those of the clamped levels.
TEST_F(DrawingCodesTest, Pdf417LevelsOutsideTheRangeAreClamped) {
  const struct {
    const char16_t* level;
    const char16_t* same;  // the level whose symbol it draws
    const char* warning;
  } cases[] = {
      {u"12", u"8", "createPDF417Barcode: the error level 12 was changed to 8"},
      {u"10", u"8", "createPDF417Barcode: the error level 10 was changed to 8"},
      {u"-1", u"0", "createPDF417Barcode: the error level -1 was changed to 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zam::toUtf8(c.level));
    EXPECT_EQ(run(pdf({{u"symname", u"OUT"}, {u"eclevel", c.level}, {u"value0", u"HELLO WORLD"}})), 0);
    EXPECT_TRUE(logged(c.warning)) << zamtest::logText();
    EXPECT_EQ(run(pdf({{u"symname", u"IN"}, {u"eclevel", c.same}, {u"value0", u"HELLO WORLD"}})), 0);
    EXPECT_EQ(zamtest::decodeLines(entitiesOf("OUT"), CodeFormat::kPdf417, 4, 4), "HELLO WORLD");
    // Compares the whole entity lists, with order, places and widths. Reading both symbols back
    // would not be enough, since codes of different levels can hold the same text.
    EXPECT_EQ(entitiesOf("OUT"), entitiesOf("IN"));
  }
}

TEST_F(DrawingCodesTest, LineWidthsAndPlacesFollowTheSheetTransform) {
  struct Case {
    const char* name;
    double scale;  // of the sheet transform, drawing to sheet
    std::u16string action;
    double width;
    double left;  // of the leftmost line, in modules on the sheet
  } cases[] = {
      {"PDF417 slimmed at scale 1", 1.0, pdf({{u"pixelsize", u"0.5"}, {u"pixelslim", u"0.1"}}), 0.4, 1},
      {"QR takes no slimming", 1.0, qr({{u"pixelsize", u"0.5"}, {u"pixelslim", u"0.1"}}), 0.5, 0},
      // The image's margin of two modules is sampled too.
      {"Data Matrix takes none either", 1.0, dm({{u"pixelsize", u"0.5"}, {u"pixelslim", u"0.1"}}), 0.5, 3},
      {"a sheet of scale 2 halves the drawing coordinates", 2.0, pdf({{u"pixelsize", u"0.5"}, {u"pixelslim", u"0.1"}}),
       0.2, 1},
      {"a sheet of scale 0.5 doubles them", 0.5, pdf({{u"pixelsize", u"0.5"}, {u"pixelslim", u"0.1"}}), 0.8, 1},
  };
  for (const Case& c : cases) {
    drawing_->content["sheets"][0]["transform"] = {{c.scale, 0, 0, 0}, {0, c.scale, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // Takes away the symbol of the case before, so that entitiesOf finds lines of this run or
    // throws.
    drawing_->content.erase("symbolDefinitions");
    ASSERT_EQ(run(c.action), 0) << c.name;
    const json& lines = entitiesOf("QR");
    ASSERT_FALSE(lines.empty()) << c.name;
    double left = 1e9;
    for (const auto& l : lines) {
      EXPECT_NEAR(l["width"].get<double>(), c.width, 1e-12) << c.name;
      // A module is an upright line as long as the module is high. Slimming narrows the line but
      // does not shorten it, so the length is 0.5 / scale even where the width is less.
      EXPECT_NEAR(l["to"][1].get<double>() - l["from"][1].get<double>(), 0.5 / c.scale, 1e-12) << c.name;
      left = std::min(left, l["from"][0].get<double>());
    }
    // At scale 2 the leftmost PDF417 line is at 1 * 0.5 / 2 = 0.25. The Data Matrix starts at 3
    // modules: two of margin, and one because its columns count from 1.
    EXPECT_NEAR(left, c.left * 0.5 / c.scale, 1e-12) << c.name;
  }
  // The first PDF417 row is the lowest: row 1 begins one module up.
  drawing_->content["sheets"][0].erase("transform");
  drawing_->content.erase("symbolDefinitions");
  ASSERT_EQ(run(pdf()), 0);
  double lowest = 1e9;
  for (const auto& l : entitiesOf("QR")) lowest = std::min(lowest, l["from"][1].get<double>());
  EXPECT_EQ(lowest, 1.0);
}

// The old symbol is found without regard to case, and the new one carries the name as the action
// spells it. It stands after OTHER because the old one is removed and the new one added at the
// end.
TEST_F(DrawingCodesTest, ADefinitionOfTheNameInAnotherCaseIsReplaced) {
  putDefinition("qr_code");
  putDefinition("OTHER", 8);
  ASSERT_EQ(run(qr({{u"symname", u"QR_CODE"}})), 0);
  std::vector<std::string> names;
  for (const auto& d : definitions()) names.push_back(d["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"OTHER", "QR_CODE"}));
  EXPECT_EQ(zamtest::decodeLines(entitiesOf("QR_CODE"), CodeFormat::kQRCode, 4, 4), "X");
}

// The old symbol must survive, so the code has to be made before the old definition is removed.
// The parts have 240 or 250 characters, below the 259 allowed, so it is the whole text that fails:
// the QR case has 12 * 250 + 11 = 3011 bytes, and a QR code holds at most 2953.
TEST_F(DrawingCodesTest, ACodeThatCannotBeMadeLeavesTheOldDefinition) {
  struct Case {
    const char* name;
    std::u16string action;
    const char* log;
  } cases[] = {
      {"QR in numeric mode", qr({{u"encoding", u"0"}}),
       "setQRCode: the text gives no QR code (mode 0, level 0); the symbol QR is unchanged"},
      {"QR in alphanumeric mode", qr({{u"encoding", u"1"}}),
       "setQRCode: the text gives no QR code (mode 1, level 0); the symbol QR is unchanged"},
      {"QR too long", qr(parts(12, repeated(u"abcdefghij", 25))),
       "setQRCode: the text gives no QR code (mode 2, level 0); the symbol QR is unchanged"},
      {"Data Matrix too long", dm(parts(20, repeated(u"abcdefghij", 25))),
       "setDMCode: the text gives no Data Matrix code; the symbol QR is unchanged"},
      {"PDF417 too long", pdf(parts(12, repeated(u"\u00e9xyz", 60))), "Can't create the Barcode"},
  };
  for (const Case& c : cases) {
    drawing_->content.erase("symbolDefinitions");
    putDefinition("QR");
    const json before = definitions();
    // A text that gives no code is logged but does not fail the action: the status stays 0.
    EXPECT_EQ(run(c.action), 0) << c.name;
    EXPECT_EQ(definitions(), before) << c.name;
    EXPECT_TRUE(logged(c.log)) << c.name << "\n" << zamtest::logText();
  }
}

TEST_F(DrawingCodesTest, AFailedDefinitionIsLoggedForEveryCodeAndAFailedLineSkipsOnlyItself) {
  for (const std::u16string& a : {qr(), dm(), pdf()}) {
    // Fails the creation of the definition itself; the action still returns 0, and no empty symbol
    // may be left behind.
    host::injectFailure("ProDtlsymdefCreate", PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(run(a), 0);
    EXPECT_TRUE(logged("Symdef creation failure")) << zam::toUtf8(a);
    EXPECT_TRUE(definitions().empty());

    ASSERT_EQ(run(a), 0);
    // Kept as a number, because the next run replaces the entities. It is the full line count that
    // the run with failures is measured against.
    const size_t all = entitiesOf("QR").size();
    host::injectFailure("ProDtlentityCreate", PRO_TK_GENERAL_ERROR, 1, 2);
    host::injectFailure("ProDtlentitydataCurveSet", PRO_TK_BAD_INPUTS, 1, 4);
    host::injectFailure("ProDtlentitydataAlloc", PRO_TK_GENERAL_ERROR, 1, 6);
    EXPECT_EQ(run(a), 0);
    // Three failures at different steps of making a line cost three lines; the rest of the symbol
    // is still drawn.
    EXPECT_EQ(entitiesOf("QR").size(), all - 3) << zam::toUtf8(a);
    EXPECT_TRUE(loggedAtEnd(" - 1")) << zamtest::logText();
    // The error lines end in the short texts: " - Err: -1" for the refused line, " - 3" for
    // the curve that could not be set, " - 1" for the record that could not be had.
    EXPECT_TRUE(loggedAtEnd(" - Err: -1")) << zamtest::logText();
    EXPECT_TRUE(loggedAtEnd(" - 3")) << zamtest::logText();
    // The next code starts with no definition, which its first check, an empty list after the
    // failed creation, depends on.
    drawing_->content.erase("symbolDefinitions");
  }
}

// Bad settings are logged with status 0; the failing placeholder is the one case with status 1.
// The model of a case is the one the action runs on, null standing for the fixture's drawing.
TEST_F(DrawingCodesTest, BadInputIsLoggedAndChangesNothing) {
  host::Model& part = host::ModelBuilder(u"bolt", host::kPart).add();
  host::Model& bare = host::ModelBuilder(u"bare", host::kDrawing).add();
  putDefinition("QR");
  // Taken once for all cases: since none may change the drawing, each one starts from this same
  // state.
  const json before = definitions();
  struct Case {
    const char* name;
    std::u16string action;
    host::Model* model;
    int status;
    const char* log;
  } cases[] = {
      {"module size 0", qr({{u"pixelsize", u"0"}}), nullptr, 0,
       "setQRCode: the module size pixelsize \"0\" is no number above 0"},
      {"negative module size", dm({{u"pixelsize", u"-1"}}), nullptr, 0,
       "setDMCode: the module size pixelsize \"-1\" is no number above 0"},
      {"QR level 4", qr({{u"eclevel", u"4"}}), nullptr, 0, "setQRCode: the error correction level 4 is not from 0 to 3"},
      {"QR level -1", qr({{u"eclevel", u"-1"}}), nullptr, 0,
       "setQRCode: the error correction level -1 is not from 0 to 3"},
      {"slimmed to nothing", pdf({{u"pixelslim", u"1"}}), nullptr, 0,
       "createPDF417Barcode: pixelslim 1.000000 is not from 0 up to the module size 1.000000"},
      {"colour 16", qr({{u"color", u"16"}}), nullptr, 0, "setQRCode: the colour number 16 is not from 0 to 15"},
      {"valuec x", qr({{u"valuec", u"x"}}), nullptr, 0, "is no number from 1 to 3000"},
      {"valuec 10 000", dm({{u"valuec", u"10000"}}), nullptr, 0, "is no number from 1 to 3000"},
      {"a name that is a path", qr({{u"symname", u"a/b"}}), nullptr, 0,
       "setQRCode: the symbol name \"a/b\" is no name of at most 31 characters"},
      {"an empty name", pdf({{u"symname", u""}}), nullptr, 0,
       "createPDF417Barcode: the symbol name \"\" is no name of at most 31 characters"},
      {"a failing placeholder", qr({{u"value0", u"$$sub$3$3$abcdef$$"}}), nullptr, 1,
       "There happened a failure inside the variable replacement. Please check your used variables"},
      {"a part", qr(), &part, 0, "setQRCode works on drawings only"},
      {"a drawing without sheets", pdf(), &bare, 0, "createPDF417Barcode: the drawing has no current sheet"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.action, c.model), c.status) << c.name;
    EXPECT_EQ(definitions(), before) << c.name;
    // definitions() looks at the fixture's drawing alone, so the drawing without sheets needs its
    // own check.
    EXPECT_FALSE(bare.content.contains("symbolDefinitions")) << c.name;
    EXPECT_TRUE(logged(c.log)) << c.name << "\n" << zamtest::logText();
  }
}

}  // namespace
