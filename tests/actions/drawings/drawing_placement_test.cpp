/*
 * Checks how drawing actions read their numbered attribute slots and turn them into sheets and
 * positions. The tests up to the sheet choice pass literals or a small XML action straight to the
 * functions. Those on PlacementTest first put a drawing into the host session, because sizes,
 * formats and transforms are read through its handle. The run log serves as a second result there:
 * some tests compare the ends of its lines after the calls.
 */
#include <gtest/gtest.h>

#include <climits>

#include "actions/drawings/drawing_placement.h"
#include "support/drawing_fixture.h"
#include "foundation/text/text.h"
#include "support/run_log_reader.h"
#include "toolkit/toolkit.h"

namespace {

using zamtest::ActionXml;

// The two readers disagree on purpose-made inputs. The integer reader stops at the first character
// that is no digit, so 1e3 gives 1, while the double reader takes the exponent and gives 1000. Out
// of range, the integer is clamped to INT_MAX or INT_MIN, but the double 1e999 becomes 0 and not
// infinity. An exponent without digits, as in 2e, is dropped.
TEST(SlotNumbers, AreTheLeadingNumberOfTheText) {
  const struct {
    std::u16string text;
    double number;
    int integer;
  } cases[] = {
      {u"12abc", 12, 12},      {u"", 0, 0},          {u"abc", 0, 0},
      {u"  -20.5mm", -20.5, -20}, {u"+7", 7, 7},     {u"1e3", 1000, 1},
      {u"2e", 2, 2},           {u".5", 0.5, 0},      {u"-", 0, 0},
      {u"99999999999", 99999999999.0, INT_MAX},     {u"-99999999999", -99999999999.0, INT_MIN},
      {u"1e999", 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(zam::readLeadingNumber(c.text), c.number) << zam::toUtf8(c.text);
    EXPECT_EQ(zam::readLeadingInteger(c.text), c.integer) << zam::toUtf8(c.text);
  }
}

TEST(SlotNames, CarryTheSlotNumber) {
  ActionXml xml(u"<a posx_0=\"1\" posx_99=\"\" text_7=\"x\"/>");
  EXPECT_EQ(zam::slotAttributeName(u"posx", 42), u"posx_42");
  EXPECT_TRUE(zam::slotAttributeGiven(xml.action(), u"posx", 0));
  EXPECT_FALSE(zam::slotAttributeGiven(xml.action(), u"posx", 99)) << "present but empty";
  // The lookup returns a pointer for an empty attribute and null only for an absent one, a
  // difference that slotAttributeGiven does not show.
  EXPECT_NE(zam::findSlotAttribute(xml.action(), u"posx", 99), nullptr);
  EXPECT_EQ(zam::findSlotAttribute(xml.action(), u"posx", 1), nullptr);
  EXPECT_EQ(zam::slotAttributeValue(xml.action(), u"text", 7), u"x");
}

// The tolerance holds for each axis by itself, not for the straight distance: (105, 95) passes
// against (100, 100) although the points lie about 7.07 apart.
TEST(PositionMatch, ToleranceIsFiveInclusive) {
  EXPECT_TRUE(zam::withinPositionTolerance(105.0, 95.0, 100.0, 100.0));
  EXPECT_TRUE(zam::withinPositionTolerance(100.0, 100.0, 100.0, 100.0));
  EXPECT_FALSE(zam::withinPositionTolerance(105.01, 100.0, 100.0, 100.0));
  EXPECT_FALSE(zam::withinPositionTolerance(100.0, 94.99, 100.0, 100.0));
}

// The choice is compared as a whole number, so 12 picks neither sheet 1 nor sheet 2. With
// onlyMinusOne set, 0 stops being a wildcard and picks no sheet.
TEST(SheetChoice, ZeroAndMinusOneMeanEverySheetExceptZeroForMoving) {
  const struct {
    int choice;
    bool onlyMinusOne;
    bool sheet1, sheet2, sheet3;
  } cases[] = {
      {2, false, false, true, false}, {0, false, true, true, true},   {-1, false, true, true, true},
      {2, true, false, true, false},  {0, true, false, false, false}, {-1, true, true, true, true},
      {12, false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zam::sheetIsChosen(c.choice, 1, c.onlyMinusOne), c.sheet1) << c.choice;
    EXPECT_EQ(zam::sheetIsChosen(c.choice, 2, c.onlyMinusOne), c.sheet2) << c.choice;
    EXPECT_EQ(zam::sheetIsChosen(c.choice, 3, c.onlyMinusOne), c.sheet3) << c.choice;
  }
}

class PlacementTest : public zamtest::LoggedTest {};

// A negative value is added to the sheet's size: on sheet 1 -20 gives 420 - 20 = 400 and 297 - 20
// = 277. Zero is not negative and stays 0, and so does the result of -297 on a height of 297.
TEST_F(PlacementTest, NegativePositionsCountBackFromTheSheetsEdges) {
  host::Model& drawing = zamtest::addThreeSheetDrawing();
  const ProMdl d = zamtest::handle(drawing);
  const struct {
    int sheet;
    double x, y, wantX, wantY;
  } cases[] = {
      {1, -20, -20, 400, 277}, {2, -20, -20, 277, 190}, {1, 30, 40, 30, 40}, {1, 0, -297, 0, 0},
      {9, -20, -20, -20, -20},  // no such sheet: left as it is
  };
  for (const auto& c : cases) {
    // The function overwrites x and y in place, so each case works on copies.
    double x = c.x, y = c.y;
    zam::resolveSheetPosition(d, c.sheet, x, y);
    EXPECT_DOUBLE_EQ(x, c.wantX) << c.sheet;
    EXPECT_DOUBLE_EQ(y, c.wantY) << c.sheet;
  }
}

// Nothing is converted to millimetres: the results are 20 - 2 = 18 and 13 - 2.5 = 10.5, in the
// sheet's own unit.
TEST_F(PlacementTest, SheetsInInchesCountInInches) {
  host::Model& drawing = zamtest::addThreeSheetDrawing(
      nlohmann::json::array({{{"size", "variable"}, {"width", 20.0}, {"height", 12.5}, {"units", "inch"}}}));
  double x = -2, y = -2.5;
  zam::resolveSheetPosition(zamtest::handle(drawing), 1, x, y);
  EXPECT_DOUBLE_EQ(x, 18);
  EXPECT_DOUBLE_EQ(y, 10.5);  // 12.5 is 13 whole inches
}

// A filter can be a wildcard such as A4*, a regular expression between slashes, or no_format for a
// sheet without a format. The action kind decides what an absent filter means, which is why slot 4
// appears twice.
TEST_F(PlacementTest, FormatFilterPerActionKind) {
  host::Model& drawing = zamtest::addThreeSheetDrawing();
  const ProMdl d = zamtest::handle(drawing);
  EXPECT_EQ(zam::sheetFormatName(d, 1), u"A3_FORM");
  EXPECT_EQ(zam::sheetFormatName(d, 3), u"no_format");
  ActionXml xml(u"<a fn_0=\"\" fn_1=\"A4*\" fn_2=\"/^A3/\" fn_3=\"no_format\"/>");
  using K = zam::DrawingActionKind;
  const struct {
    int slot;
    K kind;
    bool sheet1, sheet2, sheet3;
  } cases[] = {
      {0, K::kPlacing, true, true, true},     // empty passes every sheet, also without format
      {1, K::kPlacing, false, true, false},
      {2, K::kSearching, true, false, false},
      {3, K::kSearching, false, false, true},
      {4, K::kPlacing, false, false, false},  // absent: placing actions need a filter
      {4, K::kSearching, true, true, true},   // absent: searching actions take every sheet
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zam::sheetFormatPasses(xml.action(), c.slot, d, 1, c.kind), c.sheet1) << c.slot;
    EXPECT_EQ(zam::sheetFormatPasses(xml.action(), c.slot, d, 2, c.kind), c.sheet2) << c.slot;
    EXPECT_EQ(zam::sheetFormatPasses(xml.action(), c.slot, d, 3, c.kind), c.sheet3) << c.slot;
  }
  // The match is on line ends, so punctuation counts: the message for no_format closes with a full
  // stop, the one with a real name does not.
  const auto lines = zamtest::runLogLines();
  EXPECT_TRUE(zamtest::hasLineEndingWith(lines, "The format of page 3 is no_format."));
  EXPECT_TRUE(zamtest::hasLineEndingWith(lines, "The format of page 1 is A3_FORM"));
}

// The number is not checked against the drawing: 12 is returned although there are three sheets.
// The default stands in for empty or absent text only, not for text without a number.
TEST_F(PlacementTest, SheetNumberOfASlot) {
  host::Model& drawing = zamtest::addThreeSheetDrawing();
  const ProMdl d = zamtest::handle(drawing);
  ActionXml xml(u"<a sheet_0=\"12abc\" sheet_1=\"\" sheet_2=\"x\" sheet_3=\"2\"/>");
  EXPECT_EQ(*zam::readSlotSheet(xml.action(), 0, d, 0, false), 12);
  EXPECT_EQ(*zam::readSlotSheet(xml.action(), 1, d, -1, false), -1) << "empty takes the default";
  EXPECT_EQ(*zam::readSlotSheet(xml.action(), 2, d, -1, false), 0) << "no number reads as 0";
  EXPECT_EQ(*zam::readSlotSheet(xml.action(), 3, d, 0, true), 2);
  EXPECT_EQ(*zam::readSlotSheet(xml.action(), 4, d, -1, true), -1) << "absent takes the default";
}

TEST_F(PlacementTest, ItemPositionsAreComparedInSheetCoordinates) {
  // Sheet 1 shows drawing coordinates at twice their size, moved by (10, 20).
  nlohmann::json sheets = zamtest::threeSheets();
  // The shift stands in the last row, so a point maps as x * 2 + 10 and y * 2 + 20.
  sheets[0]["transform"] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0}, {10, 20, 0, 1}};
  host::Model& drawing = zamtest::addThreeSheetDrawing(sheets);
  const ProMdl d = zamtest::handle(drawing);
  ActionXml xml(u"<a posx_0=\"-20\" posy_0=\"-17\" posx_1=\"\" posy_1=\"\"/>");
  // (195, 130) in drawing coordinates is (400, 280) on sheet 1: -20 and -17 from the edges.
  const ProPoint3d near = {195.0, 130.0, 0.0};
  // This point is only 2.51 drawing units away from the wanted one and would pass if the tolerance
  // were applied before the transform.
  const ProPoint3d beyond = {197.51, 130.0, 0.0};  // 405.02 on the sheet
  EXPECT_TRUE(zam::itemMatchesPosition(xml.action(), 0, d, 1, near, zam::LocationLog::kTable));
  EXPECT_FALSE(zam::itemMatchesPosition(xml.action(), 0, d, 1, beyond, zam::LocationLog::kTable));
  EXPECT_FALSE(zam::itemMatchesPosition(xml.action(), 1, d, 1, near, zam::LocationLog::kTable))
      << "an empty position selects nothing";

  double x = 0, y = 0;
  ProMatrix m{};
  ASSERT_TRUE(zam::getSheetTransform(d, 1, m));
  // The inverse mapping: (400 - 10) / 2 = 195 and (280 - 20) / 2 = 130.
  ASSERT_TRUE(zam::sheetToDrawing(m, 400, 280, x, y));
  EXPECT_DOUBLE_EQ(x, 195);
  EXPECT_DOUBLE_EQ(y, 130);
  // The same variables are passed as input and output, so the function has to work with aliased
  // arguments.
  zam::drawingToSheet(m, x, y, x, y);
  EXPECT_DOUBLE_EQ(x, 400);
  EXPECT_DOUBLE_EQ(y, 280);

  const auto lines = zamtest::runLogLines();
  EXPECT_TRUE(zamtest::hasLineEndingWith(lines, "x: 195.000000, y: 130.000000"));
  EXPECT_TRUE(zamtest::hasLineEndingWith(lines, "recalc x: 400.000000, y: 280.000000"));
}

}  // namespace
